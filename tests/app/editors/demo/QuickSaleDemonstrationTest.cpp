// A counter sale as a user makes it over the running main window: クイック入力 from the
// main window's command, 品目を追加 with a stocked code and a quantity typed, OK
// (現金で支払い), 2000 typed into the cash dialog, the receipt unticked, 受領. The sale is
// stored; the invoice opened again shows its line. Pictures of the sale and of its cash
// dialog at the test's scale.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../EditorTestSupport.h"
#include "app/desktop/MainDialog.h"
#include "app/editors/CashSaleDialogs.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LQuickInvoiceDialog.h"
#include "app/records/CashSales.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LEngineAgent.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

using namespace editortest;
using namespace windowtest;

namespace {

// Upper limit in milliseconds given to each timed PumpUntil call in this test.
constexpr int kWaitMs = 10000;

// Sets one field per call and relies on OpenOrCreateRecord handing back a record that already
// exists, so repeated calls build up one record: the four Put calls on Tax below fill a single tax
// record.
void Put(const char* folder, const char* table, const char* id, const char* name, const char* value) {
    LRecordTable t;
    t.OpenFolder(folder, table);
    LRecord record;
    t.OpenOrCreateRecord(record, id);
    record.SetString(name, value);
    t.WriteRecord(record);
}

// A record that can't be opened leaves text empty, so the caller sees "" and its comparison fails,
// with no separate error to handle.
std::string Get(const char* folder, const char* table, const char* id, const char* name) {
    LRecordTable t;
    t.OpenFolder(folder, table);
    LRecord record;
    char text[260] = "";
    if (t.OpenRecord(record, id)) record.GetString(name, "", text);
    return text;
}

// The entry dialog's code box: a combo box with an entry, perhaps inside a wrapper.
GtkEntry* CodeEntry(LItemEntryDialog* d) {
    GtkWidget* combo = LCocoaFindControlView(ContentViewOf(d), kEntryCodeId)->Widget();
    if (!GTK_IS_COMBO_BOX(combo)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(combo));
        for (GList* l = children; l; l = l->next)
            if (GTK_IS_COMBO_BOX(l->data)) combo = GTK_WIDGET(l->data);
        // gtk_container_get_children gives the caller the list but not the widgets in it, so only
        // the list is freed and combo stays valid.
        g_list_free(children);
    }
    return GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo)));
}

}  // namespace

TEST(QuickSaleDemonstration, RungUpFromTheMainWindowAndPaidInCash) {
    // Set before StartUp, because the window title and the payment method compared below are
    // Japanese texts.
    setenv("LANG", "ja_JP.UTF-8", 1);
    testsupport::ScopedUserHome home;
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    std::filesystem::create_directories(std::string(shared.GetText()) + "/Misc");
    Put(shared.GetText(), "Misc", "Company", "Name", "テスト商事");
    LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    // The stub just returns true in place of the update check at start, so it has to be installed
    // before StartUp.
    MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
    AgentSetProgramSource("/bin/true");
    auto main = std::make_unique<MainDialog>();
    ASSERT_TRUE(main->StartUp());
    ASSERT_TRUE(main->CreateAndShow());
    main->Show(true);
    PumpUntilIdle();
    ASSERT_NE(main->GetProfile(), nullptr);
    ASSERT_TRUE(main->MenuIsItemEnabled(1002));
    // Borrowed from the profile that main provides; its last use comes before main->Destroy().
    const char* folder = main->GetProfile()->dataFolder;
    Put(folder, "Misc", "Tax", "TaxSystem", "2");
    Put(folder, "Misc", "Tax", "DefaultRate", "1");
    Put(folder, "Misc", "Tax", "TaxName1", "消費税");
    Put(folder, "Misc", "Tax", "TaxRate1", "10");
    // Amounts in minor units: the business keeps two digits.
    Put(folder, "Items", "PEN", "Description", "ボールペン");
    Put(folder, "Items", "PEN", "Value", "50000");
    Put(folder, "Items", "PEN", "ManageInventory", "1");
    Put(folder, "Items", "PEN", "Quantity", "10");

    std::string title, cashTotal, change;
    bool entered = false, paid = false;
    char invoiceId[260] = "", paymentId[260] = "";
    // The handler is registered first and runs while OnCommand(1002) below is still busy with the
    // sale window. It leaves its results in the locals captured by reference, which are compared
    // once OnCommand has returned.
    AnswerModalOver(main.get(), [&](LWindow* window) {
        auto* sale = static_cast<LQuickInvoiceDialog*>(window);
        title = gtk_window_get_title(GtkWindowOf(sale)) ?: "";
        AnswerWhenShown(LItemEntryDialogWindow, [&](GtkWindow*) {
            LItemEntryDialog* d = CurrentEntryDialog();
            // The code is typed only after the dialog has filled its list of codes.
            PumpUntil([d] { return d->codeListFilled; }, kWaitMs);
            gtk_entry_set_text(CodeEntry(d), "PEN");
            PumpUntilIdle();
            d->SetControlText(kEntryQuantityId, "2");
            PumpUntilIdle();
            entered = true;
            ClickControl(d, kCommandOK);
        });
        ClickControl(&sale->grid, kGridAddId);
        // Three conditions together show that the line went in: the handler reached its OK, the
        // grid holds one row and the entry dialog is gone.
        ASSERT_TRUE(PumpUntil([&] { return entered && sale->grid.GetItemCount() == 1 && !CurrentEntryDialog(); },
                              kWaitMs));
        // Two at 50000 make 100000, and 10 % tax adds 10000, so 110000, which is 1,100.00 with two
        // digits.
        EXPECT_TRUE(PumpUntil([&] { return sale->total == 110000; }, kWaitMs)) << sale->total;
        // Selection, hover and tooltip would change the picture, so all three are cleared before
        // it is compared.
        sale->grid.GetListView(kGridListId)->SelectOnlyRow(-1, false);
        MovePointer(sale, 4, 4);
        PumpUntilIdle();
        sale->HideToolTip();
        // The comparison is repeated until it matches; turning the result into a bool keeps an
        // early mismatch from counting as a failure before the time is up.
        EXPECT_TRUE(PumpUntil([&] { return bool(MatchesGolden(sale, Scaled("QuickSaleDemonstration", sale), 40, 0.01)); },
                              kWaitMs));
        // Registered before the click on OK further down, which opens the cash dialog.
        AnswerModalOver(sale, [&](LWindow* d) {
            char text[260] = "";
            d->GetControlText(LPayByCashDialog::kTotalId, text);
            cashTotal = text;
            PumpUntilIdle();
            // Digit key values are consecutive, so '2' gives GDK_KEY_0 + 2, the key for 2. This
            // works for digits only. No field is clicked first, so the keys rely on the focus the
            // dialog opens with.
            for (const char* key = "2000"; *key; key++) SendKey(d, GDK_KEY_0 + (*key - '0'));
            PumpUntil([&] {
                d->GetControlText(LPayByCashDialog::kChangeId, text);
                return text[0] != 0;
            }, kWaitMs);
            d->GetControlText(LPayByCashDialog::kChangeId, text);
            change = text;
            ClickControl(d, LPayByCashDialog::kPrintReceiptId);
            PumpUntilIdle();
            d->HideToolTip();
            EXPECT_TRUE(MatchesGolden(d, Scaled("QuickSaleCashDemonstration", d), 40, 0.01));
            paid = true;
            ClickControl(d, kCommandOK);
        });
        ClickControl(sale, kCommandOK);
        ASSERT_TRUE(PumpUntil([&] { return paid && sale->IsDestroying(); }, kWaitMs));
        // The ids are copied out here because the sale window is closing and the checks after
        // OnCommand still need them.
        snprintf(invoiceId, sizeof invoiceId, "%s", sale->invoiceId);
        snprintf(paymentId, sizeof paymentId, "%s", sale->paymentId);
    });
    main->OnCommand(1002, 0);
    EXPECT_EQ(title, "クイック入力");
    EXPECT_EQ(cashTotal, "$1,100.00");
    // 2,000.00 handed over less 1,100.00 due.
    EXPECT_EQ(change, "$900.00");
    // An ASSERT inside the handler leaves only the handler, so a sale that broke off there still
    // arrives here; empty ids stop the test before any record is looked up with them.
    ASSERT_TRUE(invoiceId[0] && paymentId[0]);
    EXPECT_EQ(Get(folder, "Payments", paymentId, "Amount"), "110000");
    EXPECT_EQ(Get(folder, "Payments", paymentId, "PaymentMethod"), "現金");
    EXPECT_EQ(Get(folder, "Invoices", invoiceId, "Customer"), kQuickSaleCustomer);
    EXPECT_EQ(Get(folder, "Invoices", invoiceId, "AmountPaid"), "110000");
    // Compared as a number, so the stored text may carry decimals: 10 in stock less 2 sold.
    EXPECT_EQ(std::stod(Get(folder, "Items", "PEN", "Quantity")), 8);
    // The payment of 110000 covers the whole invoice, so nothing stays owed.
    EXPECT_EQ(Get(folder, "Customers", kQuickSaleCustomer, "Balance"), "0");

    // Opened again: the recorded invoice holds the line.
    std::string code, customer;
    // Again registered before the window opens; it reads the first row and the customer, then
    // cancels so that OpenInvoiceWindow can return.
    AnswerModalOver(main.get(), [&](LWindow* window) {
        auto* editor = static_cast<LInvoiceWindow*>(window);
        code = Cell(editor->grid, 0, kGridCode);
        char text[260] = "";
        editor->GetComboText(kInvoiceCustomerId, text);
        customer = text;
        ClickControl(editor, kCommandCancel);
    });
    OpenInvoiceWindow(main->GetViewHandle(), *main->GetProfile(), invoiceId, nullptr, false, false, false, true);
    EXPECT_EQ(code, "PEN");
    EXPECT_EQ(customer, kQuickSaleCustomer);

    // The window is destroyed and its pending events handled first. The seams, program source and
    // resource path were set outside main and would outlast it, so they are put back last.
    main->Destroy();
    main.reset();
    PumpUntilIdle();
    MainDialogSeamsReset();
    AgentSetProgramSource(nullptr);
    LBundleSetResourcesPathOverride(nullptr);
}
