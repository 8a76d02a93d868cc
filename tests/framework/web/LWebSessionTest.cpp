// Session files: loading by cookie, refusal of odd ids, modes, purge, round trips,
// untouched files for requests that only read, and files that survive a kill mid-change.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "WebTestSupport.h"
#include "framework/web/LWebSession.h"
#include "support/TempDir.h"

namespace {

// Runs sessions against real files in a temporary folder, so each test can prepare, age and read
// back the files behind the session calls. The fixture points the process-wide folder override at
// that folder before a test starts and takes it away afterwards. A test usually writes a file as
// "id.sess", loads it by id, changes values in memory and then compares the file's exact text,
// which has its keys in sorted order and its values percent-encoded. Purging happens during Load,
// so files must be given their age before the first Load of a test.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder sits one level below the temporary directory, which leaves room beside it for
        // a file that an id with ".." would reach.
        folder = dir.Sub("SessionData");
        LWebSessionSetFolderOverride(folder.c_str());
        LStringShortTemplate<char> made;
        LWebSessionFolder(made);
    }
    // The override belongs to the process, not to the fixture, so leaving it set would point later
    // tests at a deleted folder.
    void TearDown() override { LWebSessionSetFolderOverride(nullptr); }
    std::string File(const std::string& id) const { return folder + "/" + id + ".sess"; }
    // Moves both file times back by the given seconds. A failed ASSERT here ends only this helper,
    // not the calling test.
    void Age(const std::string& path, time_t seconds) {
        struct timeval times[2];
        times[0].tv_sec = times[1].tv_sec = time(nullptr) - seconds;
        times[0].tv_usec = times[1].tv_usec = 0;
        ASSERT_EQ(utimes(path.c_str(), times), 0);
    }
    // Whole seconds only, and 0 when the file cannot be read by stat.
    static time_t ModifiedAt(const std::string& path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
    }

    testsupport::TempDir dir;
    std::string folder;
};

TEST_F(SessionTest, PreparedFileLoadsFromItsCookie) {
    ASSERT_TRUE(testsupport::WriteFile(File("sabcdefgh1"), "profile=&user=a%40b.jp"));
    LWebSession session;
    ASSERT_TRUE(session.Load("sabcdefgh1"));
    EXPECT_TRUE(session.HasSession());
    EXPECT_STREQ(session.id, "sabcdefgh1");
    // The stored "%40" comes back as "@", so values are decoded on loading.
    EXPECT_STREQ(session.GetValue("user"), "a@b.jp");
    // A key stored with an empty value counts as present: the default "x" is not used, unlike for
    // the missing key below.
    EXPECT_STREQ(session.GetValue("profile", "x"), "");
    EXPECT_STREQ(session.GetValue("missing", "dflt"), "dflt");
    // A failed Load on an object that already holds a session must drop the old one, or the
    // request would go on as the previous user.
    EXPECT_FALSE(session.Load("snothere1"));
    EXPECT_FALSE(session.HasSession());
}

TEST_F(SessionTest, IdsThatAreNoPlainIdAreRefused) {
    // This is the file "../x" would name from the session folder. It exists, so the refusal cannot
    // be put down to a missing file.
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("x.sess"), "user=evil"));
    ASSERT_TRUE(testsupport::WriteFile(File("sgood1"), "user=ok"));
    const char* refused[] = {"../x", "..\\x", "s/../../x", "", "x", "sgood1/", "s%2e", "sgood1.sess", "s go"};
    for (const char* id : refused) {
        SCOPED_TRACE(id);
        LWebSession session;
        EXPECT_FALSE(session.Load(id));
        EXPECT_FALSE(session.HasSession());
        EXPECT_TRUE(session.values.IsEmpty());
    }
    // Made of one permitted letter throughout, so only its length can make it invalid.
    EXPECT_FALSE(LWebSessionIdIsValid(std::string(300, 's').c_str()));
    EXPECT_TRUE(LWebSessionIdIsValid("lAbc09"));
}

TEST_F(SessionTest, NewSessionFileModesAndValueRoundTrip) {
    LWebSession created;
    ASSERT_TRUE(created.CreateNew(false));
    std::string id = created.id;
    EXPECT_EQ(id[0], 's');
    // One letter for the kind, kWebSessionIdLetters random-looking letters, and at least one
    // character more.
    EXPECT_GE(id.size(), 1u + kWebSessionIdLetters + 1);
    for (int i = 1; i <= kWebSessionIdLetters; i++) EXPECT_TRUE(id[i] >= 'a' && id[i] <= 'z') << id;
    created.SetValue("user", "a&b=c d");
    created.SetValue("note", "100%\r\nnext");
    // Set and removed before the save, so it must appear neither in the file nor after loading.
    created.SetValue("gone", "x");
    created.RemoveValue("gone");
    ASSERT_TRUE(created.Save());

    struct stat info;
    ASSERT_EQ(stat(File(id).c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // "note" precedes "user" although it was set later. The characters that would break the format
    // are encoded: "&" as %26, "=" as %3D, "%" as %25, and the line break as %0D%0A.
    EXPECT_EQ(testsupport::ReadFile(File(id)), "note=100%25%0D%0Anext&user=a%26b%3Dc%20d");

    LWebSession loaded;
    ASSERT_TRUE(loaded.Load(id.c_str()));
    EXPECT_STREQ(loaded.GetValue("user"), "a&b=c d");
    EXPECT_STREQ(loaded.GetValue("note"), "100%\r\nnext");
    EXPECT_STREQ(loaded.GetValue("gone", "none"), "none");

    LWebSession remembered;
    ASSERT_TRUE(remembered.CreateNew(true));
    EXPECT_EQ(remembered.id[0], 'l');
    EXPECT_STRNE(remembered.id, created.id);
}

TEST_F(SessionTest, ReadingLeavesTheFileUntouchedAndEndDeletesIt) {
    ASSERT_TRUE(testsupport::WriteFile(File("sread1"), "user=u"));
    // An hour back, so that a write would move the time visibly even though it is compared in
    // whole seconds.
    Age(File("sread1"), 3600);
    time_t before = ModifiedAt(File("sread1"));
    {
        LWebSession session;
        ASSERT_TRUE(session.Load("sread1"));
        // False here means nothing was changed and so nothing was written.
        EXPECT_FALSE(session.Save());
    }
    EXPECT_EQ(ModifiedAt(File("sread1")), before);
    LWebSession session;
    ASSERT_TRUE(session.Load("sread1"));
    session.End();
    EXPECT_FALSE(session.HasSession());
    EXPECT_NE(access(File("sread1").c_str(), F_OK), 0);
}

// A request killed while it changes its session leaves the session as last written:
// the file is emptied only as it is written, and Write keeps the lock for more.
TEST_F(SessionTest, AChangeInProgressLeavesTheFileAsLastWritten) {
    ASSERT_TRUE(testsupport::WriteFile(File("skill1"), "draftid=DFT3&user=u"));
    LWebSession session;
    ASSERT_TRUE(session.Load("skill1"));
    session.RemoveValue("draftid");
    // RemoveValue has changed only the values in memory; the file still has the old draft.
    EXPECT_EQ(testsupport::ReadFile(File("skill1")), "draftid=DFT3&user=u");
    session.SetValue("draftid", "DFT4");
    ASSERT_TRUE(session.Write());
    EXPECT_EQ(testsupport::ReadFile(File("skill1")), "draftid=DFT4&user=u");
    session.SetValue("oldid", "7");
    ASSERT_TRUE(session.Write());
    EXPECT_EQ(testsupport::ReadFile(File("skill1")), "draftid=DFT4&oldid=7&user=u");
    session.RemoveValue("oldid");
    // The new text is shorter than the one before it, so bytes left over from the longer text
    // would show in the comparison.
    ASSERT_TRUE(session.Save());
    EXPECT_EQ(testsupport::ReadFile(File("skill1")), "draftid=DFT4&user=u");
}

TEST_F(SessionTest, PurgeDeletesOldFilesAndKeepsRememberedOnes) {
    struct Case {
        const char* id;
        time_t age;
        bool kept;
    };
    // Ids starting with "s" go between 6 and 8 days of age. Those starting with "l" survive 8 days
    // but not 15768100 seconds, a little over 182.5 days.
    const Case cases[] = {
        {"sold1", 8 * 86400, false},
        {"sfresh1", 6 * 86400, true},
        {"lold1", 8 * 86400, true},
        {"lancient1", 15768000 + 100, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(File(c.id), "user=u"));
        Age(File(c.id), c.age);
    }
    // Older than the "s" limit but without the ".sess" ending, so the purge must pass it by.
    ASSERT_TRUE(testsupport::WriteFile(folder + "/keep.txt", "x"));
    Age(folder + "/keep.txt", 30 * 86400);
    // Any load purges, even one that is refused.
    LWebSession session;
    EXPECT_FALSE(session.Load("../x"));
    for (const Case& c : cases) EXPECT_EQ(access(File(c.id).c_str(), F_OK) == 0, c.kept) << c.id;
    EXPECT_EQ(access((folder + "/keep.txt").c_str(), F_OK), 0);
}

// What the application keeps for a session outside its file is named by the session's
// tag: the end hook tells which session ended however it ended, and the live tags are
// those of the session files there are.
TEST_F(SessionTest, EndsAreToldByIdAndLiveSessionsByTag) {
    // Static, so the lambda can reach it without a capture.
    static std::string s_ended;
    LWebSessionSetEndHook([](const char* id, const LStringTreeMap& values) {
        s_ended += std::string(id) + ":" + values.Get("user", "") + ",";
    });
    ASSERT_TRUE(testsupport::WriteFile(File("sold2"), "user=old"));
    Age(File("sold2"), 8 * 86400);
    ASSERT_TRUE(testsupport::WriteFile(File("slive2"), "user=live"));
    ASSERT_TRUE(testsupport::WriteFile(File("sother2"), "user=other"));
    LWebSession session;
    // This Load purges the aged sold2 first, and the hook still receives that session's values.
    ASSERT_TRUE(session.Load("slive2"));
    EXPECT_EQ(s_ended, "sold2:old,") << "purged";
    // Ends the one session whose "user" is "other"; slive2 stays for the End below.
    EXPECT_EQ(LWebSessionEndUserSessions("other", nullptr), 1);
    session.End();
    EXPECT_EQ(s_ended, "sold2:old,sother2:other,slive2:live,");
    LWebSessionSetEndHook(nullptr);

    // Room for 32 characters and the terminator.
    char tag[33], again[33], other[33];
    LWebSessionTag("slive2", tag);
    LWebSessionTag("slive2", again);
    LWebSessionTag("slive3", other);
    EXPECT_STREQ(tag, again);
    EXPECT_STRNE(tag, other);
    EXPECT_EQ(strlen(tag), 32u);
    EXPECT_EQ(std::string(tag).find("slive2"), std::string::npos);
    ASSERT_TRUE(testsupport::WriteFile(File("slive3"), "user=u"));
    LStringListTemplate<char> live;
    ASSERT_TRUE(LWebSessionLiveTags(live));
    // sold2 was purged and the other two were ended, so slive3 is the one file left to list.
    ASSERT_EQ(live.GetCount(), 1u);
    EXPECT_STREQ(live.Get(0), other);
    // A file where the folder should be is no session's: set aside, and the folder made
    // anew lists nobody.
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("notafolder"), "x"));
    LWebSessionSetFolderOverride(dir.Sub("notafolder").c_str());
    LStringListTemplate<char> none;
    ASSERT_TRUE(LWebSessionLiveTags(none));
    EXPECT_EQ(none.GetCount(), 0u);
    // A folder that cannot be had sound (its parent open to everyone): no list, never an
    // empty one.
    std::string open = dir.Sub("open");
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    // Set by chmod because the umask may strip bits from the mode given to mkdir.
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    LWebSessionSetFolderOverride((open + "/SessionData").c_str());
    LStringListTemplate<char> unreadable;
    EXPECT_FALSE(LWebSessionLiveTags(unreadable));
}

TEST_F(SessionTest, CookieHeader) {
    LStringLongTemplate<char> plain, remembered;
    LWebSessionCookieHeader("sabc1", false, plain);
    LWebSessionCookieHeader("labc2", true, remembered);
    // Without Expires the browser drops the cookie when its session ends; the remembered one
    // carries a fixed date.
    EXPECT_STREQ(plain.GetText(), "Set-Cookie: orvanta_sess=sabc1; Path=/; HttpOnly; SameSite=Lax\r\n");
    EXPECT_STREQ(remembered.GetText(),
                 "Set-Cookie: orvanta_sess=labc2; Path=/; HttpOnly; SameSite=Lax; Expires=Sun, 17 Jan 2038 19:14:07 GMT\r\n");
}

}  // namespace
