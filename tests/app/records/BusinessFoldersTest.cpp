// The folders of the businesses' records as another local user may leave them: the
// business's folder renamed away and one of theirs put at its name, a table renamed
// away, two folders of the user's that could each be the business, a second name of a
// file. What is missing is named with where the user's records lie; making private puts
// the user's own folder back (nothing deleted), refuses to guess, moves second names
// aside, and leaves nothing for a second look. Tests run as root: another user is told
// by uid alone.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "app/records/BusinessFolders.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

constexpr uid_t kOtherUser = 4242;

struct Folders {
    testsupport::ScopedUserHome home;
    std::string root, shared;
    Folders() {
        LStringShortTemplate<char> path;
        LStandardFolderName(LStandardFolder::DataRoot, path);
        root = path.GetText();
        LStandardFolderName(LStandardFolder::Shared, path);
        shared = path.GetText();
        std::string parents = "mkdir -p '" + root + "'";
        EXPECT_EQ(0, system(parents.c_str()));
        chmod(root.c_str(), 0700);
    }
    ~Folders() {
        // Everything back to the user, so the home goes with the test.
        std::string owned = "chown -R " + std::to_string(geteuid()) + " '" + home.Home() + "'";
        EXPECT_EQ(0, system(owned.c_str()));
    }
    // A business's folder at path, named name: its settings and an invoice.
    static void MakeBusiness(const std::string& path, const std::string& name) {
        for (const char* folder : {"", "/Misc", "/Invoices"}) mkdir((path + folder).c_str(), 0700);
        WriteFile(path + "/Misc/Company.dat", "Name=" + name);
        WriteFile(path + "/Invoices/1001.dat", "Total=5000");
    }
    static void GiveAway(const std::string& path) {
        std::string given = "chown -R " + std::to_string(kOtherUser) + " '" + path + "'";
        EXPECT_EQ(0, system(given.c_str()));
    }
};

std::string Described(const std::vector<LBusinessFolderFinding>& findings) {
    LStringLongTemplate<char> text;
    BusinessFoldersDescribe(findings, true, text);
    return text.GetText();
}

// Names and bytes of everything below folder, links and folders marked.
void Snapshot(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>& out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name, path = folder + "/" + name;
        struct stat st;
        if (name == "." || name == ".." || lstat(path.c_str(), &st) != 0) continue;
        out[prefix + name] = std::to_string(st.st_uid) + (S_ISDIR(st.st_mode) ? "/" : ":" + ReadFile(path));
        if (S_ISDIR(st.st_mode)) Snapshot(path, prefix + name + "/", out);
    }
    closedir(dir);
}

// The entry of folder whose name is name and the set-aside mark after it.
std::string SetAsideOf(const std::string& folder, const std::string& name) {
    std::string found;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return found;
    while (dirent* entry = readdir(dir))
        if (std::string(entry->d_name).rfind(name + ".untrusted-", 0) == 0) found = folder + "/" + entry->d_name;
    closedir(dir);
    return found;
}

// The data root open to everyone; another user renamed the Shared folder and put one of
// theirs at its name. The question names their folder and the user's, renamed; making
// private sets theirs aside and puts the user's back, with its records.
TEST(BusinessFolders, ABusinessFolderPutInPlaceOfTheUsersIsSetAsideAndTheUsersPutBack) {
    Folders f;
    Folders::MakeBusiness(f.root + "/Shared.mine", "テスト商事");
    Folders::MakeBusiness(f.shared, "他人の会社");
    Folders::GiveAway(f.shared);
    ASSERT_EQ(0, chmod(f.root.c_str(), 0777));

    std::vector<LBusinessFolderFinding> findings = BusinessFoldersFind();
    std::string said = Described(findings);
    EXPECT_NE(said.find("フォルダ " + f.root + " は他のユーザーも書き込めます（0777）"), std::string::npos) << said;
    EXPECT_NE(said.find("フォルダ " + f.shared + " は他のユーザー（uid 4242）の所有です"), std::string::npos) << said;
    EXPECT_NE(said.find("自分の記録があるフォルダ：" + f.root + "/Shared.mine"), std::string::npos) << said;
    EXPECT_TRUE(BusinessFoldersBusinessAmong(findings));

    LStringLongTemplate<char> done;
    ASSERT_TRUE(BusinessFoldersMakePrivate(findings, done)) << done.GetText();
    EXPECT_NE(std::string(done.GetText()).find(f.root + "/Shared.mine を元の名前 " + f.shared + " に戻しました"),
              std::string::npos)
        << done.GetText();
    EXPECT_EQ(ReadFile(f.shared + "/Misc/Company.dat"), "Name=テスト商事");
    EXPECT_EQ(ReadFile(f.shared + "/Invoices/1001.dat"), "Total=5000");
    EXPECT_EQ(LKeptFolderFault::None, LKeptFolderCheck(f.shared.c_str()));
    // Theirs lies beside, as it was, under a name nothing reads.
    std::string theirs = SetAsideOf(f.root, "Shared");
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(ReadFile(theirs + "/Misc/Company.dat"), "Name=他人の会社");
    EXPECT_TRUE(BusinessFoldersFind(LBusinessFoldersLook::Entries).empty()) << Described(BusinessFoldersFind());
}

// A table renamed away in a Shared folder open to everyone, with nothing or another
// user's table at its name: named as missing with the user's renamed one, and put back.
// The user's own copy of a table that is in place is nobody's concern.
TEST(BusinessFolders, ATableRenamedAwayIsNamedAndPutBack) {
    for (bool theirsInPlace : {false, true}) {
        SCOPED_TRACE(theirsInPlace ? "another user's table at the name" : "nothing at the name");
        Folders f;
        Folders::MakeBusiness(f.shared, "テスト商事");
        const std::string accounts = f.shared + "/Accounts", mine = accounts + ".mine";
        ASSERT_EQ(0, mkdir(mine.c_str(), 0700));
        ASSERT_TRUE(WriteFile(mine + "/owner%40example.jp.dat", "Password=mine"));
        ASSERT_EQ(0, mkdir((f.shared + "/Invoices.old").c_str(), 0700));
        ASSERT_TRUE(WriteFile(f.shared + "/Invoices.old/1.dat", "Total=1"));
        if (theirsInPlace) {
            ASSERT_EQ(0, mkdir(accounts.c_str(), 0700));
            ASSERT_TRUE(WriteFile(accounts + "/them%40example.jp.dat", "Password=theirs"));
            Folders::GiveAway(accounts);
        }
        ASSERT_EQ(0, chmod(f.shared.c_str(), 0777));

        std::vector<LBusinessFolderFinding> findings = BusinessFoldersFind();
        std::string said = Described(findings);
        EXPECT_NE(said.find("フォルダ " + accounts + (theirsInPlace ? " は他のユーザー（uid 4242）の所有です" : " がありません")),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("自分の記録があるフォルダ：" + mine + "\n"), std::string::npos) << said;
        EXPECT_EQ(said.find("Invoices.old"), std::string::npos) << said;
        EXPECT_FALSE(BusinessFoldersBusinessAmong(findings));

        LStringLongTemplate<char> done;
        ASSERT_TRUE(BusinessFoldersMakePrivate(findings, done)) << done.GetText();
        EXPECT_EQ(ReadFile(accounts + "/owner%40example.jp.dat"), "Password=mine");
        EXPECT_NE(0, access((accounts + "/them%40example.jp.dat").c_str(), F_OK));
        EXPECT_EQ(theirsInPlace, !SetAsideOf(f.shared, "Accounts").empty());
        EXPECT_EQ(ReadFile(f.shared + "/Invoices.old/1.dat"), "Total=1");
        EXPECT_TRUE(BusinessFoldersFind(LBusinessFoldersLook::Entries).empty()) << Described(BusinessFoldersFind());
    }
}

// Another user's folder at the business's name, and either two folders of the user's
// that could each be the business or none: nobody can tell, so nothing is asked or
// changed, and the user is told where the records lie (or that none were found).
TEST(BusinessFolders, NoGuessWhichFolderIsTheBusinessAndNothingChanged) {
    struct Case {
        const char* what;
        std::vector<const char*> mine;
        const char* said;
    } const cases[] = {
        {"two of the user's", {"Shared.mine", "Shared.old"}, "自分の記録があるフォルダ："},
        {"none of the user's", {}, "自分の記録があるフォルダは、そばに見つかりません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folders f;
        for (const char* name : c.mine) Folders::MakeBusiness(f.root + "/" + name, name);
        Folders::MakeBusiness(f.shared, "他人の会社");
        Folders::GiveAway(f.shared);
        ASSERT_EQ(0, chmod(f.root.c_str(), 0777));
        std::map<std::string, std::string> before, after;
        Snapshot(f.root, "", before);

        std::vector<LBusinessFolderFinding> findings = BusinessFoldersFind();
        LStringLongTemplate<char> why, done;
        EXPECT_FALSE(BusinessFoldersCanMakePrivate(findings, why));
        EXPECT_FALSE(BusinessFoldersMakePrivate(findings, done));
        for (const std::string& text : {std::string(why.GetText()), std::string(done.GetText())}) {
            EXPECT_NE(text.find("何も変更していません"), std::string::npos) << text;
            EXPECT_NE(text.find(c.said), std::string::npos) << text;
            for (const char* name : c.mine) EXPECT_NE(text.find(f.root + "/" + name), std::string::npos) << text;
        }
        Snapshot(f.root, "", after);
        EXPECT_EQ(before, after);
        struct stat st;
        ASSERT_EQ(0, stat(f.root.c_str(), &st));
        EXPECT_EQ(0777u, st.st_mode & 07777);
    }
}

// A second name of a file: in a folder open to everyone it is named and moved aside like
// another user's entry; in a folder that was sound it is not looked for at start, and is
// found when everything is looked at after making private: there it is the user's file,
// which keeps its name as a copy of its own, while the other name keeps the file.
TEST(BusinessFolders, ASecondNameIsMovedAsideFromAFolderThatWasOpenAndCopiedInPlaceInASoundOne) {
    Folders f;
    Folders::MakeBusiness(f.shared, "テスト商事");
    const std::string images = f.shared + "/Images", web = f.shared + "/Web";
    const std::string company = f.shared + "/Misc/Company.dat";
    ASSERT_EQ(0, mkdir(images.c_str(), 0700));
    ASSERT_EQ(0, link(company.c_str(), (images + "/logo.png").c_str()));
    ASSERT_EQ(0, chmod(images.c_str(), 0777));
    std::vector<LBusinessFolderFinding> findings = BusinessFoldersFind();
    EXPECT_NE(Described(findings).find("logo.png（別の名前もあるファイル）"), std::string::npos) << Described(findings);
    LStringLongTemplate<char> done;
    ASSERT_TRUE(BusinessFoldersMakePrivate(findings, done)) << done.GetText();
    EXPECT_NE(0, access((images + "/logo.png").c_str(), F_OK));
    EXPECT_EQ(ReadFile(SetAsideOf(images, "logo.png")), "Name=テスト商事");
    EXPECT_TRUE(BusinessFoldersFind(LBusinessFoldersLook::Entries).empty());

    // A record of a sound table with a second name elsewhere, and the data root open.
    const std::string outside = f.home.Home() + "/kept-elsewhere.dat";
    ASSERT_EQ(0, link((f.shared + "/Invoices/1001.dat").c_str(), outside.c_str()));
    EXPECT_TRUE(BusinessFoldersFind().empty());
    std::string said = Described(BusinessFoldersFind(LBusinessFoldersLook::Entries));
    EXPECT_NE(said.find("1001.dat（別の名前もあるファイル）"), std::string::npos) << said;
    ASSERT_EQ(0, chmod(f.root.c_str(), 0777));
    ASSERT_TRUE(BusinessFoldersMakePrivate(BusinessFoldersFind(), done)) << done.GetText();
    struct stat st {};
    ASSERT_EQ(0, stat((f.shared + "/Invoices/1001.dat").c_str(), &st));
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(ReadFile(f.shared + "/Invoices/1001.dat"), "Total=5000");
    EXPECT_EQ(ReadFile(outside), "Total=5000") << "the other name keeps the file";
    EXPECT_TRUE(BusinessFoldersFind(LBusinessFoldersLook::Entries).empty());

    // Left by an earlier making private that could not finish, such a name is offered
    // again (the start's look takes in every entry) until it is done.
    ASSERT_TRUE(LSettingsSetUserString("Folders", "EntriesLeft", "1"));
    ASSERT_EQ(0, mkdir(web.c_str(), 0700));
    ASSERT_EQ(0, link(company.c_str(), (web + "/leak.css").c_str()));
    findings = BusinessFoldersFind();
    EXPECT_NE(Described(findings).find("leak.css（別の名前もあるファイル）"), std::string::npos) << Described(findings);
    ASSERT_TRUE(BusinessFoldersMakePrivate(findings, done)) << done.GetText();
    EXPECT_EQ(ReadFile(company), "Name=テスト商事");
    EXPECT_TRUE(BusinessFoldersFind(LBusinessFoldersLook::Entries).empty());
    char left[260] = "";
    LUserSettingsGetString("Folders", "EntriesLeft", "", left);
    EXPECT_STREQ(left, "0");
}

}  // namespace
