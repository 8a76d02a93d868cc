/*
 * Gives window tests a running main window over a temporary user home and lets them read and drive
 * the preference pages opened from it. SetUp redirects resources, the update check and the agent
 * program, seeds a company record and only then starts the window; TearDown undoes these. Tests
 * store records, pass a body that runs while the modal dialog is up, and compare what controls,
 * tips, settings, files and records hold afterwards. Answers to modal windows are registered
 * before the action that opens them, because that action does not return until the window closes.
 */
#pragma once
#include <array>
// The Options dialog opened from the real main window, for the window tests of its
// pages: the main window on a fixture business, record access, bubble tips and
// message boxes answered by clicks.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/desktop/MainDialog.h"
#include "app/install/AgentChecks.h"
#include "app/records/LProfile.h"
#include "app/settings/LOptionsDialog.h"
#include "app/settings/OptionsDialog.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaTooltipImpl.h"
#include "framework/cocoa/LCocoaTooltipView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LWindowCommands.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

namespace optionstest {

using namespace windowtest;

inline constexpr int kWaitMs = 10000;

inline std::string Setting(const char* section, const char* key) {
    char value[260];
    LUserSettingsGetString(section, key, "", value);
    return value;
}

// The cast is unchecked, so the window must be managed by an LMacWindowManager. A tip without text
// reads as an empty string.
inline std::string TipText(LWindow* window) {
    auto* manager = static_cast<LMacWindowManager*>(window->GetWindowManager());
    const char* text = manager->BubbleTip()->GetView().GetText();
    return text ? text : "";
}

// Only the tip's presence and its control are waited for. The text is compared once afterwards, so
// a wrong text fails at once instead of using up the wait.
inline bool TipShownAt(LWindow* window, int id, const std::string& text) {
    return PumpUntil([&] { return window->IsBubbleTipShown() && window->GetBubbleTipControl() == id; }, kWaitMs) &&
           TipText(window) == text;
}

inline std::string Text(LWindow* window, int id) {
    char text[260];
    window->GetControlText(id, text);
    return text;
}

inline std::string ButtonText(LWindow* window, int id) {
    char text[260] = "";
    window->GetButtonText(id, text);
    return text;
}

inline std::string FileText(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    // A marker instead of an empty string lets a test tell an absent file from an empty one.
    if (!f) return "<missing>";
    std::string text;
    char buffer[4096];
    // Appending by count keeps zero bytes in the content.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    fclose(f);
    return text;
}

// Clicks the message box's button with that title.
inline void ClickButtonTitled(GtkWindow* box, const std::string& title) {
    // The button is found by trying response ids in turn: GTK's predefined responses are negative,
    // an application's own are normally zero or above. A button with an id outside -12 to 8 is not
    // found.
    for (int response = -12; response <= 8; response++) {
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response);
        if (button && GTK_IS_BUTTON(button) && title == (gtk_button_get_label(GTK_BUTTON(button)) ?: "")) {
            ClickWidget(button);
            return;
        }
    }
    ADD_FAILURE() << "no button " << title;
    // Escape follows the recorded failure so that the box does not stay open and block the test.
    SendKeyTo(box, GDK_KEY_Escape);
}

// Answers the next message box by clicking the button with that title.
inline void ClickInNextBox(const std::string& title, std::string* detail = nullptr) {
    // The lambda copies the title and the detail pointer, so the string behind detail must still
    // exist when the box appears.
    AnswerWhenShown(LCocoaCurrentMessageBox, [=](GtkWindow* box) {
        if (detail) *detail = StringProperty(box, "secondary-text");
        ClickButtonTitled(box, title);
    });
}

struct OptionsFixture : testing::Test {
    // Declared before the dialog, so it is destroyed after it and the temporary home outlasts the
    // window.
    testsupport::ScopedUserHome home;
    std::unique_ptr<MainDialog> dialog;

    void SetUp() override {
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
        AgentSetProgramSource("/bin/true");
        LStringShortTemplate<char> shared;
        LSharedFolderPath(shared);
        std::filesystem::create_directories(std::string(shared.GetText()) + "/Misc");
        // The folder is passed explicitly because Folder() reads the profile through the dialog,
        // which does not exist yet.
        Put("Company", "Name", "テスト商事", shared.GetText());
        dialog = std::make_unique<MainDialog>();
        ASSERT_TRUE(dialog->StartUp() && dialog->CreateAndShow());
        dialog->Show(true);
        PumpUntilIdle();
        // Folder() and WithOptionsAt use the profile, so a start without one ends the setup here.
        ASSERT_NE(dialog->GetProfile(), nullptr);
    }
    // GoogleTest also calls this after a fatal failure in SetUp, so the dialog may be null or have
    // no live window.
    void TearDown() override {
        LBundleSetResourcesPathOverride(nullptr);
        MainDialogSeamsReset();
        AgentSetProgramSource(nullptr);
        if (dialog && dialog->IsAlive()) dialog->Destroy();
        dialog.reset();
        PumpUntilIdle();
    }
    const char* Folder() { return dialog->GetProfile()->dataFolder; }
    // Adds one value to a record, creating the record if needed, so repeated calls with the same
    // id build it up key by key. A null folder means the profile's data folder. A failed write
    // ends only this helper, not the calling test.
    void Put(const char* id, const char* key, const char* value, const char* folder = nullptr) {
        LRecordTable misc;
        misc.OpenFolder(folder ? folder : Folder(), "Misc");
        LRecord record;
        misc.OpenOrCreateRecord(record, id);
        record.SetString(key, value);
        ASSERT_TRUE(misc.WriteRecord(record));
    }
    std::string Get(const char* table, const char* id, const char* key) {
        LRecordTable misc;
        misc.OpenFolder(Folder(), table);
        LRecord record;
        if (!misc.OpenRecord(record, id) || !record.HasValue(key)) return "<none>";
        LStringLongTemplate<char> text;
        record.GetLongString(key, "", text);
        return text.GetText();
    }
    // Runs body with the Options dialog that command opens from the main window; body
    // ends it (or the test fails when it stays open).
    void WithOptions(int command, const std::function<void(LOptionsDialog*)>& body) {
        bool ran = false;
        AnswerModalWhenShown([&](LWindow* window) {
            ran = true;
            body(static_cast<LOptionsDialog*>(window));
            // A body that returns early, for instance on a failed ASSERT, leaves the dialog open;
            // cancelling it lets the modal call return.
            if (window->IsAlive()) window->EndDialog(kCommandCancel);
        });
        dialog->SendCommandToSelf(command);
        PumpUntilIdle();
        // Catches a command that opened no dialog, where the body's checks would otherwise be
        // skipped silently.
        EXPECT_TRUE(ran);
    }
    // The same on the page of an index, as other callers open it.
    void WithOptionsAt(int index, const std::function<void(LOptionsDialog*)>& body) {
        bool ran = false;
        AnswerModalWhenShown([&](LWindow* window) {
            ran = true;
            body(static_cast<LOptionsDialog*>(window));
            if (window->IsAlive()) window->EndDialog(kCommandCancel);
        });
        OpenOptionsDialog(dialog->GetProfile(), dialog->GetViewHandle(), index);
        EXPECT_TRUE(ran);
    }
    // Chooses a page in the list, as a click on its entry does.
    static void Choose(LOptionsDialog* options, int index) {
        // Selecting the item is followed by the list's notification, sent by hand, and then a wait
        // until the page is current. The index must name an existing page, since its list item is
        // read without a check.
        options->SelectTreeViewItem(LPreferencesDialog::kPageList, options->GetPage(index)->listItem);
        options->OnCommand(LPreferencesDialog::kListSelectionChanged, 0);
        PumpUntil([&] { return options->GetCurrentPage() == index; }, kWaitMs);
        PumpUntilIdle();
    }
    static std::string CurrentName(LOptionsDialog* options) {
        LPreferencesPage* page = options->GetPage(options->GetCurrentPage());
        return page ? page->name : "";
    }
    // Empty both for a top-level page and for an index without a page.
    static std::string ParentName(LOptionsDialog* options, int index) {
        LPreferencesPage* page = options->GetPage(index);
        LPreferencesPage* parent = page && page->isChild ? options->GetPage(page->parentIndex) : nullptr;
        return parent ? parent->name : "";
    }
    bool Scale2(LWindow* window) const { return window->GetBackingScale() > 1.5f; }
    // The tax list: {name, rates, combined text} per entry.
    void PutTaxEntries(std::initializer_list<std::array<const char*, 3>> entries, const char* defaultRate) {
        // Keys count from 1: two entries fill TaxName1 to TaxCombined2 and store "2" under
        // TaxSystem. Keys left by an earlier, longer list are not removed.
        int n = 0;
        for (const auto& e : entries) {
            n++;
            char key[32];
            snprintf(key, sizeof key, "TaxName%d", n);
            Put("Tax", key, e[0]);
            snprintf(key, sizeof key, "TaxRate%d", n);
            Put("Tax", key, e[1]);
            snprintf(key, sizeof key, "TaxCombined%d", n);
            Put("Tax", key, e[2]);
        }
        Put("Tax", "TaxSystem", std::to_string(n).c_str());
        Put("Tax", "DefaultRate", defaultRate);
    }
    // Sets all the values before a single write, unlike Put, which writes after each value.
    void PutRecord(const char* table, const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable records;
        records.OpenFolder(Folder(), table);
        LRecord record;
        records.OpenOrCreateRecord(record, id);
        for (auto [key, value] : values) record.SetString(key, value);
        ASSERT_TRUE(records.WriteRecord(record));
    }
};

}  // namespace optionstest
