// The sales-person dialog: its buttons, a new person, a rename that reaches exactly the
// documents and customers naming the old person (payments and items untouched, other
// letter case kept), and a taken name refused with nothing changed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "app/editors/LSalesPersonDialog.h"
#include "app/shell/LSalesPersonUpdateTask.h"
#include "framework/gui/LProgressTaskHook.h"
#include "EditorTestSupport.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "support/window/CommandWindow.h"
#include "support/window/UserInputLists.h"

using namespace editortest;
using namespace windowtest;

namespace {

constexpr int kWaitMs = 30000;
// The tables a rename must reach. Payments and Items are left out on purpose: the rename test
// fills them with the old name too and expects it to stay.
const char* const kRenamedTables[] = {"Invoices", "InvoicesDrafts", "InvoicesRecurring", "Quotes",
                                      "QuotesDrafts", "Orders", "OrdersDrafts", "OrdersRecurring",
                                      "CreditNotes", "CreditNotesDrafts", "Customers"};

struct SalesPersonDialog : testing::Test {
    Business b{0};
    CommandWindow parent;
    void SetUp() override { ASSERT_TRUE(parent.Open()); }
    void TearDown() override { parent.Destroy(); }
    // Opens the dialog on name and writes the dialog's buffer back to it, so name is both input
    // and result. An empty name starts a new person; any other is the person to rename. The result
    // is true after a save and false when the dialog is cancelled.
    bool Run(std::string& name, const std::function<void(LWindow*)>& body) {
        AnswerModalWhenShown([body](LWindow* d) {
            PumpUntilIdle();
            body(d);
            // A refused save leaves the dialog open, and the modal call would not return, so it is
            // cancelled here. Bodies can therefore stop as soon as they have read the tip.
            if (d->IsAlive() && d->IsVisible()) ClickControl(d, kCommandCancel);
        });
        char buffer[260];
        // The dialog works on a buffer of 260 bytes; a longer name would be cut, still with its
        // closing zero.
        snprintf(buffer, sizeof buffer, "%s", name.c_str());
        bool ok = ShowSalesPersonDialog(parent, b.profile, buffer);
        name = buffer;
        return ok;
    }
    bool Exists(const char* id) {
        LRecordTable t;
        // The table is opened afresh for each question, so the answer reflects what the dialog has
        // stored. The person's name is the record id.
        t.OpenFolder(b.profile.dataFolder, "SalesPerson");
        return t.RecordExists(id);
    }
};

std::string Caption(LWindow* d, int id) {
    char text[260];
    d->GetButtonText(id, text);
    return text;
}

}  // namespace

TEST_F(SalesPersonDialog, ANewPersonAndTheButtons) {
    std::string name;
    std::string ok, back;
    bool disabledWhileEmpty = false, enabledWithText = false;
    EXPECT_TRUE(Run(name, [&](LWindow* d) {
        ok = Caption(d, kCommandOK);
        back = Caption(d, kCommandCancel);
        disabledWhileEmpty = !d->IsControlEnabled(kCommandOK);
        // The spaces around the name are there to be trimmed: the buffer and the stored record
        // both hold the bare name.
        d->SetControlText(kSalesPersonNameId, " 佐藤 ");
        PumpUntilIdle();
        enabledWithText = d->IsControlEnabled(kCommandOK);
        ClickControl(d, kCommandOK);
    }));
    EXPECT_EQ(ok, "保存");
    EXPECT_EQ(back, "戻る");
    EXPECT_TRUE(disabledWhileEmpty);
    EXPECT_TRUE(enabledWithText);
    EXPECT_EQ(name, "佐藤");
    EXPECT_TRUE(Exists("佐藤"));

    // The same name again is refused.
    std::string again, tip;
    Run(again, [&](LWindow* d) {
        d->SetControlText(kSalesPersonNameId, "佐藤");
        ClickControl(d, kCommandOK);
        PumpUntil([&] { return d->IsBubbleTipShown(); }, kWaitMs);
        tip = TipText(d);
    });
    EXPECT_EQ(tip, "同名の営業担当者が既に存在します。別の名前を入力してください。");
}

TEST_F(SalesPersonDialog, ARenameReachesExactlyTheElevenTables) {
    b.Put("SalesPerson", "Sato", "Name", "Sato");
    b.Put("SalesPerson", "Tanaka", "Name", "Tanaka");
    for (const char* table : kRenamedTables) b.Put(table, "1", "SalesPerson", "Sato");
    // The same name in another letter case must not count as a match, so this invoice has to keep
    // "sato".
    b.Put("Invoices", "2", "SalesPerson", "sato");
    b.Put("Payments", "1", "SalesPerson", "Sato");
    b.Put("Items", "PEN", "SalesPerson", "Sato");
    SelectBusiness(b.profile, b.profile.dataFolder);

    // Onto another person: refused after the question, nothing changes.
    std::string name = "Sato", tip, heading;
    Run(name, [&](LWindow* d) {
        d->SetControlText(kSalesPersonNameId, "Tanaka");
        // The question about the rename comes up before the name is found to be taken, so it has
        // to be answered before the tip can appear.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            heading = StringProperty(box, "text");
            EXPECT_TRUE(PressResponse(box, 1));
        });
        ClickControl(d, kCommandOK);
        PumpUntil([&] { return d->IsBubbleTipShown(); }, kWaitMs);
        tip = TipText(d);
    });
    EXPECT_EQ(heading, "営業担当者名を変更する");
    EXPECT_EQ(tip, "同名の営業担当者が既に存在します。別の名前を入力してください。");
    EXPECT_EQ(b.Get("Invoices", "1", "SalesPerson"), "Sato");

    // Set again so that the second attempt starts from the old person, whatever the refused one
    // left in name.
    name = "Sato";
    EXPECT_TRUE(Run(name, [&](LWindow* d) {
        d->SetControlText(kSalesPersonNameId, "Suzuki");
        AnswerNextMessageBox(1);
        ClickControl(d, kCommandOK);
    }));
    EXPECT_EQ(name, "Suzuki");
    // The table is printed on failure, since eleven of them share this one check.
    for (const char* table : kRenamedTables) EXPECT_EQ(b.Get(table, "1", "SalesPerson"), "Suzuki") << table;
    EXPECT_EQ(b.Get("Invoices", "2", "SalesPerson"), "sato");
    EXPECT_EQ(b.Get("Payments", "1", "SalesPerson"), "Sato");
    EXPECT_EQ(b.Get("Items", "PEN", "SalesPerson"), "Sato");
    // A rename moves the person to a new record id, so the old one must be gone as well as the new
    // one there.
    EXPECT_FALSE(Exists("Sato"));
    EXPECT_TRUE(Exists("Suzuki"));

    // A rename stopped as it starts changes nothing and keeps the dialog open.
    LProgressTaskSetStartHook([](LProgressTask& task) {
        // The hook sees the progress tasks that start while it is set, so the title picks out the
        // rename and leaves others running.
        if (strcmp(task.GetTitle(), kSalesPersonUpdateText) == 0) task.OnCancel();
    });
    bool stays = false;
    name = "Suzuki";
    EXPECT_FALSE(Run(name, [&](LWindow* d) {
        d->SetControlText(kSalesPersonNameId, "Kato");
        AnswerNextMessageBox(1);
        ClickControl(d, kCommandOK);
        PumpUntilIdle();
        // Read before the body ends, because Run then closes a dialog that is still open.
        stays = d->IsAlive() && d->IsVisible();
    }));
    // The hook is not tied to this test and would cancel later renames too, so it is removed.
    LProgressTaskSetStartHook(nullptr);
    EXPECT_TRUE(stays);
    EXPECT_EQ(name, "Suzuki");
    // The tables still hold the name from the successful rename above, so the stopped one has
    // written to none of them.
    for (const char* table : kRenamedTables) EXPECT_EQ(b.Get(table, "1", "SalesPerson"), "Suzuki") << table;
    EXPECT_TRUE(Exists("Suzuki"));
    EXPECT_FALSE(Exists("Kato"));
}
