/*
 * Exercises the settings functions and the preferences store beneath them against real files in a
 * temporary home. Most tests write through one function and read back through another or straight
 * from the file, so that key building, escaping and storage are checked together. Later tests
 * cover enciphered values, several processes using one file, and a file that can't be read and is
 * moved aside. Tests that touch stored settings first create a ScopedUserHome, and it must stay
 * alive for as long as settings are read or written.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/core/LLog.h"
#include "framework/core/LPreferencesStore.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "support/TempDir.h"

namespace {

// Reads through a 260 byte buffer, so a longer value comes back cut to 259 bytes. The odd default
// text lets a test tell a missing key from one stored with an empty value.
std::string Get(const char* section, const char* key, const char* defaultText = "<default>") {
    char out[260];
    LUserSettingsGetString(section, key, defaultText, out);
    return out;
}

std::string PrefsPath(const testsupport::ScopedUserHome& home) {
    return home.Home() + "/.config/Orvanta/com.solquen.orvanta.prefs";
}

TEST(LSettings, MakeKeyAndLastPart) {
    char key[kSettingsKeySize];
    LSettingsMakeKey(key, "Options/", "Font");
    EXPECT_STREQ(key, "Options/Font");
    // The separator is added only where the section doesn't end with one, so "Options" and
    // "Options/" name the same key.
    LSettingsMakeKey(key, "Options", "Font");
    EXPECT_STREQ(key, "Options/Font");
    char last[260];
    struct Case {
        const char* key;
        const char* last;
    } cases[] = {{"a/b/c", "c"}, {"a/b/", "b"}, {"a", "a"}, {"", ""}, {"/", ""}};
    // One trailing slash doesn't count as an empty last part: "a/b/" gives "b". A lone "/" has no
    // part before the slash and gives empty text.
    for (const Case& c : cases) {
        LSettingsKeyLastPart(last, c.key);
        EXPECT_STREQ(last, c.last) << c.key;
    }
}

// Leading blanks and a sign are accepted, and reading stops at the first character that isn't a
// digit, so "  -12abc" gives -12 and "x1" gives 0. Numbers too large are held at the limit; the
// negative limit is -9223372036854775807, one above the smallest int64_t.
TEST(LSettings, TextToInt64) {
    struct Case {
        const char* text;
        int64_t value;
    } cases[] = {
        {"  -12abc", -12},
        {"99999999999999999999", 9223372036854775807},
        {"-99999999999999999999", -9223372036854775807},
        {"\t+7", 7},
        {"", 0},
        {"x1", 0},
        {"9223372036854775807", 9223372036854775807},
    };
    for (const Case& c : cases) EXPECT_EQ(LTextToInt64(c.text), c.value) << c.text;
}

TEST(LSettings, WriteReadDeleteAndFileMode) {
    testsupport::ScopedUserHome home;
    EXPECT_EQ(Get("Mail", "Host"), "<default>");
    char out[260];
    EXPECT_FALSE(LUserSettingsGetString("Mail", "Host", "d", out));

    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "Mail", "Host", "smtp.example.jp"));
    // Holds the characters that have a meaning in the file itself, the equals sign, the percent
    // sign and line breaks, so it comes back whole only if they are escaped on writing and
    // restored on reading.
    const std::string awkward = "a=b%c\r\nline two 日本語";
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "Mail/Sub", "Text", awkward.c_str()));
    EXPECT_EQ(Get("Mail", "Host"), "smtp.example.jp");
    EXPECT_EQ(Get("Mail/Sub", "Text"), awkward);
    EXPECT_TRUE(LUserSettingsKeyExists("Mail", "Host"));
    EXPECT_TRUE(LSettingsKeyExists(kSettingsCurrentUser, "Mail/Host"));
    // The key exists but its text doesn't start with a number, so the result is 0 and not the
    // default 5. The default is for a missing key, as Port shows on the next line.
    EXPECT_EQ(LUserSettingsGetInt64("Mail", "Host", 5), 0);
    EXPECT_EQ(LUserSettingsGetInt64("Mail", "Port", 587), 587);

    // 1000 letters and two characters of 3 bytes make 1006 bytes. The fixed buffer takes the first
    // 259 and the terminator, while the growing string must return all of them.
    std::string longValue(1000, 'x');
    longValue += "日本";
    LSettingsSetString(kSettingsCurrentUser, "Long", "V", longValue.c_str());
    EXPECT_EQ(Get("Long", "V").size(), 259u);
    LStringLongTemplate<char> whole;
    EXPECT_TRUE(LSettingsGetLongString(kSettingsCurrentUser, "Long", "V", "", whole));
    EXPECT_EQ(std::string(whole.GetText()), longValue);

    ASSERT_TRUE(LSettingsDelete(kSettingsCurrentUser, "Mail", "Host"));
    EXPECT_EQ(Get("Mail", "Host"), "<default>");
    EXPECT_FALSE(LUserSettingsKeyExists("Mail", "Host"));

    struct stat info;
    ASSERT_EQ(stat(PrefsPath(home).c_str(), &info), 0);
    // Preferences may hold private values, so the file must be readable and writable by its owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Preference files written before keep their meaning: the user write lands on the very
// key the general write uses, so it replaces an older value instead of adding a second.
TEST(LSettings, UserWriteReplacesTheSameStoredKey) {
    testsupport::ScopedUserHome home;
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "Invoice", "SaveFolder", "/old"));
    ASSERT_TRUE(LSettingsSetUserString("Invoice", "SaveFolder", "/home/u/請求書"));
    EXPECT_EQ(Get("Invoice", "SaveFolder"), "/home/u/請求書");
    EXPECT_TRUE(LSettingsKeyExists(kSettingsCurrentUser, "Invoice/SaveFolder"));
    ASSERT_TRUE(LSettingsSetUserString("Options/", "Font", "Gothic"));
    EXPECT_TRUE(LSettingsKeyExists(kSettingsCurrentUser, "Options/Font"));
    std::string names;
    char name[260];
    // Walks by position until the call returns false. A second stored key would show up as another
    // name in the list.
    for (uint64_t position = 0; LSettingsEnumKeys(kSettingsCurrentUser, name, position, "Invoice", ""); position++)
        names += std::string(name) + ",";
    EXPECT_EQ(names, "SaveFolder,");
}

TEST(LSettings, DeleteSectionIsCaseInsensitive) {
    testsupport::ScopedUserHome home;
    LSettingsSetString(kSettingsCurrentUser, "Email", "Server", "1");
    // Differs from the section above only in case and must be deleted with it. EmailErrors merely
    // begins with the same letters and must stay, so the match has to end at the separator.
    LSettingsSetString(kSettingsCurrentUser, "email", "port", "2");
    LSettingsSetString(kSettingsCurrentUser, "EmailErrors", "On", "3");
    LSettingsDeleteSection(kSettingsCurrentUser, "Email");
    EXPECT_FALSE(LUserSettingsKeyExists("Email", "Server"));
    EXPECT_FALSE(LUserSettingsKeyExists("email", "port"));
    EXPECT_TRUE(LUserSettingsKeyExists("EmailErrors", "On"));
    LSettingsDeleteSection(kSettingsCurrentUser, "EmailErrors/");
    EXPECT_FALSE(LUserSettingsKeyExists("EmailErrors", "On"));
}

TEST(LSettings, NextSubkeyAndEnumKeys) {
    testsupport::ScopedUserHome home;
    for (const char* key : {"A/x", "b/y", "a/z", "C"}) ASSERT_TRUE(LPreferencesStore::App().Set(key, "1"));
    std::string names, after;
    char name[260];
    // Each round passes the name found last and asks for the one after it; empty text starts the
    // walk. A/x and a/z fold into the single name A, and C is listed although it's a key without a
    // section.
    while (LSettingsNextSubkey(kSettingsCurrentUser, "", after.c_str(), name)) {
        names += std::string(name) + ",";
        after = name;
    }
    EXPECT_EQ(names, "A,b,C,");
    EXPECT_FALSE(LSettingsNextSubkey(kSettingsCurrentUser, "zzz", "", name));
    // A failed call must clear the buffer, which still held the name from the loop before.
    EXPECT_STREQ(name, "");

    // Only keys directly under Push count. n1/Viewed and n3/deeper/x lie deeper and are skipped,
    // Push/n2/ is listed without its slash, push/N4 matches despite its case, and Push/ itself has
    // no name to list. That leaves n2 and N4.
    for (const char* key : {"Push/n1/Viewed", "Push/n2/", "Push/n3/deeper/x", "push/N4", "Push/"})
        ASSERT_TRUE(LPreferencesStore::App().Set(key, "1"));
    names.clear();
    uint64_t position = 0;
    while (LSettingsEnumKeys(kSettingsCurrentUser, name, position, "Push", "")) {
        names += std::string(name) + ",";
        position++;
    }
    EXPECT_EQ(names, "n2,N4,");
    position = 0;
    // With a subkey given, the listing moves one level down, so Viewed, skipped above, is now the
    // first name.
    EXPECT_TRUE(LSettingsEnumKeys(kSettingsCurrentUser, name, position, "Push", "n1"));
    EXPECT_STREQ(name, "Viewed");
    EXPECT_FALSE(LSettingsEnumKeys(kSettingsCurrentUser, name, position, "", ""));
}

TEST(LSettings, CreateParentKeys) {
    testsupport::ScopedUserHome home;
    // An empty key name stores a value for the section itself. Creating parents must not overwrite
    // one that is already there.
    LSettingsSetString(kSettingsCurrentUser, "PushNotifications/n2", "", "kept");
    EXPECT_TRUE(LSettingsCreateParentKeys(kSettingsCurrentUser, "//PushNotifications/n1/Viewed"));
    EXPECT_TRUE(LSettingsCreateParentKeys(kSettingsCurrentUser, "PushNotifications/n2/Viewed"));
    // Each parent made gets its own last part as its value: n1 for PushNotifications/n1. The
    // slashes in front are dropped, and the last part of the path, Viewed, isn't created, since
    // only its parents are wanted.
    EXPECT_EQ(Get("PushNotifications", ""), "PushNotifications");
    EXPECT_EQ(Get("PushNotifications/n1", ""), "n1");
    EXPECT_EQ(Get("PushNotifications/n2", ""), "kept");
    EXPECT_FALSE(LSettingsKeyExists(kSettingsCurrentUser, "PushNotifications/n1/Viewed"));
    char name[260];
    EXPECT_TRUE(LSettingsNextSubkey(kSettingsCurrentUser, "PushNotifications/", "", name));
    EXPECT_STREQ(name, "n1");
}

TEST(LSettings, OtherDomain) {
    testsupport::ScopedUserHome home;
    char domain[260];
    LSettingsOtherDomainName(domain, "Pellvane");
    EXPECT_STREQ(domain, "com.solquen.pellvane");
    ASSERT_TRUE(LSettingsSetStringInDomain(kSettingsCurrentUser, "Pellvane", "Software", "InstalledBy", "orvanta"));
    // Another domain has its own file beside this program's, named after the lower-cased domain,
    // and the same key stays unknown in the program's own settings.
    EXPECT_EQ(testsupport::ReadFile(home.Home() + "/.config/Orvanta/com.solquen.pellvane.prefs"),
              "Software/InstalledBy=orvanta\n");
    EXPECT_EQ(Get("Software", "InstalledBy"), "<default>");
}

TEST(LSettingsProtected, StoredFormAndRoundTrip) {
    testsupport::ScopedUserHome home;
    // The cases cover a length that is already a multiple of 8 and still grows by a whole block,
    // characters of several bytes, a text long enough for the stored form to be broken by CRLF
    // after 76 characters, and empty text, which is stored as empty.
    struct Case {
        const char* text;
        const char* stored;
    } cases[] = {
        // 8 bytes give 16 enciphered bytes; pinned against an independent implementation.
        {"password", "3GrkQyKQfjIAz/Po4xPGgi=="},
        {"パスワード1234567", "EeFjROHjR4dpUwsV91oyCyJ3NyqBFTmE"},
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         "QwXvlbT+qr5DBe+VtP6qvkMF75W0/qq+QwXvlbT+qr5DBe+VtP6qvkMF75W0/qq+QwXvlbT+qr4w\r\nXNUj5vDZtg=="},
        {"", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(LSettingsSetSecret("Mail", "SMTPPassword", c.text));
        // The secret is kept under its name with two underscores in front, and nothing may appear
        // under the plain name.
        EXPECT_EQ(Get("Mail", "__SMTPPassword"), c.stored) << c.text;
        EXPECT_EQ(Get("Mail", "SMTPPassword"), "<default>");
        char out[260];
        LSettingsGetSecret("Mail", "SMTPPassword", nullptr, out);
        EXPECT_STREQ(out, c.text);
    }
    // Filled beforehand so that the check proves the failed read clears the buffer instead of
    // leaving old text in it.
    char missing[260] = "stale";
    EXPECT_FALSE(LSettingsGetSecret("Mail", "Nothing", nullptr, missing));
    EXPECT_STREQ(missing, "");

    LStringLongTemplate<char> value("3GrkQyKQfjIAz/Po4xPGgi==");
    LSettingsDecryptValue(value);
    EXPECT_STREQ(value.GetText(), "password");
    // A line break inside the value and missing equals signs at its end must not stop it from
    // being deciphered, in the growing string and in the fixed buffer alike.
    LStringLongTemplate<char> wrapped("3GflEbZR\r\nmkYRd/Kn5vZOag");
    LSettingsDecryptValue(wrapped);
    EXPECT_STREQ(wrapped.GetText(), "password");
    char inPlace[260] = "3GflEbZR\r\nmkYRd/Kn5vZOag";
    LSettingsDecryptValueInPlace(inPlace);
    EXPECT_STREQ(inPlace, "password");

    // The loop left a value under the underscored name; this adds one under the plain name, so the
    // delete has two keys to remove.
    LSettingsSetString(kSettingsCurrentUser, "Mail", "SMTPPassword", "plain");
    LSettingsDeleteWithShadow("Mail", "SMTPPassword");
    EXPECT_FALSE(LUserSettingsKeyExists("Mail", "SMTPPassword"));
    EXPECT_FALSE(LUserSettingsKeyExists("Mail", "__SMTPPassword"));
}

TEST(LSettingsProtected, KeyComesFromTheConfiguration) {
    testsupport::ScopedUserHome home;
    char key[260];
    LSettingsProtectedKey(key);
    // Without a key file in the home, the built-in default key is used.
    EXPECT_STREQ(key, kSettingsDefaultProtectedKey);
    LStringLongTemplate<char> before;
    LSettingsEncryptValue(before, "password");

    // The line break at the end of the file must not become part of the key. The new key has to
    // apply on the next call, without a restart.
    ASSERT_TRUE(testsupport::WriteFile(home.Home() + "/.config/Orvanta/com.solquen.orvanta.key", "anotherkeytext999\n"));
    LSettingsProtectedKey(key);
    EXPECT_STREQ(key, "anotherkeytext999");
    LStringLongTemplate<char> after;
    LSettingsEncryptValue(after, "password");
    // The same text under two keys must differ, which shows that the configured key takes part in
    // the enciphering and isn't merely returned.
    EXPECT_STRNE(before.GetText(), after.GetText());
    LSettingsDecryptValue(after);
    EXPECT_STREQ(after.GetText(), "password");
}

// Two processes write 1000 keys each into one domain at the same time; neither loses
// a key, and each sees the other's keys on its next read.
TEST(LPreferencesStore, ConcurrentWritersLoseNothing) {
    testsupport::ScopedUserHome home;
    constexpr int kKeys = 1000;
    // Three pipes keep the processes in step: go starts both writers together, done tells the
    // parent that a writer has finished, and verify lets the children read only when both have.
    int go[2], done[2], verify[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    ASSERT_EQ(pipe(verify), 0);
    pid_t children[2];
    for (int who = 0; who < 2; who++) {
        children[who] = fork();
        ASSERT_GE(children[who], 0);
        if (children[who] == 0) {
            char byte;
            // Blocks until the parent has forked both children, so that the first one can't finish
            // its writes before the second exists.
            if (read(go[0], &byte, 1) != 1) _exit(100);
            int failures = 0;
            for (int i = 0; i < kKeys; i++) {
                std::string value = std::to_string(i);
                // The key and its value are the same number, so a reader can tell both a lost key
                // and a mixed-up one.
                if (!LSettingsSetString(kSettingsCurrentUser, who ? "B" : "A", value.c_str(), value.c_str()))
                    failures++;
            }
            // Reading the other's keys before its last write would count keys as lost that merely
            // weren't written yet.
            if (write(done[1], "x", 1) != 1 || read(verify[0], &byte, 1) != 1) _exit(101);
            const char* other = who ? "A" : "B";
            for (int i = 0; i < kKeys; i++)
                if (Get(other, std::to_string(i).c_str()) != std::to_string(i)) failures++;
            // An exit status keeps only 8 bits, so 256 failures would look like 0. The count is
            // held at 99, which also leaves 100 and 101 to mean a broken pipe.
            _exit(failures > 99 ? 99 : failures);
        }
    }
    // One byte for each child, as each reads exactly one.
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    char bytes[2];
    // Each child sends its own byte at its own time, so two reads of one byte wait for both.
    ASSERT_EQ(read(done[0], bytes, 1), 1);
    ASSERT_EQ(read(done[0], bytes, 1), 1);
    ASSERT_EQ(write(verify[1], "vv", 2), 2);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // The parent wrote none of these, so it must find all 2000 keys in what the children stored.
    for (int i = 0; i < kKeys; i++) {
        ASSERT_EQ(Get("A", std::to_string(i).c_str()), std::to_string(i));
        ASSERT_EQ(Get("B", std::to_string(i).c_str()), std::to_string(i));
    }
    for (int fd : {go[0], go[1], done[0], done[1], verify[0], verify[1]}) close(fd);
}

TEST(LPreferencesStore, ReadsFollowAnotherProcessAtOnce) {
    testsupport::ScopedUserHome home;
    LSettingsSetString(kSettingsCurrentUser, "S", "K", "first");
    EXPECT_EQ(Get("S", "K"), "first");  // now cached in this process
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child starts with a copy of the cached value, and its write changes only its own memory
    // and the file. The parent can learn of it from the file alone. _exit keeps the child from
    // going on with the remaining tests.
    if (child == 0) _exit(LSettingsSetString(kSettingsCurrentUser, "S", "K", "second") ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Get("S", "K"), "second");
}

// A read answered from memory is answered for the home as it is now: a home without
// preferences reads none, never the values of the home read before.
TEST(LPreferencesStore, ReadsFollowTheHomeAsItIsNow) {
    testsupport::ScopedUserHome first;
    LSettingsSetString(kSettingsCurrentUser, "S", "K", "first");
    EXPECT_EQ(Get("S", "K"), "first");  // now kept in memory
    {
        testsupport::ScopedUserHome second;
        // The new home has no preferences file, so there is nothing to read, and the value in
        // memory belongs to the outer home.
        EXPECT_EQ(Get("S", "K"), "<default>");
        LSettingsSetString(kSettingsCurrentUser, "S", "K", "second");
        EXPECT_EQ(Get("S", "K"), "second");
    }
    // The inner home is gone and the outer one is in effect again, so its own value must return.
    EXPECT_EQ(Get("S", "K"), "first");
}

// A read answered from memory (the file unchanged) still holds the file to the checks
// of an open: a second name given to the very file read last, in the same moment, makes
// it a file no longer read.
TEST(LPreferencesStore, TheFileReadLastIsNoLongerTrustedOnceItHasASecondName) {
    testsupport::ScopedUserHome home;
    LSettingsSetString(kSettingsCurrentUser, "S", "K", "first");
    EXPECT_EQ(Get("S", "K"), "first");  // now kept in memory
    std::string second = home.Home() + "/elsewhere.dat";
    // A hard link leaves the bytes as they are, so comparing the content wouldn't notice it; the
    // number of names has to be looked at on each read.
    ASSERT_EQ(0, link(PrefsPath(home).c_str(), second.c_str()));
    EXPECT_EQ(Get("S", "K"), "<default>");
    EXPECT_EQ(testsupport::ReadFile(second), "S/K=first\n");
}

}  // namespace

// Runs damaged and sound files through the same steps. A damaged file must be moved aside byte for
// byte, reported once and logged, and the settings then start empty; a sound one must stay where
// it is, unchanged and without a notice.
TEST(LPreferencesStore, AnUnreadableFileIsKeptBesideOnceAndNeverWrittenBack) {
    struct Case {
        const char* name;
        std::string bytes;
        bool unreadable;
    };
    std::string random;
    unsigned seed = 7;
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition.
    for (int i = 0; i < 4096; i++) random.push_back(char((seed = seed * 1103515245 + 12345) >> 16));
    // The case with a NUL gives its length, because a string built from the literal alone would
    // end at the NUL and lose the rest.
    const Case cases[] = {
        {"random bytes", random, true},
        {"a NUL", std::string("Settings/A=1\n\0B=2\n", 19), true},
        {"a line without a key", "Settings/A=1\n=2\n", true},
        {"a line without a value sign", "Settings/A=1\nnonsense\n", true},
        {"broken UTF-8", "Settings/A=\xE3\x81\n", true},
        {"the store's own text", "Settings/A=%3D1\nSettings/B=日本\n", false},
        {"empty", "", false},
    };
    // The log folder is shared by the whole process, so it's remembered here and put back in each
    // round before the temporary folder goes away.
    const std::string logFolder = LLogProgram().folder;
    for (const Case& c : cases) {
        testsupport::ScopedUserHome home;
        testsupport::TempDir logs;
        LLogProgram().SetFolder(logs.Path().c_str());
        std::string path = PrefsPath(home);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        char value[260];
        // The first read is what finds the file unreadable and moves it, so it must come before
        // the notice is taken.
        LUserSettingsGetString("Settings", "A", "-", value);
        LStringLongTemplate<char> kept;
        EXPECT_EQ(LPreferencesTakeSetAsideNotice(kept), c.unreadable) << c.name;
        // The log says it, for the engine too, which has no window to tell: the kept
        // file's name, and that the settings (the web server's switch among them) start
        // from their defaults.
        std::string logged;
        for (const auto& entry : std::filesystem::directory_iterator(logs.Path()))
            logged += testsupport::ReadFile(entry.path().string());
        // Compares two truths: the message must be in the log for a damaged file and must be
        // absent for a sound one. It holds both the old path and the name the file was kept under.
        EXPECT_EQ(c.unreadable, logged.find("環境設定ファイル " + path + " を読み込めないため " +
                                            std::string(kept.GetText()) + " に移しました。設定は既定の値から始まります"
                                            "（Webサーバーは有効にし直すまで停止したままです）。") != std::string::npos)
            << c.name << logged;
        LLogProgram().SetFolder(logFolder.c_str());
        if (!c.unreadable) {
            EXPECT_EQ(testsupport::ReadFile(path), c.bytes) << c.name;
            continue;
        }
        EXPECT_STREQ(value, "-") << c.name;
        EXPECT_EQ(testsupport::ReadFile(kept.GetText()), c.bytes) << c.name;
        // The kept file lies beside the original, its name starting with the original path. rfind
        // with position 0 matches only at the start.
        EXPECT_EQ(std::string(kept.GetText()).rfind(path + ".corrupt-", 0), 0u) << kept.GetText();
        // Told once; the next change writes a clean file.
        EXPECT_FALSE(LPreferencesTakeSetAsideNotice(kept));
        LSettingsSetString(kSettingsCurrentUser, "Settings", "B", "2");
        // Settings/A from the damaged file must not come back, even in the cases where its line
        // alone could be read.
        EXPECT_EQ(testsupport::ReadFile(path), "Settings/B=2\n") << c.name;
    }
}

// The engine or a second start may be the process that finds the file unreadable: the
// program's window still hears of it, once.
TEST(LPreferencesStore, AFileSetAsideByAnotherProcessIsToldHereOnce) {
    testsupport::ScopedUserHome home;
    std::string path = PrefsPath(home);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The length of 15 is given so that the NUL and the text after it reach the file.
    ASSERT_TRUE(testsupport::WriteFile(path, std::string("Mail/Server=\0x\n", 15)));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char value[260];
        // This read moves the file aside. The child exits without taking the notice, so it's left
        // for the parent.
        LUserSettingsGetString("Mail", "Server", "", value);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    LStringLongTemplate<char> kept;
    // The child's memory ended with it, so the notice has to be found outside it. Taking it uses
    // it up, and the second call below returns false.
    ASSERT_TRUE(LPreferencesTakeSetAsideNotice(kept));
    EXPECT_EQ(std::string(kept.GetText()).rfind(path + ".corrupt-", 0), 0u) << kept.GetText();
    EXPECT_EQ(testsupport::ReadFile(kept.GetText()), std::string("Mail/Server=\0x\n", 15));
    EXPECT_FALSE(LPreferencesTakeSetAsideNotice(kept));
}
