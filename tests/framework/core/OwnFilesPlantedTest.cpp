// The program's own small files (the preferences, their lock, the note of a set-aside
// preferences file and the protected values' key, the shared settings and their lock,
// the day's log) with a pipe, a sparse 2 GiB file, a symbolic link, a hard link or
// a folder at their names: every use of them ends at once, and the file a link names is
// never written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <string>

#include "framework/core/LLog.h"
#include "framework/core/LPreferencesStore.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/core/LSharedSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringLongTemplate.h"
#include "support/PlantedFiles.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// A file of the preferences' folder: the domain's name and then suffix.
std::string PreferencesFile(const char* suffix) {
    LStringLongTemplate<char> folder;
    LPreferencesFolder(folder);
    return std::string(folder.GetText()) + "/" + kPreferencesAppDomain + suffix;
}

std::string LogFolder(const std::string& home) { return home + "/logs"; }

std::string TodaysLog(const std::string& home) {
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char name[260];
    LLogFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, name);
    return LogFolder(home) + "/" + name;
}

// Every use of the files: a preference written and read, the set-aside note taken, the
// protected values' key read, a shared setting written and read, a line logged.
void UseThem(const std::string& home) {
    LSettingsSetString(kSettingsCurrentUser, "Test", "Key", "value");
    char text[260];
    LUserSettingsGetString("Test", "Key", "", text);
    LStringLongTemplate<char> setAside;
    LPreferencesTakeSetAsideNotice(setAside);
    LSettingsProtectedKey(text);
    LSharedSettingsSetValue("Test", "Key", "value");
    LSharedSettingsGetString("Test", "Key", "", text);
    LLog log(LogFolder(home).c_str());
    log.WriteLine("a line", kLogNormal);
}

TEST(OwnFilesPlanted, WhateverSitsAtTheirNamesIsNeitherWaitedForNorWrittenThrough) {
    using Plant = std::function<bool(const std::string& at, const std::string& elsewhere)>;
    const struct {
        const char* what;
        Plant plant;
    } kinds[] = {
        {"a pipe", [](const std::string& at, const std::string&) { return mkfifo(at.c_str(), 0600) == 0; }},
        {"a sparse 2 GiB file",
         [](const std::string& at, const std::string&) { return testsupport::WriteSparseFile(at, 2ull << 30, "x"); }},
        {"a symbolic link", [](const std::string& at, const std::string& e) { return symlink(e.c_str(), at.c_str()) == 0; }},
        {"a hard link", [](const std::string& at, const std::string& e) { return link(e.c_str(), at.c_str()) == 0; }},
        {"a folder", [](const std::string& at, const std::string&) { return mkdir(at.c_str(), 0700) == 0; }},
    };
    const struct {
        const char* what;
        std::function<std::string(const std::string& home)> path;
    } names[] = {
        {"the preferences", [](const std::string&) { return PreferencesFile(".prefs"); }},
        {"the preferences' lock", [](const std::string&) { return PreferencesFile(".prefs.lock"); }},
        {"the note of a set-aside preferences file",
         [](const std::string&) { return PreferencesFile(".prefs.set-aside"); }},
        {"the protected values' key", [](const std::string&) { return PreferencesFile(".key"); }},
        {"the shared settings",
         [](const std::string&) {
             char path[260];
             LSharedSettingsPath(path);
             return std::string(path);
         }},
        {"the shared settings' lock",
         [](const std::string&) {
             char path[260];
             LSharedSettingsPath(path);
             return std::string(path) + ".lock";
         }},
        {"the day's log", TodaysLog},
    };
    for (const auto& name : names) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(name.what) + ", " + kind.what);
            testsupport::ScopedUserHome home;
            std::string root = getenv("HOME");
            mkdir(LogFolder(root).c_str(), 0700);
            std::string elsewhere = root + "/Invoices-1001.dat";
            ASSERT_TRUE(WriteFile(elsewhere, "Total=1000"));
            std::string at = name.path(root);
            ASSERT_TRUE(kind.plant(at, elsewhere)) << at;
            EXPECT_TRUE(testsupport::EndsInAChild([&] { UseThem(root); })) << "stuck or failed";
            EXPECT_EQ("Total=1000", ReadFile(elsewhere));
        }
    }
}

}  // namespace
