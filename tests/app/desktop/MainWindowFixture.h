#pragma once
// The main window of this process for the window tests: a home of the test's own, the
// window opened over it, and with its business half (wired) or without.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/MainDialog.h"
#include "app/install/AgentChecks.h"
#include "app/records/LProfile.h"
#include "app/records/RecordingIntentsWatch.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

namespace windowtest {

inline std::string Setting(const char* section, const char* key) {
    char value[260];
    LUserSettingsGetString(section, key, "", value);
    return value;
}

inline std::vector<std::string> MenuTitles(GtkWidget* menu) {
    std::vector<std::string> titles;
    for (int i = 0; i < LCocoaMenuImpl::GetItemCount(menu); i++) {
        char title[260];
        if (LCocoaMenuImpl::GetItemTitleAtIndex(menu, i, title) && title[0]) titles.push_back(title);
    }
    return titles;
}

inline std::vector<std::string> g_urls;
inline bool RecordUrl(const char* url) {
    g_urls.push_back(url);
    return true;
}

struct MainWindowFixture : testing::Test {
    testsupport::ScopedUserHome home;
    std::unique_ptr<MainDialog> dialog;
    bool closed = false;
    // The business half of the window (menus, toolbar, status bar, commands).
    bool wired = false;
    // Makes the window object (a MainDialog unless a test watches more).
    std::function<std::unique_ptr<MainDialog>()> makeDialog;

    void SetUp() override {
        if (!wired) MainDialogSeamsCurrent().startUpInitialisation = [](MainDialog&) {};
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        // The update service is never asked from a test; the agent installed at start
        // is a small program, not this one.
        MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
        AgentSetProgramSource("/bin/true");
        // A business with a name: the first ready's quick start has tests of its own.
        if (wired) {
            LStringShortTemplate<char> shared;
            LSharedFolderPath(shared);
            std::filesystem::create_directories(std::string(shared.GetText()) + "/Misc");
            LRecordTable misc;
            misc.OpenFolder(shared.GetText(), "Misc");
            LRecord company;
            misc.OpenOrCreateRecord(company, "Company");
            company.SetString("Name", "テスト商事");
            misc.WriteRecord(company);
        }
        ASSERT_TRUE(Open());
    }
    void TearDown() override {
        LBundleSetResourcesPathOverride(nullptr);
        MainDialogSeamsReset();
        AgentChecksSetProcessLister(nullptr);
        AgentSetProgramSource(nullptr);
        if (dialog && dialog->IsAlive()) dialog->Destroy();
        dialog.reset();
        // The window goes without its quit, which ends the process's intent watch: the
        // watch would otherwise read the Shared folder's cached path while a later test
        // points the cache at a folder of its own.
        RecordingIntentsWatchStop();
        PumpUntilIdle();
    }
    // Points the cached Shared folder at this test's: the watch that reads it ends first
    // (a start of the window begins it again).
    static void ForgetCachedSharedFolder() {
        RecordingIntentsWatchStop();
        LSharedFolderPathCachedReset();
    }
    bool Open() {
        closed = false;
        dialog = makeDialog ? makeDialog() : std::make_unique<MainDialog>();
        dialog->SetClosedCallback([](void* self) { *static_cast<bool*>(self) = true; }, &closed);
        if (!MainDialogAskAboutFoldersAtStart() || !dialog->StartUp() || !dialog->CreateAndShow()) return false;
        dialog->Show(true);
        PumpUntilIdle();
        return true;
    }
    GtkWidget* Bar() { return reinterpret_cast<GtkWidget*>(dialog->GetMenuBar().GetMenu()); }
    float cellW = 0, cellH = 0;
    void CellSize(float widthCells, float heightCells, int* w, int* h) {
        *w = int(std::lround(widthCells * cellW));
        *h = int(std::lround(heightCells * cellH));
    }
};

// The window with its business half: the command tables, the status bar, the close
// question and the status menu.
struct WiredWindowFixture : MainWindowFixture {
    WiredWindowFixture() { wired = true; }
    // A value of a record of the open business, written or read as another process would.
    void Put(const char* table, const char* id, const char* key, const char* value) {
        LRecordTable t;
        t.OpenFolder(dialog->GetProfile()->dataFolder, table);
        t.UpdateRecordWith(id, [&](LRecord& r) { return r.SetString(key, value), true; });
    }
    std::string Get(const char* table, const char* id, const char* key) {
        LRecordTable t;
        t.OpenFolder(dialog->GetProfile()->dataFolder, table);
        LRecord r;
        char text[260] = "";
        if (t.OpenRecord(r, id)) r.GetString(key, "", text);
        return text;
    }
};

}  // namespace windowtest
