// The customer group list: an empty name asked again, deletes that skip the default
// and used groups, a rename that moves the group's customers or changes nothing, and
// select mode answering the group.
#include <gtest/gtest.h>
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "app/lists/LCustomerGroupListWindow.h"
#include "app/records/LProfile.h"
#include "ListTestSupport.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/RecordValues.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

using W = LCustomerGroupListWindow;
constexpr int kWaitMs = 30000;

// Runs the body of a test inside the window's own modal loop: ready is called when the window is
// up, and the window then closes itself so that CreateAndRunModal returns.
struct Probe : LCustomerGroupListWindow {
    using LCustomerGroupListWindow::LCustomerGroupListWindow;
    std::function<void(Probe*)> ready;
    void OnWindowReady() override {
        if (ready) ready(this);
        // The body may have closed the window already, as a double click in select mode does, and
        // a second EndDialog must not follow.
        if (IsAlive() && !IsDestroying()) EndDialog(kCommandCancel);
    }
};

// Sets up the three kinds of group the list treats differently: the default one, 卸売 which A社 uses,
// and 小売 which nobody uses.
struct CustomerGroupList : testing::Test {
    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    LProfile profile;

    void SetUp() override {
        LSharedFolderPathCachedReset();
        SelectBusiness(profile, data.Path().c_str());
        for (const char* group : {"デフォルト", "卸売", "小売"}) Put("CustomerGroups", group, "Type", "0");
        Put("Customers", "A社", "Group", "卸売");
    }
    void Put(const char* table, const char* id, const char* key, const char* value) {
        testsupport::PutValue(profile.dataFolder, table, id, key, value);
    }
    // Answers "<missing>" when the record is not there, which is how the tests recognise a deleted
    // or renamed group.
    std::string Get(const char* table, const char* id, const char* key) {
        return testsupport::GetValue(profile.dataFolder, table, id, key);
    }
    void Run(Probe& window) { window.CreateAndRunModal(0, "CustomerGroupList", 80, 30, 80, 15); }
};

// Answers the text-entry dialog over w with text.
void Enter(LWindow* w, const char* text) {
    // Copied because the answer is given later, when the caller's text may be gone.
    std::string typed = text;
    AnswerModalOver(w, [typed](LWindow* d) {
        d->SetControlText(LTextEntryDialog::kTextId, typed.c_str());
        EXPECT_TRUE(PressControl(d, kCommandOK));
    });
}

// Answers the next boxes with button, keeping their texts.
struct Boxes {
    // One entry for each box answered, in the order they were shown.
    std::vector<std::string> headings, details;
    int button = 1;
    size_t expected = 1;
    // Answers one box and arms itself again until expected boxes are noted: with 3 it rearms after
    // the first and second and stops at the third. The handler holds this object's address, so the
    // object must outlive the window's run.
    void Arm() {
        AnswerWhenShown(LCocoaCurrentMessageBox, [this](GtkWindow* box) {
            headings.push_back(StringProperty(box, "text"));
            details.push_back(StringProperty(box, "secondary-text"));
            // Armed before the press, since pressing may bring up the next box at once.
            if (headings.size() < expected) Arm();
            EXPECT_TRUE(PressResponse(box, button));
        });
    }
};

}  // namespace

TEST_F(CustomerGroupList, AnEmptyNameIsAskedAgain) {
    Probe window(profile, false);
    std::string heading;
    window.ready = [&](Probe* w) {
        // Two spaces, not an empty text: a name made of blanks counts as no name.
        Enter(w, "  ");
        AnswerWhenShown(LCocoaCurrentMessageBox, [&, w](GtkWindow* box) {
            heading = StringProperty(box, "text");
            // The answer to the second prompt is armed before the button that opens it is pressed.
            Enter(w, "通販");
            EXPECT_TRUE(PressResponse(box, 1));  // "再入力"
        });
        w->CustomerGroupAdd();
    };
    Run(window);
    EXPECT_EQ(heading, "グループ名が入力されていません");
    EXPECT_EQ(Get("CustomerGroups", "通販", "Type"), "0");
}

// The new-group prompt typed into and ended with Enter, as OK.
TEST_F(CustomerGroupList, EnterInTheNewGroupPromptPressesOK) {
    Probe window(profile, false);
    window.ready = [&](Probe* w) {
        AnswerModalOver(w, [](LWindow* d) {
            ClickControl(d, LTextEntryDialog::kTextId);
            TypeWherePointerIs(d, "web");
            SendKey(d, GDK_KEY_Return);
            // If Enter does not close the prompt, the test reports it and ends the dialog itself;
            // otherwise the modal loop would never return.
            if (!PumpUntil([d] { return !d->IsAlive() || !d->IsVisible(); }, kWaitMs)) {
                ADD_FAILURE() << "Enter left the prompt open";
                d->EndDialog(kCommandCancel);
            }
        });
        w->CustomerGroupAdd();
    };
    Run(window);
    EXPECT_EQ(Get("CustomerGroups", "web", "Type"), "0");
}

TEST_F(CustomerGroupList, DeleteSkipsTheDefaultAndUsedGroupsEachWithAMessage) {
    Probe window(profile, false);
    Boxes boxes;
    boxes.expected = 3;
    window.ready = [&](Probe* w) {
        listtest::SelectNames(w, W::kListId, {"デフォルト", "卸売", "小売"});
        boxes.Arm();
        EXPECT_TRUE(PressToolbarItem(w, "削除"));
        PumpUntil([&] { return boxes.headings.size() == 3; }, kWaitMs);
    };
    Run(window);
    // An assertion and not an expectation, because headings[0] is read next.
    ASSERT_EQ(boxes.headings.size(), 3u);
    EXPECT_EQ(boxes.headings[0], "取引先グループを削除");
    EXPECT_EQ(Get("CustomerGroups", "デフォルト", "Type"), "0");
    // Kept because A社 is in this group; the unused 小売 below is the only one of the three to go.
    EXPECT_EQ(Get("CustomerGroups", "卸売", "Type"), "0");
    EXPECT_EQ(Get("CustomerGroups", "小売", "Type"), "<missing>");
}

TEST_F(CustomerGroupList, RenamingAUsedGroupMovesItsCustomersOrChangesNothing) {
    // The order matters: 2 declines and leaves the records as they were, so the round with 1
    // starts from the same data without a new setup.
    for (int button : {2, 1}) {
        Probe window(profile, false);
        Boxes boxes;
        boxes.button = button;
        window.ready = [&](Probe* w) {
            listtest::SelectNames(w, W::kListId, {"卸売"});
            // Two answers are armed before the edit starts, first for the name prompt and then for
            // the question whether the customers should move along.
            Enter(w, "卸売り");
            boxes.Arm();
            EXPECT_TRUE(PressToolbarItem(w, "編集"));
        };
        Run(window);
        ASSERT_EQ(boxes.headings.size(), 1u);
        EXPECT_EQ(boxes.headings[0], "変更する");
        if (button == 2) {
            EXPECT_EQ(Get("Customers", "A社", "Group"), "卸売");
            EXPECT_EQ(Get("CustomerGroups", "卸売", "Type"), "0");
        } else {
            EXPECT_EQ(Get("Customers", "A社", "Group"), "卸売り");
            // The group is stored under its name, so a rename leaves no record under the old one.
            EXPECT_EQ(Get("CustomerGroups", "卸売", "Type"), "<missing>");
            EXPECT_EQ(Get("CustomerGroups", "卸売り", "Type"), "0");
        }
    }
}

TEST_F(CustomerGroupList, SelectModeAnswersTheGroupAndTheCloseBoxNothing) {
    Probe picker(profile, true);
    picker.ready = [&](Probe* w) {
        EXPECT_TRUE(listtest::DoubleClickRow(w, W::kListId, w->FindListViewRow(W::kListId, 0, "小売", 0)));
    };
    Run(picker);
    EXPECT_STREQ(picker.chosenGroup, "小売");
    Probe closed(profile, true);
    // Without a ready function the probe simply cancels the window, and chosenGroup stays empty.
    Run(closed);
    EXPECT_STREQ(closed.chosenGroup, "");
}
