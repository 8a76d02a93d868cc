// Sending one document to its customer through Debian's SMTP server: who is asked
// (only with a window, through the host), the save label, the invoice inside the mail,
// the attachment names, a refused send with its history line and settings offer, a
// cancelled dialog, and each kind's fax through the gateway.
#include <gtest/gtest.h>

#include <functional>

#include "OutputFixture.h"
#include "app/output/DocumentSendActions.h"
#include "app/output/LDocumentOutputHost.h"
#include "framework/core/LPlainTaskMonitor.h"

using namespace outputtest;

namespace {

using Text = LStringLongTemplate<char>;

// Stands for the windows: records what was asked and answers as told.
class FakeHost : public LDocumentOutputHost {
public:
    // The label is recorded behind a prefix that tells the dialogs apart, so a test can check
    // which one came and with what label. The kind is passed on but not used.
    bool EmailDetails(LWindow*, char* address260, bool* save, bool* attachPdf, Text* extraText, const char* label,
                      int kind) override {
        asked.push_back(std::string("details:") + label);
        return Answer(address260, save, extraText, attachPdf, kind);
    }
    // This prompt offers no choice between a PDF and the page inside the mail, so Answer gets a
    // null pointer for it.
    bool PromptAddress(LWindow*, char* address260, bool* save, Text* extraText, const char* label) override {
        asked.push_back(std::string("prompt:") + label);
        return Answer(address260, save, extraText, nullptr, 0);
    }
    bool PromptFaxNumber(LWindow*, char* number260, bool* save, const char* label) override {
        asked.push_back(std::string("fax:") + label);
        if (!ok) return false;
        if (!typed.empty()) snprintf(number260, 260, "%s", typed.c_str());
        *save = keep;
        return true;
    }
    // Runs the work at once on the calling thread and returns its result, so the send is finished
    // when the action returns and the tests need no waiting.
    int RunTask(LWindow*, const char* title, const std::function<int(LTaskMonitor*)>& work) override {
        tasks.push_back(title);
        LPlainTaskMonitor monitor;
        return work(&monitor);
    }
    void OfferSettings(LWindow*, LProfile*, LSendSettings settings) override { offers.push_back(int(settings)); }
    // Messages go into the same list as the questions, so asked.back() also finds the text of a
    // box.
    void ShowMessage(LWindow*, const char* message, const char*) override { asked.push_back(message); }

    // The answers to give: ok false is a cancel, keep asks to save what was typed, and attach
    // false puts the document inside the mail instead of a PDF. An empty typed leaves the address
    // the caller put in the buffer.
    bool ok = true, keep = false, attach = true;
    std::string typed, message;
    std::vector<std::string> asked, tasks;
    std::vector<int> offers;

private:
    // A cancel returns before an output is touched, so the caller's values stay as they were. The
    // 260 in the parameter names is the buffer size that snprintf below counts on.
    bool Answer(char* address260, bool* save, Text* extraText, bool* attachPdf, int) {
        if (!ok) return false;
        if (!typed.empty()) snprintf(address260, 260, "%s", typed.c_str());
        *save = keep;
        extraText->SetText(message.c_str());
        if (attachPdf) *attachPdf = attach;
        return true;
    }
};

// The actions never reach into the window: the host does.
LWindow* const kWindow = reinterpret_cast<LWindow*>(alignof(void*));

// Fixture with the fake host registered and a fax gateway set. The business here is named ACME,
// which shows in the expected subjects and file names.
class EmailActions : public OutputFixture {
protected:
    void SetUp() override {
        OutputFixture::SetUp();
        DocumentOutputSetHost(&host);
        LSettingsSetString(kSettingsCurrentUser, "Fax", "Gateway", "fax.test");
    }
    void TearDown() override {
        // The host is a member of this fixture, so the output code must let go of it before the
        // object is destroyed.
        DocumentOutputSetHost(nullptr);
        OutputFixture::TearDown();
    }
    // Sets both fields each time, so a second call with empty strings takes away the address or
    // number an earlier step saved.
    void WriteCustomer(const char* name, const char* email, const char* fax) {
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord r;
        customers.BindRecord(r, name);
        r.SetString("Email", email);
        r.SetString("Fax", fax);
        ASSERT_TRUE(customers.WriteRecord(r));
    }
    std::string CustomerValue(const char* name, const char* key) {
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord r;
        char value[260] = "";
        if (customers.OpenRecord(r, name)) r.GetString(key, "", value);
        return value;
    }
    // The caller picks the table, so one helper makes quotes, orders and credit notes, each with
    // one item line and a total of 1000.
    void WriteDocument(LRecordTable* table, const char* id, const char* customer) {
        LRecord r;
        table->BindRecord(r, id);
        r.SetString("Customer", customer);
        r.SetString("Date", "2026-11-20");
        testsupport::SetNumberedItemLines(r, 1);
        r.SetInt64("Total", 1000);
        ASSERT_TRUE(table->WriteRecord(r));
    }
    // Reads the history of recorded invoices; an id that can't be opened there gives an empty
    // string.
    std::string Log(const char* id) {
        LRecord r;
        Text log;
        if (profile.recordedInvoices->OpenRecord(r, id)) r.GetLongString("InvLog", "", log);
        return log.GetText();
    }
    FakeHost host;
};

TEST_F(EmailActions, AsksOnlyWithAWindowAndSendsTheInvoiceAsItsPdf) {
    StartSink();
    WriteInvoice("10001", 2);
    WriteCustomer("山田商店", "yamada@customer.test", "");
    // Filled beforehand so that the empty string after a success proves the buffer was cleared.
    char error[260] = "untouched";
    // Without a window nobody is asked, even with alwaysAsk.
    ASSERT_TRUE(EmailInvoice(&profile, "10001", "", false, true, true, nullptr, error));
    EXPECT_STREQ(error, "");
    EXPECT_TRUE(host.asked.empty());
    EXPECT_TRUE(host.tasks.empty());
    EXPECT_TRUE(Has(Envelope(1), "yamada@customer.test"));
    std::string seen = Check(1);
    EXPECT_TRUE(Has(seen, "ACME-請求書-10001.pdf")) << seen;
    EXPECT_TRUE(Has(AttachmentText(), "10001"));
    EXPECT_TRUE(Has(Log("10001"), "請求書10001が電子メール送信されました（送信先：yamada@customer.test）"));

    // With a window and alwaysAsk the details dialog comes though the address is valid.
    ASSERT_TRUE(EmailInvoice(&profile, "10001", "", false, true, true, kWindow, error));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0], "details:アドレスを保存：山田商店");
    EXPECT_EQ(host.tasks, std::vector<std::string>{"送信中"});
    // askWhenInvalid with a valid address sends without asking.
    ASSERT_TRUE(EmailInvoice(&profile, "10001", "", false, false, true, kWindow, error));
    // Still the one question of the step before. The three mails are the send without a window,
    // the one with the dialog and this one.
    EXPECT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(Delivered(), 3);

    // Special names off: the temporary name of the thread.
    LSettingsSetString(kSettingsCurrentUser, "Settings", "UseSpecialPDFFileNames", "0");
    ASSERT_TRUE(EmailInvoice(&profile, "10001", "", false, false, false, nullptr, error));
    seen = Check(4);
    EXPECT_TRUE(Has(seen, "Orvanta")) << seen;
    EXPECT_FALSE(Has(seen, "ACME-請求書"));
}

TEST_F(EmailActions, InvoiceInsideTheMailAndTheSaveLabel) {
    StartSink();
    // At 60 characters the name is longer than both labels allow: the details dialog shows 54 and
    // the plain prompt 26, each followed by three dots.
    std::string customer(60, 'C');
    WriteInvoice("10001", 1, customer.c_str());
    // With no stored address, asking only when the address is invalid is enough to bring up the
    // dialog.
    WriteCustomer(customer.c_str(), "", "");
    host.typed = "new@customer.test";
    host.keep = true;
    host.attach = false;
    host.message = "a b\r\nc";
    char error[260];
    ASSERT_TRUE(EmailInvoice(&profile, "10001", "", false, false, true, kWindow, error));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0], "details:アドレスを保存：" + customer.substr(0, 54) + "...");
    EXPECT_EQ(CustomerValue(customer.c_str(), "Email"), "new@customer.test");
    std::string seen = Check(1);
    // The typed text becomes HTML: the space turns into a non-breaking space entity and the CR LF
    // into one line break.
    EXPECT_TRUE(Has(seen, "a&nbsp;b<br>c")) << seen;
    EXPECT_FALSE(Has(seen, ".pdf"));

    // The plain prompt's label keeps 26 letters.
    WriteDocument(profile.recordedQuotes, "30001", customer.c_str());
    host.attach = true;
    // The address saved above is valid, so it takes alwaysAsk, the one true here, to get the
    // prompt.
    ASSERT_TRUE(EmailQuote(&profile, "30001", "", false, true, false, kWindow, error));
    EXPECT_EQ(host.asked.back(), "prompt:アドレスを保存：" + customer.substr(0, 26) + "...");
}

TEST_F(EmailActions, RefusedSendCancelledDialogAndInvalidAddress) {
    StartSink();
    WriteInvoice("10001", 1);
    // The test's mail server turns this recipient down, so the failure comes from the send, after
    // the address has passed the check.
    WriteCustomer("山田商店", "refused@customer.test", "");
    char error[260] = "untouched";
    EXPECT_FALSE(EmailInvoice(&profile, "10001", "", false, false, true, kWindow, error));
    EXPECT_STREQ(error, kEmailSendError);
    EXPECT_EQ(host.offers, std::vector<int>{int(LSendSettings::emailOptions)});
    // A refused send is logged with its recipient, unlike the two cases below, which end before
    // the send.
    EXPECT_TRUE(Has(Log("10001"), "請求書10001の電子メール送信に失敗しました（送信先：refused@customer.test）"));

    // Cancel: nothing sent, errorOut untouched, no line.
    std::string log = Log("10001");
    host.ok = false;
    // The refused send left its error text here, so the marker is written again to show that a
    // cancel doesn't touch the buffer.
    snprintf(error, sizeof error, "untouched");
    EXPECT_FALSE(EmailInvoice(&profile, "10001", "", false, true, true, kWindow, error));
    EXPECT_STREQ(error, "untouched");
    EXPECT_EQ(Log("10001"), log);

    // No valid address: the reason, nothing logged.
    EXPECT_FALSE(EmailInvoice(&profile, "10001", "not an address", true, false, false, nullptr, error));
    EXPECT_STREQ(error, "山田商店にメールを送ることができませんでした。この取引先の有効なメールアドレスを最初に入力してください。");
    EXPECT_EQ(Log("10001"), log);
}

// Each sales document goes out under its kind's Japanese name, the one the browser's
// mails give it, and as a PDF a mail reader opens in its viewer.
TEST_F(EmailActions, EachKindIsAttachedUnderItsJapaneseNameAsAPdf) {
    StartSink();
    WriteCustomer("山田商店", "yamada@customer.test", "");
    WriteInvoice("10001", 1);
    WriteDocument(profile.recordedQuotes, "30001", "山田商店");
    WriteDocument(profile.recordedOrders, "20001", "山田商店");
    WriteDocument(profile.creditNotes, "CN7", "山田商店");
    char error[260];
    // std::function hides that the credit note's send takes one more argument than the others. The
    // lambdas share the error buffer by reference, so it holds the text of the latest call.
    const struct {
        std::function<bool()> send;
        const char* attachment;
    } cases[] = {
        {[&] { return EmailInvoice(&profile, "10001", "", false, false, false, nullptr, error); },
         "attachment:ACME-請求書-10001.pdf:application/pdf:"},
        {[&] { return EmailQuote(&profile, "30001", "", false, false, false, nullptr, error); },
         "attachment:ACME-見積書-30001.pdf:application/pdf:"},
        {[&] { return EmailOrderDocument(&profile, "20001", "", false, false, false, nullptr, error); },
         "attachment:ACME-注文書-20001.pdf:application/pdf:"},
        {[&] { return EmailCreditNoteDocument(&profile, "CN7", "", false, false, false, nullptr, nullptr, error); },
         "attachment:ACME-貸方票-CN7.pdf:application/pdf:"},
    };
    // Mails are numbered from 1 in the order sent, so each pass raises n and checks the mail it
    // has just sent.
    int n = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(c.send()) << c.attachment << ": " << error;
        std::string seen = Check(++n);
        EXPECT_TRUE(Has(seen, c.attachment)) << seen;
    }
}

TEST_F(EmailActions, QuoteFollowUpTextReplacesTheBody) {
    StartSink();
    WriteDocument(profile.recordedQuotes, "30001", "山田商店");
    WriteCustomer("山田商店", "yamada@customer.test", "");
    Text replacement;
    replacement.SetText("ご検討いただけましたでしょうか。");
    char error[260];
    ASSERT_TRUE(EmailQuoteWithText(&profile, "30001", "", false, false, false, nullptr, &replacement, error));
    std::string seen = Check(1);
    // The replacement affects the body alone: the quote keeps its usual subject and attachment,
    // while the standard sentence about the attachment is gone.
    EXPECT_TRUE(Has(seen, "見積書 #30001-送信人：ACME")) << seen;
    EXPECT_TRUE(Has(seen, "ご検討いただけましたでしょうか。"));
    EXPECT_FALSE(Has(seen, "この電子メールには"));
    EXPECT_TRUE(Has(seen, "attachment:ACME-見積書-30001.pdf:application/pdf:")) << seen;

    // The packing slip and the label of an invoice under their own names.
    WriteInvoice("10001", 1);
    ASSERT_TRUE(EmailPackingSlip(&profile, "10001", "", false, false, false, nullptr, error));
    EXPECT_TRUE(Has(Check(2), "梱包明細書 #10001-送信人：ACME"));
    EXPECT_TRUE(Has(Check(2), "ACME-梱包明細書-10001.pdf"));
    ASSERT_TRUE(EmailShippingLabel(&profile, "10001", "天地無用", "", false, false, false, nullptr, error));
    EXPECT_TRUE(Has(Check(3), "ACME-ShipLabel-10001.pdf"));
    EXPECT_TRUE(Has(AttachmentText(), "天地無用"));
}

TEST_F(EmailActions, EachKindFaxesThroughTheGateway) {
    StartSink();
    WriteInvoice("10001", 1);
    WriteDocument(profile.recordedQuotes, "30001", "山田商店");
    WriteDocument(profile.recordedOrders, "20001", "山田商店");
    WriteCustomer("山田商店", "", "03-1111-2222");
    // The four fax functions share one signature, so plain function pointers do. The customer has
    // a number but no mail address, and with a null window the number comes from the record.
    struct Case {
        bool (*fax)(LProfile*, const char*, LWindow*, char*);
        const char* id;
    } cases[] = {{InvoiceFaxWithPrompt, "10001"},
                 {QuoteFaxWithPrompt, "30001"},
                 {OrderFaxWithPrompt, "20001"},
                 {PackingSlipFaxWithPrompt, "10001"}};
    int n = 0;
    for (const Case& c : cases) {
        char error[260] = "";
        ASSERT_TRUE(c.fax(&profile, c.id, nullptr, error)) << c.id << error;
        n++;
        // A fax goes out as a mail to the number at the gateway host set in SetUp.
        EXPECT_TRUE(Has(Envelope(n), "03-1111-2222@fax.test")) << c.id;
        // The result is dropped: the call is made so that AttachmentText below reads this mail's
        // PDF.
        Check(n);
        EXPECT_TRUE(Has(AttachmentText(), c.id)) << c.id;
    }
    EXPECT_TRUE(host.asked.empty());
    EXPECT_TRUE(Has(Log("10001"), "請求書10001がファックス送信されました（送信先：03-1111-2222）"));
    // The label carries its instructions.
    char labelError[260];
    ASSERT_TRUE(FaxShippingLabel(&profile, "10001", "天地無用", nullptr, labelError));
    Check(++n);
    EXPECT_TRUE(Has(AttachmentText(), "天地無用")) << AttachmentText();

    // With a window the number is asked and kept for the customer; a failure offers the
    // settings of the kind.
    host.typed = "refused-0399";
    host.keep = true;
    char error[260];
    EXPECT_FALSE(InvoiceFaxWithPrompt(&profile, "10001", kWindow, error));
    EXPECT_EQ(host.asked.back(), "fax:取引先のFax番号として保存");
    EXPECT_STREQ(error, kFaxSendError);
    EXPECT_EQ(host.offers.back(), int(LSendSettings::faxSettingsDialog));
    // The typed number was saved even though the fax was refused.
    EXPECT_EQ(CustomerValue("山田商店", "Fax"), "refused-0399");
    EXPECT_FALSE(QuoteFaxWithPrompt(&profile, "30001", kWindow, error));
    EXPECT_EQ(host.offers.back(), int(LSendSettings::faxOptions));

    // No number: the reason.
    WriteCustomer("山田商店", "", "");
    // The record is empty again and a null window rules out asking, so the function can do no more
    // than give the reason.
    EXPECT_FALSE(OrderFaxWithPrompt(&profile, "20001", nullptr, error));
    EXPECT_STREQ(error, "山田商店にFaxを送信することができませんでした。この取引先のFax番号を最初に入力してください。");
}

}  // namespace

namespace {

TEST_F(EmailActions, ReceiptsGoAsPdfOrInsideTheMailAndSayWhenNoAddress) {
    StartSink();
    WriteInvoice("10001", 1);
    WriteCustomer("山田商店", "yamada@customer.test", "");
    LRecordTable payments;
    payments.OpenFolder(profile.dataFolder, "Payments");
    LRecord p;
    // The receipt is made from a payment: record 7 pays 1100, all of it against invoice 10001.
    payments.BindRecord(p, "7");
    p.SetString("Customer", "山田商店");
    p.SetInt64("Amount", 1100);
    p.SetString("InvoiceNumber", "10001");
    p.SetString("InvoiceAmounts", "1100");
    ASSERT_TRUE(payments.WriteRecord(p));
    ASSERT_TRUE(EmailReceipt(&profile, "7", "", false, true, nullptr, 0));
    std::string seen = Check(1);
    EXPECT_TRUE(Has(seen, "領収書 #7-送信人：ACME")) << seen;
    // The receipt's file name has no hyphens, unlike those of the sales documents.
    EXPECT_TRUE(Has(seen, "ACME領収書 7.pdf"));

    // An unusable address with a window: the dialog of a refund receipt, then the page
    // inside the mail with the typed text escaped.
    WriteCustomer("山田商店", "", "");
    host.typed = "new@customer.test";
    host.attach = false;
    host.message = "<b>x</b>";
    ASSERT_TRUE(EmailReceipt(&profile, "7", "", false, true, kWindow, 1));
    // This label is fixed, without the customer's name, unlike the one for an invoice.
    EXPECT_EQ(host.asked.back(), "details:取引先メールとして保存");
    seen = Check(2);
    // Typed markup arrives as visible text, because it is escaped before it goes into the HTML
    // page.
    EXPECT_TRUE(Has(seen, "&lt;b&gt;x&lt;/b&gt;")) << seen;
    EXPECT_FALSE(Has(seen, ".pdf"));

    // Still none after the dialog: the box says so.
    WriteCustomer("山田商店", "", "");
    // With nothing typed the fake leaves the buffer as it got it, and the record was just emptied,
    // so there is still no address after the dialog. EmailReceipt has no error buffer to fill, so
    // the failure is told in a message box.
    host.typed = "";
    EXPECT_FALSE(EmailReceipt(&profile, "7", "", false, false, kWindow, 0));
    EXPECT_EQ(host.asked.back(), "メールでの送信に失敗しました。");
}

}  // namespace
