// The payment and refund list on the document-list base: each mode lists only its own
// records with the invoices they paid, a fixed customer names the window, a choice of
// customer serves both modes, and deleting a payment makes its invoice unpaid again.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentListProbe.h"
#include "app/lists/DocumentListHooks.h"
#include "app/lists/LPaymentListWindow.h"
#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

using Probe = DocumentListProbe<LPaymentListWindow>;

// Each test gets a home and data folder of its own, and SetUp fills them through the record
// tables, so the windows read stored records just as they would for a real business. The helpers
// Table, Invoice, Payment and Paid all work on profile.dataFolder, so SelectBusiness has to run
// before any of them.
struct PaymentListWindow : testing::Test {
    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    LProfile profile;

    void SetUp() override {
        LSharedFolderPathCachedReset();
        SelectBusiness(profile, data.Path().c_str());
        Table("Misc").OpenOrCreateRecord(scratch, "Options");
        scratch.Close();
        // The hooks are shared by the whole process, so they go back to their defaults here and
        // again in TearDown; a hook set by one test would otherwise stay in force for the next.
        DocumentListHooks() = LDocumentListHooks();
        for (const char* name : {"山田商店", "Beta"}) {
            LRecord customer;
            Table("Customers").OpenOrCreateRecord(customer, name);
            customer.SetInt64("Balance", 0);
        }
        Invoice("I1", 1000);
        Invoice("I2", 500);
        // R1 covers both invoices in full: 1000 for I1 and 500 for I2 make up its 1500. R2 pays no
        // invoice, which gives the list an empty invoice cell, and F1 is the one refund.
        Payment("R1", "山田商店", 1500, false, {{"I1", 1000}, {"I2", 500}});
        Payment("R2", "Beta", 300, false, {});
        Payment("F1", "山田商店", 200, true, {});
    }
    void TearDown() override { DocumentListHooks() = LDocumentListHooks(); }
    LRecordTable Table(const char* name) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, name);
        return t;
    }
    void Invoice(const char* id, int64_t total) {
        LRecord r;
        Table("Invoices").OpenOrCreateRecord(r, id);
        r.SetString("Customer", "山田商店");
        r.SetString("Date", "2024-05-01");
        r.SetInt64("Total", total);
        r.SetInt64("AmountPaid", 0);
    }
    // Writes the payment's own fields first, then applies each pair of invoice and amount.
    // PaymentApplyToInvoice also changes the invoice, raising the AmountPaid that Invoice set to
    // 0, so the invoices must be stored before their payment.
    void Payment(const char* id, const char* customer, int64_t amount, bool refund,
                 std::vector<std::pair<const char*, int64_t>> applied) {
        LRecord r;
        Table("Payments").OpenOrCreateRecord(r, id);
        r.SetString("Customer", customer);
        r.SetString("Date", "2024-05-02");
        r.SetInt64("Amount", amount);
        r.SetBool("IsRefund", refund);
        r.SetString("InvoiceAmounts", "");
        for (auto [invoice, value] : applied) PaymentApplyToInvoice(r, invoice, value, profile, refund);
        r.Flush();
    }
    // Gives -1 both for a record that can't be opened and for one without AmountPaid, so a result
    // of 0 proves that the invoice is still there and unpaid.
    int64_t Paid(const char* invoice) {
        LRecord r;
        return Table("Invoices").OpenRecord(r, invoice) ? r.GetInt64("AmountPaid", -1) : -1;
    }
    LRecord scratch;
};

}  // namespace

TEST_F(PaymentListWindow, EachModeListsItsOwnAndTheChoiceOfCustomerServesBoth) {
    std::vector<std::string> payments, invoices, refunds;
    std::string fixedTitle;
    bool customerEnabled = true;
    {
        Probe window(profile, "", false);
        window.ready = [&](Probe* w) {
            // The sort on the number column fixes the row order, so the two columns read next can
            // be compared as R1, R2 position by position.
            w->sorter.SortByColumnAscending(1, true);
            w->FillList();
            payments = w->Column(1);
            invoices = w->Column(5);
            // The choice is made in code and then announced with the search command, which makes
            // the window act on it. It comes after the columns are read, so it can't narrow the
            // lists compared below.
            w->SelectPullDownItem(LPaymentListWindow::kSearchInput,
                                  w->FindPullDownItem(LPaymentListWindow::kSearchInput, "山田商店"));
            w->SendCommandToSelf(LPaymentListWindow::kCommandSearchChanged);
        };
        // The call is modal and returns once the window has closed, so what ready captured is
        // complete when the expectations run.
        window.CreateAndRunModal(0, "PaymentList", 120, 30, 119, 15);
    }
    {
        Probe window(profile, "", true);
        window.ready = [&](Probe* w) { refunds = w->Column(1); };
        window.CreateAndRunModal(0, "PaymentList", 120, 30, 119, 15);
    }
    {
        Probe window(profile, "山田商店", false);
        window.ready = [&](Probe* w) {
            const char* title = gtk_window_get_title(GtkWindowOf(w));
            // GTK returns null for a window without a title, and a std::string must not be built
            // from null.
            fixedTitle = title ? title : "";
            customerEnabled = w->IsControlEnabled(LPaymentListWindow::kSearchInput);
        };
        window.CreateAndRunModal(0, "PaymentList", 120, 30, 119, 15);
    }
    EXPECT_EQ(payments, (std::vector<std::string>{"R1", "R2"})) << "no refund among the payments";
    EXPECT_EQ(invoices, (std::vector<std::string>{"I1,I2", ""}));
    EXPECT_EQ(refunds, (std::vector<std::string>{"F1"})) << "the kept customer serves the refunds too";
    EXPECT_EQ(fixedTitle, "山田商店 入金");
    EXPECT_FALSE(customerEnabled);
}

TEST_F(PaymentListWindow, DeletingAPaymentTakesItsMoneyOffTheInvoices) {
    // Without this check the zeros at the end would prove nothing, since Invoice stores AmountPaid
    // as 0 before any payment is applied.
    ASSERT_EQ(Paid("I1"), 1000);
    std::vector<std::string> messages;
    Probe window(profile, "", false);
    window.ready = [&](Probe* w) {
        w->SelectRows({"R1"});
        // The answer is registered before the command that raises the box, so it is already
        // waiting when the box appears.
        AnswerWhenShown(UnansweredMessageBox, [&](GtkWindow* box) {
            messages.push_back(StringProperty(box, "secondary-text"));
            AnswerBox(box, 1);
        });
        w->SendCommandToSelf(LPaymentListWindow::kCommandDelete);
        // The list starts with R1 and R2, so one remaining row means the deletion has reached the
        // list.
        PumpUntil([&] { return w->GetListViewRowCount(w->List()) == 1; }, kUserWaitMs);
    };
    window.CreateAndRunModal(0, "PaymentList", 120, 30, 119, 15);
    EXPECT_EQ(messages, (std::vector<std::string>{"選択した入金を取り消し削除します。よろしいですか？ "}));
    EXPECT_EQ(Paid("I1"), 0);
    EXPECT_EQ(Paid("I2"), 0);
}
