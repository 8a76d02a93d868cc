// "返品/返金" on a real window: the order of the customers, the buttons that apply to
// the chosen one, real clicks on disabled buttons saying why, and a recorded refund
// closing the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editors/LPaymentDialog.h"
#include "app/editors/LRefundsReturnsWindow.h"
#include "app/records/CustomerBalance.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "tests/app/editors/EditorTestSupport.h"

using namespace windowtest;
using namespace editortest;
using W = LRefundsReturnsWindow;

namespace {

constexpr int kWaitMs = 30000;

// Six customers with fixed balances and a fixed clock, so the order and the age of an invoice do
// not depend on the day the tests run. Tests call Run, which opens the window and hands it to
// their body; Select and ClickMiddle then act on it.
struct RefundsReturns : testing::Test {
    Business b{0};
    void SetUp() override {
        b.Put("Misc", "Payment", "FirstTimeUse", "0");
        // A Japanese business prints its days year first.
        b.Put("Misc", "Options", "PrintedDateOrder", "2");
        // Noon on 1 June 2025. P1's last invoice, of 2024-05-31, is then 366 days old, one day
        // past the limit of 365, while N1's of 2025-05-01 is 31 days old.
        W::now = [] { return time_t(LocalSeconds(2025, 6, 1, 12)); };
        // The payment dialog opened from this window gets the same clock, so both agree on the
        // day.
        LPaymentDialog::now = W::now;
        // Balances: P2 0 (no due date), P1 1,000 due 2024-01-10 (last invoice over a year
        // old), P3 200 due 2024-02-10, N1 and N2 -500, N3 -900.
        Customer("P1", 1000, "2024-01-10", "2024-05-31");
        Customer("P2", 0, "", "2025-03-01");
        Customer("P3", 200, "2024-02-10", "2025-02-10");
        Customer("N1", -500, "", "2025-05-01");
        Customer("N2", -500, "", "2025-05-20");
        Customer("N3", -900, "", "2025-04-01");
    }
    // The clocks are static and would carry over into later tests, so both go back to null.
    void TearDown() override { W::now = LPaymentDialog::now = nullptr; }
    void Customer(const char* name, int64_t balance, const char* due, const char* lastDate) {
        // The balance and due date are written straight to the customer and are not worked out
        // from this invoice, whose total is 100 for everyone. The invoice supplies the last date,
        // reached through LastInvoice.
        std::string invoice = std::string("V-") + name;
        b.Put("Invoices", invoice.c_str(), "Customer", name);
        b.Put("Invoices", invoice.c_str(), "Date", lastDate);
        b.Put("Invoices", invoice.c_str(), "Total", "100");
        b.Put("Customers", name, "Balance", std::to_string(balance).c_str());
        b.Put("Customers", name, "OldestDue", due);
        b.Put("Customers", name, "LastInvoice", invoice.c_str());
    }
    static std::vector<std::string> Names(LWindow* w) {
        std::vector<std::string> out;
        for (int row = 0; row < w->GetListViewRowCount(W::kListId); row++) {
            char text[260];
            w->GetListViewItemText(W::kListId, row, W::kColumnCustomer, text);
            out.push_back(text);
        }
        return out;
    }
    static void Select(LWindow* w, const std::vector<std::string>& names) {
        auto* scroll = static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(ContentViewOf(w), W::kListId));
        GtkTreeView* tree = LCocoaOutlineGtkView::FromView(scroll->DocumentView())->TreeView();
        GtkTreeSelection* selection = gtk_tree_view_get_selection(tree);
        // The old selection is dropped first, so exactly the named rows end up selected. A name
        // that is not in the list selects nothing.
        gtk_tree_selection_unselect_all(selection);
        std::vector<std::string> all = Names(w);
        for (size_t row = 0; row < all.size(); row++)
            for (const std::string& name : names)
                if (all[row] == name) {
                    // The list is flat, so one index makes the path. GTK does not take the path
                    // over; it is freed here.
                    GtkTreePath* path = gtk_tree_path_new_from_indices(int(row), -1);
                    gtk_tree_selection_select_path(selection, path);
                    gtk_tree_path_free(path);
                }
        PumpUntilIdle();
        // The rows are selected in the tree by code, so the window is told by command, and the
        // button states read next belong to the new selection.
        w->SendCommandToSelf(W::kCommandSelectionChanged);
    }
    // A real press and release in the middle of the control.
    static bool ClickMiddle(LWindow* w, int id) {
        int x, y, width, height;
        if (!w->GetControlRect(id, &x, &y, &width, &height)) return false;
        // GetControlRect answers in backing pixels while ClickAt takes points. At scale 2, a
        // control at x 200 and 100 wide is clicked at (200 + 50) / 2 = 125.
        float scale = w->GetBackingScale();
        return ClickAt(w, int((x + width / 2) / scale), int((y + height / 2) / scale), 1);
    }
    void Run(std::function<void(W*)> body) {
        // The answer is registered before the window is shown, because the call that shows it
        // returns only after the window has closed.
        AnswerModalWhenShown([body](LWindow* w) {
            auto* window = static_cast<W*>(w);
            // Waits for the six customers of SetUp to be listed. A test that adds a customer there
            // must change this number, or the wait runs to its limit.
            PumpUntil([&] { return window->GetListViewRowCount(W::kListId) == 6; }, kWaitMs);
            PumpUntilIdle();
            body(window);
        });
        ShowRefundsReturnsWindow(0, b.profile);
    }
};

TEST_F(RefundsReturns, CustomersAreSortedAndDisabledButtonsSayWhy) {
    std::vector<std::string> order;
    // Each flag starts as the opposite of what is expected, so a body that never runs fails the
    // checks.
    bool correctForOld = true, refundForPositive = true, correctForRecent = false, refundForCredit = false;
    std::string oldWarning, notOwedTip, twoRowsTip;
    int notOwedAt = 0, twoRowsAt = 0;
    bool golden = false;
    std::string p1Days;
    Run([&](W* w) {
        order = Names(w);
        for (int column : {W::kColumnOldestDue, W::kColumnInvoiceDate}) {
            char text[260];
            w->GetListViewItemText(W::kListId, w->FindListViewRow(W::kListId, W::kColumnCustomer, "P1", 0), column,
                                   text);
            p1Days += std::string(p1Days.empty() ? "" : "|") + text;
        }
        Select(w, {"N1"});
        correctForRecent = w->IsControlEnabled(W::kCorrectInvoiceId);
        refundForCredit = w->IsControlEnabled(W::kRefundCustomerId);
        // The picture is compared while N1 is still selected, since the selected row and the
        // enabled buttons are part of it.
        golden = MatchesGolden(w, Scaled("refunds_returns", w), 24, 0.01);
        Select(w, {"P1"});
        correctForOld = w->IsControlEnabled(W::kCorrectInvoiceId);
        refundForPositive = w->IsControlEnabled(W::kRefundCustomerId);
        // Set up before the click: pressing the disabled button brings up a message box, which
        // this answers.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            oldWarning = StringProperty(box, "secondary-text");
            EXPECT_TRUE(PressResponse(box, 1));
        });
        ClickMiddle(w, W::kCorrectInvoiceId);
        PumpUntil([&] { return !oldWarning.empty(); }, kWaitMs);
        ClickMiddle(w, W::kRefundCustomerId);
        // Keeps the id of the control the tip points at; 0 means no tip is showing yet.
        PumpUntil([&] { return (notOwedAt = w->GetBubbleTipControl()) != 0; }, kWaitMs);
        notOwedTip = TipText(w);

        Select(w, {"N1", "N2"});
        // The tip from the click before is hidden, so its text cannot be taken for the new one.
        w->HideToolTip();
        ClickMiddle(w, W::kRefundCustomerId);
        PumpUntil([&] { return (twoRowsAt = w->GetBubbleTipControl()) == W::kListId; }, kWaitMs);
        twoRowsTip = TipText(w);
        ClickControl(w, kCommandCancel);
    });
    // P2, with no due date, comes first; P1, due 2024-01-10, stands before P3, due 2024-02-10;
    // then come the credits, -500 twice and -900.
    EXPECT_EQ(order, (std::vector<std::string>{"P2", "P1", "P3", "N1", "N2", "N3"}));
    EXPECT_EQ(p1Days, "2024/01/10|2024/05/31") << "the days as the business prints them";
    EXPECT_FALSE(correctForOld) << "a last invoice over 365 days old is not corrected here";
    EXPECT_FALSE(refundForPositive);
    EXPECT_EQ(oldWarning, "この取引先には未払いの請求書がありません。");
    EXPECT_EQ(notOwedTip, "この取引先には未払い額がありません。請求額の変更または貸方票の発行を先に行ってください。");
    // The tip names two ways out, changing the invoice or issuing a credit note, and pointing at
    // either button is accepted.
    EXPECT_TRUE(notOwedAt == W::kCorrectInvoiceId || notOwedAt == W::kIssueCreditNoteId) << notOwedAt;
    EXPECT_TRUE(correctForRecent);
    EXPECT_TRUE(refundForCredit);
    EXPECT_EQ(twoRowsTip, "取引先を1つだけ選択してください。");
    EXPECT_EQ(twoRowsAt, int(W::kListId));
    EXPECT_TRUE(golden);
}

TEST_F(RefundsReturns, ARecordedRefundClosesTheWindow) {
    std::string amount;
    bool closed = false;
    Run([&](W* w) {
        Select(w, {"N3"});
        // Registered first, because the click on the refund button below opens the payment dialog
        // that is answered here.
        AnswerModalOver(w, [&](LWindow* dialog) {
            PumpUntilIdle();
            char text[260];
            dialog->GetControlText(LPaymentDialog::kAmountId, text);
            amount = text;
            EXPECT_TRUE(MatchesGolden(dialog, Scaled("payment_dialog_refund", dialog), 24, 0.01));
            ClickControl(dialog, kCommandOK);
        });
        ClickControl(w, W::kRefundCustomerId);
        closed = PumpUntil([&] { return w->IsDestroying(); }, kWaitMs);
    });
    EXPECT_TRUE(closed);
    char money[260];
    // The expected text comes from the business's own currency format. The balance is -900, but
    // the dialog offers the refund as a positive 900.
    b.profile.currencyFormat.FormatAmount(900, money, "", false);
    EXPECT_EQ(amount, money);
    // -900 plus the 900 paid back leaves 0.
    EXPECT_EQ(b.Get("Customers", "N3", "Balance"), "0");
}

}  // namespace
