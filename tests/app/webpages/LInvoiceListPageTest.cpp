// The invoice list: its rows by type, period and customer, the status texts and the
// payment links, the columns a view-only account does not get, and cell values that
// stay text.
#include <gtest/gtest.h>

#include <string>

#include "../../framework/web/WebPageTestSupport.h"
#include "WebPagesTestAccounts.h"
#include "WebPagesTestRecords.h"
#include "app/webpages/LInvoiceListPage.h"
#include "app/webpages/LInvoiceListPeriodPage.h"
#include "app/webpages/WebHandlerFrame.h"
#include "framework/core/LDate.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebSubmitGuard.h"

using webpagetest::Param;

namespace {

// TestNow takes no arguments, so the time it returns has to live outside it. Home sets it before
// installing the clock.
time_t g_now = 0;
time_t TestNow() { return g_now; }

// A business whose clock stands at 10:00 on 15 January 2025, which every period and date
// expectation below depends on. The environment is declared before the folder, so it exists before
// any record is written and is destroyed after the destructor body has run.
struct Home {
    webpagetest::PageEnvironment environment;
    std::string folder = LSharedFolderPathCached();

    Home() {
        LDateTimeFromFields(g_now, 2025, 1, 15, 10, 0, 0);
        WebPagesSetClock(TestNow);
        Set("Misc", "Company", "Name", "Co");
        Set("Misc", "Options", "CurrencyDigits", "0");
        // Total and amount paid decide the status expected later: 0 of 1000 is unpaid, 1000 of
        // 1000 is paid, 400 of 1000 is partly unpaid, and a total of 0 is complete with nothing to
        // pay.
        Invoice("Invoices", "10000", "A社", "2025-01-15", "1000", "0");
        Invoice("Invoices", "10001", "B社", "2025-01-10", "1000", "1000");
        Invoice("Invoices", "10002", "A社", "2024-12-20", "1000", "400");
        Invoice("Invoices", "10003", "A社", "2024-12-21", "0", "0");
        Invoice("InvoicesDrafts", "DFT7", "A社", "2025-01-15", "700", "0");
        // Writing a balance is what makes the customer records exist. The customer filter needs
        // them, since a name without a record clears the filter.
        Set("Customers", "A社", "Balance", "0");
        Set("Customers", "B社", "Balance", "0");
        webpagetest::WriteTestAccount("u@example.jp", "2");
        webpagetest::WriteTestAccount("view@example.jp", "3");
    }
    // Takes the fixed clock out again, so that later tests in the same process do not run on this
    // date.
    ~Home() { WebPagesSetClock(nullptr); }
    void Invoice(const char* table, const char* id, const char* customer, const char* date, const char* total,
                 const char* paid) {
        Set(table, id, "Customer", customer);
        Set(table, id, "Date", date);
        Set(table, id, "Total", total);
        Set(table, id, "AmountPaid", paid);
    }
    void Set(const char* table, const char* id, const char* name, const char* value) {
        webpagetest::SetRecordValue(folder, table, id, name, value);
    }
    // Each call uses a new request and session, so nothing carries over between lists except what
    // is in the records or kept by the program itself. Values are passed on as written, without
    // percent-decoding, which is why the tests can put B社 straight into a query.
    std::string Show(const char* query, const char* user = "u@example.jp") {
        LWebRequest request;
        request.session.CreateNew(false);
        request.session.SetValue("user", user);
        request.session.SetValue("profile", folder.c_str());
        LWebSessionNewToken(request);
        std::string text(query);
        size_t at = 0;
        // Cuts the query at each "&". In "type=recorded&filterperiod=7" the first pair ends at 13
        // and the next starts at 14; finding no further "&" ends the loop. An empty query adds no
        // parameters.
        while (at < text.size()) {
            size_t end = text.find('&', at);
            std::string pair = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            size_t equals = pair.find('=');
            // A pair without "=" becomes a name with an empty value, because substr up to npos
            // takes the whole pair.
            Param(request, pair.substr(0, equals).c_str(), equals == std::string::npos ? "" : pair.substr(equals + 1).c_str());
            if (end == std::string::npos) break;
            at = end + 1;
        }
        LInvoiceListPage page(request);
        page.Process();
        return webpagetest::ExpandShortLinks(page.output.GetText());
    }
};

bool Has(const std::string& page, const std::string& part) { return page.find(part) != std::string::npos; }

// The row of an invoice: from its date cell to the end of its row.
std::string RowOf(const std::string& page, const std::string& id) {
    // The brackets make the id match only as the full text of an element, not inside a link such
    // as "id=10000". The search then goes back to the nearest "<tr". A missing id gives an empty
    // string, on which any check for absent text would pass, so callers should also check for
    // something present.
    size_t cell = page.find(">" + id + "<");
    if (cell == std::string::npos) return "";
    size_t start = page.rfind("<tr", cell);
    return page.substr(start, page.find("</tr>", cell) - start);
}

TEST(LInvoiceListPage, StatusesLinksAndTypes) {
    Home home;
    std::string page = home.Show("type=recorded");
    struct Case {
        const char* id;
        const char* status;
        bool payLink;
    } const cases[] = {
        {"10000", "未払い", true}, {"10001", "入金済み", false}, {"10002", "一部未払い", true}, {"10003", "完了", false}};
    for (const Case& c : cases) {
        std::string row = RowOf(page, c.id);
        ASSERT_FALSE(row.empty()) << c.id;
        EXPECT_TRUE(Has(row, c.status)) << c.id;
        // The payment link is expected only where something is still owed: 10000 and 10002, but
        // not the paid 10001 or the zero total of 10003.
        EXPECT_EQ(Has(row, "sell.gif"), c.payLink) << c.id;
        EXPECT_TRUE(Has(row, "invoicedelete?type=recorded&amp;id=" + std::string(c.id))) << c.id;
    }
    EXPECT_FALSE(Has(page, ">DFT7<"));
    EXPECT_TRUE(Has(page, "新規請求書を追加"));

    page = home.Show("type=all");
    // This has to stop the test on failure: a missing draft would give npos, the largest position,
    // and the order check below would then pass.
    ASSERT_TRUE(Has(page, ">DFT7<"));
    EXPECT_LT(page.find(">10003<"), page.find(">DFT7<")) << "recorded first, then drafts";
    std::string draft = RowOf(page, "DFT7");
    // The draft has 700 unpaid, so it is being a draft, not the amount, that keeps the payment
    // link away.
    EXPECT_FALSE(Has(draft, "sell.gif"));
    EXPECT_FALSE(Has(draft, "一部未払い"));

    page = home.Show("type=recorded", "view@example.jp");
    EXPECT_FALSE(Has(page, "新規請求書を追加"));
    EXPECT_FALSE(Has(page, "入金処理"));
    EXPECT_FALSE(Has(page, "trash.gif"));
    EXPECT_FALSE(Has(page, "sell.gif"));

    // An unknown type does not fall back to the recorded list: the page carries "id=102" and no
    // invoice rows.
    page = home.Show("type=nonsense");
    EXPECT_TRUE(Has(page, "id=102"));
    EXPECT_FALSE(Has(page, ">10000<"));
}

TEST(LInvoiceListPage, FiltersByPeriodAndCustomer) {
    Home home;
    // Period 7 on 15 January 2025 is December 2024.
    std::string page = home.Show("type=recorded&filterperiod=7");
    EXPECT_TRUE(Has(page, ">10002<"));
    EXPECT_FALSE(Has(page, ">10000<"));
    EXPECT_TRUE(Has(page, "value=\"2024-12-01\""));
    // A stored period 1 without dates is today.
    home.Set("Misc", "Options", "InvoiceListFilterPeriod", "1");
    // The query names no period, so the stored option applies. Today is the date of 10000, while
    // 10001 is five days older.
    page = home.Show("type=recorded");
    EXPECT_TRUE(Has(page, ">10000<"));
    EXPECT_FALSE(Has(page, ">10001<"));
    // The period in the query wins over the stored 1. Otherwise 10001, dated 10 January, would be
    // hidden by its date.
    page = home.Show("type=recorded&filterperiod=0&filtercustomer=B社");
    EXPECT_TRUE(Has(page, ">10001<"));
    EXPECT_FALSE(Has(page, ">10000<"));
    // A customer that no longer exists clears the filter.
    page = home.Show("type=recorded&filterperiod=0&filtercustomer=Gone");
    EXPECT_TRUE(Has(page, ">10000<"));
    EXPECT_TRUE(Has(page, ">10001<"));
    // The value is "0$" followed by 全て in percent-encoded UTF-8, so the choice for all customers
    // is the selected one.
    EXPECT_TRUE(Has(page, "value=\"0$%E5%85%A8%E3%81%A6\" selected"));
}

TEST(LInvoiceListPage, CellValuesStayText) {
    Home home;
    // The leading quote and bracket would close an attribute and its tag, so the value would show
    // up as markup whether it is written inside an attribute or as cell text.
    const char* canary = "\"><img src=x onerror=window.__x=1>";
    for (const char* name : {"OrderNumber", "CustomerPO", "SalesPerson"}) home.Set("Invoices", "10000", name, canary);
    std::string page = home.Show("type=recorded&filterperiod=0");
    EXPECT_FALSE(Has(page, "<img src=x"));
    // Needs the escaped form to be present, so the test cannot pass merely because the page left
    // the values out.
    EXPECT_TRUE(Has(page, "&quot;&gt;&lt;img src=x onerror=window.__x=1&gt;"));
}

// What a list keeps of an unchanged document between requests never outlives a change:
// each edit shows on the very next request.
TEST(LInvoiceListPage, AnEditShowsOnTheNextList) {
    Home home;
    // 10003's line keeps the rate of the business's consumption tax (which opening the
    // business names "消費税(10%)"), until the tax settings change it.
    home.Set("Misc", "Tax", "TaxSystem", "1");
    // The rate matches the "10/0/0" on the invoice line below, so 10003 starts with a plain editor
    // link. Changing it to 8 in the last case is what makes the two differ.
    home.Set("Misc", "Tax", "TaxRate1", "10");
    home.Set("Invoices", "10003", "ItemCount", "1");
    home.Set("Invoices", "10003", "Item1Qty", "1");
    home.Set("Invoices", "10003", "Item1TaxName", "消費税(10%)");
    home.Set("Invoices", "10003", "Item1TaxRate", "10/0/0");
    home.Set("Invoices", "10003", "ShippingTaxRate", "0");
    // The before text must not occur inside the after text, or the last check would fail. In the
    // tax case "invoiceprop?" turns into "invoiceprop&amp;", which keeps them apart. The tax case
    // edits no invoice at all, so what is kept must also depend on the settings. 1e999 is too
    // large for a double.
    struct Case {
        const char* table;
        const char* id;
        const char* name;
        const char* value;
        const char* row;     // the row that shows the change
        const char* before;  // in the row before the edit, not after it
        const char* after;   // in the row after it, not before it
    } const cases[] = {
        {"Invoices", "10000", "AmountPaid", "1000", "10000", "未払い", "入金済み"},
        {"Invoices", "10002", "Total", "1e999", "10002", "一部未払い", "破損"},
        {"Misc", "Tax", "TaxRate1", "8", "10003", "invoiceprop?type=recorded&amp;id=10003",
         "ratechanged?class=invoiceprop&amp;type=recorded&amp;id=10003"},
    };
    // The cases share one Home and their edits add up, so each looks at a row that the earlier
    // ones left alone.
    for (const Case& c : cases) {
        // Twice: the second request is answered from what the first kept.
        home.Show("type=recorded&filterperiod=0");
        std::string row = RowOf(home.Show("type=recorded&filterperiod=0"), c.row);
        EXPECT_TRUE(Has(row, c.before)) << c.name;
        EXPECT_FALSE(Has(row, c.after)) << c.name;
        home.Set(c.table, c.id, c.name, c.value);
        row = RowOf(home.Show("type=recorded&filterperiod=0"), c.row);
        EXPECT_TRUE(Has(row, c.after)) << c.name;
        EXPECT_FALSE(Has(row, c.before)) << c.name;
    }
}

}  // namespace

namespace {

// Posts the period dialog and returns its output. Choices are sent as key, "$" and shown text, so
// "1$日にちを指定" selects period 1.
std::string SubmitPeriod(Home& home, const char* period, const char* start, const char* end,
                         const char* customer = "0$全て") {
    LWebRequest request;
    request.session.CreateNew(false);
    request.session.SetValue("user", "u@example.jp");
    request.session.SetValue("profile", home.folder.c_str());
    LWebSessionNewToken(request);
    webpagetest::Press(request, "請求書を表示");
    Param(request, kWebTokenName, LWebSessionToken(request));
    Param(request, "1001", period);
    Param(request, "1002", start);
    Param(request, "1003", end);
    Param(request, "1004", "1$記録済み");
    Param(request, "1005", customer);
    LInvoiceListPeriodPage page(request);
    page.Process();
    // The dialog goes on by script, with "&" written as "\x26".
    std::string text = page.output.GetText();
    // Each pass swaps four characters for one "&", which cannot form a new match, so the loop
    // ends.
    for (size_t at; (at = text.find("\\x26")) != std::string::npos;) text.replace(at, 4, "&");
    return text;
}

TEST(LInvoiceListPeriodPage, DatesAreCheckedBeforeTheListIsShown) {
    Home home;
    // The cases cover a missing end date, a day that does not exist, an end one day before the
    // start, and a leap day as both start and end, which is accepted. Period 0 needs no dates.
    struct Case {
        const char* period;
        const char* start;
        const char* end;
        const char* shows;
    } const cases[] = {
        {"1$日にちを指定", "2024-05-01", "", "選択期間の日付が正しくありません。"},
        {"1$日にちを指定", "2024-02-30", "2024-03-01", "選択期間の日付が正しくありません。"},
        {"1$日にちを指定", "2024-05-10", "2024-05-09", "終了日は開始日以降でなければなりません。"},
        {"1$日にちを指定", "2024-02-29", "2024-02-29",
         "invoicelist?type=recorded&filterperiod=1&filterdatestart=2024-02-29&filterdateend=2024-02-29"
         "&filtercustomer=%E5%85%A8%E3%81%A6"},
        {"0$全て", "", "", "invoicelist?type=recorded&filterperiod=0&filterdatestart=&filterdateend="},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Has(SubmitPeriod(home, c.period, c.start, c.end), c.shows)) << c.start << " " << c.end;
}

TEST(LInvoiceListPeriodPage, LongOverdueCustomersAreLeftOut) {
    Home home;
    // Three years overdue on the fixed date. A社 has no OldestDue and stays in the choices, which
    // shows that the list is not simply empty.
    home.Set("Customers", "Old", "OldestDue", "2022-01-10");
    LWebRequest request;
    request.session.CreateNew(false);
    request.session.SetValue("user", "u@example.jp");
    request.session.SetValue("profile", home.folder.c_str());
    // No button is pressed here, so the page only shows its form, with the dates it proposes by
    // itself.
    LInvoiceListPeriodPage page(request);
    page.Process();
    std::string text = page.output.GetText();
    EXPECT_TRUE(Has(text, ">A社<"));
    EXPECT_FALSE(Has(text, ">Old<"));
    EXPECT_TRUE(Has(text, "2025-01-01")) << "this month's dates by default";
    EXPECT_TRUE(Has(text, "2025-01-31"));
}

}  // namespace

namespace {

// Eight tabs of one session asking for the list at once must not queue behind each
// other's session lock: the list writes the session only when it has a value to drop.
TEST(LInvoiceListPage, LocksTheSessionOnlyToDropAValue) {
    Home home;
    for (bool oldId : {false, true}) {
        LWebRequest request;
        ASSERT_TRUE(request.session.CreateNew(false));
        request.session.SetValue("user", "u@example.jp");
        request.session.SetValue("profile", home.folder.c_str());
        if (oldId) request.session.SetValue("oldid", "10000");
        LWebSessionNewToken(request);
        // Copied out first, because Load works on the same session object that holds the id.
        std::string id = request.session.id;
        // Saving and loading again makes the page start from a stored session, as a later request
        // from the same browser would.
        ASSERT_TRUE(request.session.Save());
        ASSERT_TRUE(request.session.Load(id.c_str()));
        LInvoiceListPage page(request);
        page.Process();
        EXPECT_TRUE(Has(page.output.GetText(), "10002")) << oldId;
        // An open descriptor is taken as the sign of a held lock: expected when "oldid" was set,
        // and not when there was nothing to drop. In both rounds the value must read empty
        // afterwards.
        EXPECT_EQ(request.session.descriptor >= 0, oldId) << "oldid " << oldId;
        EXPECT_STREQ(request.session.GetValue("oldid"), "");
    }
}

}  // namespace
