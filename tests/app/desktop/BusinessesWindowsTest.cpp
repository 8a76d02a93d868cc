// The businesses and currencies dialogs reached from the main window: rows chosen,
// buttons clicked and questions answered on real GTK widgets, then the folders and
// links on disk and the business the main window has open.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "app/desktop/MainDialog.h"
#include "app/records/LProfile.h"
#include "app/settings/LMultipleBusinessDialog.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LWindowCommands.h"
#include "tests/app/desktop/MainWindowFixture.h"
#include "tests/app/desktop/ScriptedBoxes.h"

using namespace windowtest;

namespace {

// Upper limit for a wait, not a delay: the tests check what PumpUntil returns, so running out of
// time shows as a failure.
constexpr int kWaitMs = 10000;

// Any stat failure reads as absent. stat follows symbolic links, so a link whose target is gone
// also counts as absent.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Numbered businesses live in base/MultiBus/<n>, while the base business is the root folder itself
// and has no number there. The tests write these folders before a dialog opens, so that its list
// is built from them.
struct BusinessesWindows : WiredWindowFixture {
    std::string base;

    // The cached path is dropped before the parent fixture starts, so a root remembered from an
    // earlier test is not reused. base is read last, once the parent has set up this test's root.
    void SetUp() override {
        LSharedFolderPathCachedReset();
        WiredWindowFixture::SetUp();
        base = LSharedFolderPathCached();
    }
    // Steps that a failed test left unanswered would otherwise still be in the shared script when
    // the next test shows a box.
    void TearDown() override {
        g_script.clear();
        WiredWindowFixture::TearDown();
    }
    std::string Bus(int n) const { return base + "/MultiBus/" + std::to_string(n); }
    // Adds values to one record of the folder's Misc table. The mkdir results are ignored because
    // the folders may already exist, and the parent comes first since mkdir makes one level at a
    // time. Calls for the same folder add up: business 3 gets its Company record from one call and
    // its Options record from another.
    void Put(const std::string& folder, const char* id, std::initializer_list<std::pair<const char*, std::string>> values) {
        mkdir((base + "/MultiBus").c_str(), 0700);
        mkdir(folder.c_str(), 0700);
        LRecordTable misc;
        misc.OpenFolder(folder.c_str(), "Misc");
        LRecord record;
        misc.OpenOrCreateRecord(record, id);
        for (auto& [key, value] : values) record.SetString(key, value.c_str());
        ASSERT_TRUE(misc.WriteRecord(record));
    }
    // Reads from the Company record. A missing record leaves the buffer empty and a missing key
    // falls back to the empty default, so either one shows up as a failed comparison in the test.
    std::string Get(const std::string& folder, const char* key) {
        LRecordTable misc;
        misc.OpenFolder(folder.c_str(), "Misc");
        LRecord record;
        char out[260] = "";
        if (misc.OpenRecord(record, "Company")) record.GetString(key, "", out);
        return out;
    }
    std::string Open() { return dialog->GetProfile()->dataFolder; }
    // Runs body with the dialog command opens from the main window.
    void WithDialog(int command, const std::function<void(LWindow*)>& body) {
        // Proves that the dialog came up. Without it, a command that opens nothing would pass,
        // because the checks inside body would simply not run.
        bool ran = false;
        AnswerModalWhenShown([&](LWindow* window) {
            ran = true;
            body(window);
            // A body that clicked OK has already ended the dialog. One that only looked at it has
            // not, and its modal window must be closed before the test can go on.
            if (window->IsAlive()) window->EndDialog(kCommandCancel);
        });
        // Sent only after the answer is armed, since the modal dialog is handled while it is up.
        dialog->SendCommandToSelf(command);
        PumpUntilIdle();
        EXPECT_TRUE(ran);
    }
    // Selects the row whose business index (row data) is index, as a click does.
    static void Choose(LWindow* window, uint64_t index) {
        // The search goes by row data, not by text or position, because two businesses may show
        // the same name.
        for (int row = 0; row < window->GetListViewRowCount(kBusinessListId); row++)
            if (window->GetListViewItemData(kBusinessListId, row) == index) {
                window->GetListView(kBusinessListId)->SelectOnlyRow(row, true);
                // Selecting the row from code is followed by the selection command, so that the
                // window reacts to the new row before the next click.
                window->OnCommand(kBusinessSelectionChanged, 0);
                return;
            }
        // Records a failure but does not stop the body, which goes on with whatever row was
        // selected before.
        ADD_FAILURE() << "no row " << index;
    }
    // Text of the first column of the first selected row, or an empty string when nothing is
    // selected.
    static std::string SelectedText(LWindow* window) {
        int row = window->GetListViewFirstSelectedRow(kBusinessListId);
        char text[260] = "";
        if (row >= 0) window->GetListViewItemText(kBusinessListId, row, 0, text);
        return text;
    }
    void Answer(std::vector<BoxStep> steps) { AnswerBoxes(std::move(steps)); }
    // An empty script means that each expected box appeared and was answered. Steps must be set
    // with Answer before the click that raises the box.
    void WaitAnswered() { EXPECT_TRUE(PumpUntil([] { return g_script.empty(); }, kWaitMs)); }
};

TEST_F(BusinessesWindows, AFreshRootShowsTheBaseSelectedAndCannotDeleteIt) {
    WithDialog(1007, [&](LWindow* window) {
        EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(window)), "複数の会社");
        char label[260] = "";
        window->GetButtonText(kCommandCancel, label);
        EXPECT_STREQ(label, "戻る");
        EXPECT_EQ(window->GetListViewRowCount(kBusinessListId), 1);
        EXPECT_EQ(SelectedText(window), "テスト商事");
        // The refusal is scripted ahead of the click. The folder check afterwards shows that the
        // base business's data is still there.
        Answer({{"基本の会社は削除できません。", "OK"}});
        ClickControl(window, kBusinessDeleteId);
        WaitAnswered();
        EXPECT_TRUE(Exists(base + "/Misc"));
    });
}

TEST_F(BusinessesWindows, ACancelledQuickStartLeavesNoFolderAndTheNextFreeNumberIsTaken) {
    // Numbers 1 and 3 are taken, so the first free one is 2, the gap, and not 4.
    Put(Bus(1), "Company", {{"Name", "Acme"}});
    Put(Bus(3), "Company", {{"Name", "Beta"}});
    WithDialog(1007, [&](LWindow* window) {
        bool asked = false;
        AnswerModalOver(window, [&](LWindow* wizard) {
            asked = true;
            // The new business waits in the first free folder while the wizard runs.
            EXPECT_TRUE(Exists(Bus(2)));
            wizard->EndDialog(kCommandCancel);
        });
        ClickControl(window, kBusinessAddId);
        // asked turns true before the wizard has finished closing, so the loop is pumped until
        // idle before the rows are counted. Three rows are the base business and folders 1 and 3.
        EXPECT_TRUE(PumpUntil([&] { return asked; }, kWaitMs));
        PumpUntilIdle();
        EXPECT_EQ(window->GetListViewRowCount(kBusinessListId), 3);
    });
    EXPECT_FALSE(Exists(Bus(2)));
    EXPECT_EQ(Open(), base);
}

TEST_F(BusinessesWindows, TwoCompaniesNamedAlikeAreSwitchedAndDeletedByTheirRow) {
    Put(Bus(1), "Company", {{"Name", "Acme"}});
    Put(Bus(2), "Company", {{"Name", "Acme"}});
    // A currency business has a numbered folder of its own and names its company by full path in
    // ParentCompany. Here folder 3 belongs to the second Acme.
    Put(Bus(3), "Company", {{"Name", "Acme_€_1"}, {"IsCurrency", "1"}, {"ParentCompany", Bus(2)}});
    WithDialog(1007, [&](LWindow* window) {
        EXPECT_EQ(window->GetListViewRowCount(kBusinessListId), 3);  // no currency business
        Choose(window, 2);
        ClickControl(window, kCommandOK);
        // OK closes the dialog by itself, so WithDialog finds it no longer alive and sends no
        // cancel.
        EXPECT_TRUE(PumpUntil([&] { return !window->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Open(), Bus(2));
    EXPECT_STREQ(dialog->GetPart(1).text, "会社概要：Acme (円) ");

    // On reopening, the row of the open business is already selected: its row data is 2, which the
    // name alone could not tell from business 1.
    WithDialog(1007, [&](LWindow* window) {
        EXPECT_EQ(window->GetListViewItemData(kBusinessListId, window->GetListViewFirstSelectedRow(kBusinessListId)),
                  2u);
        Choose(window, 2);
        Answer({{"削除する", "削除します"}});
        ClickControl(window, kBusinessDeleteId);
        WaitAnswered();
        EXPECT_TRUE(PumpUntil([&] { return window->GetListViewRowCount(kBusinessListId) == 2; }, kWaitMs));
    });
    // Deleting company 2 also takes its currency in folder 3. The namesake in folder 1 stays, and
    // since the deleted business was the open one, the main window falls back to the base.
    EXPECT_FALSE(Exists(Bus(2)));
    EXPECT_FALSE(Exists(Bus(3)));
    EXPECT_TRUE(Exists(Bus(1)));
    EXPECT_EQ(Open(), base);
}

TEST_F(BusinessesWindows, CurrenciesSwitchAndTheOpenOneDeletedReopensItsCompany) {
    Put(Bus(2), "Company", {{"Name", "Acme"}});
    Put(Bus(3), "Company", {{"Name", "Acme_€_1"}, {"IsCurrency", "1"}, {"ParentCompany", Bus(2)}});
    Put(Bus(3), "Options", {{"CurrencyName", "ユーロ"}, {"CurrencySymbol", "€"}});
    // The currencies dialog works on the open company, so Acme is opened first. Its two rows are
    // then the company's own currency and the euro one.
    SelectBusiness(*dialog->GetProfile(), Bus(2).c_str());
    WithDialog(1008, [&](LWindow* window) {
        EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(window)), "複数の通貨");
        ASSERT_EQ(window->GetListViewRowCount(kBusinessListId), 2);
        EXPECT_EQ(SelectedText(window), "円");
        PumpUntilIdle();
        // Picks the reference picture by display scale: a scale of 2 compares with the @2x
        // picture, a scale of 1 with the plain one.
        EXPECT_TRUE(MatchesGolden(window, window->GetBackingScale() > 1.5f ? "currencies-dialog@2x" : "currencies-dialog"));
        Answer({{"基本通貨は削除できません。 ", "OK"}});
        ClickControl(window, kCurrencyDeleteId);
        WaitAnswered();
        // Row data here is not the folder number: 1 picks the euro row, whose data lies in folder
        // 3, and this test has no folder 1.
        Choose(window, 1);
        ClickControl(window, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !window->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Open(), Bus(3));
    // The choice is stored in the parent company's record as a folder path, not in the currency's
    // own record.
    EXPECT_EQ(Get(Bus(2), "ActiveCurrency"), Bus(3));

    WithDialog(1008, [&](LWindow* window) {
        EXPECT_EQ(SelectedText(window), "ユーロ");
        Answer({{"削除する", "削除します"}});
        ClickControl(window, kCurrencyDeleteId);
        WaitAnswered();
        EXPECT_TRUE(PumpUntil([&] { return window->GetListViewRowCount(kBusinessListId) == 1; }, kWaitMs));
    });
    EXPECT_FALSE(Exists(Bus(3)));
    EXPECT_EQ(Open(), Bus(2));
    // With the open currency deleted, the company is open again and its ActiveCurrency points to
    // its own folder instead of the removed one.
    EXPECT_EQ(Get(Bus(2), "ActiveCurrency"), Bus(2));
}

}  // namespace
