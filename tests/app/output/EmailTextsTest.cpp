// The texts of a document's e-mail: subjects and bodies of every kind, the company
// signature, the invoice and receipt put into the mail as HTML with every record value
// and typed text escaped, and the history lines an invoice gets when it is sent.
#include <gtest/gtest.h>

#include <fstream>

#include "OutputFixture.h"
#include "app/output/DocumentEmailText.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceSendLog.h"
#include "app/records/LDocumentRecord.h"
#include "app/render/ReceiptRenderHtml.h"

using namespace outputtest;

namespace {

using Text = LStringLongTemplate<char>;
// Holds both a tag and an event attribute, so a leak shows up two ways: as this raw text in the
// page, and as an img tag or onerror attribute when the page is parsed.
constexpr const char* kCanary = "<img src=x onerror=alert(1)>";

class EmailTexts : public OutputFixture {
protected:
    // Stores three values in one go; an empty string takes a value out of the signature, which
    // matters because SetUp has already written a name and an address.
    void Company(const char* name, const char* address, const char* contact) {
        Setting("Company", "Name", name);
        Setting("Company", "Address", address);
        Setting("Company", "Contact", contact);
    }
    // The invoice numbers and amounts are comma-separated lists matched by position: "10001,10002"
    // with "1100,3300" puts 1,100 on the first and 3,300 on the second. The amount is passed
    // separately and nothing here checks it against the list.
    void WritePayment(const char* id, const char* invoices, const char* amounts, int64_t amount) {
        LRecordTable payments;
        payments.OpenFolder(profile.dataFolder, "Payments");
        LRecord r;
        payments.BindRecord(r, id);
        r.SetString("Customer", "山田商店");
        r.SetString("Date", "2026-11-25");
        r.SetString("PaymentMethod", "振込");
        r.SetInt64("Amount", amount);
        r.SetString("InvoiceNumber", invoices);
        r.SetString("InvoiceAmounts", amounts);
        ASSERT_TRUE(payments.WriteRecord(r));
    }
    // The invoice must have been written before, as OpenRecord has to find it. A failed ASSERT
    // leaves this helper but not the calling test, which goes on to its own checks.
    void SetInvoiceValue(const char* id, const char* key, const char* value) {
        LRecord r;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(r, id));
        r.SetString(key, value);
        ASSERT_TRUE(profile.recordedInvoices->WriteRecord(r));
    }
    // Reads the record from the table again, so a line counts only once it is stored. An unknown
    // invoice gives an empty text, which makes a Has check fail.
    std::string Log(const char* id) {
        LRecord r;
        Text log;
        if (profile.recordedInvoices->OpenRecord(r, id)) r.GetLongString("InvLog", "", log);
        return log.GetText();
    }
    // The start tags Python's html.parser reads in the page, one per line.
    std::string StartTags(const std::string& html) {
        std::string path = out.Sub("page.html");
        // The stream is a temporary that closes at the end of this statement, so the page is
        // complete on disk before Python opens it.
        std::ofstream(path) << html;
        // Prints the tag's name followed by its attribute names: an unescaped canary would give
        // "img src onerror", while an escaped one is plain text and gives nothing. The script sits
        // in double quotes for the shell, so it can't contain double quotes, backquotes or dollar
        // signs of its own.
        return Shell("/usr/bin/python3 -c \"import sys,html.parser\n"
                     "class P(html.parser.HTMLParser):\n"
                     "  def handle_starttag(self,t,a): print(t, *[k for k,v in a])\n"
                     "p=P(); p.feed(open(sys.argv[1],encoding='utf-8').read()); p.close()\" '" +
                     path + "'");
    }
};

// No document is written here: the subject and body come from the id and the settings alone, so
// the ids need no records behind them.
TEST_F(EmailTexts, SubjectsBodiesAndSignaturesOfEveryKind) {
    using Composer = void (*)(LProfile*, const char*, const char*, char*, Text*);
    struct Case {
        Composer compose;
        const char *id, *subject, *title;
    } cases[] = {
        {ComposeInvoiceEmail, "10001", "ACME請求書（10001）", "請求書"},
        {ComposeOrderEmail, "20001", "注文書 #20001-送信人：ACME", "注文書"},
        {ComposeQuoteEmail, "30001", "見積書 #30001-送信人：ACME", "見積書"},
        {ComposeCreditNoteEmail, "40001", "貸方票 #40001-送信人：ACME", "貸方票"},
        {ComposePackingSlipEmail, "10001", "梱包明細書 #10001-送信人：ACME", "梱包明細書"},
        {ComposeReceiptEmail, "7", "領収書 #7-送信人：ACME", "領収書"},
        {ComposeShippingLabelEmail, "10001", "出荷ラベル #10001-送信人：ACME", "出荷ラベル"},
    };
    Company("ACME", "", "");
    for (const Case& c : cases) {
        // The composers get no buffer size, so callers must offer this much room: 259 bytes of
        // text and the terminator.
        char subject[260];
        Text body;
        c.compose(&profile, c.id, "", subject, &body);
        EXPECT_STREQ(subject, c.subject);
        // The body has one form for the seven kinds, although the invoice's subject is built
        // differently from the others. With no typed text it starts at the standard sentence, and
        // with just a company name the signature is that name after five line breaks.
        std::string expected = std::string("この電子メールには") + c.title + " #" + c.id +
                               "が添付されています（「ACME」発行）。  メッセージの内容または" + c.title +
                               "に関するご質問はACMEまでお問い合わせください。\r\n\r\n\r\n\r\n\r\nACME";
        EXPECT_EQ(body.GetText(), expected) << c.subject;
    }
    // A title of the settings replaces the default.
    Setting("Order", "Title", "発注書");
    char subject[260];
    Text body;
    ComposeOrderEmail(&profile, "20001", "よろしく", subject, &body);
    EXPECT_STREQ(subject, "発注書 #20001-送信人：ACME");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the typed text leads, then a blank line, then the sentence with the new title.
    EXPECT_EQ(std::string(body.GetText()).rfind("よろしく\r\n\r\nこの電子メールには発注書 #20001", 0), 0u);

    // The signature's forms: none; the contact alone.
    Company("", "", "");
    ComposeInvoiceEmail(&profile, "10001", "", subject, &body);
    // With the three values empty, not even the line breaks of the signature are left behind.
    EXPECT_TRUE(std::string(body.GetText()).ends_with("お問い合わせください。"));
    Company("", "", "tel 03-0000");
    ComposeInvoiceEmail(&profile, "10001", "", subject, &body);
    EXPECT_TRUE(std::string(body.GetText()).ends_with("お問い合わせください。\r\n\r\n\r\n\r\n\r\n\r\ntel 03-0000"));

    // A subject too long for 259 bytes is cut on a character.
    std::string longName;
    // The character takes 3 bytes in UTF-8, so the name alone is 300 bytes and the cut falls
    // inside it.
    for (int i = 0; i < 100; i++) longName += "株";
    Company(longName.c_str(), "", "");
    ComposeInvoiceEmail(&profile, "10001", "", subject, &body);
    EXPECT_LE(strlen(subject), 259u);
    // At most 86 whole characters fit, 258 bytes; filling up to 259 would leave a split character
    // and a remainder of 1.
    EXPECT_EQ(strlen(subject) % 3, 0u);
}

// The composer takes the typed text as HTML, so EmailTextToHtml has to run on it first; the record
// values are passed on as stored and escaped during composing.
TEST_F(EmailTexts, InvoiceInTheMailLeadsWithItsNotesAndEscapesEverything) {
    Company("ACME", "", "");
    WriteInvoice("10001", 1);
    SetInvoiceValue("10001", "Notes", "a\rb");
    char subject[260];
    Text html, plain, typed;
    EmailTextToHtml("a b\r\nc", typed);
    EXPECT_STREQ(typed.GetText(), "a&nbsp;b<br>c");
    ComposeInvoiceEmailHtml(&profile, "10001", typed.GetText(), subject, &html, &plain);
    EXPECT_STREQ(subject, "ACME請求書（10001）");
    // The order in the mail is notes, four breaks, typed text, two breaks, standard sentence. The
    // note's lone \r becomes a break just as the typed \r\n does.
    EXPECT_TRUE(Has(html.GetText(), "<b>a<br>b<br><br><br><br>a&nbsp;b<br>c\r\n<br><br>\r\nこの電子メールには請求書 #10001"))
        << html.GetText();

    // A canary in the company, the customer, a line's description and the typed text.
    Company(kCanary, kCanary, "");
    WriteInvoice("10002", 1, kCanary);
    SetInvoiceValue("10002", "Item1Description", kCanary);
    // The note has a placeholder instead of the canary itself, so that the customer's name can
    // also reach the page through replaced text, with the setting below switched on.
    SetInvoiceValue("10002", "Notes", "%CUSTOMER%");
    Setting("Invoice", "InvoiceCommentsReplaceText", "1");
    EmailTextToHtml(kCanary, typed);
    ComposeInvoiceEmailHtml(&profile, "10002", typed.GetText(), subject, &html, &plain);
    EXPECT_FALSE(Has(html.GetText(), kCanary));
    // Shows that the canary did arrive, in escaped form; a page that merely dropped the values
    // would pass the check above.
    EXPECT_TRUE(Has(html.GetText(), "&lt;img"));
    std::string tags = StartTags(html.GetText());
    EXPECT_FALSE(Has(tags, "img")) << tags;
    EXPECT_FALSE(Has(tags, "onerror")) << tags;
    // Guards the two checks before it: had Python failed to run, the tag list would be empty and
    // they would pass for nothing.
    EXPECT_TRUE(Has(tags, "table"));
}

TEST_F(EmailTexts, ReceiptInTheMailSumsTaxesAcrossInvoices) {
    Company("ACME", "東京都", "");
    // The discount column prints only where the business takes line discounts off.
    Setting("Options", "DontShowDiscountColumn", "0");
    // One line gives 1,000 plus 100 tax, two lines give 2,000 plus 200, so the stored totals are
    // 1,100 and 2,200. The discount set afterwards does not touch the stored total, and the
    // expected sum stays 3,300. The payment of 4,400 is deliberately different, so the two printed
    // amounts can't be mixed up.
    WriteInvoice("10001", 1);
    WriteInvoice("10002", 2);
    SetInvoiceValue("10002", "Item2Discount", "10");
    WritePayment("7", "10001,10002", "1100,3300", 4400);
    char subject[260];
    Text html, plain;
    ComposeReceiptEmailHtml(&profile, "7", "ありがとう", subject, &html, &plain);
    EXPECT_STREQ(subject, "領収書 #7-送信人：ACME");
    std::string page = html.GetText();
    // One tax name on two invoices: one line of 100 + 200.
    EXPECT_TRUE(Has(plain.GetText(), "消費税: ¥300")) << plain.GetText();
    // First and last position are equal unless the label is there twice, as it would be with one
    // tax line per invoice.
    EXPECT_EQ(page.find("消費税<br>"), page.rfind("消費税<br>"));
    EXPECT_TRUE(Has(plain.GetText(), "合計: ¥3,300"));
    EXPECT_TRUE(Has(plain.GetText(), "預り額: ¥4,400"));
    EXPECT_TRUE(Has(page, "請求書番号： 10002 \r\n <br> "));
    // A line without discount shows "&nbsp" in the discount column.
    EXPECT_TRUE(Has(page, ">&nbsp</font>")) << page;
    EXPECT_TRUE(Has(page, "<b>ありがとう\r\n<br><br>\r\n"));
    EXPECT_TRUE(Has(StartTags(page), "table"));

    // No invoices: the head row and zero sums.
    WritePayment("8", "", "", 500);
    ReceiptRenderHtml(profile, "8", "", html, plain, false);
    EXPECT_TRUE(Has(plain.GetText(), "合計: ¥0\r\n預り額: ¥500")) << plain.GetText();
    EXPECT_TRUE(Has(html.GetText(), "<b>預り額</b>"));

    // A 300-byte Japanese description is cut on a character; a canary arrives escaped.
    std::string long300;
    for (int i = 0; i < 100; i++) long300 += "品";
    SetInvoiceValue("10001", "Item1Description", (long300).c_str());
    SetInvoiceValue("10002", "Item1Description", kCanary);
    ReceiptRenderHtml(profile, "7", "", html, plain, false);
    page = html.GetText();
    size_t at = page.find("品");
    ASSERT_NE(at, std::string::npos);
    size_t end = page.find('<', at);
    std::string cut = page.substr(at, end - at);
    EXPECT_LT(cut.size(), long300.size());
    // The characters are 3 bytes long, so a remainder would mean that the cut went through one.
    EXPECT_EQ(cut.size() % 3, 0u);
    EXPECT_FALSE(Has(page, kCanary));
    EXPECT_FALSE(Has(StartTags(page), "img"));
}

// The history texts depend on the event, the result and whether there is an address: a failed mail
// without one gets its own wording, with no brackets.
TEST_F(EmailTexts, SendHistoryLinesOfAnInvoice) {
    struct Case {
        LInvoiceSendEvent event;
        bool sent;
        const char *address, *line;
    } cases[] = {
        {LInvoiceSendEvent::email, true, "a@b.test", "請求書10001が電子メール送信されました（送信先：a@b.test）\r\n"},
        {LInvoiceSendEvent::email, false, "a@b.test", "請求書10001の電子メール送信に失敗しました（送信先：a@b.test）\r\n"},
        {LInvoiceSendEvent::email, false, "", "請求書 10001の電子メール送信に失敗しました。\r\n"},
        {LInvoiceSendEvent::fax, true, "0311112222", "請求書10001がファックス送信されました（送信先：0311112222）\r\n"},
        {LInvoiceSendEvent::fax, false, "0311112222", "請求書10001のファックス送信に失敗しました（送信先：0311112222）\r\n"},
    };
    WriteInvoice("10001", 1);
    std::string expected;
    for (const Case& c : cases) {
        LInvoiceRecord invoice;
        // Looked up again each round, so that a logger works on the record as the previous one
        // left it.
        ASSERT_TRUE(ProfileFindInvoice(profile, invoice, "10001"));
        if (c.event == LInvoiceSendEvent::fax) LogInvoiceFaxed(profile, invoice, c.sent, c.address);
        else LogInvoiceEmailed(profile, invoice, c.sent, c.address);
        EXPECT_TRUE(Has(Log("10001"), c.line));
    }
    // This form finds the invoice by itself and reports an unknown number by returning false.
    EXPECT_TRUE(LogInvoiceEmailedById(profile, "10001", true, "x@y.test"));
    EXPECT_FALSE(LogInvoiceEmailedById(profile, "99999", true, "x@y.test"));
    EXPECT_TRUE(Has(Log("10001"), "（送信先：x@y.test）"));
}

}  // namespace
