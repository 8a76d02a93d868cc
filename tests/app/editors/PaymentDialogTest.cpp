// "入金" and "返金" on real windows over a business whose customer A has invoices of
// 1,000, 2,000 (500 paid) and 3,000: the spread and the surplus, preset invoices, shares
// typed into the list, the checks of OK, the first-use question, the refund limit, an
// edited payment changed by someone else meanwhile, the credit notes after a refund,
// the hand-over to a stand-in Corbelle and the receipt printed to the tests' own cupsd.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/editors/LPaymentDialog.h"
#include "app/output/DocumentOutput.h"
#include "app/records/CustomerBalance.h"
#include "app/records/LRunProgram.h"
#include "app/records/PaymentRecording.h"
#include "app/records/RecordChanged.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "fakes/CupsTestServer.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "support/SourceDir.h"
#include "support/window/UserInputLists.h"
#include "tests/app/editors/EditorTestSupport.h"

using namespace windowtest;
using namespace editortest;
using D = LPaymentDialog;

namespace {

// Upper limit for the PumpUntil calls below. Each of them ends as soon as its condition holds, so
// a passing test does not spend this time.
constexpr int kWaitMs = 30000;

// GoogleTest builds a new fixture for each test, so every test starts from its own business. After
// SetUp customer A owes 1,000 + 2,000 + 3,000 - 500 = 5,500 and B owes nothing; the balances
// expected below all start from these figures.
struct PaymentDialog : testing::Test {
    Business b{0};
    // The clock hook is a static of the dialog and outlives the fixture, so it is cleared for
    // whatever test runs next.
    void TearDown() override { D::now = nullptr; }
    void SetUp() override {
        // Noon on a fixed day keeps the dates in the dialog, and the picture compared with the
        // golden image, the same on every run.
        D::now = [] { return time_t(LocalSeconds(2024, 4, 1, 12)); };
        // With "1" here the first OK opens a question over the dialog, which would hold up every
        // test that does not answer it. The test of that question sets the value back to "1".
        b.Put("Misc", "Payment", "FirstTimeUse", "0");
        // A Japanese business prints its days year first.
        b.Put("Misc", "Options", "PrintedDateOrder", "2");
        b.Put("Customers", "A", "Active", "1");
        b.Put("Customers", "B", "Active", "1");
        Invoice("I1", "A", 1000, "2024-01-10");
        Invoice("I2", "A", 2000, "2024-02-10");
        Invoice("I3", "A", 3000, "2024-03-10");
        // Leaves 1,500 open on I2, so the tests can tell an invoice's open balance from its total.
        Pay("A", 500, "I2", 500);
    }
    // Writes the invoice's fields directly and then raises the customer's balance by the same
    // total. The balance is a stored figure of its own, so without the last call the invoices and
    // the balance would disagree.
    void Invoice(const char* id, const char* customer, int64_t total, const char* date) {
        b.Put("Invoices", id, "Customer", customer);
        b.Put("Invoices", id, "Date", date);
        b.Put("Invoices", id, "Total", std::to_string(total).c_str());
        CustomerAddToBalanceById(b.profile, customer, total);
    }
    // Records a payment without opening the dialog and returns the id it was stored under. An
    // empty invoice with a share of 0 gives a payment that pays no invoice: Pay("B", 700, "", 0)
    // leaves B with a balance of -700, a credit.
    std::string Pay(const char* customer, int64_t amount, const char* invoice, int64_t share, bool refund = false) {
        PaymentEntry entry;
        snprintf(entry.customer, sizeof entry.customer, "%s", customer);
        entry.amount = amount;
        snprintf(entry.date, sizeof entry.date, "2024-04-01");
        LAllocationPairs shares;
        AllocationPairsAppend(shares, invoice, share);
        // Empty on the way in, which asks for a new payment; PaymentRecordEntry writes the new id
        // into this buffer. The request holds plain pointers to it and to the shares, so both must
        // outlive the call.
        char id[260] = "";
        PaymentRecordRequest request;
        request.paymentId = id;
        request.refund = refund;
        request.shares = &shares;
        EXPECT_EQ(LPaymentRecordResult::kStored, PaymentRecordEntry(b.profile, entry, request));
        return id;
    }
    // Formats with the business's own currency format, so the expected texts follow its symbol and
    // separators instead of repeating them in each test.
    std::string Money(int64_t amount) {
        char text[260];
        b.profile.currencyFormat.FormatAmount(amount, text, "", false);
        return text;
    }
    static std::string Cell(LWindow* w, int row, int column) {
        char text[260];
        w->GetListViewItemText(D::kInvoiceListId, row, column, text);
        return text;
    }
    // Column `column` of every row, in list order.
    static std::vector<std::string> Column(LWindow* w, int column) {
        std::vector<std::string> out;
        for (int row = 0; row < w->GetListViewRowCount(D::kInvoiceListId); row++) out.push_back(Cell(w, row, column));
        return out;
    }
    static std::string Rest(LWindow* w) {
        char text[260];
        w->GetLabelText(D::kRestId, text);
        return text;
    }
    // The amount typed over in its field, the field left with Tab.
    static void SetAmount(LWindow* w, const char* text) {
        // A failed ASSERT leaves this helper but not the test that called it; the test then
        // carries on with the old amount and fails again further down.
        ASSERT_TRUE(PressControl(w, D::kAmountId));
        GtkWindow* window = GtkWindowOf(w);
        // Selecting everything first makes the typed text replace the old amount instead of being
        // inserted into it.
        SendKeyTo(window, GDK_KEY_a, GDK_CONTROL_MASK);
        ASSERT_TRUE(TypeText(window, text));
        // Leaving the field is what makes the dialog take the amount over; the tests read the
        // share column straight after this.
        SendKeyTo(window, GDK_KEY_Tab);
    }
    // The share cell's editor opened as a click on the edit icon does, the text typed
    // and the edit ended.
    static void TypeShare(LWindow* w, int row, const char* text) {
        // The caller must pass a payment dialog, as the cast is unchecked and ShowShareEditor
        // belongs to that class.
        auto* d = static_cast<D*>(w);
        // The row is selected and the events are handled before the editor opens, so that a late
        // selection change cannot close it again.
        w->GetListView(D::kInvoiceListId)->SelectOnlyRow(row, true);
        PumpUntilIdle();
        d->ShowShareEditor(row);
        PumpUntilIdle();
        // The list is a Cocoa-style scroll view around a GTK tree; keys and cell editors belong to
        // the tree, so the helper goes down to that widget.
        auto* scroll = static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(ContentViewOf(w), D::kInvoiceListId));
        GtkTreeView* tree = LCocoaOutlineGtkView::FromView(scroll->DocumentView())->TreeView();
        GtkWidget* entry = nullptr;
        // While a cell is edited, its entry is a child of the tree view. The header buttons are
        // internal children, which gtk_container_foreach skips, so the entry stays null when no
        // editor is open and the check below reports it.
        gtk_container_foreach(
            GTK_CONTAINER(tree), [](GtkWidget* child, gpointer data) { *static_cast<GtkWidget**>(data) = child; },
            &entry);
        ASSERT_TRUE(entry && GTK_IS_ENTRY(entry)) << "the share cell opened no editor";
        GtkWindow* window = GtkWindowOf(w);
        SendKeyTo(window, GDK_KEY_a, GDK_CONTROL_MASK);
        ASSERT_TRUE(TypeText(window, text));
        SendKeyTo(window, GDK_KEY_Return);
    }
    // Opens the dialog and runs `body` on it once it is up. The answer has to be armed first
    // because ShowPaymentDialog does not return until the dialog closes; for the same reason
    // `body` must end by closing it. The result is true after a recorded payment and false after
    // Cancel. `id` goes both ways: empty for a new payment, an existing id to open that one, and
    // afterwards the id of what was recorded.
    bool Run(char* id, const char* customer, const char* invoices, bool refund, std::function<void(D*)> body) {
        AnswerModalWhenShown([body](LWindow* w) {
            PumpUntilIdle();
            body(static_cast<D*>(w));
        });
        return ShowPaymentDialog(0, b.profile, id, customer, invoices, refund);
    }
};

// The open balances are 1,000, 1,500 and 3,000, together 5,500. An amount of 10,000 fills all
// three and leaves 4,500 over, which shows up both as the rest in the dialog and as A's balance of
// -4,500 afterwards.
TEST_F(PaymentDialog, AnAmountFillsTheOpenInvoicesInOrderAndTheSurplusStaysOnThePayment) {
    char id[260] = "";
    std::vector<std::string> invoices, days, shares;
    std::string rest, empty;
    ASSERT_TRUE(Run(id, "A", "", false, [&](D* d) {
        invoices = Column(d, 1);
        days = Column(d, 2);
        SetAmount(d, "10000");
        shares = Column(d, 6);
        rest = Rest(d);
        // Compared after the amount is entered, so the picture covers the filled shares and the
        // rest as well.
        EXPECT_TRUE(MatchesGolden(d, Scaled("payment_dialog", d), 24, 0.01));
        ClickControl(d, kCommandOK);
    }));
    EXPECT_EQ(invoices, (std::vector<std::string>{"I1", "I2", "I3"}));
    EXPECT_EQ(days, (std::vector<std::string>{"2024/01/10", "2024/02/10", "2024/03/10"}));
    EXPECT_EQ(shares, (std::vector<std::string>{Money(1000), Money(1500), Money(3000)}));
    EXPECT_EQ(rest, Money(4500));
    EXPECT_EQ(b.Get("Payments", id, "Amount"), "10000") << "the record keeps the whole amount";
    EXPECT_EQ(b.Get("Payments", id, "InvoiceNumber"), "I1,I2,I3");
    // The 500 paid in SetUp plus the 1,500 of this payment.
    EXPECT_EQ(b.Get("Invoices", "I2", "AmountPaid"), "2000");
    EXPECT_EQ(b.Get("Customers", "A", "Balance"), "-4500");

    // No customer, no invoices: 0 and an empty list.
    char none[260] = "";
    std::string amount;
    // Starts at a count no list can have, so 0 proves that the dialog was really read.
    int rows = -1;
    EXPECT_FALSE(Run(none, "", "", false, [&](D* d) {
        char text[260];
        d->GetControlText(D::kAmountId, text);
        amount = text;
        rows = d->GetListViewRowCount(D::kInvoiceListId);
        empty = Rest(d);
        ClickControl(d, kCommandCancel);
    }));
    EXPECT_EQ(amount, Money(0));
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(empty, "");
}

// The shares in steps: preset, I3 has 3,000 and I2 has 1,500. Lowering the amount to 2,000 takes
// away 2,500, all of it from I3, which keeps 500. Typing 1,000 on I1 then needs room within the
// same 2,000: I3 loses its 500 and I2 drops from 1,500 to 1,000.
TEST_F(PaymentDialog, PresetInvoicesSetTheAmountAndTypedSharesMoveToTheFront) {
    char id[260] = "";
    std::string amount, negativeText;
    std::vector<std::string> cut, typed;
    ASSERT_TRUE(Run(id, "A", "I3,I2", false, [&](D* d) {
        char text[260];
        d->GetControlText(D::kAmountId, text);
        amount = text;
        // Lowered, the amount is cut from the end of the view order: I2 set last goes first.
        SetAmount(d, "2000");
        cut = Column(d, 6);
        // A typed share on I1 moves it to the front; the others make room.
        TypeShare(d, 0, "1000");
        typed = Column(d, 6);
        // Armed before the share is typed, since the box may open while the keys are still being
        // handled.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            // A GTK message box splits its message between two properties; both are kept, so the
            // check does not depend on which one holds the sentence.
            negativeText = StringProperty(box, "secondary-text") + "|" + StringProperty(box, "text");
            EXPECT_TRUE(PressResponse(box, 1));
        });
        TypeShare(d, 1, "-1");
        // OK must not be clicked before the box has been seen and answered.
        PumpUntil([&] { return !negativeText.empty(); }, kWaitMs);
        ClickControl(d, kCommandOK);
    }));
    EXPECT_EQ(amount, Money(4500)) << "the open balances of I3 (3,000) and I2 (1,500)";
    // Rows stay in allocation order: I1, I2, I3.
    EXPECT_EQ(cut, (std::vector<std::string>{"", Money(1500), Money(500)}));
    EXPECT_EQ(typed, (std::vector<std::string>{Money(1000), Money(1000), ""}));
    EXPECT_NE(negativeText.find("マイナスの金額での入金処理はできません。"), std::string::npos) << negativeText;
    // I2 is still paid, so the refused -1 on its row did not remove it from the payment.
    EXPECT_EQ(b.Get("Payments", id, "InvoiceNumber"), "I1,I2");
    // An invoice left without a share is not written at all: the field stays empty instead of
    // becoming "0".
    EXPECT_EQ(b.Get("Invoices", "I3", "AmountPaid"), "");
}

// The dialog offers B's balance, -700, as the amount. The first OK brings the question and then
// the tip about the amount; the second brings the tip alone. Both leave the dialog open, and
// Cancel ends it with nothing recorded.
TEST_F(PaymentDialog, OkRefusesANegativeAmountAndAsksTheRecordOptionOnce) {
    b.Put("Misc", "Payment", "FirstTimeUse", "1");
    Pay("B", 700, "", 0);  // B owes nothing and paid 700: a credit
    char id[260] = "";
    std::string amount, tip, caption;
    int asked = 0;
    bool stayed = false;
    EXPECT_FALSE(Run(id, "B", "", false, [&](D* d) {
        char text[260];
        d->GetControlText(D::kAmountId, text);
        amount = text;
        // Stays armed for a choice window over this dialog; the counter shows whether the second
        // OK brought another.
        AnswerModalOver(d, [&](LWindow* choice) {
            asked++;
            EXPECT_TRUE(PressControl(choice, LChoiceDialog::kFirstAnswerId));
        });
        ClickControl(d, kCommandOK);
        PumpUntil([&] { return d->IsBubbleTipShown(); }, kWaitMs);
        tip = TipText(d);
        stayed = d->IsVisible();
        ClickControl(d, kCommandOK);
        PumpUntil([&] { return d->IsBubbleTipShown(); }, kWaitMs);
        d->GetButtonText(kCommandOK, text);
        caption = text;
        ClickControl(d, kCommandCancel);
    }));
    EXPECT_EQ(amount, Money(-700));
    EXPECT_EQ(tip, "正数を入力してください。");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(asked, 1) << "the record option is asked only on the first OK";
    EXPECT_EQ(caption, "記録のみ");
    // Cleared although the dialog was cancelled, so the answer is stored when it is given and not
    // along with a payment.
    EXPECT_EQ(b.Get("Misc", "Payment", "FirstTimeUse"), "0");
}

// B's balance of -500 is offered as a positive 500. A refund of 600 is refused and leaves the
// dialog open for another try; 500, exactly the credit, is accepted and brings the balance to 0.
TEST_F(PaymentDialog, ARefundAboveTheCreditNamesTheLimit) {
    Pay("B", 500, "", 0);  // B: balance -500
    char id[260] = "";
    std::string amount, tip;
    ASSERT_TRUE(Run(id, "B", "", true, [&](D* d) {
        char text[260];
        d->GetControlText(D::kAmountId, text);
        amount = text;
        SetAmount(d, "600");
        ClickControl(d, kCommandOK);
        PumpUntil([&] { return d->IsBubbleTipShown(); }, kWaitMs);
        tip = TipText(d);
        SetAmount(d, "500");
        ClickControl(d, kCommandOK);
    }));
    EXPECT_EQ(amount, Money(500));
    EXPECT_EQ(tip, "返金額をオリジナルの請求額（" + Money(500) + "）より低い額で入力してください。");
    EXPECT_EQ(b.Get("Payments", id, "IsRefund"), "1");
    EXPECT_EQ(b.Get("Customers", "B", "Balance"), "0");
}

// The same stored payment is opened twice. With `refund` true it serves as the source of a new
// record; with `refund` false it is edited in place, and OK then depends on the record still being
// as it was when the dialog opened.
TEST_F(PaymentDialog, APaymentOpenedAsARefundWritesANewRefundAndAChangedOneIsNotOverwritten) {
    std::string payment = Pay("A", 1000, "I1", 1000);
    char id[260];
    snprintf(id, sizeof id, "%s", payment.c_str());
    std::vector<std::string> offered;
    // The customer is left empty here because the payment being opened already names it.
    ASSERT_TRUE(Run(id, "", "", true, [&](D* d) {
        offered = Column(d, 1);
        SetAmount(d, "400");
        ClickControl(d, kCommandOK);
    }));
    // The buffer came in with the payment's id and now holds that of the new refund.
    EXPECT_NE(payment, id);
    EXPECT_EQ(offered, (std::vector<std::string>{"I1"})) << "only the invoices the payment paid";
    EXPECT_EQ(b.Get("Payments", payment.c_str(), "Amount"), "1000") << "the payment stays as it was";
    EXPECT_EQ(b.Get("Payments", id, "Amount"), "400");
    EXPECT_EQ(b.Get("Invoices", "I1", "AmountRefunded"), "400");

    // Someone else changes the payment while it is open here: OK stores nothing.
    snprintf(id, sizeof id, "%s", payment.c_str());
    std::string message;
    EXPECT_FALSE(Run(id, "", "", false, [&](D* d) {
        // Written behind the open dialog, in a field this test does not touch there. The change
        // alone must stop OK, even though it does not clash with the edited amount.
        b.Put("Payments", payment.c_str(), "PayRefNumber", "elsewhere");
        SetAmount(d, "900");
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            message = StringProperty(box, "secondary-text") + StringProperty(box, "text");
            EXPECT_TRUE(PressResponse(box, 1));
        });
        ClickControl(d, kCommandOK);
        // Cancel has to wait for the message to be answered; the dialog is still open after the
        // refused OK.
        PumpUntil([&] { return !message.empty(); }, kWaitMs);
        ClickControl(d, kCommandCancel);
    }));
    EXPECT_NE(message.find(kRecordChangedMessage), std::string::npos) << message;
    // Neither the 900 typed here nor a new share reached the records, so the refusal comes before
    // anything is written.
    EXPECT_EQ(b.Get("Payments", payment.c_str(), "Amount"), "1000");
    EXPECT_EQ(b.Get("Invoices", "I1", "AmountPaid"), "1000");
}

// Both customers get a refund of 100 and own one open credit note. A confirms the question and B
// is not asked, yet both notes end up applied. The two cases share one business but touch
// different customers, so neither changes the figures of the other.
TEST_F(PaymentDialog, ARefundAppliesOpenCreditNotesAskingOnlyWhenPaymentsApplySomething) {
    // A's payment applies 500 to I2: the question comes. B has paid nothing: no question.
    Invoice("I4", "B", 1000, "2024-03-20");
    b.Put("CreditNotes", "CN1", "Customer", "A");
    b.Put("CreditNotes", "CN1", "Total", "300");
    b.Put("CreditNotes", "CN2", "Customer", "B");
    b.Put("CreditNotes", "CN2", "Total", "200");
    struct Case {
        const char* customer;
        const char* note;
        bool asked;
    } cases[] = {{"A", "CN1", true}, {"B", "CN2", false}};
    for (const Case& c : cases) {
        char id[260] = "";
        // Declared inside the loop so that A's text cannot carry over: for B an empty string means
        // that no box was seen.
        std::string question;
        ASSERT_TRUE(Run(id, c.customer, "", true, [&](D* d) {
            SetAmount(d, "100");
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                question = StringProperty(box, "secondary-text") + "|" + StringProperty(box, "text");
                EXPECT_TRUE(PressResponse(box, 1));  // クレジットを適用する
            });
            ClickControl(d, kCommandOK);
        })) << c.customer;
        if (c.asked)
            EXPECT_NE(question.find("取引先宛に他の貸方票があります（合計：" + Money(300) + "）"), std::string::npos)
                << question;
        else
            EXPECT_EQ(question, "") << c.customer;
        EXPECT_FALSE(b.Get("CreditNotes", c.note, "InvoiceNumbers").empty()) << c.note << " is applied";
        // A refund only takes back what was paid: A's lands on I2, never on the unpaid I1.
        EXPECT_EQ(b.Get("Payments", id, "InvoiceNumber"), c.asked ? "I2" : "") << c.customer;
    }
    // B's refund took nothing back from I4 (nothing was paid on it): the credit pays it.
    EXPECT_EQ(b.Get("Invoices", "I4", "AmountPaid"), "200");
    EXPECT_EQ(b.Get("Invoices", "I4", "AmountRefunded"), "");
    // A's refund took 100 back from I2; A's credit pays its first open invoice.
    EXPECT_EQ(b.Get("Invoices", "I2", "AmountRefunded"), "100");
    // All 300 of CN1 goes to I1, the earliest of A's open invoices, which has room for 1,000.
    EXPECT_EQ(b.Get("Invoices", "I1", "AmountPaid"), "300");
}

// Three dialogs in a row: the fake program is found and started, then it is found but its file
// cannot be written, then it is not found at all. The second relies on the check box setting that
// the first one leaves behind.
TEST_F(PaymentDialog, CorbelleTakesThePaymentAndNothingStartsWithoutItsFile) {
    testsupport::TempDir fake;
    std::string log = fake.Path() + "/args.txt";
    // Static because the lookup below is a lambda without captures and can reach no ordinary
    // local. It is assigned on a line of its own so that a repeated run takes the path of the new
    // temporary folder.
    static std::string program;
    program = fake.Path() + "/Corbelle";
    {
        // The inner block closes both streams before the program is run: the copy must be written
        // out in full, and Linux refuses to execute a file that is still open for writing.
        std::ifstream source(testsupport::SourceDir() + "/tests/fakes/Corbelle");
        std::ofstream copy(program);
        copy << source.rdbuf();
    }
    // A file made by ofstream has no execute permission.
    chmod(program.c_str(), 0755);
    // Set in the test's own environment, which the started program inherits; this is how it learns
    // where to write its arguments.
    setenv("FAKE_CORBELLE_LOG", log.c_str(), 1);
    RunProgramSetLookup(
        [](char* out, const char* name, void*) {
            // Any other program name is reported as not found.
            if (std::string(name) != "Corbelle") return false;
            snprintf(out, 260, "%s", program.c_str());
            return true;
        },
        nullptr);
    char id[260] = "";
    bool enabled = false;
    ASSERT_TRUE(Run(id, "A", "", false, [&](D* d) {
        enabled = d->IsControlEnabled(D::kUpdateAccountsId);
        d->SetCheck(D::kUpdateAccountsId, 1);
        SetAmount(d, "1000");
        ClickControl(d, kCommandOK);
    }));
    EXPECT_TRUE(enabled);
    // The program runs as a process of its own and may still be starting when the dialog has
    // closed, so the test waits for its log.
    ASSERT_TRUE(PumpUntil([&] { return access(log.c_str(), F_OK) == 0; }, kWaitMs));
    std::ifstream in(log);
    std::string first, second, path, extra;
    std::getline(in, first);
    std::getline(in, second);
    std::getline(in, path);
    EXPECT_FALSE(std::getline(in, extra)) << "exactly three arguments";
    EXPECT_EQ(first, "--deleteimportfile");
    EXPECT_EQ(second, "--importtransaction");
    // The third argument is the path of the handed-over file. It must be readable and writable by
    // its owner alone, as it holds payment data.
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The fake leaves the file in place in spite of --deleteimportfile, so the test removes it.
    unlink(path.c_str());
    // The fake's own copy of what it was handed, kept next to its log.
    std::ifstream handed(log + ".file");
    std::stringstream xml;
    xml << handed.rdbuf();
    EXPECT_NE(xml.str().find("1000.00"), std::string::npos) << xml.str();
    // The tick is remembered for the user, which is why the next dialog does not set it again.
    EXPECT_EQ(UserSetting("Corbelle", "UpdateAccounts"), "1");

    // The caches folder cannot take the file (a plain file stands where its parent
    // would be, so it cannot even be made anew): the message shows, Corbelle is not
    // started, the payment is recorded all the same.
    unlink(log.c_str());
    LStringShortTemplate<char> caches;
    ASSERT_TRUE(LStandardFolderPath(LStandardFolder::Caches, caches));
    // Removes the whole folder above the caches folder, so the tests must run with a caches path
    // of their own. With a plain file in its place, creating any folder below it fails.
    const std::string cacheHome = std::filesystem::path(caches.GetText()).parent_path().string();
    std::filesystem::remove_all(cacheHome);
    std::ofstream(cacheHome) << "not a folder";
    char second_id[260] = "";
    std::string message;
    ASSERT_TRUE(Run(second_id, "A", "", false, [&](D* d) {
        SetAmount(d, "500");
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            message = StringProperty(box, "secondary-text") + StringProperty(box, "text");
            EXPECT_TRUE(PressResponse(box, 1));
        });
        ClickControl(d, kCommandOK);
    }));
    // The plain file must go, or later code could not make its caches folder.
    std::filesystem::remove(cacheHome);
    EXPECT_NE(message.find("書き込み用のxmlファイルを開くことができません。"), std::string::npos) << message;
    // An absence can't be waited for: this gives a wrongly started program time to write its log
    // before the check.
    PumpFor(200);
    EXPECT_NE(access(log.c_str(), F_OK), 0) << "Corbelle was not started";
    EXPECT_EQ(b.Get("Payments", second_id, "Amount"), "500");

    // Without Corbelle the box is off and disabled.
    RunProgramSetLookup([](char*, const char*, void*) { return false; }, nullptr);
    char third[260] = "";
    bool offWithout = false;
    EXPECT_FALSE(Run(third, "A", "", false, [&](D* d) {
        // The box has to be unticked as well as disabled, although the first dialog stored the
        // tick in the user's settings.
        offWithout = !d->IsControlEnabled(D::kUpdateAccountsId) && !d->GetCheck(D::kUpdateAccountsId);
        ClickControl(d, kCommandCancel);
    }));
    EXPECT_TRUE(offWithout);
    // The lookup is global to the process and points at a program whose folder disappears with
    // this test.
    RunProgramSetLookup(nullptr, nullptr);
    unsetenv("FAKE_CORBELLE_LOG");
}

// The same steps run twice, first with a working printer and then with the server stopped. Both
// times the payment is recorded and the dialog returns true; the difference is whether the
// preferred action moves from "0" to "1".
TEST_F(PaymentDialog, RecordAndPrintSendsTheReceiptAndAFailedPrintKeepsThePreferredAction) {
    testfakes::CupsTestServer server;
    std::string error, file;
    ASSERT_TRUE(server.Start(&error)) << error;
    // `file` receives the path where the queue leaves the printed document, which is read back
    // below.
    ASSERT_TRUE(server.AddFileQueue("receipts", &file, &error)) << error;
    LCupsPrintBackend backend("receipts");
    // The printed file is read as soon as the dialog returns, so the job has to be finished by
    // then.
    backend.SetJobWaitMs(30000);
    // The output code keeps a pointer to this local object, so it must be reset before the test
    // ends.
    DocumentOutputSetPrintBackend(&backend);
    // Starts at "0" so that the "1" after a successful print is visibly a change.
    b.Put("Misc", "Payment", "PreferredRecordAction", "0");
    auto recordAndPrint = [&](char* id) {
        return Run(id, "A", "", false, [&](D* d) {
            SetAmount(d, "1000");
            // The record menu's 記録して印刷 records at once.
            EXPECT_TRUE(ChooseFromDropDownButton(d, kCommandOK, "記録して印刷"));
        });
    };
    char id[260] = "";
    ASSERT_TRUE(recordAndPrint(id));
    std::string text;
    // The "-" makes pdftotext write to standard output, which RunProgram collects in `text`; the
    // null ends the argument list.
    const char* argv[] = {"/usr/bin/pdftotext", file.c_str(), "-", nullptr};
    EXPECT_EQ(testfakes::RunProgram(argv, &text), 0);
    EXPECT_NE(text.find(Money(1000)), std::string::npos) << text;
    EXPECT_EQ(b.Get("Misc", "Payment", "PreferredRecordAction"), "1");

    // The printer gone, the receipt is not printed: the preferred action stays as it was.
    b.Put("Misc", "Payment", "PreferredRecordAction", "0");
    server.Stop();
    char second[260] = "";
    EXPECT_TRUE(recordAndPrint(second));
    DocumentOutputSetPrintBackend(nullptr);
    EXPECT_EQ(b.Get("Payments", second, "Amount"), "1000") << "the payment is recorded all the same";
    EXPECT_EQ(b.Get("Misc", "Payment", "PreferredRecordAction"), "0");
}

}  // namespace
