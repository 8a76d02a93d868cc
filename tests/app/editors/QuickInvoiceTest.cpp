// The counter sale window on real widgets: an empty sale, a cash sale recorded with its
// receipt printed to the tests' own cupsd, a check sale with the item sync on, a memo
// too long, and the lines handed to the invoice editor, whose cancel keeps the sale.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EditorTestSupport.h"
#include "InvoiceTestSupport.h"
#include "app/editors/CashSaleDialogs.h"
#include "app/editors/EditorPickers.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LQuickInvoiceDialog.h"
#include "app/output/DocumentOutput.h"
#include "app/records/CashSales.h"
#include "fakes/CupsTestServer.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "framework/store/LRecordEnumerator.h"
#include "support/window/CommandWindow.h"

using namespace editortest;
using namespace windowtest;

namespace {

// The longest wait, in milliseconds, that these tests hand to PumpUntil. Where the outcome
// matters, the returned bool is kept in a local and checked once the window is gone.
constexpr int kWaitMs = 30000;

// Runs the real dialog with a test's steps inside it. Run stores the body, the dialog's own loop
// calls OnWindowReady, and the body then drives the live window. Most findings are copied to
// locals and checked after Run has returned, because the controls can no longer be read by then.
struct TestSale : LQuickInvoiceDialog {
    explicit TestSale(Business& b) : LQuickInvoiceDialog(&b.profile) {}
    std::function<void(TestSale*)> body;
    void OnWindowReady() override {
        PumpUntilIdle();
        if (body) body(this);
        // A body that leaves the dialog open would keep Run from returning, so it is ended here.
        // EndDialog is called directly, not through a click on Cancel, so a sale that still has
        // lines can be closed as well. The two tests before it skip a dialog the body has already
        // closed.
        if (IsAlive() && !IsDestroying()) EndDialog(kCommandCancel);
    }
    bool Run(std::function<void(TestSale*)> test, LViewHandle parent = 0) {
        // The body has to be in place before the dialog starts, since OnWindowReady reads it from
        // inside the call on the next line.
        body = std::move(test);
        return RunQuickInvoiceDialog(*this, parent);
    }
};

// Two pens of the stock and a line without a code, 10 % tax: 1,100 in all.
void Lines(LItemGrid& grid) {
    // 2 x 400 plus 1 x 200 is 1,000, and the 10 % tax adds 100. The second line has an empty code
    // on purpose: it counts in the total but has no stock item behind it.
    grid.AddLine("PEN", "ボールペン", "消費税", "400", 2, 0);
    grid.AddLine("", "包装", "消費税", "200", 1, 0);
    // The lines come from code and not from typing, so the change is announced by hand. Callers
    // that read the total or the OK button pump until idle first.
    grid.SendChangeMessage();
}

int Count(Business& b, const char* table) {
    LRecordTable t;
    t.OpenFolder(b.profile.dataFolder, table);
    LRecord r;
    int n = 0;
    // EnumerateRecords already binds r to the first record, which is why the loop tests r before
    // it calls Next. An empty table leaves r unbound and gives 0.
    LRecordEnumerator* walk = t.EnumerateRecords(r);
    for (; r.IsBound(); walk->Next(r)) n++;
    // The enumerator is released through its own DeleteThis, after the last Next.
    walk->DeleteThis();
    return n;
}

void Stocked(Business& b) {
    b.ThreeTaxes();
    b.Put("Misc", "Tax", "DefaultRate", "0");
    // Ten pens at 400 in stock. The cash sale takes two of them, and its check on the quantity
    // counts on this 10.
    b.Item("PEN", "ボールペン", "400", "10");
}

}  // namespace

TEST(QuickInvoice, AnEmptySaleCannotBeSettledAndCancelsWithoutAQuestion) {
    Business b(0);
    TestSale sale(b);
    // Both flags start at the value that fails, so a body that never runs cannot pass the checks
    // after Run.
    bool okEnabled = true, closed = false;
    std::string caption;
    EXPECT_FALSE(sale.Run([&](TestSale* w) {
        okEnabled = w->IsControlEnabled(kCommandOK);
        char text[260] = "";
        w->GetButtonText(kCommandOK, text);
        caption = text;
        // The menu does not open either.
        w->SendCommandToSelf(kRecordMenuCommand);
        EXPECT_EQ(ShownPopupMenu(), nullptr);
        ClickControl(w, kCommandCancel);
        closed = PumpUntil([&] { return w->IsDestroying(); }, kWaitMs);
    }));
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(caption, "現金で支払い");
    EXPECT_TRUE(closed) << "no question with no line";
}

TEST(QuickInvoice, ACashSaleRecordsItsInvoiceAndPaymentAndPrintsTheReceipt) {
    Business b(0);
    Stocked(b);
    testfakes::CupsTestServer server;
    std::string error, file;
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_TRUE(server.AddFileQueue("receipts", &file, &error)) << error;
    // The backend prints to the queue just added, whose output lands in file; that file is read
    // back at the end of the test.
    LCupsPrintBackend backend("receipts");
    backend.SetJobWaitMs(30000);
    DocumentOutputSetPrintBackend(&backend);

    TestSale sale(b);
    std::string total, longTip, cashTitle;
    bool closed = false, changeShown = false;
    ASSERT_TRUE(sale.Run([&](TestSale* w) {
        Lines(w->grid);
        PumpUntilIdle();
        EXPECT_TRUE(w->IsControlEnabled(kCommandOK));
        total = w->totals.totalValue;
        // A memo of 1025 bytes is refused at its control.
        w->SetControlText(kQuickNotesId, std::string(1025, 'a').c_str());
        // OnOK is called directly to see its return value: false means the sale was refused and
        // the window stays open for the real attempt below.
        EXPECT_FALSE(w->OnOK());
        longTip = w->IsBubbleTipShown() ? TipText(w) : "";
        w->HideToolTip();
        w->SetControlText(kQuickNotesId, "ありがとうございました");
        w->SetComboText(kQuickSalesPersonId, "佐藤");
        // The answer is set up before the click on OK further down, because that click opens the
        // modal cash dialog and the steps here run while it is up.
        AnswerModalOver(w, [&](LWindow* d) {
            // GTK returns null for a window without a title, and a std::string must not be built
            // from null.
            cashTitle = gtk_window_get_title(GtkWindowOf(d)) ?: "";
            ClickControl(d, LPayByCashDialog::kCashId);
            // The typing names no control, so the click on the cash field has to come first to
            // direct it there.
            TypeWherePointerIs(d, "2000");
            // The change follows the typing: 2000 - 1100.
            changeShown = PumpUntil(
                [&] {
                    char change[260] = "";
                    d->GetControlText(LPayByCashDialog::kChangeId, change);
                    return std::string(change) == "¥900";
                },
                kWaitMs);
            ClickControl(d, kCommandOK);
        });
        ClickControl(w, kCommandOK);
        closed = PumpUntil([&] { return w->IsDestroying(); }, kWaitMs);
    }));
    // backend is a local of this test, so its address is taken back before the checks below, whose
    // ASSERTs can leave the function early.
    DocumentOutputSetPrintBackend(nullptr);
    EXPECT_TRUE(closed);
    EXPECT_EQ(total, "¥1,100");
    EXPECT_EQ(longTip, "現金売上の文字が長すぎます。");
    EXPECT_EQ(cashTitle, "現金で支払い");
    EXPECT_TRUE(changeShown);
    // The sale object outlives its window, so the ids it stored while settling can still be read
    // here.
    const char* invoice = sale.invoiceId;
    const char* payment = sale.paymentId;
    // The lookups below use both ids as record keys, so the test stops here if either is empty.
    ASSERT_TRUE(invoice[0] && payment[0]);
    EXPECT_EQ(b.Get("Payments", payment, "Amount"), "1100") << "the total, not the cash handed over";
    EXPECT_EQ(b.Get("Payments", payment, "PaymentMethod"), "現金");
    EXPECT_EQ(b.Get("Payments", payment, kCashReceivedKey), "2000");
    EXPECT_EQ(b.Get("Invoices", invoice, "Customer"), kQuickSaleCustomer);
    EXPECT_EQ(b.Get("Invoices", invoice, "Total"), "1100");
    EXPECT_EQ(b.Get("Invoices", invoice, "AmountPaid"), "1100");
    EXPECT_EQ(b.Get("Invoices", invoice, "SalesPerson"), "佐藤");
    EXPECT_EQ(b.Get("Invoices", invoice, "Notes"), "ありがとうございました");
    EXPECT_EQ(b.Get("Invoices", invoice, "Item2Description"), "包装");
    EXPECT_EQ(Count(b, "SalesPerson"), 1) << "the new sales person is kept";
    // 10 in stock less the 2 sold. The text is turned into a number so that the way the quantity
    // is written does not matter.
    EXPECT_EQ(std::stod(b.Get("Items", "PEN", "Quantity")), 8);
    EXPECT_EQ(b.Get("Customers", kQuickSaleCustomer, "LastInvoice"), invoice);
    // The invoice adds 1,100 and the payment takes 1,100 away, so nothing stays owed.
    EXPECT_EQ(b.Get("Customers", kQuickSaleCustomer, "Balance"), "0");
    EXPECT_EQ(Count(b, "SyncItems"), 0) << "no item sync without ClientEnabled";
    std::string text;
    // The dash makes pdftotext write to standard output, which RunProgram collects in text. The
    // list must end with a null pointer.
    const char* argv[] = {"/usr/bin/pdftotext", file.c_str(), "-", nullptr};
    EXPECT_EQ(testfakes::RunProgram(argv, &text), 0);
    EXPECT_NE(text.find("1,100"), std::string::npos) << text;
    // The receipt says what was handed over and what went back.
    size_t received = text.find("預り額"), change = text.find("お釣り");
    ASSERT_NE(change, std::string::npos) << text;
    EXPECT_NE(text.find("2,000", received), std::string::npos) << text;
    EXPECT_NE(text.find("900", change), std::string::npos) << text;
}

TEST(QuickInvoice, ACheckSaleNeedsItsNumberWakesTheItemSyncOnceAndPreviewsTheReceipt) {
    Business b(0);
    Stocked(b);
    b.Put("Misc", "Options", "ClientEnabled", "1");
    // This window is the parent of the sale and keeps the commands sent to it, which is how the
    // wake-up of the item sync is seen.
    CommandWindow main;
    ASSERT_TRUE(main.Open());
    // With the program's preview, the receipt opens there instead of going to the printer.
    static std::string previewed;
    // A static outlives the test, so a value from an earlier run in the same process is cleared
    // first.
    previewed.clear();
    // The lambda captures nothing; it can reach previewed because that is static. The hook is set
    // back to null after the sale.
    EditorPickers().showPaymentReceiptPreview = [](LWindow&, LProfile&, const char* id) {
        previewed = id;
        return true;
    };
    TestSale sale(b);
    std::string tip;
    bool closed = false;
    ASSERT_TRUE(sale.Run(
        [&](TestSale* w) {
            Lines(w->grid);
            PumpUntilIdle();
            AnswerModalOver(w, [&](LWindow* d) {
                // Any tip already showing is hidden first, so the one waited for comes from
                // pressing OK without a check number.
                d->HideToolTip();
                ClickControl(d, kCommandOK);
                PumpUntil([&] { return d->IsBubbleTipShown(); }, kWaitMs);
                tip = d->IsBubbleTipShown() ? TipText(d) : "";
                d->SetControlText(LPayByCheckDialog::kCheckNumberId, "CHK-9");
                ClickControl(d, kCommandOK);
            });
            // The menu's choice settles at once.
            w->SendCommandToSelf(kQuickPayByCheckCommand);
            closed = PumpUntil([&] { return w->IsDestroying(); }, kWaitMs);
        },
        main.GetViewHandle()));
    EXPECT_TRUE(closed);
    EXPECT_EQ(tip, "小切手番号を入力してください。");
    EXPECT_EQ(b.Get("Payments", sale.paymentId, "PaymentMethod"), "小切手");
    EditorPickers().showPaymentReceiptPreview = nullptr;
    EXPECT_EQ(b.Get("Payments", sale.paymentId, "PayRefNumber"), "CHK-9");
    EXPECT_EQ(previewed, std::string(sale.paymentId));
    // Of the two lines only PEN has a code, so one entry is expected.
    EXPECT_EQ(Count(b, "SyncItems"), 1) << "one entry per coded line";
    // The command may reach the parent after the sale has closed, so the queue is pumped before
    // the exact count is taken.
    PumpUntil([&] { return !main.commands.empty(); }, kWaitMs);
    EXPECT_EQ(std::count(main.commands.begin(), main.commands.end(), int(kQuickWakeItemSyncCommand)), 1);
    main.Destroy();
    PumpUntilIdle();
}

TEST(QuickInvoice, IssuingAnInvoiceHandsOverTheLinesAndACancelledEditorKeepsTheSale) {
    Business b(0);
    Stocked(b);
    b.Put("Misc", "Invoice", "FirstTimeUse", "0");
    TestSale sale(b);
    std::string customer, notes, caption;
    // -1 tells an editor that never opened from one that opened with no lines.
    int lines = -1;
    bool stayed = false;
    sale.Run([&](TestSale* w) {
        Lines(w->grid);
        w->SetControlText(kQuickNotesId, "領収書メモ");
        w->SetComboText(kQuickSalesPersonId, "佐藤");
        PumpUntilIdle();
        AnswerModalOver(w, [&](LWindow* d) {
            auto* editor = static_cast<LInvoiceWindow*>(d);
            char text[260] = "";
            editor->GetComboText(kInvoiceCustomerId, text);
            customer = text;
            lines = editor->grid.GetItemCount();
            LStringLongTemplate<char> memo;
            editor->GetControlTextLong(kInvoiceNotesId, memo);
            // The text pointer is tested for null before it becomes a string, so an empty memo
            // reads as "".
            notes = memo.GetText() ? memo.GetText() : "";
            editor->EndDialog(kCommandCancel);
        });
        w->SendCommandToSelf(kQuickIssueInvoiceCommand);
        // A filled customer shows that the answer above has run. It is set before the editor is
        // cancelled, so the second pump lets the editor finish closing before the sale is looked
        // at.
        PumpUntil([&] { return !customer.empty(); }, kWaitMs);
        PumpUntilIdle();
        stayed = w->IsAlive() && !w->IsDestroying() && w->grid.GetItemCount() == 2;
        char text[260] = "";
        w->GetButtonText(kCommandOK, text);
        caption = text;
    });
    EXPECT_EQ(customer, kQuickSaleCustomer);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(notes, "領収書メモ");
    EXPECT_TRUE(stayed) << "the sale stays open with its lines";
    EXPECT_EQ(caption, "請求書を発行") << "the mode stays as chosen";
    EXPECT_EQ(Count(b, "Payments"), 0);
    EXPECT_EQ(Count(b, "Invoices"), 0);
}
