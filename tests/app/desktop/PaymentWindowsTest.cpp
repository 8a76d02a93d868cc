// The payment windows as a user reaches them from the running main window: a refund
// through "返品/返金" and a payment through "入金処理", typed by keys. The business
// keeps two currency digits: "5" is 500 minor units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editors/EditorPickers.h"
#include "app/editors/LCreditNoteWindow.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LItemEntryDialog.h"
#include "app/editors/LItemGrid.h"
#include "app/editors/LPaymentDialog.h"
#include "app/editors/LRefundsReturnsWindow.h"
#include "app/records/CustomerBalance.h"
#include "app/render/StatementLedger.h"
#include "app/render/StatementRef.h"
#include "framework/core/LDate.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaView.h"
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

// The preview a recording may be followed by, once on screen (not the progress window
// the recording may show first).
GtkWindow* PreviewShown() {
    LWindow* w = ShownModalTitled("プレビュー");
    return w ? GtkWindowOf(w) : nullptr;
}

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
    // A click into the text of control id of w (a field, a combo box's entry, a text
    // area), Ctrl+A, and text typed as a user types it. Tab is the caller's: a text area
    // takes it as a character.
    static bool TypeInto(LWindow* w, int id, const char* text) {
        LCocoaView* view = LCocoaFindControlView(ContentViewOf(w), id);
        GtkWidget* field = FindDescendant(view ? view->Widget() : nullptr,
                                          [](GtkWidget* x) { return GTK_IS_ENTRY(x) || GTK_IS_TEXT_VIEW(x); });
        if (!field || !ClickWidget(field)) return false;
        // The focus of the field's own window: a dialog over the editor is not always
        // the active window under a bare X server, and its keys reach it all the same.
        if (!PumpUntil([&] { return gtk_widget_is_focus(field); }, kWaitMs)) return false;
        GtkWindow* top = GTK_WINDOW(gtk_widget_get_toplevel(field));
        SendKeyTo(top, GDK_KEY_a, GDK_CONTROL_MASK);
        return TypeTextWithInputMethod(top, text);
    }
    // A line typed into the editor's grid as a user adds one: 品目を追加 clicked, then in
    // its dialog the code, the name, the quantity and the price typed, each field left
    // (Tab, or a click into the next), and 保存 clicked.
    static bool TypeLine(LWindow* editor, LItemGrid& grid, const char* code, const char* name, const char* price) {
        int before = grid.GetItemCount();
        bool typed = false;
        AnswerWhenShown(
            [] {
                LItemEntryDialog* d = LItemEntryDialog::Current();
                return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
            },
            [&](GtkWindow* top) {
                LItemEntryDialog* d = LItemEntryDialog::Current();
                PumpUntil([d] { return d->codeListFilled; }, kWaitMs);
                typed = TypeInto(d, kEntryCodeId, code) && SendKeyTo(top, GDK_KEY_Tab);
                typed = typed && TypeInto(d, kEntryDescriptionId, name);
                typed = typed && TypeInto(d, kEntryQuantityId, "1") && SendKeyTo(top, GDK_KEY_Tab);
                typed = typed && TypeInto(d, kEntryPriceId, price) && SendKeyTo(top, GDK_KEY_Tab);
                PumpUntilIdle();
                d->HideToolTip();
                if (!typed || !ClickControl(d, kCommandOK)) typed = false;
                // Refused: the line's checks below say so; the test goes on.
                if (!PumpUntil([d] { return d->IsDestroying(); }, kWaitMs)) ClickControl(d, kCommandCancel);
            });
        editor->HideToolTip();
        if (!ClickControl(&grid, kGridAddId)) return false;
        return PumpUntil([&] { return typed && !LItemEntryDialog::Current() && grid.GetItemCount() == before + 1; },
                         kWaitMs);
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


// Invoice 7,800 paid 3,000 on the web pages (stored as the page stores it), then 6,000
// by "入金処理" and the 1,200 left over paid back by "返品/返金": a new invoice recorded in
// the editor is offered nothing, stays open with its amount due, and the balance and
// the statement agree. An over-payment nobody paid back is still offered.
TEST_F(PaymentWindows, ARefundedOverpaymentIsNotOfferedToTheNextInvoice) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    char today[260];
    LDateToText(time(nullptr), today);
    Put("Misc", "Payment", "FirstTimeUse", "0");
    Put("Misc", "Invoice", "FirstTimeUse", "0");
    // A customer's invoice and a payment applied to it, as the web pages store them.
    auto plant = [&](const char* customer, const char* balance, const char* invoice, const char* total,
                     const char* paid, const char* payment, const char* amount) {
        Put("Customers", customer, "Balance", balance);
        for (auto [key, value] : {std::pair{"Customer", customer}, {"Date", today}, {"Total", total}, {"AmountPaid", paid}})
            Put("Invoices", invoice, key, value);
        std::string applied = std::string("\"") + paid + "\"";
        for (auto [key, value] : {std::pair{"Customer", customer}, {"Date", today}, {"Amount", amount}, {"IsRefund", "0"},
                                  {"InvoiceNumber", invoice}, {"InvoiceAmounts", applied.c_str()}})
            Put("Payments", payment, key, value);
    };
    plant("R社", "480000", "INV-R", "780000", "300000", "WEB1", "300000");
    // Another customer paid 1,500.00 for an invoice of 1,000.00 and got nothing back.
    plant("K社", "-50000", "INV-K", "100000", "100000", "WEBK", "150000");

    // 6,000 by 入金処理.
    bool paid = false;
    AnswerModalWhenShown([&](LWindow* d) {
        ASSERT_TRUE(ChooseInPullDown(d, LPaymentDialog::kCustomerId, "R社"));
        TypeAmount(d, "6000");
        RecordByClicks(d);
        paid = true;
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1003));
    EXPECT_TRUE(PumpUntil([&] { return paid && !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(Get("Invoices", "INV-R", "AmountPaid"), "780000");
    EXPECT_EQ(Get("Customers", "R社", "Balance"), "-120000");

    // 1,200 paid back by 返品/返金 → 取引先に返金を行う.
    bool closed = false;
    AnswerModalWhenShown([&](LWindow* w) {
        PumpUntil([&] { return w->GetListViewRowCount(LRefundsReturnsWindow::kListId) == 2; }, kWaitMs);
        int row = w->FindListViewRow(LRefundsReturnsWindow::kListId, 0, "R社", 0);
        ASSERT_TRUE(ClickListCell(w, w, LRefundsReturnsWindow::kListId, row, 0));
        AnswerModalOver(w, [&](LWindow* d) {
            TypeAmount(d, "1200");
            RecordByClicks(d);
        });
        ClickControl(w, LRefundsReturnsWindow::kRefundCustomerId);
        closed = PumpUntil([&] { return w->IsDestroying(); }, kWaitMs);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1009));
    EXPECT_TRUE(PumpUntil([&] { return closed && !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(Get("Customers", "R社", "Balance"), "0");

    // A new invoice of 600.00 and 10 % tax for each customer, typed by keys (the customer
    // into its box and left with Tab, the line through 品目を追加) and recorded by a click
    // on the editor's button; every question after it is counted and answered 処理する,
    // and the preview that may follow a recording is closed.
    std::vector<std::string> asked;
    auto recordInvoice = [&](const char* customer) {
        bool done = false;
        AnswerModalWhenShown([&](LWindow* w) {
            auto* invoice = static_cast<LInvoiceWindow*>(w);
            PumpUntilIdle();
            invoice->HideToolTip();
            bool typed = TypeInto(invoice, kInvoiceCustomerId, customer) && SendKey(invoice, GDK_KEY_Tab);
            EXPECT_TRUE(typed) << customer;
            char shown[260] = "";
            invoice->GetComboText(kInvoiceCustomerId, shown);
            EXPECT_STREQ(shown, customer);
            typed = typed && TypeLine(invoice, invoice->grid, "NOTE", "Note", "600");
            EXPECT_TRUE(typed) << customer << ": the line typed";
            PumpUntilIdle();
            invoice->HideToolTip();
            PressResponseWhenShown(
                1,
                [&](GtkWindow* box) {
                    asked.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
                },
                true);
            AnswerWhenShown(PreviewShown, [](GtkWindow*) {
                PumpUntilIdle();
                SendKey(ShownModalTitled("プレビュー"), GDK_KEY_Escape);
            });
            if (typed) ClickControl(invoice, kCommandOK);
            done = typed && PumpUntil([&] { return invoice->IsDestroying() || !invoice->IsAlive(); }, kWaitMs);
            if (!done && invoice->IsAlive()) invoice->EndDialog(kCommandCancel);
        });
        ASSERT_TRUE(ChooseMenuCommand(Bar(), 1001));
        EXPECT_TRUE(PumpUntil([&] { return done && !LMacWindowManager::CurrentModal(); }, kWaitMs)) << customer;
        PumpUntilIdle();
        CancelPendingAnswers();
    };
    recordInvoice("R社");
    EXPECT_TRUE(asked.empty()) << "offered after the refund: " << (asked.empty() ? "" : asked[0]);
    EXPECT_EQ(Get("Invoices", "10000", "Customer"), "R社");
    EXPECT_EQ(Get("Invoices", "10000", "Total"), "66000");
    EXPECT_EQ(Get("Invoices", "10000", "AmountPaid"), "");
    EXPECT_EQ(Get("Customers", "R社", "Balance"), "66000");
    // The statement ends at the balance, the refund after the payments it pays back.
    LRecordTable customers;
    customers.OpenFolder(dialog->GetProfile()->dataFolder, "Customers");
    LRecord customer;
    ASSERT_TRUE(customers.OpenRecord(customer, "R社"));
    StatementRef ref;
    ref.business = dialog->GetProfile();
    ref.customer = "R社";
    ref.periodMode = 1;
    ref.periodStart = time(nullptr) - 86400;
    ref.periodEnd = time(nullptr) + 86400;
    StatementLedger ledger;
    StatementBuildLedger(ref, customer, time(nullptr), ledger);
    EXPECT_EQ(ledger.closing, 66000);
    ASSERT_EQ(ledger.rows.size(), 5u);
    EXPECT_EQ(ledger.rows.back().kind, StatementEntryKind::kRefund);
    EXPECT_EQ(ledger.rows[3].balance, 66000 + 780000 - 900000);
    EXPECT_EQ(ledger.rows[4].balance, 66000);

    recordInvoice("K社");
    ASSERT_EQ(asked.size(), 1u) << "the over-payment nobody paid back is offered";
    EXPECT_NE(asked[0].find("500.00"), std::string::npos) << asked[0];
    EXPECT_EQ(Get("Invoices", "10001", "AmountPaid"), "50000");
    EXPECT_EQ(Get("Customers", "K社", "Balance"), "16000");
    CancelPendingAnswers();
}

}  // namespace
}  // namespace windowtest
