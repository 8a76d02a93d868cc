// The payment windows as a user reaches them from the running main window: a refund
// through "返品/返金" and a payment through "入金処理", typed by keys. The business
// keeps two currency digits: "5" is 500 minor units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editors/EditorPickers.h"
#include "app/editors/LCreditNoteWindow.h"
#include "app/editors/LPaymentDialog.h"
#include "app/editors/LRefundsReturnsWindow.h"
#include "app/records/CustomerBalance.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/gui/LListViewControl.h"
#include "framework/store/LRecordEnumerator.h"
#include "support/window/ListCellInput.h"
#include "support/window/UserInputMore.h"
#include "tests/app/desktop/MainWindowFixture.h"

namespace windowtest {
namespace {

constexpr int kWaitMs = 30000;

struct PaymentWindows : WiredWindowFixture {
    // "IsRefund/Amount/Customer" of every payment record.
    std::vector<std::string> Payments() {
        LRecordTable t;
        t.OpenFolder(dialog->GetProfile()->dataFolder, "Payments");
        LRecord r;
        std::vector<std::string> out;
        LRecordEnumerator* walk = t.EnumerateRecords(r);
        for (; r.IsBound(); walk->Next(r)) {
            char refund[260], amount[260], customer[260];
            r.GetString("IsRefund", "", refund);
            r.GetString("Amount", "", amount);
            r.GetString("Customer", "", customer);
            out.push_back(std::string(refund) + "/" + amount + "/" + customer);
        }
        walk->DeleteThis();
        return out;
    }
    // Keys as a user types them into the focused amount field.
    static void TypeAmount(LWindow* d, const char* digits) {
        d->SetDefaultControl(LPaymentDialog::kAmountId);
        PumpUntilIdle();
        SendKey(d, GDK_KEY_a, GDK_CONTROL_MASK);
        for (const char* p = digits; *p; p++) SendKey(d, GDK_KEY_0 + (*p - '0'));
        PumpUntilIdle();
    }
    // The first OK after typing commits the amount; the second records.
    static void RecordByClicks(LWindow* d) {
        ClickControl(d, kCommandOK);
        PumpUntilIdle();
        if (!d->IsDestroying()) ClickControl(d, kCommandOK);
        PumpUntilIdle();
        // Refused: the checks below say so; the test goes on.
        if (!d->IsDestroying()) ClickControl(d, kCommandCancel);
    }
};

TEST_F(PaymentWindows, ARefundFromTheReturnsWindowIsRecordedAndClosesIt) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    Put("Misc", "Payment", "FirstTimeUse", "0");
    Put("Customers", "山田商店", "Balance", "-800");
    Put("Customers", "鈴木工業", "Balance", "1200");
    GtkWidget* item = LCocoaMenuImpl::FindFirstItem(Bar(), 1009);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(gtk_widget_is_sensitive(item));
    std::string title, refundTitle;
    bool closed = false;
    AnswerModalWhenShown([&](LWindow* w) {
        title = gtk_window_get_title(GtkWindowOf(w)) ?: "";
        PumpUntil([&] { return w->GetListViewRowCount(LRefundsReturnsWindow::kListId) == 2; }, kWaitMs);
        int row = w->FindListViewRow(LRefundsReturnsWindow::kListId, 0, "山田商店", 0);
        ASSERT_TRUE(ClickListCell(w, w, LRefundsReturnsWindow::kListId, row, 0));
        AnswerModalOver(w, [&](LWindow* d) {
            refundTitle = gtk_window_get_title(GtkWindowOf(d)) ?: "";
            TypeAmount(d, "5");
            RecordByClicks(d);
        });
        ClickControl(w, LRefundsReturnsWindow::kRefundCustomerId);
        closed = PumpUntil([&] { return w->IsDestroying(); }, kWaitMs);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1009));
    EXPECT_TRUE(PumpUntil([&] { return !title.empty() && !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(title, "返品/返金");
    EXPECT_EQ(refundTitle, "返金");
    EXPECT_TRUE(closed) << "a recorded refund closes the window";
    EXPECT_EQ(Payments(), (std::vector<std::string>{"1/500/山田商店"}));
    EXPECT_EQ(Get("Customers", "山田商店", "Balance"), "-300");
}

TEST_F(PaymentWindows, ACreditNoteFromTheReturnsWindowIsRecordedForTheChosenCustomer) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    Put("Misc", "CreditNote", "FirstTimeUse", "0");
    Put("Customers", "山田商店", "Balance", "0");
    Put("Customers", "鈴木工業", "Balance", "1200");
    ASSERT_NE(EditorPickers().newCreditNote, nullptr) << "the main window fills the returns window's opener";
    // The preview after recording has its own suite.
    CreditNoteWindowSeams().preview = nullptr;
    bool enabled = false, stayed = false;
    std::string customer, question;
    AnswerModalWhenShown([&](LWindow* w) {
        PumpUntil([&] { return w->GetListViewRowCount(LRefundsReturnsWindow::kListId) == 2; }, kWaitMs);
        int row = w->FindListViewRow(LRefundsReturnsWindow::kListId, 0, "山田商店", 0);
        ASSERT_TRUE(ClickListCell(w, w, LRefundsReturnsWindow::kListId, row, 0));
        enabled = w->IsControlEnabled(LRefundsReturnsWindow::kIssueCreditNoteId);
        AnswerModalOver(w, [&](LWindow* e) {
            auto* note = static_cast<LCreditNoteWindow*>(e);
            char text[260] = "";
            note->GetComboText(kCreditNoteCustomerId, text);
            customer = text;
            note->grid.AddLine("返品", "返品（ボールペン）", "", "10", 1, 0);
            note->grid.SendChangeMessage();
            PumpUntilIdle();
            AnswerModalOver(note, [&](LWindow* ask) {
                auto* choice = static_cast<LChoiceDialog*>(ask);
                question = choice->caption;
                ClickControl(choice, LChoiceDialog::kFirstAnswerId);  // the credit stays on the customer
            });
            // Asked next whether to pay the credit back now: not yet.
            PressResponseWhenShown(2);
            ClickControl(note, kCommandOK);
        });
        ClickControl(w, LRefundsReturnsWindow::kIssueCreditNoteId);
        PumpUntil([&] { return !Get("CreditNotes", "10000", "Total").empty(); }, kWaitMs);
        PumpUntilIdle();
        stayed = w->IsAlive() && !w->IsDestroying();
        ClickControl(w, kCommandCancel);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1009));
    EXPECT_TRUE(PumpUntil([&] { return stayed && !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_TRUE(enabled);
    EXPECT_EQ(customer, "山田商店");
    EXPECT_EQ(question, "クレジットを適用する");
    EXPECT_EQ(Get("CreditNotes", "10000", "Customer"), "山田商店");
    EXPECT_EQ(Get("CreditNotes", "10000", "Total"), "1100") << "10 % of the default tax on 10.00";
    EXPECT_EQ(Get("Customers", "山田商店", "Balance"), "-1100");
    EXPECT_TRUE(stayed) << "no refund taken: the window stays";
}

TEST_F(PaymentWindows, ANewPaymentFromTheMenuPaysTheCustomersInvoice) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    Put("Misc", "Payment", "FirstTimeUse", "0");
    Put("Customers", "山田商店", "Balance", "1100");
    Put("Invoices", "INV-1", "Customer", "山田商店");
    Put("Invoices", "INV-1", "Date", "2024-06-01");
    Put("Invoices", "INV-1", "Total", "1100");
    GtkWidget* item = LCocoaMenuImpl::FindFirstItem(Bar(), 1003);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(gtk_widget_is_sensitive(item));
    int rows = -1;
    AnswerModalWhenShown([&](LWindow* d) {
        ASSERT_TRUE(ChooseInPullDown(d, LPaymentDialog::kCustomerId, "山田商店"));
        rows = d->GetListViewRowCount(LPaymentDialog::kInvoiceListId);
        TypeAmount(d, "11");
        RecordByClicks(d);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1003));
    EXPECT_TRUE(PumpUntil([&] { return rows >= 0 && !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Payments(), (std::vector<std::string>{"0/1100/山田商店"}));
    EXPECT_EQ(Get("Invoices", "INV-1", "AmountPaid"), "1100");
    EXPECT_EQ(Get("Customers", "山田商店", "Balance"), "0");
}

}  // namespace
}  // namespace windowtest
