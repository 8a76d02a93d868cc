// The apply-credit-note dialog on real widgets: the proposed spread, the refused
// entries, the OK rule, the balance after applying, a pair taken back with 0, the note
// found for an invoice, and the hand-over to a stand-in Corbelle.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "EditorTestSupport.h"
#include "app/editors/LApplyCreditNoteDialog.h"
#include "app/records/CustomerBalance.h"
#include "app/records/LRunProgram.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "support/SourceDir.h"

using namespace editortest;
using namespace windowtest;

namespace {

// Customer 山田商店 with invoices 1 (6,000, the older) and 2 (7,000) and a recorded note
// CN1 of 10,000: the balances as recording leaves them.
void Fixture(Business& b) {
    // A Japanese business prints its days year first.
    b.Put("Misc", "Options", "PrintedDateOrder", "2");
    // The balance already has the note taken off: 6,000 + 7,000 - 10,000 = 3,000.
    b.Put("Customers", "山田商店", "Balance", "3000");
    const char* invoices[][3] = {{"1", "6000", "2026-11-01"}, {"2", "7000", "2026-11-15"}};
    for (auto& inv : invoices) {
        b.Put("Invoices", inv[0], "Customer", "山田商店");
        b.Put("Invoices", inv[0], "Total", inv[1]);
        b.Put("Invoices", inv[0], "AmountPaid", "0");
        b.Put("Invoices", inv[0], "Date", inv[2]);
        // With these terms the due date is the invoice date itself, which the first test reads
        // back from column 2.
        b.Put("Invoices", inv[0], "PaymentTerms", "1");
    }
    b.Put("CreditNotes", "CN1", "Customer", "山田商店");
    b.Put("CreditNotes", "CN1", "Total", "10000");
    b.Put("CreditNotes", "CN1", "Date", "2026-12-01");
    b.Put("CreditNotes", "CN1", "IsDraft", "0");
    b.Put("CreditNotes", "CN1", "InvoiceAmounts", "");
}

// -1 stands for an invoice the dialog doesn't list, which keeps it apart from a listed one with 0
// allocated.
int64_t Allocated(LApplyCreditNoteDialog* d, const char* invoice) {
    for (LAllocationNode* node : d->allocations.nodes)
        if (std::string(node->invoiceId) == invoice) return node->allocated;
    return -1;
}

int RowOf(LApplyCreditNoteDialog* d, const char* invoice) {
    return d->FindListViewRow(kApplyInvoiceListId, 0, invoice, 0);
}

std::string Text(LWindow* w, int id) {
    char text[260];
    w->GetControlText(id, text);
    return text;
}

// The dialog blocks until it is closed, so the body is armed first and runs while the dialog is
// up. The body has to close it: each one below ends with a click on OK or Cancel.
bool RunDialog(Business& b, const char* note, const char* invoice, std::function<void(LApplyCreditNoteDialog*)> body) {
    AnswerModalWhenShown([body](LWindow* window) { body(static_cast<LApplyCreditNoteDialog*>(window)); });
    return ShowAssignCreditNoteDialog(0, b.profile, note, invoice);
}

}  // namespace

TEST(ApplyCreditNote, TheCreditIsSpreadAndWrittenWithoutMovingTheBalance) {
    Business b(0);
    Fixture(b);
    // The older invoice is filled first: 6,000 of the 10,000 goes to invoice 1 and the remaining
    // 4,000 to invoice 2, which could take 7,000.
    bool ok = RunDialog(b, "CN1", "", [&](LApplyCreditNoteDialog* d) {
        EXPECT_EQ(Allocated(d, "1"), 6000);
        EXPECT_EQ(Allocated(d, "2"), 4000);
        EXPECT_EQ(Text(d, kApplyRemainingId), "¥0");
        EXPECT_EQ(Text(d, kApplyCustomerId), "山田商店");
        char day[260], due[260];
        d->GetListViewItemText(kApplyInvoiceListId, RowOf(d, "2"), 1, day);
        d->GetListViewItemText(kApplyInvoiceListId, RowOf(d, "2"), 2, due);
        EXPECT_STREQ(day, "2026/11/15");
        EXPECT_STREQ(due, "2026/11/15");
        // A fixed date keeps the picture the same whatever day the test runs, and the pump lets
        // the window redraw before it is compared.
        d->SetDateTime(kApplyDateId, LocalSeconds(2026, 12, 1, 12));
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(d, Scaled("ApplyCreditNote", d), 40, 0.02));
        ClickControl(d, kCommandOK);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(b.Get("Invoices", "1", "AmountPaid"), "6000");
    EXPECT_EQ(b.Get("Invoices", "2", "AmountPaid"), "4000");
    EXPECT_EQ(b.Get("CreditNotes", "CN1", "InvoiceNumbers"), "1,2");
    EXPECT_EQ(b.Get("Customers", "山田商店", "Balance"), "3000");
    // The balance is also worked out anew from the records, so a stored 3,000 that no longer
    // agrees with them fails here.
    LRecordTable customers;
    customers.OpenFolder(b.profile.dataFolder, "Customers");
    LRecord customer;
    ASSERT_TRUE(customers.OpenRecord(customer, "山田商店"));
    EXPECT_EQ(customer.GetInt64("Balance", 0),
              customer.GetInt64("OpeningBalance", 0) + CustomerComputeBalance(b.profile, customer, true));

    // Opened again: 0 for invoice 2 takes that pair back.
    b.Put("CreditNotes", "CN1", "Total", "12000");
    // Of the new 12,000, 10,000 is already applied. Invoice 1 is paid in full, so the 2,000 left
    // is proposed for invoice 2, on top of its 4,000 and within its 7,000.
    RunDialog(b, "CN1", "", [&](LApplyCreditNoteDialog* d) {
        EXPECT_EQ(Allocated(d, "2"), 6000) << "4,000 before and the 2,000 left";
        EXPECT_TRUE(d->EditAllocation(RowOf(d, "2"), "0"));
        ClickControl(d, kCommandOK);
    });
    EXPECT_EQ(b.Get("CreditNotes", "CN1", "InvoiceNumbers"), "1");
    EXPECT_EQ(b.Get("Invoices", "2", "AmountPaid"), "0");
}

TEST(ApplyCreditNote, RefusedEntriesKeepTheAllocation) {
    Business b(0);
    Fixture(b);
    // Invoice 3 is paid in full, 500 of 500. The last case needs its row, so the show-paid box is
    // ticked before the row is looked up.
    b.Put("Invoices", "3", "Customer", "山田商店");
    b.Put("Invoices", "3", "Total", "500");
    b.Put("Invoices", "3", "AmountPaid", "500");
    b.Put("Invoices", "3", "Date", "2026-12-01");
    // The cases run with 5,000 on invoice 1 and 0 on invoice 2. 6,001 is one yen over invoice 1's
    // total. 7,000 is exactly invoice 2's total, so that rule lets it pass, but it is more than
    // the 5,000 there is to give out.
    struct Case {
        const char* invoice;
        const char* typed;
        const char* message;
    } const cases[] = {
        {"1", "-5", "マイナスの金額での入金処理はできません。"},
        {"1", "6001", "請求金額より大きい金額で入金処理を行うことはできません。"},
        {"2", "7000", "実勢の入金額より大きい金額で入金処理を行うことはできません。"},
        {"3", "100", "入金済みの請求書に入金処理を行うことはできません。"},
    };
    RunDialog(b, "CN1", "", [&](LApplyCreditNoteDialog* d) {
        d->SetControlText(kApplyAmountId, "5000");
        d->SetCheck(kApplyShowPaidId, 1);
        d->LimitAndShow();
        EXPECT_EQ(Allocated(d, "1"), 5000);
        EXPECT_EQ(Allocated(d, "2"), 0);
        for (const Case& c : cases) {
            std::string shown;
            // Armed before the entry is made, because EditAllocation does not return until its
            // message box is answered.
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                shown = StringProperty(box, "secondary-text");
                ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1));
            });
            ASSERT_GE(RowOf(d, c.invoice), 0) << c.invoice;
            EXPECT_FALSE(d->EditAllocation(RowOf(d, c.invoice), c.typed));
            EXPECT_EQ(shown, c.message);
            EXPECT_EQ(Allocated(d, "1"), 5000) << c.message;
        }
        // The typed amount covers the whole open balance, so all of it must go out.
        d->SetControlText(kApplyAmountId, "13000");
        d->LimitAndShow();
        // 13,000 is the open 6,000 + 7,000; invoice 3, being paid, adds nothing to it.
        EXPECT_FALSE(d->OnOK());
        EXPECT_EQ(d->GetBubbleTipControl(), kApplyInvoiceListId);
        ClickControl(d, kCommandCancel);
    });
    EXPECT_EQ(b.Get("Invoices", "1", "AmountPaid"), "0");
}

TEST(ApplyCreditNote, OpenedForAnInvoiceItFindsTheCustomersNote) {
    Business b(0);
    Fixture(b);
    // Another customer's note, there to be passed over although its id sorts before CN1.
    b.Put("CreditNotes", "CN0", "Customer", "別の取引先");
    b.Put("CreditNotes", "CN0", "Total", "300");
    RunDialog(b, "", "2", [&](LApplyCreditNoteDialog* d) {
        // The note's id may not be filled in yet when the body starts, so the test pumps until it
        // is.
        ASSERT_TRUE(PumpUntil([&] { return d->creditNoteId[0] != 0; }, kUserWaitMs));
        EXPECT_STREQ(d->creditNoteId, "CN1");
        // The invoice the dialog was opened for takes its full 7,000, and the 3,000 left of the
        // note is not spread to the older invoice 1.
        EXPECT_EQ(Allocated(d, "2"), 7000);
        EXPECT_EQ(Allocated(d, "1"), 0);
        ClickControl(d, kCommandCancel);
    });
}

TEST(ApplyCreditNote, CorbelleGetsTheTransactionFile) {
    Business b(0);
    Fixture(b);
    testsupport::TempDir fake;
    std::string log = fake.Path() + "/args.txt";
    // Static, so that the lookup lambda below can reach it without a capture; the path itself is
    // set afresh on the next line.
    static std::string program;
    program = fake.Path() + "/Corbelle";
    {
        // The block closes both streams before the program is started: the copy has to be flushed,
        // and a file still open for writing can be refused when it is run.
        std::ifstream source(testsupport::SourceDir() + "/tests/fakes/Corbelle");
        std::ofstream copy(program);
        copy << source.rdbuf();
    }
    chmod(program.c_str(), 0755);
    setenv("FAKE_CORBELLE_LOG", log.c_str(), 1);
    RunProgramSetLookup(
        [](char* out, const char* name, void*) {
            if (std::string(name) != "Corbelle") return false;
            snprintf(out, 260, "%s", program.c_str());
            return true;
        },
        nullptr);
    LSettingsSetString(kSettingsCurrentUser, "Corbelle", "UpdateAccounts", "1");
    RunDialog(b, "CN1", "", [&](LApplyCreditNoteDialog* d) {
        EXPECT_TRUE(d->IsControlEnabled(kApplyCorbelleId));
        EXPECT_TRUE(d->GetCheck(kApplyCorbelleId));
        ClickControl(d, kCommandOK);
    });
    bool arrived = PumpUntil([&] { return access(log.c_str(), F_OK) == 0; }, 20000);
    // Undone before the ASSERT, which leaves the test at once: a failure there would otherwise
    // pass the lookup and the variable on to later tests.
    RunProgramSetLookup(nullptr, nullptr);
    unsetenv("FAKE_CORBELLE_LOG");
    ASSERT_TRUE(arrived);
    std::ifstream in(log);
    std::string first, second, path, extra;
    std::getline(in, first);
    std::getline(in, second);
    std::getline(in, path);
    EXPECT_FALSE(std::getline(in, extra)) << "three arguments";
    EXPECT_EQ(first, "--deleteimportfile");
    EXPECT_EQ(second, "--importtransaction");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    unlink(path.c_str());
    EXPECT_EQ(b.Get("Invoices", "1", "AmountPaid"), "6000");
}
