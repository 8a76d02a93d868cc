// The HTML invoice and quote and their print views, the schedule pages, the history page, the
// downloads and the web jobs, run against a business in a temporary home. Handlers that
// write straight to the connection are given one end of a socket pair.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "../../framework/web/WebPageTestSupport.h"
#include "WebPagesTestAccounts.h"
#include "WebPagesTestRecords.h"
#include "app/records/LProfile.h"
#include "app/render/InvoiceRenderHtml.h"
#include "app/render/OrderRenderHtml.h"
#include "app/render/QuoteRenderHtml.h"
#include "app/webpages/LInvoiceLogPage.h"
#include "app/webpages/LInvoicePrintViewPage.h"
#include "app/webpages/LInvoiceSchedulePage.h"
#include "app/webpages/LQuotePrintViewPage.h"
#include "app/webpages/WebDownloads.h"
#include "app/webpages/WebJobs.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LDate.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStandardFolders.h"
#include "framework/net/LSocket.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LReportRedirectPage.h"
#include "framework/web/LWebSubmitGuard.h"

using webpagetest::Param;

namespace {

// Moves the present time by whole days of 86400 seconds, backwards for a negative count, and
// writes it as the date text the records hold. Tests that depend on due dates and runs use it so
// their outcome stays the same whatever day they run on.
std::string DaysFromToday(int days) {
    char text[260];
    LDateToText(time(nullptr) + time_t(days) * 86400, text);
    return text;
}

// One business with its settings and two accounts, made afresh by each test that declares it.
// Records are written straight to the store, bypassing pages and tokens, and the rendering helpers
// and web requests then read the same folder.
struct Home {
    webpagetest::PageEnvironment environment;
    // Must stay below environment: members are initialised in declaration order, and the path has
    // to be asked for after the test environment is set up.
    std::string folder = LSharedFolderPathCached();

    // The least a test needs. With CurrencyDigits 2, amounts are stored in hundredths, so a Total
    // of 1100 shows as $11.00; tests that count in whole units set it to 0 themselves. The account
    // of kind 2 may edit, the one of kind 3 may only read.
    Home() {
        Set("Misc", "Company", "Name", "Co");
        Set("Misc", "Options", "Init", "1");
        Set("Misc", "Options", "CurrencyDigits", "2");
        webpagetest::WriteTestAccount("u@example.jp", "2");
        webpagetest::WriteTestAccount("view@example.jp", "3");
    }
    void Set(const char* table, const char* id, const char* name, const std::string& value) {
        webpagetest::SetRecordValue(folder, table, id, name, value.c_str());
    }
    // A field that was not set on an existing record is expected to read as empty, which is how
    // tests check that nothing was stored there.
    std::string Get(const char* table, const char* id, const char* name) {
        return webpagetest::GetRecordValue(folder, table, id, name);
    }
    int Count(const char* table) { return webpagetest::CountRecords(folder, table); }
    // Puts the user and the business folder into a new session and gives it a token. The token
    // stays in the session and is not sent with the request, so a request prepared by this alone
    // counts as one without a token. A failed assertion here leaves this helper, not the calling
    // test.
    void LogOn(LWebRequest& request, const char* user = "u@example.jp") {
        ASSERT_TRUE(request.session.CreateNew(false));
        request.session.SetValue("user", user);
        request.session.SetValue("profile", folder.c_str());
        LWebSessionNewToken(request);
    }
    // A posted form of the page's own, with the token.
    void LogOnAndPost(LWebRequest& request, const char* user = "u@example.jp") {
        // Has to come first: it creates the session and the token that is read back below and sent
        // as the form's own.
        LogOn(request, user);
        request.method = kWebMethodPost;
        Param(request, kWebTokenName, LWebSessionToken(request));
    }
    // Renders an invoice as the print view shows it. The profile is selected and its options
    // loaded on each call, so a test can change a setting with Set and call again to see the
    // effect. An id that has no record yields just the opening body tag.
    std::string Html(const char* id) {
        LProfile profile;
        SelectBusiness(profile, folder.c_str());
        LoadRegionalOptions(profile);
        LStringLongTemplate<char> html, text;
        InvoiceRenderHtml(profile, id, "", html, text, true);
        return html.GetText();
    }
    // The plain text the e-mail composer reads beside the HTML.
    std::string Text(const char* id) {
        LProfile profile;
        SelectBusiness(profile, folder.c_str());
        LoadRegionalOptions(profile);
        LStringLongTemplate<char> html, text;
        InvoiceRenderHtml(profile, id, "", html, text, true);
        return text.GetText();
    }
    // The message goes into the page as HTML, unescaped, unlike the texts of the record; a caller
    // has to pass markup that is ready to show.
    std::string QuoteHtml(const char* id, const char* message = "") {
        LProfile profile;
        SelectBusiness(profile, folder.c_str());
        LoadRegionalOptions(profile);
        LStringLongTemplate<char> html;
        QuoteRenderHtml(profile, id, message, html, true);
        return html.GetText();
    }
    std::string OrderHtml(const char* id) {
        LProfile profile;
        SelectBusiness(profile, folder.c_str());
        LoadRegionalOptions(profile);
        LStringLongTemplate<char> html;
        OrderRenderHtml(profile, id, "", html, true);
        return html.GetText();
    }
};

// One end of a socket pair for a handler's reply; the other end read until close.
class Capture {
public:
    // Joins the request to a socket pair and starts reading before the handler runs. The handler
    // writes on the test's own thread, so without a reader a reply larger than the socket's buffer
    // would block it for good.
    explicit Capture(LWebRequest& request) {
        int pair[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        m_socket.fd = pair[0];
        m_peer = pair[1];
        // The request borrows the socket and the monitor from this object, so the capture must
        // outlive the handler's run. Answer keeps to that by holding both in one scope.
        request.socket = &m_socket;
        request.monitor = &m_monitor;
        // Collects until read returns 0, which happens after the writing end is shut down, or
        // fails. Until the join in Finish, m_data belongs to this thread alone.
        m_reader = std::thread([this] {
            char buffer[65536];
            ssize_t n;
            while ((n = read(m_peer, buffer, sizeof buffer)) > 0) m_data.append(buffer, size_t(n));
        });
    }
    // Covers a handler that leaves by an exception: destroying a thread that is still joinable
    // ends the program. After a normal Finish the thread is no longer joinable, so nothing is shut
    // or closed twice.
    ~Capture() {
        if (m_reader.joinable()) Finish();
    }
    std::string Finish() {
        // The order matters. Shutting the writing side gives the reader its end of file, without
        // which the join would wait forever; the join makes m_data complete and readable here;
        // closing the peer earlier would pull it from under the reader.
        shutdown(m_socket.fd, SHUT_WR);
        m_reader.join();
        close(m_peer);
        return m_data;
    }

private:
    LSocket m_socket;
    LPlainTaskMonitor m_monitor;
    int m_peer = -1;
    std::thread m_reader;
    std::string m_data;
};

// Runs a handler to its end on the calling thread and returns all it wrote, headers and body
// together; BodyOf and DownloadName then take the reply apart. Each call uses its own socket pair,
// so two threads may call it at once with separate requests.
template <typename Handler>
std::string Answer(LWebRequest& request, Handler handler) {
    Capture capture(request);
    handler(request);
    return capture.Finish();
}

// Writes the fields one by one to whichever table is named, and so serves quotes, orders, profiles
// and payments too. Writing to an id again replaces the named fields and leaves the others as they
// were.
void WriteInvoice(Home& home, const char* table, const char* id,
                  const std::vector<std::pair<const char*, std::string>>& values) {
    for (auto& [name, value] : values) home.Set(table, id, name, value);
}

// Puts markup, a percent format and a line break into the record's texts, and looks both for the
// escaped form and for the absence of the raw one. Absence alone would also pass if the renderer
// dropped the field.
TEST(InvoiceRenderHtml, LinesTaxesAndRecordTextsShowAsStored) {
    Home home;
    home.Set("Misc", "Options", "DisplayTaxRateColumn", "1");
    home.Set("Misc", "Invoice", "DisplayCombinedTaxSeparately", "0");
    WriteInvoice(home, "Invoices", "1001",
                 {{"Date", DaysFromToday(0)}, {"Customer", "A社 \"><img src=x onerror=window.__x=1>"},
                  {"Address", "東京</script><script>x=1</script>\r\n港区"}, {"Notes", "100% <b>"},
                  {"ItemCount", "3"}, {"Item1Code", "A"}, {"Item1Qty", "2"}, {"Item1UnitValue", "1234"},
                  {"Item1UnitValueDigits", "3"}, {"Item1Description", "%s%n 50%"}, {"Item2Code", "B"},
                  {"Item2Qty", "1"}, {"Item2UnitValue", "100"}, {"Item2TaxRate", "10.000000/5.000000/1"},
                  {"Item3Description", "テキスト行"}, {"CustomFieldsTopCount", "1"},
                  {"CustomFieldsTopName1", "<i>名</i>"}, {"CustomFieldsTopValue1", "値&"}});
    std::string html = home.Html("1001");
    EXPECT_NE(html.find("2.47 </font>"), std::string::npos) << "2 x 1.234 is 2.468, rounded to 2.47";
    // The second line's TaxRate holds two rates and a 1 that makes the second apply on top of the
    // first: 1.10 x 1.05 is 1.155, so the combined rate is 15.5%, not 15%.
    EXPECT_NE(html.find("15.5%"), std::string::npos) << "10 and 5 compound";
    EXPECT_NE(html.find("%s%n 50%"), std::string::npos) << "record text never meets a formatter";
    EXPECT_NE(html.find("100% &lt;b&gt;"), std::string::npos);
    EXPECT_EQ(html.find("<img src=x"), std::string::npos);
    EXPECT_NE(html.find("&quot;&gt;&lt;img src=x onerror=window.__x=1&gt;"), std::string::npos);
    EXPECT_EQ(html.find("</script><script>"), std::string::npos);
    // The CR LF inside the address turns into a line break tag, which must be added after escaping
    // or it would be shown as text.
    EXPECT_NE(html.find("東京&lt;/script&gt;&lt;script&gt;x=1&lt;/script&gt;<br>"), std::string::npos);
    EXPECT_NE(html.find("&lt;i&gt;名&lt;/i&gt;"), std::string::npos);
    EXPECT_NE(html.find("値&amp;"), std::string::npos);
    EXPECT_EQ(html.find("割引"), std::string::npos) << "no line has a discount";
    EXPECT_NE(html.find("</body></html>"), std::string::npos);

    home.Set("Invoices", "1001", "Item2Discount", "10");
    home.Set("Misc", "Options", "DontShowDiscountColumn", "0");  // the business applies it
    // Switches the same stored rate from its combined form to its parts, so the column that read
    // 15.5% now lists both rates.
    home.Set("Misc", "Invoice", "DisplayCombinedTaxSeparately", "1");
    html = home.Html("1001");
    EXPECT_NE(html.find("割引"), std::string::npos);
    EXPECT_NE(html.find("10%, 5%"), std::string::npos) << "the two rates apart";
    // An unknown invoice gives the start of a page with no content and no closing tags; the other
    // two renderers are held to the same text.
    EXPECT_EQ(home.Html("9999"), "<html><body style=\"font-family: Helvetica; font-size: 12px;\">\r\n");
}

// The whole document's rate kept with its discount line is no discount of that line:
// the line's total is its price and its discount cell stays empty.
TEST(InvoiceRenderHtml, ADiscountLineShowsItsPriceAsItsTotal) {
    Home home;
    home.Set("Misc", "Options", "CurrencyDigits", "0");
    home.Set("Misc", "Options", "DontShowDiscountColumn", "0");
    WriteInvoice(home, "Invoices", "1002",
                 {{"Customer", "A"}, {"ItemCount", "3"}, {"Item1Code", "A"}, {"Item1Qty", "3"},
                  {"Item1UnitValue", "5000"}, {"Item1Discount", "5"}, {"Item2Code", "B"}, {"Item2Qty", "2"},
                  {"Item2UnitValue", "1200"}, {"Item3Code", "割引"}, {"Item3Qty", "1"}, {"Item3UnitValue", "-1665"},
                  {"Item3Discount", "10"}, {"FixedPercentageDiscountItem", "3"}});
    std::string html = home.Html("1002");
    EXPECT_NE(html.find("5%"), std::string::npos) << html;
    EXPECT_EQ(html.find("10%"), std::string::npos) << html;
    // The first hit is the unit price; searching again from one character further on must find the
    // same figure as the line's total.
    size_t price = html.find("1,665");
    ASSERT_NE(price, std::string::npos) << html;
    EXPECT_NE(html.find("1,665", price + 1), std::string::npos) << "price and total:\n" << html;
    EXPECT_EQ(html.find("1,498"), std::string::npos) << "never the rate of its own price";
}

TEST(InvoiceRenderHtml, MarksFollowTheTable) {
    // dateOffset is the invoice date in days from today. With terms 2 and PaymentDays 30, an
    // invoice dated 60 days ago fell due 30 days ago, while one dated today is due in 30. A null
    // mark means that none of the three may appear.
    struct Case {
        const char* name;
        const char* id;
        int dateOffset;
        const char* terms;
        bool paid;
        bool printed;
        const char* mark;
    } cases[] = {
        {"overdue", "1", -60, "2", false, false, "支払期限超過"},
        {"terms 1 is never overdue", "2", -60, "1", false, false, nullptr},
        {"paid beats overdue", "3", -60, "2", true, false, "入金済み"},
        {"copy when printed", "4", 0, "2", false, true, "コピー"},
        {"not yet due", "5", 0, "2", false, false, nullptr},
    };
    Home home;
    home.Set("Misc", "Invoice", "CopyWatermark", "1");
    home.Set("Customers", "A", "Balance", "0");
    // Each case has its own invoice id, so no paid or printed flag carries over from one case to
    // the next.
    for (const Case& c : cases) {
        WriteInvoice(home, "Invoices", c.id,
                     {{"Date", DaysFromToday(c.dateOffset)}, {"Customer", "A"}, {"PaymentTerms", c.terms},
                      {"PaymentDays", "30"}, {"Total", "1000"}, {"AmountPaid", c.paid ? "1000" : "0"},
                      {"InvoiceWasPrinted", c.printed ? "1" : "0"}});
        std::string html = home.Html(c.id);
        for (const char* mark : {"支払期限超過", "入金済み</p>", "コピー</p>"}) {
            // Each case is tested against all three marks, so a wrong extra mark fails as surely
            // as a missing one. The expected mark is compared as a prefix because two of the
            // searched texts also include the closing tag.
            bool expected = c.mark && std::string(mark).find(c.mark) == 0;
            // The style text in front ties the hit to the stamp's own paragraph. The word for paid
            // also labels a line in the totals, and a bare search would find it there.
            EXPECT_EQ(html.find(std::string("margin: 0px;\">") + mark) != std::string::npos, expected)
                << c.name << ": " << mark;
        }
    }
    // A recurring profile is judged by its next run.
    WriteInvoice(home, "InvoicesRecurring", "RCR1",
                 {{"Date", DaysFromToday(-90)}, {"Customer", "A"}, {"RecurStart", DaysFromToday(30)},
                  {"RecurInterval", "2"}, {"Total", "1000"}});
    // Date stays 90 days back in both checks and just RecurStart moves, from 30 days ahead to 30
    // days behind, so the change of outcome can come from the next run alone.
    EXPECT_EQ(home.Html("RCR1").find("支払期限超過"), std::string::npos);
    home.Set("InvoicesRecurring", "RCR1", "RecurStart", DaysFromToday(-30));
    EXPECT_NE(home.Html("RCR1").find("支払期限超過"), std::string::npos);
}

// The print view ends its totals as the PDF does: what was paid when anything was, and
// what is still owed when anything is; a part-paid invoice shows both.
TEST(InvoiceRenderHtml, PaymentLinesAreThePdfs) {
    // Amounts are in hundredths: 1100 with 500 paid leaves 600, shown as $6.00. The closing tag at
    // the end of labels and amounts proves that no further line follows, such as a balance on a
    // fully paid invoice.
    struct Case {
        const char* paid;
        const char* labels;  // the totals' label cell, from the total on
        const char* amounts;
        const char* text;    // the plain text's last lines
    } const cases[] = {
        {"0", "<b>合計</b><br><b>残高</b></p>", "<b>$11.00</b><br><b>$11.00</b></p>", "合計: $11.00\r\n残高: $11.00"},
        {"500", "<b>合計</b><br><b>入金済み</b><br><b>残高</b></p>", "<b>$11.00</b><br><b>$5.00</b><br><b>$6.00</b></p>",
         "合計: $11.00\r\n入金済み: $5.00\r\n残高: $6.00"},
        {"1100", "<b>合計</b><br><b>入金済み</b></p>", "<b>$11.00</b><br><b>$11.00</b></p>",
         "合計: $11.00\r\n入金済み: $11.00"},
    };
    Home home;
    home.Set("Customers", "A", "Balance", "0");
    for (const Case& c : cases) {
        // Rewrites the same invoice for each case; AmountPaid is the one value that differs, so it
        // alone decides which lines appear.
        WriteInvoice(home, "Invoices", "1010",
                     {{"Date", DaysFromToday(0)}, {"Customer", "A"}, {"Total", "1100"}, {"AmountPaid", c.paid}});
        std::string html = home.Html("1010");
        EXPECT_NE(html.find(c.labels), std::string::npos) << c.paid << "\n" << html;
        EXPECT_NE(html.find(c.amounts), std::string::npos) << c.paid << "\n" << html;
        EXPECT_NE(home.Text("1010").find(c.text), std::string::npos) << c.paid << "\n" << home.Text("1010");
    }
}

TEST(LInvoicePrintViewPage, BarAndPrintScript) {
    Home home;
    WriteInvoice(home, "Invoices", "1001", {{"Date", DaysFromToday(0)}, {"Customer", "A"}});
    // Both accounts may open and print the invoice; the button that starts a new one is kept from
    // the account that may only read.
    struct Case {
        const char* user;
        bool newButton;
    } cases[] = {{"u@example.jp", true}, {"view@example.jp", false}};
    for (const Case& c : cases) {
        LWebRequest request;
        home.LogOn(request, c.user);
        Param(request, "key", "1001");
        // Together with the type below, cfm makes the page open with the confirmation that the
        // invoice was recorded.
        Param(request, "cfm", "1");
        Param(request, "type", "recorded");
        LInvoicePrintViewPage page(request);
        page.Process();
        std::string reply = page.output.GetText();
        EXPECT_NE(reply.find("Invoice 1001 has been successfully recorded."), std::string::npos);
        EXPECT_EQ(reply.find("NewInvoiceButton") != std::string::npos, c.newButton) << c.user;
        EXPECT_NE(reply.find("id=\"ButtonTable\""), std::string::npos);
        EXPECT_NE(reply.find("'invoiceprintlog'"), std::string::npos);
        EXPECT_NE(reply.find(LWebSessionToken(request)), std::string::npos) << "the print mark is posted with the token";
    }
    // Without a session the page must not show its button bar, even though the key names an
    // existing invoice.
    LWebRequest anonymous;
    Param(anonymous, "key", "1001");
    LInvoicePrintViewPage page(anonymous);
    page.Process();
    EXPECT_EQ(std::string(page.output.GetText()).find("ButtonTable"), std::string::npos);
}

// The handler takes no file name from the request: the picture is the one the session's business
// has stored in its company record. The same file is therefore asked for twice, first without a
// session and then with one.
TEST(WebDownloads, PicturesNeedASessionAndComeFromItsBusiness) {
    Home home;
    mkdir((home.folder + "/Images").c_str(), 0700);
    std::string logo = home.folder + "/Images/logo.png";
    FILE* f = fopen(logo.c_str(), "wb");
    // These bytes are no real PNG, so the image/png type expected below cannot come from looking
    // at the contents.
    fputs("PNGDATA", f);
    fclose(f);
    home.Set("Misc", "Company", "LogoJpeg", logo);
    LWebRequest anonymous;
    std::string none = Answer(anonymous, WebHandleInvoiceLogo);
    EXPECT_EQ(none.find("PNGDATA"), std::string::npos);
    LWebRequest request;
    home.LogOn(request);
    std::string reply = Answer(request, WebHandleInvoiceLogo);
    EXPECT_NE(reply.find("Content-Type: image/png"), std::string::npos);
    // The blank line that ends the headers is part of the search, so the file's first byte must be
    // the first byte of the body.
    EXPECT_NE(reply.find("\r\n\r\nPNGDATA"), std::string::npos);
}

bool Has(const std::string& html, const std::string& part) { return html.find(part) != std::string::npos; }

// A quote with two taxes of one combined name, a discount line and overdue-looking data
// an invoice would mark.
const std::vector<std::pair<const char*, std::string>> kQuote = {
    {"Date", "2024-05-01"}, {"Customer", "A社 \"><img src=x onerror=window.__x=1>"},
    {"Address", "東京</script><script>x=1</script>\r\n港区"}, {"ShippingAddress", "大阪"},
    {"Notes", "100% <b>"}, {"SalesPerson", "佐藤"}, {"PaymentTerms", "2"}, {"Total", "1210"},
    {"ItemCount", "2"}, {"Item1Code", "A"}, {"Item1Qty", "2"}, {"Item1UnitValue", "500"},
    {"Item1Description", "%s%n 50%"}, {"Item2Code", "B"}, {"Item2Qty", "1"}, {"Item2UnitValue", "100"},
    {"TaxAmountCount", "2"}, {"TaxAmountName1", "国税"}, {"TaxAmount1", "80"}, {"TaxAmountName2", "地方税"},
    {"TaxAmount2", "30"}, {"TaxAmountCountCombined", "1"}, {"TaxAmountNameCombined1", "消費税計"},
    {"TaxAmountCombined1", "110"}};

// Labels and values stand in two cells, each a list joined by line breaks. The tests compare whole
// runs of them, because a value without its label, or the reverse, would shift every line below
// it.
TEST(QuoteRenderHtml, HeaderLinesAndTaxesWithoutTheInvoicesExtras) {
    Home home;
    WriteInvoice(home, "Quotes", "Q1", kQuote);
    std::string html = home.QuoteHtml("Q1", "<i>msg</i>");
    EXPECT_TRUE(Has(html, "日付：<br><b>見積書番号：</b><br>営業担当者：")) << html;
    EXPECT_TRUE(Has(html, "<br><b>Q1</b><br>佐藤"));
    EXPECT_TRUE(Has(html, ">見積書</p>")) << "the default title";
    // Words and styles that belong to the invoice. The quote has payment terms, an old date and a
    // total, so a renderer that shared the invoice's due and balance logic would print several of
    // them.
    for (const char* absent : {"支払い期日", "残高", "入金済み", "支払期限超過", "送金伝票", "color", "<font",
                               "invoicestamp", "消費税計"})
        EXPECT_FALSE(Has(html, absent)) << absent;
    EXPECT_TRUE(Has(html, "国税<br>地方税")) << "separate tax rows by default";
    EXPECT_TRUE(Has(html, "<b>合計</b>"));
    EXPECT_TRUE(Has(html, "<b><i>msg</i></b>")) << "the message is the caller's HTML";
    // Canaries show as text.
    EXPECT_FALSE(Has(html, "<img src=x"));
    EXPECT_FALSE(Has(html, "</script><script>"));
    EXPECT_TRUE(Has(html, "&quot;&gt;&lt;img src=x onerror=window.__x=1&gt;"));
    EXPECT_TRUE(Has(html, "東京&lt;/script&gt;&lt;script&gt;x=1&lt;/script&gt;<br>"));
    EXPECT_TRUE(Has(html, "%s%n 50%"));
    EXPECT_TRUE(Has(html, "100% &lt;b&gt;"));
    EXPECT_TRUE(Has(html, "<b>A社 &quot;&gt;&lt;img src=x onerror=window.__x=1&gt;</b><br>大阪"))
        << "the shipping block names the customer over the shipping address";

    // The two taxes of 80 and 30 then appear as the one combined row of 110, and their own names
    // must be gone.
    home.Set("Misc", "Invoice", "DisplayCombinedTaxSeparately", "0");
    home.Set("Misc", "Quote", "Title", "御見積書");
    home.Set("Quotes", "Q1", "SalesPerson", "");
    html = home.QuoteHtml("Q1");
    EXPECT_TRUE(Has(html, "消費税計")) << "combined rows when not shown separately";
    EXPECT_FALSE(Has(html, "国税"));
    EXPECT_TRUE(Has(html, ">御見積書</p>"));
    EXPECT_FALSE(Has(html, "営業担当者")) << "no sales-person line without a sales person";

    EXPECT_EQ(home.QuoteHtml("nope"), "<html><body style=\"font-family: Helvetica; font-size: 12px;\">\r\n");
}

// The shipping block appears if the quote requires it or if the style's bottom right block is 6.
// With the flag at 0, 6 shows it and 5 does not; with the flag at 1 it appears even under 5.
TEST(QuoteRenderHtml, ShippingBlockFollowsTheQuoteOrTheStyle) {
    struct Case {
        const char* required;
        const char* right;
        bool shown;
    } cases[] = {{"0", "6", true}, {"0", "5", false}, {"1", "5", true}};
    Home home;
    WriteInvoice(home, "Quotes", "Q1", kQuote);
    // Every case sets both values, so none depends on what the one before it left in the shared
    // quote.
    for (const Case& c : cases) {
        home.Set("Quotes", "Q1", "ShippingAddressRequired", c.required);
        home.Set("Misc", "InvoiceStyle", "TextBlockBottomRight", c.right);
        EXPECT_EQ(Has(home.QuoteHtml("Q1"), "<br>大阪</p>"), c.shown) << c.required << " " << c.right;
    }
}

// Uses the quote's data again with the fields an order adds. A header line needs a value to
// appear: no tracking number is stored, so its label is missing, and the closing cell tag in the
// expected text shows that nothing follows.
TEST(OrderRenderHtml, HeaderLinesOnlyWithValuesAndTheShippingHalfOnlyWhenRequired) {
    Home home;
    WriteInvoice(home, "Orders", "O1", kQuote);
    home.Set("Orders", "O1", "QuoteNumber", "Q9");
    home.Set("Orders", "O1", "ShipBy", "<b>便</b>");
    home.Set("Orders", "O1", "CustomerPO", "PO-1");
    home.Set("Orders", "O1", "ShippingAddressRequired", "0");
    std::string html = home.OrderHtml("O1");
    // The same label stands here twice: the bold one is the order's own number, O1, and the last
    // one is the customer's, PO-1. The setting OrderNoTitle, changed further down, renames the
    // first.
    EXPECT_TRUE(Has(html, "日付：<br><b>注文番号：</b><br>見積書番号：<br>営業担当者：<br>発送方法：<br>注文番号：</td>"))
        << "no tracking line without a tracking number: " << html;
    EXPECT_TRUE(Has(html, "<br><b>O1</b><br>Q9<br>佐藤<br>&lt;b&gt;便&lt;/b&gt;<br>PO-1</td>"));
    EXPECT_TRUE(Has(html, ">注文書</p>")) << "the default title";
    EXPECT_TRUE(Has(html, "&quot;&gt;&lt;img src=x onerror=window.__x=1&gt;"));
    EXPECT_FALSE(Has(html, "<img src=x"));
    EXPECT_FALSE(Has(html, "大阪")) << "no shipping half when it is not required";
    EXPECT_TRUE(Has(html, "国税<br>地方税"));
    home.Set("Orders", "O1", "ShippingAddressRequired", "1");
    home.Set("Misc", "Order", "OrderNoTitle", "受注番号：");
    html = home.OrderHtml("O1");
    EXPECT_TRUE(Has(html, "<br>大阪</p>"));
    EXPECT_TRUE(Has(html, "<b>受注番号：</b>"));
    EXPECT_EQ(home.OrderHtml("nope"), "<html><body style=\"font-family: Helvetica; font-size: 12px;\">\r\n");
}

// Shares the form of the invoice's print view, with one difference that must hold: printing a
// quote is not logged, so the address for the print log may not appear in the page.
TEST(LQuotePrintViewPage, BarWithoutPrintLog) {
    Home home;
    WriteInvoice(home, "Quotes", "Q1", kQuote);
    // A lone carriage return, without a line feed, also has to come out as a line break, and the
    // markup around it as text.
    home.Set("Misc", "Quote", "NotesText", "見積<b>有効</b>\r30日");
    struct Case {
        const char* user;
        bool newButton;
    } cases[] = {{"u@example.jp", true}, {"view@example.jp", false}};
    for (const Case& c : cases) {
        LWebRequest request;
        home.LogOn(request, c.user);
        Param(request, "key", "Q1");
        Param(request, "cfm", "1");
        // The type is handed on to the button that leads back to the list, so the user returns to
        // the tab he came from.
        Param(request, "type", "draft");
        LQuotePrintViewPage page(request);
        page.Process();
        std::string reply = page.output.GetText();
        EXPECT_TRUE(Has(reply, "Quote Q1 has been successfully recorded."));
        EXPECT_EQ(Has(reply, "id=\"NewQuoteButton\""), c.newButton) << c.user;
        EXPECT_TRUE(Has(reply, "window.location='quotelist?type=' + encodeURIComponent('draft')"));
        EXPECT_FALSE(Has(reply, "invoiceprintlog"));
        EXPECT_TRUE(Has(reply, "見積&lt;b&gt;有効&lt;/b&gt;<br>30日")) << "the quote's own notes, escaped";
    }
}

// A global, because the observer is set as a plain function pointer and a capturing lambda could
// not be passed. The test that uses it clears it first.
std::vector<std::string> g_seen;
// Stores the path, a space and the permission bits in decimal: mode 0600 is 6 x 64 = 384. It has
// to look while the file exists; for a missing file nothing is added, and the count checked at the
// end comes out short.
void Observe(const char* path) {
    struct stat info;
    if (stat(path, &info) == 0) g_seen.push_back(std::string(path) + " " + std::to_string(info.st_mode & 0777));
}

// Follows a history download through both requests: the form leaves what is needed in the session
// and redirects, then the download handler sends the text. A PDF is fetched after it under the
// same observer, to show that it adds no file.
TEST(WebDownloads, HistoryGoesThroughAPrivateTemporaryFileAndDocumentsFromMemory) {
    Home home;
    const std::string history = "2024-01-01 記録 a&b=c %41\r\n2024-01-02 印刷\r\n";
    home.Set("Invoices", "1001", "InvLog", history);
    home.Set("Invoices", "1001", "Customer", "A");
    g_seen.clear();
    // Set before the first request, so that a temporary file made by either step is seen.
    WebSetTempFileObserver(Observe);

    LWebRequest save;
    home.LogOnAndPost(save, "view@example.jp");
    webpagetest::Press(save, "履歴を保存");
    Param(save, "id", "1001");
    LInvoiceLogPage page(save);
    page.Process();
    EXPECT_NE(std::string(page.output.GetText()).find("reportredirect?download=generatelog"), std::string::npos)
        << page.output.GetText();

    // A separate session that is given just the user, the business and the value the form left
    // behind. An account that may only read is enough for the history.
    LWebRequest download;
    download.session.CreateNew(false);
    download.session.SetValue("user", "view@example.jp");
    download.session.SetValue("profile", home.folder.c_str());
    download.session.SetValue("generateLog", save.session.GetValue("generateLog", ""));
    std::string reply = Answer(download, WebHandleGenerateLog);
    // Compared whole, because the text holds an ampersand, an equals sign, a percent escape and CR
    // LF, each of which would change if it were encoded or decoded once too often on the way.
    EXPECT_EQ(webpagetest::BodyOf(reply), history);
    EXPECT_NE(reply.find("filename=\"1001.log\"; filename*=UTF-8''1001.log"), std::string::npos) << reply;

    LWebRequest pdf;
    home.LogOn(pdf);
    Param(pdf, "type", "1");
    Param(pdf, "key", "1001");
    // A quote or a line end in the name could close the header's value or start a header of its
    // own. Both are dropped, so the X: y that follows remains as harmless text within the file
    // name.
    Param(pdf, "name", "Co 請求書 1001\"\r\nX: y");
    // A folder in the address must have no effect: the business is the session's, and the PDF
    // still has to arrive.
    Param(pdf, "profile", "/elsewhere");
    reply = Answer(pdf, WebHandleGeneratePdf);
    EXPECT_EQ(webpagetest::BodyOf(reply).rfind("%PDF", 0), 0u);
    EXPECT_EQ(webpagetest::DownloadName(reply), "Co 請求書 1001X: y.pdf");
    // In the plain name each character outside ASCII becomes one underscore: the three characters
    // of the word for invoice give three, although they take nine bytes in UTF-8.
    EXPECT_NE(reply.find("filename=\"Co ___ 1001X: y.pdf\""), std::string::npos) << "the ASCII fallback";
    EXPECT_EQ(reply.find("\r\nX: y"), std::string::npos);

    // Removed again so that files made by later tests are not recorded.
    WebSetTempFileObserver(nullptr);
    // The PDF goes out from memory: only the history passes through a file.
    ASSERT_EQ(g_seen.size(), 1u);
    for (const std::string& seen : g_seen) {
        EXPECT_EQ(seen.substr(seen.size() - 4), " 384") << seen << " (0600)";
        // The path is cut at the last space, the one Observe put before the mode, so a space in
        // the path itself does no harm.
        EXPECT_NE(access(seen.substr(0, seen.rfind(' ')).c_str(), F_OK), 0) << "deleted after the reply";
    }
}

// pdfinfo's page width in points of a PDF reply.
double PageWidth(const std::string& reply, const std::string& folder) {
    // Saves the body into the test's folder and lets pdfinfo measure it. If the tool is missing or
    // prints no page size, the width stays 0 and the caller's comparison fails instead of passing
    // unnoticed. The path is put in single quotes for the shell, so the folder may not contain
    // one.
    std::string path = folder + "/reply.pdf";
    FILE* f = fopen(path.c_str(), "wb");
    std::string body = webpagetest::BodyOf(reply);
    fwrite(body.data(), 1, body.size(), f);
    fclose(f);
    FILE* info = popen(("pdfinfo '" + path + "' 2>/dev/null").c_str(), "r");
    char line[512];
    double width = 0;
    while (info && fgets(line, sizeof line, info))
        if (sscanf(line, "Page size: %lf", &width) == 1) break;
    if (info) pclose(info);
    return width;
}

// A4 is 210 mm wide, 210 / 25.4 x 72 = 595 points, and A7 is 74 mm, about 210 points. One payment
// is rendered at both sizes, and afterwards the payment and its customer are checked for fields a
// renderer might have left behind.
TEST(WebDownloads, SmallReceiptsGoOnA7AndRenderingWritesNothing) {
    Home home;
    home.Set("Customers", "A", "Address", "東京");
    WriteInvoice(home, "Payments", "P1", {{"Customer", "A"}, {"Amount", "1000"}, {"Date", "2024-01-01"}});
    double widths[2];
    for (int small = 0; small < 2; small++) {
        home.Set("Misc", "Receipt", "SmallReceipt", small ? "1" : "0");
        LWebRequest request;
        home.LogOn(request);
        Param(request, "id", "P1");
        std::string reply = Answer(request, WebHandleReceiptSaveAsPdf);
        EXPECT_EQ(webpagetest::DownloadName(reply), "領収書-P1.pdf");
        widths[small] = PageWidth(reply, home.folder);
    }
    EXPECT_NEAR(widths[0], 595, 2) << "A4";
    EXPECT_NEAR(widths[1], 210, 4) << "A7, paper kind 8 (page rounded to whole units)";
    EXPECT_EQ(home.Get("Payments", "P1", "InvoiceNumber"), "") << "the renderer stores nothing in the payment";
    EXPECT_EQ(home.Get("Customers", "A", "FullAddress"), "") << "nor in the customer";
}

// pdftotext of a PDF reply's first page (-layout, or -bbox with box).
std::string ReplyText(const std::string& reply, const std::string& folder, bool box) {
    // Like PageWidth, it saves the reply and has a tool read it, here with the output sent to the
    // pipe. Both use the same file name, so they must not run at once for one folder. An
    // unstartable tool gives an empty text.
    std::string path = folder + "/reply.pdf";
    FILE* f = fopen(path.c_str(), "wb");
    std::string body = webpagetest::BodyOf(reply);
    fwrite(body.data(), 1, body.size(), f);
    fclose(f);
    std::string text;
    FILE* pipe = popen(("pdftotext -f 1 -l 1 " + std::string(box ? "-bbox" : "-layout") + " '" + path + "' -").c_str(), "r");
    char buffer[4096];
    size_t n;
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    if (pipe) pclose(pipe);
    return text;
}

TEST(WebDownloads, EveryKindKeepsItsColumnsAndSummaryOnThePage) {
    Home home;
    home.Set("Misc", "Options", "CurrencyDigits", "0");
    // Turns on all the optional tax columns, which together with the discount makes the table wide
    // and puts the page's right edge to the test.
    for (const char* key : {"DisplayTaxRateColumn", "DisplayRowTaxName", "DisplayRowTaxAmount"})
        home.Set("Misc", "Options", key, "1");
    // The line discount below is applied by the business, as the stored totals say.
    home.Set("Misc", "Options", "DontShowDiscountColumn", "0");
    struct Kind {
        const char* type;
        const char* table;
        const char* id;
    } kinds[] = {{"1", "Invoices", "1001"}, {"2", "Orders", "2001"}, {"3", "Quotes", "3001"}, {"4", "CreditNotes", "4001"}};
    // The figures agree with each other: 3 x 5000 less 10% is 13500 and its 10% tax 1350; 2 x 1200
    // is 2400 and its 8% tax 192. The total is 13500 + 2400 + 1350 + 192 = 17442. The four kinds
    // get the same fields.
    for (const Kind& kind : kinds)
        WriteInvoice(home, kind.table, kind.id,
                     {{"Customer", "株式会社山田商店"}, {"Date", "2026-11-20"}, {"ItemCount", "2"},
                      {"Item1Code", "RACK-900"}, {"Item1Description", "業務用ステンレス製ラック（幅900mm・四段）"},
                      {"Item1Qty", "3"}, {"Item1UnitValue", "5000"}, {"Item1UnitValueDigits", "0"},
                      {"Item1Discount", "10"}, {"Item1TaxName", "消費税(10%)"}, {"Item2Code", "TEA-50"},
                      {"Item2Description", "緑茶ティーバッグ 50袋入"}, {"Item2Qty", "2"}, {"Item2UnitValue", "1200"},
                      {"Item2UnitValueDigits", "0"}, {"Item2TaxName", "消費税(8%)"}, {"TaxAmountCount", "2"},
                      {"TaxAmountName1", "消費税(10%)"}, {"TaxAmount1", "1350"}, {"TaxAmountName2", "消費税(8%)"},
                      {"TaxAmount2", "192"}, {"Total", "17442"}});
    for (const char* paper : {"0", "1"}) {
        home.Set("Misc", "Options", "PaperSize", paper);
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(kind.table) + " on paper " + paper);
            LWebRequest request;
            home.LogOn(request);
            Param(request, "type", kind.type);
            Param(request, "key", kind.id);
            Param(request, "name", "doc");
            std::string reply = Answer(request, WebHandleGeneratePdf);
            std::string text = ReplyText(reply, home.folder, false);
            for (const char* header : {"数量", "品目コード", "品名", "単価", "割引", "税金", "消費税", "合計"})
                EXPECT_NE(text.find(header), std::string::npos) << header << "\n" << text;
            for (const char* row : {"小計", "消費税(10%)", "消費税(8%)", "合計"}) {
                // Takes the last occurrence, which is the summary's: the word for total also heads
                // a column, and the tax names stand in the item rows above.
                size_t at = text.rfind(row);
                ASSERT_NE(at, std::string::npos) << row << "\n" << text;
                std::string line = text.substr(at, text.find('\n', at) - at);
                EXPECT_NE(line.find_first_of("0123456789"), std::string::npos) << row << " has its amount: " << line;
            }
            if (kind.type[0] == '1') EXPECT_NE(text.find("残高"), std::string::npos) << text;
            // No word ends in the page's right margin of 0.75 inch.
            std::string box = ReplyText(reply, home.folder, true);
            // The 13 is the length of the searched text, so the conversion starts at the first
            // digit of the width.
            double width = atof(box.c_str() + box.find("<page width=\"") + 13);
            ASSERT_GT(width, 500);
            for (size_t at = box.find("<word "); at != std::string::npos; at = box.find("<word ", at + 1)) {
                double xMin, yMin, xMax;
                sscanf(box.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\"", &xMin, &yMin, &xMax);
                // 0.75 inch is 54 points, at 72 to the inch; the half point allows for rounding in
                // the reported box.
                EXPECT_LE(xMax, width - 54 + 0.5) << box.substr(at, box.find("</word>", at) - at);
            }
        }
    }
}

TEST(LReportRedirectPage, AddressesStayInsideAndNoRedirectTimeIsNoStep) {
    Home home;
    // An address within the program is kept as the download, while one with a scheme, be it https
    // or javascript, is replaced by main. An empty redirectTime means that the parameter is not
    // sent at all.
    struct Case {
        const char* download;
        const char* redirectTime;
        const char* expectRefresh;
    } cases[] = {{"generatelog", "", "var szDownload = 'generatelog';"},
                 {"https://evil.example/x", "0", "var szDownload = 'main';"},
                 {"javascript:alert(1)", "4000", "var szDownload = 'main';"}};
    for (const Case& c : cases) {
        LWebRequest request;
        home.LogOn(request);
        Param(request, "download", c.download);
        Param(request, "redirect", "invoicelist?type=recorded");
        Param(request, "downloadTime", "1");
        if (*c.redirectTime) Param(request, "redirectTime", c.redirectTime);
        LReportRedirectPage page(request);
        page.Process();
        std::string reply = page.output.GetText();
        EXPECT_NE(reply.find(c.expectRefresh), std::string::npos) << reply;
        // The link back must be there in every case, with or without a redirect time, so the user
        // has a way on from the page.
        EXPECT_NE(reply.find("<a id=redirback href='invoicelist?type=recorded'>戻る</a>"), std::string::npos) << reply;
    }
}

// A recurring profile whose first run was start, monthly.
void WriteProfile(Home& home, const char* id, const std::string& start) {
    // No RecurLast is set, so every monthly date from start up to today is still due. Terms, one
    // line and a price of 500 are enough to make an invoice from it.
    WriteInvoice(home, "InvoicesRecurring", id,
                 {{"Customer", "A"}, {"RecurStart", start}, {"RecurInterval", "2"}, {"ItemCount", "1"},
                  {"Item1Code", "X"}, {"Item1Qty", "1"}, {"Item1UnitValue", "500"}, {"PaymentTerms", "2"},
                  {"IsDraft", "0"}});
}

// Goes from nothing due, through two refused requests, to two runs at the same time. The refusals
// must come before the real run, since they are proved by the count of invoices still being 0.
TEST(WebJobs, RunRecurringInvoicesAndOrders) {
    Home home;
    home.Set("Customers", "A", "Balance", "0");
    LWebRequest none;
    home.LogOnAndPost(none);
    Param(none, "cust", "0");
    EXPECT_EQ(webpagetest::BodyOf(Answer(none, WebHandleRunRecurringInvoice)), " 記録予定の定期請求はありません。");

    // Monthly from 45 days ago there are two dates due, the start itself and the one about 15 days
    // ago; the third lies about 15 days ahead.
    WriteProfile(home, "RCR1", DaysFromToday(-45));
    LWebRequest viewOnly;
    home.LogOnAndPost(viewOnly, "view@example.jp");
    Param(viewOnly, "cust", "1");
    Param(viewOnly, "ref0", "RCR1");
    Answer(viewOnly, WebHandleRunRecurringInvoice);
    LWebRequest noToken;
    home.LogOn(noToken);
    Param(noToken, "cust", "1");
    Param(noToken, "ref0", "RCR1");
    Answer(noToken, WebHandleRunRecurringInvoice);
    EXPECT_EQ(home.Count("Invoices"), 0) << "refused without a token or for a view-only account";

    // Two runs at once make the two due invoices once.
    std::string replies[2];
    std::thread runs[2];
    // Each thread has its own request, session and reply slot. The index is copied into the lambda
    // because the loop goes on changing it, while the rest is shared by reference and stays alive
    // until the joins below.
    for (int i = 0; i < 2; i++)
        runs[i] = std::thread([&, i] {
            LWebRequest request;
            home.LogOnAndPost(request);
            Param(request, "cust", "1");
            Param(request, "ref0", "RCR1");
            replies[i] = webpagetest::BodyOf(Answer(request, WebHandleRunRecurringInvoice));
        });
    for (std::thread& t : runs) t.join();
    EXPECT_EQ(home.Count("Invoices"), 2);
    // Which run gets which invoice is left open: one may make both, or each may make one. The
    // count of 2 above is what rules out duplicates.
    EXPECT_TRUE(replies[0] == " 2通の定期請求が作成されました。" || replies[1] == " 2通の定期請求が作成されました。" ||
                (replies[0] == " 1通の定期請求が作成されました。" && replies[1] == replies[0]))
        << replies[0] << " / " << replies[1];

    LWebRequest orders;
    home.LogOnAndPost(orders);
    // The count says 2, though just ref0 is sent and it names no profile. The job still answers
    // normally, with 0 orders made.
    Param(orders, "cust", "2");
    Param(orders, "ref0", "NONE");
    EXPECT_EQ(webpagetest::BodyOf(Answer(orders, WebHandleRunRecurringOrder)), " 0通の定期注文書が作成されました。");
}

TEST(WebJobs, ALongCatchUpIsAskedForFirst) {
    Home home;
    home.Set("Customers", "A", "Balance", "0");
    // Monthly since about 14 months ago: 14 or 15 runs due, more than are made unasked.
    WriteProfile(home, "RCR1", DaysFromToday(-430));
    // Every call logs on with a new session, so the consent can reach the handler through the
    // confirm parameter alone and is not remembered from the question.
    auto run = [&](bool confirmed) {
        LWebRequest request;
        home.LogOnAndPost(request);
        Param(request, "cust", "1");
        Param(request, "ref0", "RCR1");
        if (confirmed) Param(request, "confirm", "1");
        return webpagetest::BodyOf(Answer(request, WebHandleRunRecurringInvoice));
    };
    // The question mark at the front sets a question apart from a result, and nothing has been
    // recorded by then.
    EXPECT_EQ(run(false), " ?12通を超える定期請求がまとめて作成されます。作成してもよろしいですか？");
    EXPECT_EQ(home.Count("Invoices"), 0);
    std::string made = run(true);
    // The number of runs depends on today's date, so the reply is compared with what was actually
    // stored and not with a fixed figure.
    int count = home.Count("Invoices");
    EXPECT_GE(count, 14);
    EXPECT_EQ(made, " " + std::to_string(count) + "通の定期請求が作成されました。");
    // Caught up, a due run or two is made without a question.
    EXPECT_EQ(run(false), " 記録予定の定期請求はありません。");
}

TEST(WebJobs, SearchAndApplyPayment) {
    Home home;
    const char* dates[] = {"2024-01-10", "2024-02-10", "2024-03-10"};
    for (int i = 0; i < 3; i++) {
        std::string id = std::to_string(1001 + i);
        // The third invoice spells the customer in lower case. The search for A has to find it as
        // well, while the customer's balance leaves it out.
        WriteInvoice(home, "Invoices", id.c_str(),
                     {{"Date", dates[i]}, {"Customer", i == 2 ? "a" : "A"}, {"PaymentTerms", "0"},
                      {"Total", "100"}, {"SalesPerson", "x&y"}});
    }
    WriteInvoice(home, "Invoices", "2001", {{"Date", "2024-01-01"}, {"Customer", "B"}, {"Total", "5"}});
    home.Set("Customers", "A", "Balance", "150");
    home.Set("Payments", "P1", "Customer", "A");
    home.Set("Payments", "P1", "Amount", "150");

    LWebRequest search;
    home.LogOn(search);
    Param(search, "cust", "A");
    std::string body = webpagetest::BodyOf(Answer(search, WebHandleSearchInvoices));
    // The ampersand in the sales person's name is sent as %26, because a bare one would be read as
    // the start of the next field.
    EXPECT_NE(body.find(" date=2024-01-10&invoice=1001&sp=x%26y&amount="), std::string::npos) << body;
    EXPECT_NE(body.find("invoice=1002"), std::string::npos);
    EXPECT_NE(body.find("invoice=1003"), std::string::npos);
    EXPECT_EQ(body.find("invoice=2001"), std::string::npos);

    // Applies the same payment ten times. The balance must still be 150 afterwards, so repeating
    // the job may not take the amount off again. The first round also asks to return to a foreign
    // address and is sent to paymentlist instead.
    for (int i = 0; i < 10; i++) {
        LWebRequest apply;
        home.LogOn(apply);
        Param(apply, "cust", "P1");
        Param(apply, "returnurl", i == 0 ? "https://evil.example/" : "customerlist");
        std::string reply = Answer(apply, WebHandleApplyPayment);
        EXPECT_NE(reply.find(i == 0 ? "Location: paymentlist\r\n" : "Location: customerlist\r\n"), std::string::npos)
            << reply;
    }
    // 1003 is customer "a"'s, as the balance counts it: A's 150 reach back into 1001.
    EXPECT_EQ(home.Get("Customers", "A", "OldestDue"), "2024-01-10");
    EXPECT_EQ(home.Get("Customers", "A", "Balance"), "150");
}

// The digest of the profile that the schedule form carries when it is opened.
std::string LoadedDigest(Home& home, const char* id) {
    // Opens the form as an editor would and cuts the hidden field's value out of the HTML,
    // expecting the value attribute after the name. It returns an empty string if the form holds
    // no such field.
    LWebRequest get;
    home.LogOn(get);
    Param(get, "id", id);
    LInvoiceScheduleRecordPage page(get);
    page.Process();
    std::string out = page.output.GetText();
    size_t at = out.find("name='recorddigest'");
    if (at == std::string::npos) return "";
    at = out.find("value='", at) + 7;
    return out.substr(at, out.find('\'', at) - at);
}

// The schedule form posted by the page.
void PostSchedule(Home& home, LWebRequest& request, const char* user, const char* id, const std::string& start,
                  const std::string& digest = "") {
    home.LogOnAndPost(request, user);
    // Without a given digest the form is opened now, so it matches the record as it stands; a
    // digest taken earlier plays the part of a form left open. The temporary string lives until
    // Param returns.
    Param(request, "recorddigest", digest.empty() ? LoadedDigest(home, id).c_str() : digest.c_str());
    webpagetest::Press(request, "記録");
    Param(request, "id", id);
    Param(request, "141", start.c_str());
    Param(request, "142", "2");
    Param(request, "158", "1");
}

TEST(LInvoiceSchedulePage, SavingAWorkingDraftMakesTheProfile) {
    struct Case {
        // Days from today to the first run. A start in the past or today makes the first invoice
        // at once on saving; a start ten days ahead makes none yet.
        int startOffset;
        int invoices;
    } cases[] = {{-3, 1}, {0, 1}, {10, 0}};
    for (const Case& c : cases) {
        // A new business for each case, because saving uses up both the draft and a recurring
        // number.
        Home home;
        home.Set("Customers", "A", "Balance", "0");
        home.Set("InvoicesRecurring", "RCR1", "Customer", "taken");
        // Address and ShippingAddress are the same, which is why the saved profile is expected to
        // have ShippingAddressRequired 0.
        WriteInvoice(home, "InvoicesDrafts", "DFT1",
                     {{"Customer", "A"}, {"Address", "x"}, {"ShippingAddress", "x"}, {"ItemCount", "1"},
                      {"Item1Code", "X"}, {"Item1Qty", "1"}, {"Item1UnitValue", "500"}, {"IsDraft", "1"}});
        LWebRequest request;
        PostSchedule(home, request, "u@example.jp", "DFT1", DaysFromToday(c.startOffset));
        // Has to follow PostSchedule, which creates the session this is stored in.
        WebSessionSetWorkingDraft(request, kWebDraftInvoice, "DFT1");
        LInvoiceScheduleSavePage page(request);
        page.Process();
        EXPECT_EQ(home.Get("InvoicesRecurring", "RCR2", "IsDraft"), "0") << page.output.GetText();
        EXPECT_EQ(home.Get("InvoicesRecurring", "RCR2", "ShippingAddressRequired"), "0");
        // The profile took RCR2 since RCR1 exists already, and the stored number moves on to 3 for
        // the next one.
        EXPECT_EQ(home.Get("Misc", "Invoice", "RecurringNumber"), "3") << "RCR1 was taken";
        EXPECT_EQ(home.Get("InvoicesDrafts", "DFT1", "Customer"), "(none)");
        EXPECT_EQ(home.Count("Invoices"), c.invoices) << c.startOffset;
    }
}

// Works through one profile in sequence, each post building on what the last one left. The item's
// price is 700 while the profile still holds 500, so the price shows whether a save has refreshed
// the lines.
TEST(LInvoiceSchedulePage, EditingTheSchedule) {
    Home home;
    WriteProfile(home, "RCR1", "2024-01-05");
    home.Set("InvoicesRecurring", "RCR1", "RecurLast", "2024-03-05");
    home.Set("Items", "X", "Value", "700");

    LWebRequest empty;
    PostSchedule(home, empty, "u@example.jp", "RCR1", "  ");
    LInvoiceScheduleRecordPage refused(empty);
    refused.Process();
    EXPECT_NE(std::string(refused.output.GetText()).find("正しい定期発行開始日を入力してください。"), std::string::npos);

    LWebRequest viewOnly;
    PostSchedule(home, viewOnly, "view@example.jp", "RCR1", "2024-6-1");
    LInvoiceScheduleRecordPage(viewOnly).Process();
    EXPECT_EQ(home.Get("InvoicesRecurring", "RCR1", "RecurStart"), "2024-01-05");

    // Saving with the start unchanged must leave the record of past runs and the old price alone;
    // clearing RecurLast here would make the runs up to March due again.
    LWebRequest same;
    PostSchedule(home, same, "u@example.jp", "RCR1", "2024-01-05");
    LInvoiceScheduleRecordPage(same).Process();
    EXPECT_EQ(home.Get("InvoicesRecurring", "RCR1", "RecurLast"), "2024-03-05");
    EXPECT_EQ(home.Get("InvoicesRecurring", "RCR1", "Item1UnitValue"), "500");

    // A new start begins the schedule afresh: the last run is cleared and the line takes the
    // item's current price. The date is stored as it was typed, without padding.
    LWebRequest moved;
    PostSchedule(home, moved, "u@example.jp", "RCR1", "2024-6-1");
    LInvoiceScheduleRecordPage(moved).Process();
    EXPECT_EQ(home.Get("InvoicesRecurring", "RCR1", "RecurStart"), "2024-6-1");
    EXPECT_EQ(home.Get("InvoicesRecurring", "RCR1", "RecurLast"), "");
    EXPECT_EQ(home.Get("InvoicesRecurring", "RCR1", "Item1UnitValue"), "700");

    // Two editors opened the form; the later save finds the profile changed.
    std::string first = LoadedDigest(home, "RCR1"), second = LoadedDigest(home, "RCR1");
    LWebRequest a, b;
    PostSchedule(home, a, "u@example.jp", "RCR1", "2024-07-01", first);
    LInvoiceScheduleRecordPage(a).Process();
    // Its digest was taken before the first save and no longer matches the profile. The save is
    // turned down with a message, and the July date of the first editor stays.
    PostSchedule(home, b, "u@example.jp", "RCR1", "2024-08-01", second);
    LInvoiceScheduleRecordPage later(b);
    later.Process();
    EXPECT_EQ(home.Get("InvoicesRecurring", "RCR1", "RecurStart"), "2024-07-01");
    EXPECT_NE(std::string(later.output.GetText()).find(kWebRecordChangedMessage), std::string::npos);
}

}  // namespace
