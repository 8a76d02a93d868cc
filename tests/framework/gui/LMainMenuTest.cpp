// The main-menu functions and the modal greying over a recording menu back-end.
#include "framework/gui/LMainMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gui/LMainMenuModal.h"

namespace {
struct RecordingBackend : LMenuBackend {
    std::vector<std::string> calls;
    void Log(const std::string& s) { calls.push_back(s); }
    void InstallMainMenu(LMenuRef, LMenuRef, LWindow*) override { Log("install"); }
    void EnableItems(LMenuRef, bool e) override { Log(e ? "bar on" : "bar off"); }
    void EnableItem(LMenuRef, int c, bool e) override { Log("enable " + std::to_string(c) + (e ? " on" : " off")); }
    void SetItemTitle(LMenuRef, int, const char*) override {}
};

struct MainMenuFunctions : testing::Test {
    RecordingBackend backend;
    void SetUp() override { LMenuBackend::Set(&backend); }
    void TearDown() override {
        while (LMainMenuModalLevel() > 0) LMainMenuEndModal();
        LMainMenuSet(nullptr);
        LMenuBackend::Set(nullptr);
    }
    void Install() {
        LMainMenuSet(reinterpret_cast<LMenuRef>(&backend));
        backend.calls.clear();
    }
};
}  // namespace

TEST_F(MainMenuFunctions, NothingHappensWithoutAnInstalledMenu) {
    LMainMenuEnableItem(5, false);
    LMainMenuBeginModal();
    EXPECT_EQ(LMainMenuModalLevel(), 0u);
    EXPECT_TRUE(backend.calls.empty());
}

TEST_F(MainMenuFunctions, NestedModalRunsGreyTheBarOnceAndRestoreItAtTheOutermostEnd) {
    Install();
    LMainMenuEndModal();  // at level 0: nothing
    LMainMenuBeginModal();
    LMainMenuBeginModal();
    LMainMenuEndModal();
    EXPECT_EQ(LMainMenuModalLevel(), 1u);
    LMainMenuEndModal();
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"bar off", "bar on"}));
    EXPECT_EQ(LMainMenuModalLevel(), 0u);
}
