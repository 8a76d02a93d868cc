// The one send family: a document mailed as its own PDF through Debian's SMTP server,
// faxed as e-mail to the gateway, refused before sending when the PDF, the number or
// the gateway is unusable, and kept apart when two threads send the same name at once.
#include <gtest/gtest.h>

#include <thread>

#include "OutputFixture.h"
#include "app/output/DocumentEmailText.h"
#include "app/output/DocumentSendFamily.h"
#include "app/render/DocumentRef.h"
#include "fakes/TestMonitor.h"

using namespace outputtest;
using testfakes::TestMonitor;

namespace {

// Mails and faxes documents through InvoiceEmailSend and InvoiceFaxSend and reads back what the
// mail sink accepted. A result of 0 means sent, 1 stopped by the monitor, and 2 refused or failed
// with a message in the monitor. Envelope gives the SMTP addresses and Check the parts of one
// message; Check has to run before AttachmentText, which reads the message checked last. Requests
// only point to their DocumentRef, so the ref has to live until the send returns. Tests end by
// looking for leftovers in the caches folder, where the send makes its PDF.
class SendFamily : public OutputFixture {
protected:
    DocumentRef Ref(const char* id) {
        DocumentRef ref;
        ref.business = &profile;
        ref.id = id;
        return ref;
    }
    int Fax(const char* number) {
        DocumentRef ref = Ref("10001");
        DocumentFaxRequest request;
        request.faxNumber = number;
        request.document = &ref;
        TestMonitor monitor;
        int result = InvoiceFaxSend(&monitor, &request);
        // Copied out because the monitor ends with this call, while the tests compare the messages
        // afterwards.
        lastMessages = monitor.messages;
        return result;
    }
    std::vector<std::string> lastMessages;
};

TEST_F(SendFamily, MailsTheDocumentAsItsOwnPdfAndLeavesNothingBehind) {
    StartSink();
    WriteInvoice("10001", 40);
    char subject[260];
    LStringLongTemplate<char> body;
    ComposeDocumentEmail(&profile, "請求書", "10001", "", subject, &body);
    EXPECT_STREQ(subject, "ACME 請求書 10001");
    EXPECT_TRUE(Has(body.GetText(), "ACMEの請求書の10001をこのメールに添付しました。"));
    // Five line ends in a row: one closes the sentence and four leave blank lines before the
    // company's name and address.
    EXPECT_TRUE(Has(body.GetText(), "\r\n\r\n\r\n\r\n\r\nACME\r\n東京都千代田区丸の内1-1")) << body.GetText();

    // The reply-to address also becomes the envelope's sender, which is why it stands before the
    // recipient in Envelope(1) below.
    LSettingsSetString(kSettingsCurrentUser, "Email", "ReplyToEmail", "shop@acme.test");
    DocumentRef ref = Ref("10001");
    DocumentEmailRequest request;
    request.to = "yamada@customer.test";
    request.subject = subject;
    request.body = body.GetText();
    // Given without an extension; the send adds .pdf, as the attachment's name below shows.
    request.fileName = "ACME 請求書 10001";
    request.document = &ref;
    TestMonitor monitor;
    ASSERT_EQ(InvoiceEmailSend(&monitor, &request), 0);
    std::string seen = Check(1);
    EXPECT_TRUE(Has(seen, "subject:ACME 請求書 10001")) << seen;
    EXPECT_TRUE(Has(seen, "attachment:ACME 請求書 10001.pdf:")) << seen;
    std::string text = AttachmentText();
    EXPECT_TRUE(Has(text, "10001")) << text;
    EXPECT_EQ(PdfPages(out.Sub("1.bin")), 2);
    EXPECT_TRUE(Has(Envelope(1), "shop@acme.test\nyamada@customer.test")) << Envelope(1);
    EXPECT_EQ(monitor.statusTexts.front(), "0:電子メールを送信中");
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());

    // Stopped before it starts: nothing rendered, nothing sent.
    TestMonitor stopped;
    stopped.RequestStop();
    EXPECT_EQ(InvoiceEmailSend(&stopped, &request), 1);
    // Still 1 from the first send: the stopped one added nothing.
    EXPECT_EQ(Delivered(), 1);
}

TEST_F(SendFamily, APdfThatCannotBeMadeSendsNothing) {
    StartSink();
    WriteInvoice("10001", 2);
    DocumentRef ref = Ref("10001");
    DocumentEmailRequest request;
    request.to = "yamada@customer.test";
    request.document = &ref;
    request.paperSize = 99;  // no such paper: no PDF canvas
    TestMonitor monitor;
    EXPECT_EQ(InvoiceEmailSend(&monitor, &request), 2);
    EXPECT_EQ(monitor.messages, std::vector<std::string>{kNoPdfForMail});
    EXPECT_EQ(Delivered(), 0);
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());
}

TEST_F(SendFamily, FaxGoesAsMailToTheGatewayOnlyForAUsableNumberAndHost) {
    StartSink();
    WriteInvoice("10001", 2);
    // The same number goes through once a gateway is set, so the refusal here can only come from
    // the gateway.
    EXPECT_EQ(Fax("0312345678"), 2);
    EXPECT_EQ(lastMessages, std::vector<std::string>{kNoFaxGateway});

    LSettingsSetString(kSettingsCurrentUser, "Fax", "Gateway", "fax.test");
    // Brackets, spaces, dots and commas are dropped, while digits, hyphens and a leading plus
    // stay: "(03) 12-34" becomes 0312-34. Characters that could end or extend the mail address,
    // such as ">", "@" or a line break, refuse the whole number instead of being dropped.
    struct Case {
        const char* number;
        const char* recipient;  // null: nothing may be sent
    } cases[] = {
        {"0312345678", "0312345678@fax.test"},
        {"(03) 12-34", "0312-34@fax.test"},
        {"+81.3,1234", "+8131234@fax.test"},
        {"０６－１１１１－３３３３", "06-1111-3333@fax.test"},  // stored full-width
        {"03>x@y", nullptr},
        {"", nullptr},
        {"03\r\nRCPT", nullptr},
    };
    // Counts the accepted cases only, so it is also the number of the newest message in the sink.
    int delivered = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int result = Fax(c.number);
        if (!c.recipient) {
            EXPECT_EQ(result, 2);
            EXPECT_EQ(Delivered(), delivered);
            continue;
        }
        ASSERT_EQ(result, 0);
        delivered++;
        ASSERT_EQ(Delivered(), delivered);
        // The line breaks on both sides make this match a whole line, so a longer number with the
        // same ending does not pass.
        EXPECT_TRUE(Has(Envelope(delivered), "\n" + std::string(c.recipient) + "\n")) << Envelope(delivered);
        std::string seen = Check(delivered);
        EXPECT_TRUE(Has(seen, "subject:Orvanta 請求書作成ソフト AutoFax")) << seen;
        EXPECT_TRUE(Has(AttachmentText(), "10001"));
    }
    LSettingsSetString(kSettingsCurrentUser, "Fax", "Gateway", "fax.test>");
    EXPECT_EQ(Fax("0312345678"), 2);
    EXPECT_EQ(Delivered(), delivered);
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());

    for (const char* host : {"fax.test", "a-b.example.jp", "x"}) EXPECT_TRUE(FaxGatewayIsHostName(host)) << host;
    for (const char* host : {"", "fax.test>", "-a.test", "a..b", "a.b.", "a b", "a@b"})
        EXPECT_FALSE(FaxGatewayIsHostName(host)) << host;
}

// One attachment name on two threads at once: each message carries its own document.
TEST_F(SendFamily, TwoThreadsSendingOneNameEachDeliverTheirOwnDocument) {
    StartSink();
    WriteInvoice("20001", 2, "一番商店");
    WriteInvoice("20002", 2, "二番商店");
    auto send = [&](const char* id, int* result) {
        DocumentRef ref = Ref(id);
        DocumentEmailRequest request;
        request.to = "yamada@customer.test";
        request.subject = id;
        request.fileName = "請求書";
        request.document = &ref;
        TestMonitor monitor;
        *result = InvoiceEmailSend(&monitor, &request);
    };
    // Neither result starts at 0, so a thread that never stored its result cannot pass as sent.
    int a = -1, b = -1;
    std::thread first(send, "20001", &a), second(send, "20002", &b);
    first.join();
    second.join();
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 0);
    for (int n = 1; n <= 2; n++) {
        std::string seen = Check(n);
        // The threads may deliver in either order, so the subject tells which document this
        // message has to carry.
        bool isFirst = Has(seen, "subject:20001");
        std::string text = AttachmentText();
        EXPECT_TRUE(Has(text, isFirst ? "20001" : "20002")) << seen;
        EXPECT_FALSE(Has(text, isFirst ? "20002" : "20001")) << seen;
    }
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());
}

}  // namespace
