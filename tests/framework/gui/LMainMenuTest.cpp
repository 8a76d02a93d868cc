// The main-menu functions and the modal greying over a recording menu back-end.
#include "framework/gui/LMainMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gui/LMainMenuModal.h"

namespace {
// Each override that the tests follow appends a short text, so a test compares order and arguments
// in a single vector. SetItemTitle, InsertItemAfter and IsItemEnabled leave no entry.
struct RecordingBackend : LMenuBackend {
    std::vector<std::string> calls;
    void Log(const std::string& s) { calls.push_back(s); }
    void InstallMainMenu(LMenuRef, LMenuRef, LWindow*) override { Log("install"); }
    void EnableItems(LMenuRef, bool e) override { Log(e ? "bar on" : "bar off"); }
    void EnableItem(LMenuRef, int c, bool e) override { Log("enable " + std::to_string(c) + (e ? " on" : " off")); }
    bool IsItemEnabled(LMenuRef, int) override { return true; }
    void CheckItem(LMenuRef, int c, bool e) override { Log("check " + std::to_string(c) + (e ? " on" : " off")); }
    void SetItemTitle(LMenuRef, int, const char*) override {}
    void SetItemShortcut(LMenuRef, int c, const LKey& k) override { Log("key " + std::to_string(c) + " " + std::to_string(k.code)); }
    bool InsertItemAfter(LMenuRef, int, int, const char*) override { return true; }
};

struct MainMenuFunctions : testing::Test {
    RecordingBackend backend;
    void SetUp() override { LMenuBackend::Set(&backend); }
    // The modal level outlives a test, so levels left open are unwound first, while the menu and
    // the back-end are still set.
    void TearDown() override {
        while (LMainMenuModalLevel() > 0) LMainMenuEndModal();
        LMainMenuSet(nullptr);
        LMenuBackend::Set(nullptr);
    }
    void Install() {
        // Any non-null reference will do, as the recording back-end does not look into it.
        // Clearing afterwards drops whatever LMainMenuSet itself logged.
        LMainMenuSet(reinterpret_cast<LMenuRef>(&backend));
        backend.calls.clear();
    }
};
}  // namespace

TEST_F(MainMenuFunctions, NothingHappensWithoutAnInstalledMenu) {
    LMainMenuEnableItem(5, false);
    LMainMenuBeginModal();
    EXPECT_EQ(LMainMenuModalLevel(), 0u);
    // The back-end would answer true, so false shows that it was not asked.
    EXPECT_FALSE(LMainMenuIsItemEnabled(5));
    EXPECT_TRUE(backend.calls.empty());
}

TEST_F(MainMenuFunctions, RangesAndShortcutTables) {
    Install();
    // A range whose first command is above its last is empty.
    LMainMenuEnableRange(10, 5, false);
    EXPECT_TRUE(backend.calls.empty());
    LMainMenuEnableRange(3, 4, false);
    // The range 10 to 12 is unchecked item by item, then 20 is checked although it lies outside
    // the range.
    LMainMenuCheckRadioRange(10, 12, 20);
    // The 0 ends the list and is not itself a command.
    const unsigned list[] = {7, 8, 0};
    LMainMenuEnableItems(list, true);
    const LKeyToCommandMap table[] = {{LKey(',' | kKeyCommand, 0), 30}, {LKey('s' | kKeyCommand, 0), 31},
                                      {LKey('t' | kKeyCommand, 0), 31}};
    // Command 31 stands twice in the table and its first key, 's', wins; 99 has no entry, so
    // nothing is logged for it.
    LMainMenuSetItemShortcut(31, table, 3);
    LMainMenuSetItemShortcut(99, table, 3);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"enable 3 off", "enable 4 off", "check 10 off", "check 11 off",
                                                       "check 12 off", "check 20 on", "enable 7 on", "enable 8 on",
                                                       "key 31 " + std::to_string('s' | kKeyCommand)}));
}

TEST_F(MainMenuFunctions, NestedModalRunsGreyTheBarOnceAndRestoreItAtTheOutermostEnd) {
    Install();
    LMainMenuEndModal();  // at level 0: nothing
    LMainMenuBeginModal();
    // The level runs 1, 2, 1, 0, and the bar changes only on the steps 0 to 1 and 1 to 0.
    LMainMenuBeginModal();
    LMainMenuEndModal();
    EXPECT_EQ(LMainMenuModalLevel(), 1u);
    LMainMenuEndModal();
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"bar off", "bar on"}));
    EXPECT_EQ(LMainMenuModalLevel(), 0u);
}
