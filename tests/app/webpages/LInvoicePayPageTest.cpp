// The pay page: a cheque payment of a recorded invoice under the next receipt number,
// with the invoice, balance and oldest due date following; a second submit and two at
// once make one receipt; paid, zero-total and unknown invoices and view-only accounts
// record nothing.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../../framework/web/WebPageTestSupport.h"
#include "WebPagesTestAccounts.h"
#include "WebPagesTestRecords.h"
#include "app/webpages/LInvoicePayPage.h"
#include "app/records/PaymentRecording.h"
#include "app/webpages/LPaymentPropPage.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebSubmitGuard.h"

using webpagetest::Param;

namespace {

// Drives the pay page and the payment page as a browser request would, then reads the stored
// records back to see what was recorded. A test builds a Home, whose constructor fills the shared
// folder with one customer, two unpaid invoices and two accounts. Requests carry their input in a
// session and in parameters, and a page does its work in Process(). Tests share no records on
// purpose, but the posts within one test do, so balances and receipt counts build up from step to
// step.
struct Home {
    webpagetest::PageEnvironment environment;
    // Members are built in the order they are declared, so the environment is in place before the
    // shared folder's path is read. Swapping the two would read the path too early.
    std::string folder = LSharedFolderPathCached();

    Home() {
        Set("Misc", "Company", "Name", "Co");
        Set("Misc", "Options", "CurrencyDigits", "0");
        Set("Misc", "Receipt", "NumberPrefix", "rcr");
        // Equals the totals of the two invoices below, 3000 + 1000. The balances expected later
        // are worked out from it.
        Set("Customers", "A社", "Balance", "4000");
        // Earlier than the date of either invoice, so a due date worked out again from the
        // invoices cannot come out the same by chance.
        Set("Customers", "A社", "OldestDue", "2025-01-01");
        AddInvoice("10000", "3000");
        AddInvoice("10001", "1000");
        webpagetest::WriteTestAccount("u@example.jp", "2");
        webpagetest::WriteTestAccount("view@example.jp", "3");
    }
    // Sets no AmountPaid, so the whole total is still to be paid.
    void AddInvoice(const char* id, const char* total) {
        Set("Invoices", id, "Customer", "A社");
        Set("Invoices", id, "Total", total);
        Set("Invoices", id, "Date", "2025-01-10");
    }
    void Set(const char* table, const char* id, const char* name, const char* value) {
        webpagetest::SetRecordValue(folder, table, id, name, value);
    }
    std::string Get(const char* table, const char* id, const char* name) {
        return webpagetest::GetRecordValue(folder, table, id, name);
    }
    int Receipts() { return webpagetest::CountRecords(folder, "Payments"); }
    // One press of "受領" from a session of its own.
    void Pay(const char* invoice, bool cheque, const char* user = "u@example.jp") {
        LWebRequest request;
        // On failure ASSERT_TRUE leaves only Pay, not the test that called it; the test then fails
        // on its later expectations as well.
        ASSERT_TRUE(request.session.CreateNew(false));
        request.session.SetValue("user", user);
        request.session.SetValue("profile", folder.c_str());
        // Has to come before the token is read for the form below, since the posted token must be
        // the one held by the session.
        LWebSessionNewToken(request);
        webpagetest::Press(request, "受領");
        Param(request, kWebTokenName, LWebSessionToken(request));
        Param(request, "id", invoice);
        Param(request, "rbg20", cheque ? "2002" : "2001");
        // Sent for cash as well as for cheques. The spaces must be trimmed for a cheque, and a
        // cash receipt must keep no reference at all.
        Param(request, "2101", " 12345 ");
        LInvoicePayPage page(request);
        page.Process();
    }
};

TEST(LInvoicePayPage, AChequeRecordsOneReceiptUnderTheNextNumber) {
    Home home;
    home.Pay("10000", true);
    EXPECT_EQ(home.Get("Payments", "rcr-10000", "PaymentMethod"), "小切手");
    EXPECT_EQ(home.Get("Payments", "rcr-10000", "PayRefNumber"), "12345");
    EXPECT_EQ(home.Get("Payments", "rcr-10000", "Amount"), "3000");
    // The invoice's own date from AddInvoice, not the day the test runs.
    EXPECT_EQ(home.Get("Payments", "rcr-10000", "Date"), "2025-01-10");
    EXPECT_EQ(home.Get("Payments", "rcr-10000", "InvoiceNumber"), "10000");
    EXPECT_EQ(home.Get("Invoices", "10000", "AmountPaid"), "3000");
    // 4000 less the 3000 paid leaves 1000, which is what invoice 10001 still owes.
    EXPECT_EQ(home.Get("Customers", "A社", "Balance"), "1000");
    EXPECT_NE(home.Get("Customers", "A社", "OldestDue"), "2025-01-01") << "recomputed from the unpaid invoice";
    EXPECT_NE(home.Get("Customers", "A社", "OldestDue"), "");

    // Pay starts a new session each time, so nothing in the session can tell that the invoice was
    // paid. The refusal has to rest on what the first press left outside it.
    home.Pay("10000", false);
    EXPECT_EQ(home.Receipts(), 1) << "a second submit records nothing";
    EXPECT_EQ(home.Get("Customers", "A社", "Balance"), "1000");
}

TEST(LInvoicePayPage, TwoSubmitsAtOnceMakeOneReceipt) {
    Home home;
    std::vector<std::thread> presses;
    // Both threads use the one Home by reference, so they must be joined before the records are
    // read and before home goes out of scope.
    for (int i = 0; i < 2; i++) presses.emplace_back([&] { home.Pay("10001", false); });
    for (std::thread& press : presses) press.join();
    EXPECT_EQ(home.Receipts(), 1);
    // The receipt is numbered 10000 although the invoice paid is 10001: receipts count in a
    // sequence of their own.
    EXPECT_EQ(home.Get("Payments", "rcr-10000", "PaymentMethod"), "現金");
    EXPECT_EQ(home.Get("Payments", "rcr-10000", "PayRefNumber"), "");
    // 4000 less a single payment of 1000. Two payments would have left 2000.
    EXPECT_EQ(home.Get("Customers", "A社", "Balance"), "3000");
}

TEST(LInvoicePayPage, NothingToPayOrNoRightRecordsNothing) {
    Home home;
    home.AddInvoice("10002", "0");
    // Exists only among the drafts, so paying it by id must not find it as a recorded invoice.
    home.Set("InvoicesDrafts", "DFT1", "Total", "500");
    home.Pay("10002", false);
    home.Pay("DFT1", false);
    home.Pay("99999", false);
    home.Pay("../../Accounts/x", false);
    // This invoice can be paid, as the first test shows, so the account's rights are the one thing
    // that can stop it.
    home.Pay("10000", false, "view@example.jp");
    EXPECT_EQ(home.Receipts(), 0);
    EXPECT_EQ(home.Get("Customers", "A社", "Balance"), "4000");
}


// The payment page offers the methods the Options page stored, as the one reader
// splits them.
TEST(LPaymentPropPage, OffersTheStoredPaymentMethods) {
    Home home;
    home.Set("Misc", "Options", "Init", "1");  // no country presets over the list
    // The spaces around the comma are deliberate. The searches below include the angle brackets,
    // so a method offered with a space left on it would not match.
    home.Set("Misc", "Company", "PaymentMethodsList", "現金 , 小切手");
    LWebRequest request;
    ASSERT_TRUE(request.session.CreateNew(false));
    request.session.SetValue("user", "u@example.jp");
    request.session.SetValue("profile", home.folder.c_str());
    LPaymentPropPage page(request);
    page.Process();
    std::string html = page.output.GetText();
    EXPECT_NE(html.find(">小切手<"), std::string::npos) << html;
    EXPECT_NE(html.find(">現金<"), std::string::npos);
    EXPECT_EQ(html.find("クレジットカード"), std::string::npos);
}

// The payment page's form: a replayed post and one that arrives while its twin runs
// store nothing more.
TEST(LPaymentPropPage, AFormIdTakesOnePaymentOnly) {
    Home home;
    LWebRequest request;
    ASSERT_TRUE(request.session.CreateNew(false));
    request.session.SetValue("user", "u@example.jp");
    request.session.SetValue("profile", home.folder.c_str());
    LWebSessionNewToken(request);
    // Sends one post in a new session that takes over the shared session's values, and returns the
    // page's output. Only the list of used form ids travels back, so successive posts act like one
    // browser sending several requests.
    auto post = [&](const char* formId) {
        LWebRequest again;
        again.session.CreateNew(false);
        for (const char* name : {"user", "profile", kWebTokenName, "usedformids"})
            again.session.SetValue(name, request.session.GetValue(name, ""));
        webpagetest::Press(again, "記録");
        Param(again, kWebTokenName, LWebSessionToken(request));
        Param(again, "formid", formId);
        Param(again, "1001", "2025-02-01");
        Param(again, "1002", "500");
        Param(again, "1005", "0$A社");
        LPaymentPropPage page(again);
        page.Process();
        // Hands the updated list to the shared session, so the next post starts out knowing which
        // form ids are spent.
        request.session.SetValue("usedformids", again.session.GetValue("usedformids", ""));
        // Copies the text, because the page that owns it is destroyed when the lambda returns.
        return std::string(page.output.GetText());
    };
    int before = home.Receipts();
    // Plays the twin request: while it holds F1, a post with the same form id must be turned away.
    LWebFormClaim running;
    ASSERT_TRUE(running.Claim("F1"));
    EXPECT_NE(post("F1").find(kFormAlreadyPosted), std::string::npos) << "its twin is still running";
    EXPECT_EQ(home.Receipts(), before);
    // Without the release the next post would be refused like the one before it, and the count
    // would not move.
    running.Release();
    post("F1");
    EXPECT_EQ(home.Receipts(), before + 1);
    EXPECT_NE(post("F1").find(kFormAlreadyPosted), std::string::npos) << "replayed";
    EXPECT_EQ(home.Receipts(), before + 1);
    post("F2");
    EXPECT_EQ(home.Receipts(), before + 2) << "a new form is a new payment";
    EXPECT_NE(post("").find(kFormAlreadyPosted), std::string::npos) << "a post without the form's id";
    EXPECT_EQ(home.Receipts(), before + 2);
}

}  // namespace

namespace {

// The web payment page re-records through the records' one rule: moved to another
// customer, the payment leaves the first customer's invoice unpaid and its balance as
// before, and pays the second's.
TEST(LPaymentPropPage, APaymentMovedToAnotherCustomerLeavesBothRight) {
    Home home;
    // The second customer owes exactly one invoice of 500, so a payment of 500 clears both the
    // invoice and the balance.
    home.Set("Customers", "B社", "Balance", "500");
    home.Set("Invoices", "20000", "Customer", "B社");
    home.Set("Invoices", "20000", "Total", "500");
    home.Set("Invoices", "20000", "Date", "2025-01-12");
    LWebRequest session;
    ASSERT_TRUE(session.session.CreateNew(false));
    session.session.SetValue("user", "u@example.jp");
    session.session.SetValue("profile", home.folder.c_str());
    LWebSessionNewToken(session);
    // Posts the payment form: an empty id makes a new payment, a receipt's id edits that one. The
    // used form ids are carried back as in the test above, so each call needs a fresh form id.
    auto post = [&](const char* id, const char* customer, const char* amount, const char* formId) {
        LWebRequest request;
        request.session.CreateNew(false);
        for (const char* name : {"user", "profile", kWebTokenName, "usedformids"})
            request.session.SetValue(name, session.session.GetValue(name, ""));
        webpagetest::Press(request, "記録");
        Param(request, kWebTokenName, LWebSessionToken(session));
        Param(request, "formid", formId);
        Param(request, "id", id);
        // An edit also sends the digest of the payment as it is stored now, which ties the form to
        // that state of the record. A new payment has nothing to digest.
        if (*id) {
            LRecordTable payments;
            payments.OpenFolder(home.folder.c_str(), "Payments");
            LRecord stored;
            char digest[33] = "";
            if (payments.OpenRecord(stored, id)) PaymentRecordDigest(stored, digest);
            Param(request, "recorddigest", digest);
        }
        Param(request, "1001", "2025-02-01");
        Param(request, "1002", amount);
        Param(request, "1005", std::string("0$").append(customer).c_str());
        LPaymentPropPage page(request);
        page.Process();
        session.session.SetValue("usedformids", request.session.GetValue("usedformids", ""));
    };
    post("", "A社", "3000", "G1");
    std::string receipt;
    {
        // Exactly one payment has been stored by now, so the first record of the walk is the
        // receipt. The block closes the table and the record before the next post.
        LRecordTable payments;
        payments.OpenFolder(home.folder.c_str(), "Payments");
        LRecord first;
        // The walk is released with DeleteThis rather than delete. On an empty table the record
        // stays unbound and receipt stays empty, which the assertion below catches.
        LRecordEnumerator* walk = payments.EnumerateRecords(first);
        if (first.IsBound()) receipt = first.GetId();
        walk->DeleteThis();
    }
    ASSERT_EQ(home.Get("Payments", receipt.c_str(), "Customer"), "A社");
    EXPECT_EQ(home.Get("Invoices", "10000", "AmountPaid"), "3000");
    EXPECT_EQ(home.Get("Customers", "A社", "Balance"), "1000");
    // Same receipt, but another customer, amount and form id. The old payment must be undone in
    // full before the new one counts.
    post(receipt.c_str(), "B社", "500", "G2");
    EXPECT_EQ(home.Get("Payments", receipt.c_str(), "Customer"), "B社");
    EXPECT_EQ(home.Get("Payments", receipt.c_str(), "InvoiceNumber"), "20000");
    EXPECT_EQ(home.Get("Invoices", "10000", "AmountPaid"), "0");
    EXPECT_EQ(home.Get("Invoices", "20000", "AmountPaid"), "500");
    // 1000 plus the 3000 given back. The other customer goes from 500 to 0 by the same edit.
    EXPECT_EQ(home.Get("Customers", "A社", "Balance"), "4000");
    EXPECT_EQ(home.Get("Customers", "B社", "Balance"), "0");
    EXPECT_EQ(home.Get("Customers", "B社", "OldestDue"), "") << "B社 owes nothing now";
}

}  // namespace
