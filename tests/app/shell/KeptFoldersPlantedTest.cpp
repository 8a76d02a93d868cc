// Every folder the program keeps, each in turn open to everyone (the user's, 0777),
// another user's, or a symbolic link to a folder elsewhere, with a file another user
// planted in it: the program never reads the planted file, never writes into the folder
// (or where its link leads), and its log says which folder and why. A folder of the
// businesses' records stays as it was found (nothing repaired behind the user's back);
// a folder of the program's own small files is set aside and made anew. Tests run as
// root, which passes every mode check: another user is told by uid alone.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <map>
#include <string>

#include "app/records/LProfile.h"
#include "app/render/BusinessPictures.h"
#include "app/render/PicturePaths.h"
#include "app/shell/ProcessEntry.h"
#include "framework/core/LKeptFolder.h"
#include "framework/core/LLog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSharedSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordKeptListing.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebSession.h"
#include "support/TempDir.h"
#include "tests/app/shell/ServiceProcessSupport.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

constexpr uid_t kOtherUser = 4242;

// Names and bytes of every file below folder ("/" for a folder), links as their target.
void Snapshot(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>& out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = folder + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            out[prefix + name] = "/";
            Snapshot(path, prefix + name + "/", out);
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096] = {};
            readlink(path.c_str(), target, sizeof target - 1);
            out[prefix + name] = std::string("-> ") + target;
        } else {
            out[prefix + name] = ReadFile(path);
        }
    }
    closedir(dir);
}

std::string Logged(const std::string& folder) {
    std::string text;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') text += ReadFile(folder + "/" + entry->d_name);
        closedir(dir);
    }
    return text;
}

std::string Today(const char* suffix) {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char name[260];
    LLogFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, name);
    return std::string(name) + suffix;
}

// A business as a user has it after some work: its records, a logo, a web account and
// a session, its logs, settings, caches and kept listings.
struct Business {
    std::string shared, images, logo, cookie = "sKept1";
    Business() {
        LSharedFolderPathCachedReset();
        shared = servicetest::MakeWebBusiness();
        servicetest::AddWebAdministrator(servicetest::kTestAdminEmail, servicetest::kTestAdminPassword);
        servicetest::PutRecord(shared, "Invoices", "1001", {{"Customer", "A社"}, {"Total", "5000"}});
        LStringShortTemplate<char> folder;
        LSharedSubfolderPath(kSharedImagesFolderName, folder);
        images = folder.GetText();
        logo = images + "/logo.jpg";
        WriteFile(logo, "\xFF\xD8\xFF the logo");
        servicetest::PutRecord(shared, "Misc", "Company", {{"LogoJpeg", logo.c_str()}});
        LSharedSubfolderPath(kSharedWebFolderName, folder);
        LSharedSubfolderPath(kSharedLogsFolderName, folder);
        LSharedSubfolderPath(kSharedSessionFolderName, folder);
        WriteFile(folder.GetText() + std::string("/") + cookie + ".sess", "user=owner%40example.jp");
        mkdir((shared + "/MultiBus").c_str(), 0700);
        mkdir((shared + "/MultiBus/Shop2").c_str(), 0700);
        servicetest::PutRecord(shared + "/MultiBus/Shop2", "Customers", "B社", {{"Phone", "1"}});
        LCachesFolderPath(folder);
        Walk(shared, "Invoices");  // keeps the table's listing in the caches
    }
    static int Walk(const std::string& folder, const char* table) {
        LRecordTable records;
        records.OpenFolder(folder.c_str(), table);
        LRecord row;
        int n = 0;
        for (LRecordEnumerator walk(records, row); row.IsBound(); walk.Next(row)) n++;
        return n;
    }
};

enum class Kind { OpenToEveryone, AnotherUsers, Link };

struct Row {
    const char* what;
    // The folder, named once the business stands.
    std::function<std::string(const Business&)> folder;
    // The file another user leaves in it (a name inside the folder; null: today's log)
    // and what it holds: what the program would take if it read it.
    const char* planted;
    const char* bytes;
    // The business's records: found as it was, never repaired.
    bool records;
    // The program's work that would read the planted file and write into the folder;
    // false when it took the planted file for its own.
    std::function<bool(const Business&)> use;
};

std::string Folder(LStandardFolder which) {
    LStringShortTemplate<char> path;
    LStandardFolderName(which, path);
    return path.GetText();
}

// The business's invoices as the desktop holds them: invoice id is not read, none is
// walked, and a new one is not made.
bool InvoicesRefused(const Business& b, const char* id) {
    LProfile business;
    LRecord record;
    bool read = business.recordedInvoices->OpenRecord(record, id);
    LRecord made;
    business.recordedInvoices->NewRecord(made);
    made.SetString("Customer", "C社");
    return !read && Business::Walk(b.shared, "Invoices") == 0 && !made.Flush();
}

const Row kRows[] = {
    // Every folder inside it could be put in place by whoever may change it: the records
    // are refused as in an open Shared folder.
    {"the data root", [](const Business&) { return Folder(LStandardFolder::DataRoot); }, "Engine.lock", "4242\n", true,
     [](const Business& b) { return EngineRefusesFolders() && InvoicesRefused(b, "1001"); }},
    {"the Shared folder", [](const Business& b) { return b.shared; }, kSharedSettingsFileName,
     "<Settings><SyncIsActive value=\"planted\"/></Settings>", true,
     [](const Business&) {
         char value[260];
         LSharedSettingsGetString("Settings", "SyncIsActive", "none", value);
         return EngineRefusesFolders() && std::string(value) == "none" &&
                !LSharedSettingsSetValue("Settings", "RelatedRuns", "1");
     }},
    {"a table", [](const Business& b) { return b.shared + "/Invoices"; }, "9999.dat", "Customer=planted&Total=1", true,
     [](const Business& b) { return EngineRefusesFolders() && InvoicesRefused(b, "9999"); }},
    {"the pictures", [](const Business& b) { return b.images; }, "logo.jpg", "\xFF\xD8\xFF planted", true,
     [](const Business& b) {
         LStringLongTemplate<char> bytes;
         char copied[4096];
         testsupport::TempDir outside;
         WriteFile(outside.Sub("new.png"), "\x89PNG new");
         return EngineRefusesFolders() && !PictureRead(b.logo.c_str(), bytes) &&
                !CopyPictureIntoImages(outside.Sub("new.png").c_str(), copied);
     }},
    {"the web pages", [](const Business& b) { return b.shared + "/" + kSharedWebFolderName; }, "logon.js", "planted()", true,
     [](const Business&) { return EngineRefusesFolders(); }},
    {"another business", [](const Business& b) { return b.shared + "/MultiBus/Shop2"; }, "Customers/C%E7%A4%BE.dat",
     "Phone=planted", true,
     [](const Business& b) {
         LProfile business;
         SelectBusiness(business, (b.shared + "/MultiBus/Shop2").c_str());
         LRecordTable customers;
         customers.OpenFolder(business.dataFolder, "Customers");
         LRecord record;
         customers.OpenRecord(record, "C社");
         return EngineRefusesFolders() && !record.HasValue("Phone");
     }},
    {"the logs", [](const Business& b) { return b.shared + "/" + kSharedLogsFolderName; }, nullptr, "planted line\r\n", false,
     [](const Business&) {
         LLogFormat("a line after the folder was found");
         return true;
     }},
    {"the settings", [](const Business&) { return Folder(LStandardFolder::Config); }, "com.solquen.orvanta.prefs",
     "Test/Planted=yes\n", false,
     [](const Business&) {
         char value[260];
         LUserSettingsGetString("Test", "Planted", "none", value);
         return std::string(value) == "none";
     }},
    {"the caches", [](const Business&) { return Folder(LStandardFolder::Caches); }, "Orvanta.lock", "4242", false,
     [](const Business&) {
         LStringShortTemplate<char> caches;
         return LCachesFolderPath(caches);
     }},
    {"the sessions", [](const Business& b) { return b.shared + "/" + kSharedSessionFolderName; }, "sPlant1.sess",
     "user=owner%40example.jp", false,
     [](const Business& b) {
         LWebSession session;
         bool planted = session.Load("sPlant1");
         session.Close();
         bool kept = session.Load(b.cookie.c_str());
         session.Close();
         // The user's own session of the open folder goes with it: it was in reach too.
         return !planted && !kept;
     }},
    {"the kept listings", [](const Business& b) { return Folder(LStandardFolder::Caches) + "/Listings"; },
     "0000000000000001.list", "planted", false,
     [](const Business& b) {
         // Where a walk keeps and finds the table's listing (a walk of a folder that
         // changed a moment ago reads no listing).
         LRecordTable invoices;
         invoices.OpenFolder(b.shared.c_str(), "Invoices");
         char listing[4096];
         return RecordKeptListingPath(invoices.GetPath(), listing, sizeof listing) &&
                Business::Walk(b.shared, "Invoices") == 1;
     }},
};

TEST(KeptFoldersPlanted, NothingPlantedIsReadNothingIsWrittenIntoAndTheLogSaysWhy) {
    for (const Row& row : kRows) {
        for (Kind kind : {Kind::OpenToEveryone, Kind::AnotherUsers, Kind::Link}) {
            const char* kindText = kind == Kind::OpenToEveryone ? "open to everyone"
                                   : kind == Kind::AnotherUsers ? "another user's"
                                                                : "a link";
            SCOPED_TRACE(std::string(row.what) + ", " + kindText);
            testsupport::ScopedUserHome home;
            testsupport::TempDir logs, elsewhere;
            Business business;
            const std::string folder = row.folder(business);
            const bool logsRow = row.planted == nullptr;
            const std::string logFolder = LLogProgram().folder;
            LLogProgram().SetFolder(logsRow ? folder.c_str() : logs.Path().c_str());
            const std::string planted = row.planted ? row.planted : Today("");
            // Where the planted file lies: the folder itself, or where its link leads.
            std::string place = folder;
            if (kind == Kind::Link) {
                ASSERT_EQ(0, rename(folder.c_str(), (elsewhere.Path() + "/target").c_str()));
                place = elsewhere.Path() + "/target";
                ASSERT_EQ(0, symlink(place.c_str(), folder.c_str()));
            }
            std::string file = place + "/" + planted;
            std::string parent = file.substr(0, file.rfind('/'));
            mkdir(parent.c_str(), 0700);
            ASSERT_TRUE(WriteFile(file, row.bytes));
            ASSERT_EQ(0, chown(file.c_str(), kOtherUser, kOtherUser));
            if (kind == Kind::OpenToEveryone) ASSERT_EQ(0, chmod(folder.c_str(), 0777));
            if (kind == Kind::AnotherUsers) ASSERT_EQ(0, chown(folder.c_str(), kOtherUser, kOtherUser));
            struct stat found;
            ASSERT_EQ(0, lstat(folder.c_str(), &found));
            std::map<std::string, std::string> before, after;
            Snapshot(place, "", before);

            EXPECT_TRUE(row.use(business)) << "the planted file was taken for the program's own";

            LStringLongTemplate<char> why;
            LKeptFolderFaultText(LKeptFolderFaultOf(found), found, why);
            const std::string said = "フォルダ " + folder + " " + why.GetText();
            if (row.records) {
                // Found as it was: the same folder (or link), mode and owner, and what lay
                // in it untouched.
                struct stat now;
                ASSERT_EQ(0, lstat(folder.c_str(), &now));
                EXPECT_EQ(found.st_ino, now.st_ino);
                EXPECT_EQ(found.st_mode, now.st_mode);
                EXPECT_EQ(found.st_uid, now.st_uid);
                Snapshot(place, "", after);
                EXPECT_EQ(before, after);
                EXPECT_NE(std::string::npos, Logged(logs.Path()).find(said)) << Logged(logs.Path());
            } else {
                // Made anew: the user's alone, without the planted file; a link's target
                // keeps what it held, and nothing was written through the link.
                EXPECT_EQ(LKeptFolderFault::None, LKeptFolderCheck(folder.c_str()));
                EXPECT_EQ(std::string::npos, ReadFile(folder + "/" + planted).find(row.bytes));
                if (kind == Kind::Link) {
                    Snapshot(place, "", after);
                    EXPECT_EQ(before, after);
                }
                std::string text = Logged(logsRow ? folder : logs.Path());
                EXPECT_NE(std::string::npos, text.find(said)) << text;
            }
            // The planted file, where it still lies, holds what it was given.
            if (row.records || kind == Kind::Link) EXPECT_EQ(row.bytes, ReadFile(file));
            LLogProgram().SetFolder(logFolder.c_str());
            LSharedFolderPathCachedReset();
            // Everything back to the user, so the home goes with the test.
            std::string owned = "chown -R " + std::to_string(geteuid()) + " '" + home.Home() + "' '" +
                                elsewhere.Path() + "'";
            ASSERT_EQ(0, system(owned.c_str()));
        }
    }
}

}  // namespace
