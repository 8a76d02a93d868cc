// The handlers without a page, asked by a raw HTTP client on loopback as the page
// scripts ask them: the replies of the AJAX questions and the list filters (values
// URL-encoded, so "&", "=" and "|" survive), and the deletions, conversions and
// items-saves with their confirmation rounds.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <vector>
#include <string>

#include "../../framework/web/WebPageTestSupport.h"
#include "../../framework/web/WebTestSupport.h"
#include "WebPagesTestAccounts.h"
#include "WebPagesTestRecords.h"
#include "WebSiteFixture.h"
#include "app/records/LProfile.h"
#include "app/records/BackupRestore.h"
#include "app/webpages/WebDownloads.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebPageHelpers.h"
#include "app/webpages/WebUrlTable.h"
#include "framework/core/LDate.h"
#include "framework/core/LFileCopy.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LPasswordHash.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LEngineProtocol.h"
#include "framework/web/LNamedPipe.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebLogonPages.h"
#include "framework/web/LWebRateTable.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebServer.h"
#include "framework/web/LWebSession.h"
#include "framework/web/LWebSubmitGuard.h"
#include "framework/web/LWebletEngine.h"
#include "support/ItemDeleteFixture.h"

namespace {

using webpagetest::Site;
using webpagetest::SessionOf;
using webpagetest::g_now;

// Undoes Encode: each %XX becomes one byte and the loop steps over its two digits, so "%41" gives
// "A". A % with fewer than two characters after it is copied as it stands, and a + stays a +.
std::string Decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Works on bytes, not characters, so 東 comes out as %E6%9D%B1. The bytes are taken as unsigned:
// isalnum is undefined for most negative values, and c >> 4 must give an index from 0 to 15.
std::string Encode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (isalnum(c) || strchr("!-._~", c)) out += char(c);
        else out += '%', out += kHex[c >> 4], out += kHex[c & 15];
    }
    return out;
}

// The value of name in a reply body of name=value pairs, decoded.
std::string ValueOf(const std::string& body, const std::string& name) {
    // Splits at & and = first and decodes afterwards, so an encoded & or = inside a value does not
    // cut it. Leading blanks of a name are dropped because several replies start with one. With a
    // repeated name the first pair wins; "(missing)" keeps an absent name apart from an empty
    // value.
    size_t at = 0;
    while (at <= body.size()) {
        size_t end = body.find('&', at);
        std::string pair = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t equals = pair.find('=');
        std::string key = pair.substr(0, equals);
        while (!key.empty() && key[0] == ' ') key.erase(0, 1);
        if (equals != std::string::npos && key == name) return Decode(pair.substr(equals + 1));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return "(missing)";
}

TEST(WebAjaxReplies, CustomersItemsAndSums) {
    Site site;
    std::string japanese;
    // 40 characters of three bytes are 120 bytes, and 360 once encoded, so a reply cut at 259
    // bytes would lose part of the address.
    for (int i = 0; i < 40; i++) japanese += "東";
    site.Set("Customers", "A社", "PaymentTerms", "5");
    site.Set("Customers", "A社", "Address", japanese.c_str());
    site.Set("Customers", "A社", "SalesPerson", "佐藤 & 鈴木=営業");
    site.Set("Customers", "B&C", "PaymentTerms", "1");
    site.Set("Customers", "B&C", "Address", "1-2 x&y=z");
    site.Set("Customers", "B&C", "Tax", "1");

    std::string reply = site.GetPage("cbcustselchange?cust=%20A%E7%A4%BE%20");
    EXPECT_NE(reply.find("Content-Type: text/plain; charset=utf-8"), std::string::npos);
    std::string body = Site::Body(reply);
    EXPECT_EQ(body.substr(0, 14), " paymentterms=") << "one leading blank";
    // The stored PaymentTerms 5 comes back as terms 2 with 30 days; the stored 1 of the next
    // customer comes back as 1. The reply is therefore not a plain copy of the field.
    EXPECT_EQ(ValueOf(body, "paymentterms"), "2");
    EXPECT_EQ(ValueOf(body, "paymenttermsdays"), "30");
    EXPECT_EQ(ValueOf(body, "salesperson"), "佐藤 & 鈴木=営業");
    EXPECT_EQ(ValueOf(body, "address").find(japanese), 0u) << "sent whole, not cut at 259 bytes";
    EXPECT_EQ(ValueOf(body, "tax"), "0");

    body = Site::Body(site.GetPage("cbcustselchange?cust=" + Encode("B&C")));
    EXPECT_EQ(ValueOf(body, "paymentterms"), "1");
    EXPECT_EQ(ValueOf(body, "address").find("1-2 x&y=z"), 0u);
    EXPECT_EQ(ValueOf(body, "tax"), "1");
    // Unknown and blank names answer with no pairs at all, not with pairs of empty values, so a
    // caller can tell "no such customer" from a customer without data.
    EXPECT_EQ(Site::Body(site.GetPage("cbcustselchange?cust=nobody")), "");
    EXPECT_EQ(Site::Body(site.GetPage("cbcustselchange?cust=%20")), "");

    site.Set("Items", "P1", "Description", "ねじ & ナット=1|2");
    site.Set("Items", "P1", "Value", "1500");
    site.Set("Items", "P1", "Quantity", "2.5");
    site.Set("Items", "P1", "TaxRate", "2");
    body = Site::Body(site.GetPage("cbitemselchange?item=P1"));
    EXPECT_EQ(ValueOf(body, "description"), "ねじ & ナット=1|2");
    EXPECT_EQ(ValueOf(body, "value"), site.Money(1500));
    EXPECT_EQ(ValueOf(body, "qty"), "2.5");
    EXPECT_EQ(ValueOf(body, "tax"), "2");

    site.Set("InvoicesDrafts", "DFT1", "Customer", "A社");
    site.Set("InvoicesDrafts", "DFT2", "Customer", "A社");
    site.Set("InvoicesDrafts", "DFT3", "Customer", "A社");
    // type 2 lists the invoice drafts, without the one named in current_draft. Each id is followed
    // by a comma, the last one too, as the exact "Q1," for quotes below shows; Q2 is left out
    // there because of its Status 2.
    body = Site::Body(site.GetPage("cbuseselchange?cust=x&type=2&current_draft=DFT2"));
    EXPECT_EQ(body.find("DFT2"), std::string::npos);
    EXPECT_NE(body.find("DFT1,"), std::string::npos);
    EXPECT_NE(body.find("DFT3,"), std::string::npos);
    EXPECT_NE(body[0], ' ') << "no leading blank";
    site.Set("Quotes", "Q1", "Status", "0");
    site.Set("Quotes", "Q2", "Status", "2");
    EXPECT_EQ(Site::Body(site.GetPage("cbuseselchange?cust=x&type=0")), "Q1,");
    EXPECT_EQ(Site::Body(site.GetPage("cbuseselchange?cust=x")), "") << "no type: no answer";

    site.Set("Invoices", "10000", "Total", "1000");
    site.Set("Invoices", "10001", "Total", "250");
    site.Set("Invoices", "10001", "AmountPaid", "100");
    EXPECT_EQ(Site::Body(site.GetPage("getInvoiceInfo?invoice=")), "") << "empty, without the blank";
    EXPECT_EQ(Decode(Site::Body(site.GetPage("getInvoiceInfo?invoice=DFT1"))), site.Money(0));
    // Several numbers go in one request, separated by commas, and are added: 1,000 + 250 = 1,250.
    // The due sum next takes off what was paid, 1,000 + (250 - 100) = 1,150, and its reply starts
    // with a blank, which this one does not.
    EXPECT_EQ(Decode(Site::Body(site.GetPage("getInvoiceInfo?invoice=10000,10001"))), site.Money(1250));
    EXPECT_EQ(Decode(Site::Body(site.GetPage("getInvoiceDueInfo?invoice=10000,10001"))), " " + site.Money(1150));
    site.Set("Customers", "A社", "Balance", "4200");
    EXPECT_EQ(Decode(Site::Body(site.GetPage("getCustomerBalance?customer=" + Encode("A社")))),
              " " + site.Money(4200));
}

TEST(WebAjaxReplies, AllCustomersKeepTheTwoYearRule) {
    Site site;
    site.Set("Customers", "New|One", "Balance", "0");                   // no OldestDue
    site.Set("Customers", "Old & Co", "OldestDue", "2022-01-10");       // three years back
    site.Set("Customers", "Recent", "OldestDue", "2024-12-15");         // last month
    // The two-year rule by example, with today being 15 January 2025: a customer without any
    // OldestDue is listed, one from 2022 is listed, one from December 2024 is not. New|One has a
    // balance of 0, so an empty balance does not keep a customer off the list.
    std::string body = Site::Body(site.GetPage("getallcustomers"));
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body[0], ' ');
    std::string names = Decode(body.substr(1));
    // Checked before decoding: the bar inside the name must arrive as %7C, because a plain bar
    // ends each name. The decoded text is good enough for the names without one.
    EXPECT_NE(body.find(Encode("New|One") + "|"), std::string::npos) << body;
    EXPECT_NE(names.find("Old & Co|"), std::string::npos);
    EXPECT_EQ(names.find("Recent"), std::string::npos);
}

TEST(WebListFilters, PeriodRepliesAndStoredKeys) {
    Site site;
    // The cases run in this order on one business and each leaves its period and dates stored. The
    // first needs to come before any dates are stored, as period 1 answers stored dates when there
    // are some.
    struct Case {
        const char* what;
        std::string body;
        const char* start;
        const char* end;
        const char* storedPeriod;
    } const cases[] = {
        {"1 without stored dates is today", "rps=1", "2025-01-15", "2025-01-15", "1"},
        {"0 keeps the given dates", "rps=0&filterdatestart=2024-05-01&filterdateend=2024-05-09", "2024-05-01",
         "2024-05-09", "0"},
        {"7 is last month", "rps=7", "2024-12-01", "2024-12-31", "7"},
        {"9 has no dates", "rps=9", "", "", "9"},
    };
    for (const Case& c : cases) {
        std::string body = Site::Body(site.Post("invoicelistperiodchange", c.body));
        EXPECT_EQ(body.substr(0, 17), " filterdatestart=") << c.what;
        EXPECT_EQ(ValueOf(body, "filterdatestart"), c.start) << c.what;
        EXPECT_EQ(ValueOf(body, "filterdateend"), c.end) << c.what;
        EXPECT_EQ(site.Get("Misc", "Options", "InvoiceListFilterPeriod"), c.storedPeriod) << c.what;
        EXPECT_EQ(site.Get("Misc", "Options", "InvoiceListFilterDateStart"), c.start) << c.what;
    }
    // 1 with stored dates answers them.
    site.Set("Misc", "Options", "InvoiceListFilterDateStart", "2024-3-5");
    site.Set("Misc", "Options", "InvoiceListFilterDateEnd", "2024-03-07");
    std::string body = Site::Body(site.Post("invoicelistperiodchange", "rps=1"));
    // Stored without leading zeros as 2024-3-5, answered as 2024-03-05: the reply is a date
    // written anew, not the stored text.
    EXPECT_EQ(ValueOf(body, "filterdatestart"), "2024-03-05");
    EXPECT_EQ(ValueOf(body, "filterdateend"), "2024-03-07");
    // The same number 1 gives empty dates here, not today as in the list filter above; 7 is last
    // month in both.
    body = Site::Body(site.GetPage("prdselchange?rps=1"));
    EXPECT_EQ(body, " datestart=&dateend=");
    body = Site::Body(site.GetPage("prdselchange?rps=7"));
    EXPECT_EQ(body, " datestart=2024-12-01&dateend=2024-12-31");

    // Dates entered by hand switch the stored period from 6 to 1, the one that answers with stored
    // dates; period 6 brings dates of its own, as the credit note list below shows with its end of
    // 2025-01-31.
    site.Set("Misc", "Options", "QuoteListFilterPeriod", "6");
    site.Post("quotelistdatechange", "start=2024-01-01&end=2024-01-31");
    EXPECT_EQ(site.Get("Misc", "Options", "QuoteListFilterPeriod"), "1");
    EXPECT_EQ(site.Get("Misc", "Options", "QuoteListFilterDateEnd"), "2024-01-31");
    site.Post("creditnotelistperiodchange", "rps=6");
    EXPECT_EQ(site.Get("Misc", "Options", "CreditNoteListFilterPeriod"), "6");
    EXPECT_EQ(site.Get("Misc", "Options", "CreditNoteListFilterDateEnd"), "2025-01-31");
    site.Post("invoicelistcustomerchange", "customer=" + Encode("A&B=C"));
    EXPECT_EQ(site.Get("Misc", "Options", "InvoiceListFilterCustomer"), "A&B=C");

    // Neither a link nor another site's form nor a view-only account stores anything.
    site.GetPage("invoicelistcustomerchange?customer=x");
    // This body has no csrftoken, though the cookie is that of a session allowed to change things;
    // the next post has a token that fits its session, but the session is view-only. The value
    // left by the encoded A&B=C post must survive all three.
    site.Send("POST", "invoicelistcustomerchange", "customer=y", site.cookie);
    std::string viewToken;
    std::string viewer = site.LogOn("view@example.jp", viewToken);
    site.Send("POST", "invoicelistcustomerchange", "customer=z&csrftoken=" + viewToken, viewer);
    EXPECT_EQ(site.Get("Misc", "Options", "InvoiceListFilterCustomer"), "A&B=C");
}

TEST(WebAjaxReplies, PrintLogAppendsOnlyForThePostedRequest) {
    Site site;
    site.Set("Invoices", "10000", "InvLog", "前の行\r\n");
    site.GetPage("invoiceprintlog?id=10000&currentDateTimeBrowser=x");
    EXPECT_EQ(site.Get("Invoices", "10000", "InvLog"), "前の行\r\n") << "a GET stores nothing";
    // The browser's own date text goes into the log with its line breaks taken out: "forged line"
    // ends up inside the one new line instead of starting another. Only the line break that the
    // log adds itself ends the line.
    std::string reply = site.Post("invoiceprintlog", "id=10000&currentDateTimeBrowser=" +
                                                         Encode("2025/1/15 10:00\r\nforged line"));
    EXPECT_EQ(Site::Body(reply), "");
    EXPECT_EQ(site.Get("Invoices", "10000", "InvLog"),
              "前の行\r\n2025/1/15 10:00forged line請求書10000がu@example.jpにより印刷されました。\r\n");
    EXPECT_EQ(site.Get("Invoices", "10000", "InvoiceWasPrinted"), "1");
    // Of 500 digits exactly 64 reach the log: 64 of them followed by the log's text are found, 65
    // in a row are not.
    std::string longDate(500, '9');
    site.Post("invoiceprintlog", "id=10000&currentDateTimeBrowser=" + longDate);
    EXPECT_NE(site.Get("Invoices", "10000", "InvLog").find(std::string(64, '9') + "請求書"), std::string::npos);
    EXPECT_EQ(site.Get("Invoices", "10000", "InvLog").find(std::string(65, '9')), std::string::npos);
}

// The confirmation rounds as a browser walks them: the question, then its posted answer.
std::string Confirmed(Site& site, const std::string& path, const std::string& query) {
    // The query stays in the address and the answer goes in the body. The whole reply is returned,
    // headers included, for callers that look at Location; those that want the page take
    // Site::Body of it.
    return site.Post(path + "?" + query, "confirmed=yes");
}

// The invoice is paid in full by payment 1, and 10001 of the same customer is still open. Deleting
// 10000 frees the 1,000; 10001 takes the 500 it is owed, and the payment then names 10001 as its
// invoice.
TEST(WebRecordHandlers, DeletingAPaidInvoiceAsksTwiceAndSpreadsItsPaymentsAgain) {
    Site site;
    site.Set("Customers", "A社", "Balance", "1500");
    site.Set("Invoices", "10000", "Customer", "A社");
    site.Set("Invoices", "10000", "Total", "1000");
    site.Set("Invoices", "10000", "AmountPaid", "1000");
    site.Set("Invoices", "10000", "Date", "2025-01-02");
    site.Set("Invoices", "10001", "Customer", "A社");
    site.Set("Invoices", "10001", "Total", "500");
    site.Set("Invoices", "10001", "Date", "2025-01-03");
    site.Set("Payments", "1", "Customer", "A社");
    site.Set("Payments", "1", "Amount", "1000");
    site.Set("Payments", "1", "InvoiceNumber", "10000");
    site.Set("Payments", "1", "InvoiceAmounts", "\"1000\"");

    std::string first = Site::Body(site.GetPage("invoicedelete?type=recorded&id=10000"));
    EXPECT_NE(first.find("選択した項目を削除します。よろしいですか？"), std::string::npos);
    std::string second = Site::Body(Confirmed(site, "invoicedelete", "type=recorded&id=10000"));
    EXPECT_NE(second.find("この請求書は入金処理済みです。この請求書を削除してもよろしいですか？"), std::string::npos);
    EXPECT_TRUE(site.Exists("Invoices", "10000")) << "answering the first question only asks the second";

    // Both answers are needed together: confirmed from the first round travels on in the address
    // while confirmeddelpaid is the new one in the body.
    std::string done = site.Post("invoicedelete?id=10000&type=recorded&confirmed=yes", "confirmeddelpaid=yes");
    EXPECT_NE(done.find("302"), std::string::npos);
    EXPECT_NE(done.find("Location: invoicelist?type=recorded"), std::string::npos);
    EXPECT_FALSE(site.Exists("Invoices", "10000"));
    EXPECT_EQ(site.Get("Payments", "1", "InvoiceNumber"), "10001") << "spread again over the unpaid invoice";
    EXPECT_EQ(site.Get("Invoices", "10001", "AmountPaid"), "500");
}

TEST(WebRecordHandlers, StockGoesBackOnlyForARecordedInvoiceNotFromAnOrder) {
    Site site;
    site.Set("Misc", "Options", "ClientEnabled", "1");
    site.Set("Orders", "O1", "Customer", "A社");
    // notified holds only for an entry in Invoices with ClientEnabled 1 whose OrderNumber is empty
    // or names an order that no longer exists. O1 exists, O9 does not.
    struct Case {
        const char* table;
        const char* id;
        const char* orderNumber;
        bool clientEnabled;
        bool notified;
    } const cases[] = {
        {"Invoices", "10000", "", true, true},
        {"Invoices", "10001", "O1", true, false},
        {"Invoices", "10002", "O9", true, true},  // its order is gone
        {"InvoicesDrafts", "DFT4", "", true, false},
        {"Invoices", "10003", "", false, false},
    };
    // The service's engine: a request passed to it goes to every connected application.
    static std::vector<int> s_codes;
    // Static because the lambda set as onRequest captures nothing and reaches both through static
    // storage. s_engine points at the local engine, so it holds only while this test runs.
    static LWebletEngine* s_engine;
    LWebletEngine engine;
    s_engine = &engine;
    engine.SetPipeName(kEnginePipeName);
    engine.onRequest = [](int code, const void* data, size_t length) {
        s_codes.push_back(code);
        s_engine->Broadcast(uint32_t(code), data, length);
    };
    engine.Start(20);
    ASSERT_TRUE(engine.WaitListening(30000));
    int application = LNamedPipe::Connect(kEnginePipeName);
    ASSERT_GE(application, 0);
    // Connecting can return before the engine has taken the client in. A broadcast sent before
    // that would not reach it, so the loop waits up to 3,000 x 10 ms, or 30 seconds, for the
    // count.
    for (int i = 0; i < 3000 && engine.ClientCount() == 0; i++) usleep(10000);
    int notified = 0;
    for (const Case& c : cases) {
        // Emptied for each case, so the comparison below asks for exactly one stock code, or none
        // at all, from this deletion.
        s_codes.clear();
        site.Set("Misc", "Options", "ClientEnabled", c.clientEnabled ? "1" : "0");
        site.Set(c.table, c.id, "Item1Code", "P1");
        site.Set(c.table, c.id, "Item1Qty", "3");
        site.Set(c.table, c.id, "ItemCount", "1");
        site.Set(c.table, c.id, "OrderNumber", c.orderNumber);
        Confirmed(site, "invoicedelete", std::string("type=recorded&id=") + c.id);
        EXPECT_FALSE(site.Exists(c.table, c.id)) << c.id;
        EXPECT_EQ(s_codes == std::vector<int>{int(kEngineCodeStockChanged)}, c.notified) << c.id;
        notified += c.notified ? 1 : 0;
    }
    // The application hears exactly the notifications of the cases that queued stock.
    engine.Broadcast(kEngineCodeVersion, nullptr, 0);
    int heard = 0;
    // The version code broadcast last serves as the end mark. One connection delivers in order, so
    // everything sent before it has been read once it arrives, and heard is complete; in this
    // table it must be 2.
    for (;;) {
        uint8_t header[kEngineHeaderSize];
        size_t got = 0;
        // recv may hand over fewer bytes than asked for, so the header is gathered until it is
        // whole. The 30 second poll turns a lost message into a failed test instead of a hang.
        while (got < sizeof header) {
            pollfd wait{application, POLLIN, 0};
            ASSERT_GT(poll(&wait, 1, 30000), 0);
            ssize_t n = recv(application, header + got, sizeof header - got, 0);
            ASSERT_GT(n, 0);
            got += size_t(n);
        }
        LEngineHeader decoded;
        ASSERT_TRUE(LEngineHeaderDecode(header, decoded));
        if (decoded.code == kEngineCodeVersion) break;
        EXPECT_EQ(decoded.kind, kEngineKindNotification);
        EXPECT_EQ(decoded.code, kEngineCodeStockChanged);
        heard++;
    }
    EXPECT_EQ(heard, notified);
    close(application);
}

TEST(WebRecordHandlers, ItemsPaymentsAndConversions) {
    Site site;
    // An item named by a recurring invoice stays.
    site.Set("Items", "BOLT", "Description", "ボルト");
    site.Set("Items", "NUT", "Description", "ナット");
    // REC1 names BOLT only in its second row, so the search has to look past the first. NUT stands
    // in a recorded invoice, which does not hold back the deletion.
    site.Set("InvoicesRecurring", "REC1", "ItemCount", "2");
    site.Set("InvoicesRecurring", "REC1", "Item2Code", "BOLT");
    site.Set("Invoices", "10000", "ItemCount", "1");
    site.Set("Invoices", "10000", "Item1Code", "NUT");
    std::string refused = Site::Body(Confirmed(site, "itemdelete", "id=BOLT"));
    EXPECT_NE(refused.find("定期請求に使われている可能性があるため、品目「BOLT」を削除することができません。"),
              std::string::npos);
    EXPECT_TRUE(site.Exists("Items", "BOLT"));
    Confirmed(site, "itemdelete", "id=NUT");
    EXPECT_FALSE(site.Exists("Items", "NUT")) << "only recorded invoices name it";

    for (const char* id : {"P1", "P2", "P3"}) site.Set("Payments", id, "Amount", "10");
    // One id parameter holds a comma-separated list here; P3 is not in it and has to stay.
    Confirmed(site, "paymentdeletefi", "type=all&id=P1,P2");
    EXPECT_FALSE(site.Exists("Payments", "P1"));
    EXPECT_FALSE(site.Exists("Payments", "P2"));
    EXPECT_TRUE(site.Exists("Payments", "P3"));

    // Each conversion answers with a redirect to the editor of the target kind, carrying the
    // source's id, and cncl names the list the source came from. The id a&b c must arrive encoded,
    // or its & would start a new parameter in the address.
    struct Conversion {
        const char* path;
        const char* location;
    } const conversions[] = {
        {"quoteco", "Location: orderprop?type=recorded&quoteid=a%26b%20c&cncl=quotelist"},
        {"orderci", "Location: invoiceprop?type=recorded&orderid=a%26b%20c&cncl=orderlist"},
        {"quoteci", "Location: invoiceprop?type=recorded&quoteid=a%26b%20c&cncl=quotelist"},
    };
    site.Set("Quotes", "a&b c", "Customer", "A社");
    site.Set("Orders", "a&b c", "Customer", "A社");
    for (const Conversion& c : conversions)
        EXPECT_NE(site.GetPage(std::string(c.path) + "?id=a%26b%20c").find(c.location), std::string::npos) << c.path;

    // The page offers both answers as links back to the page named in class, with oldrate added.
    // The & is written &amp; there, since the addresses stand in HTML.
    std::string rate = Site::Body(site.GetPage("ratechanged?class=orderprop&type=all&id=7"));
    EXPECT_NE(rate.find("orderprop?type=all&amp;id=7&amp;oldrate=true"), std::string::npos) << rate;
    EXPECT_NE(rate.find("orderprop?type=all&amp;id=7&amp;oldrate=false"), std::string::npos);
    // A class that is not the name of a page must not reach a link, so the text may not appear
    // anywhere in the answer.
    rate = Site::Body(site.GetPage("ratechanged?class=javascript:x&id=7"));
    EXPECT_EQ(rate.find("javascript"), std::string::npos);
}

// The same business as the item list window's delete test: the same item refused with
// the same words, the same item deleted.
TEST(WebRecordHandlers, ItemDeleteAnswersAsTheItemListWindowDoes) {
    Site site;
    // The fixture writes through a callback, so it can fill the business here and another test's
    // business in its own way, and both tests judge the same records by the same constants.
    itemdeletefixture::Write([&](const char* t, const char* id, const char* k, const char* v) { site.Set(t, id, k, v); });
    std::string refused = Site::Body(Confirmed(site, "itemdelete", std::string("id=") + itemdeletefixture::kRefused));
    EXPECT_NE(refused.find(itemdeletefixture::kRefusal), std::string::npos) << refused;
    EXPECT_TRUE(site.Exists("Items", itemdeletefixture::kRefused));
    Confirmed(site, "itemdelete", std::string("id=") + itemdeletefixture::kDeleted);
    EXPECT_FALSE(site.Exists("Items", itemdeletefixture::kDeleted));
}

TEST(WebRecordHandlers, ItemsSaveMakesItemsOfUnknownCodesAndOfDescribedLinesWithoutOne) {
    Site site;
    site.Set("Misc", "Tax", "TaxSystem", "1");
    site.Set("Misc", "Tax", "TaxName1", "消費税(10%)");
    site.Set("Items", "old", "Description", "既存");
    // Columns: code, description, tax name, unit value. Of the four lines NEW1 and the one without
    // a code become items; 割引 is the discount code, and OLD is taken as the existing item old, so
    // letter case makes no new item.
    const char* lines[][4] = {
        {"NEW1", "新しい品目", "消費税(10%)", "1200"},
        {"割引", "値引き", "", "-100"},
        {"", "名前のない行", "", "50"},
        {"OLD", "大文字違い", "", "9"},
    };
    site.Set("Invoices", "10000", "ItemCount", "4");
    for (int i = 0; i < 4; i++) {
        std::string n = std::to_string(i + 1);
        site.Set("Invoices", "10000", ("Item" + n + "Code").c_str(), lines[i][0]);
        site.Set("Invoices", "10000", ("Item" + n + "Description").c_str(), lines[i][1]);
        site.Set("Invoices", "10000", ("Item" + n + "TaxName").c_str(), lines[i][2]);
        site.Set("Invoices", "10000", ("Item" + n + "UnitValue").c_str(), lines[i][3]);
    }
    // onok is encoded as one value; after the answer its decoded text, invoicelist?type=all, is
    // the place the browser is sent to.
    std::string question = Site::Body(site.GetPage("invoiceitemssave?id=10000&onok=invoicelist%3Ftype%3Dall"));
    EXPECT_NE(question.find("この請求書にある品目のいくつかは"), std::string::npos);
    // The page's own title, and its links in the header's cell where its style shows them.
    EXPECT_NE(question.find("<title>Orvanta - 確認"), std::string::npos);
    // The header cell is found first and the links are then placed in relation to it: the first
    // must come after its start, the last before its closing tag.
    size_t links = question.find("<td class=headernavlinks>");
    ASSERT_NE(links, std::string::npos);
    EXPECT_LT(links, question.find(">メイン<"));
    EXPECT_LT(question.find(">ヘルプ<"), question.find("</td>", links));
    EXPECT_FALSE(site.Exists("Items", "NEW1")) << "asking creates nothing";
    std::string done = Confirmed(site, "invoiceitemssave", "id=10000&onok=invoicelist%3Ftype%3Dall");
    EXPECT_NE(done.find("Location: invoicelist?type=all"), std::string::npos);
    EXPECT_EQ(site.Get("Items", "NEW1", "Description"), "新しい品目");
    EXPECT_EQ(site.Get("Items", "NEW1", "Value"), "1200");
    // Tax number 1 is stored as 2, the numbering of the tax choices where 1 means no tax and tax n
    // is n + 1. The line's tax is matched by its name.
    EXPECT_EQ(site.Get("Items", "NEW1", "TaxRate"), "2");
    EXPECT_EQ(site.Get("Items", "NEW1", "LastUsed"), "2025-01-15");
    EXPECT_FALSE(site.Exists("Items", "割引"));
    EXPECT_FALSE(site.Exists("Items", "OLD"));
    // The line without a code becomes an item of the next free number, once: answering
    // again finds it by its description.
    auto unnamed = [&site](std::string& id) {
        // Counts the items with that description and hands back the id of the last one found. The
        // walk ends when item is no longer bound to a record, and the enumerator is given up
        // through DeleteThis, which has to come after the last Next.
        LRecordTable items;
        items.OpenFolder(site.folder.c_str(), "Items");
        LRecord item;
        LRecordEnumerator* walk = items.EnumerateRecords(item);
        int found = 0;
        char text[260];
        for (; walk && item.IsBound(); walk->Next(item)) {
            item.GetString("Description", "", text);
            if (strcmp(text, "名前のない行") == 0) found++, id = item.GetId();
        }
        if (walk) walk->DeleteThis();
        return found;
    };
    std::string id;
    ASSERT_EQ(unnamed(id), 1);
    EXPECT_TRUE(!id.empty() && id.find_first_not_of("0123456789") == std::string::npos) << id;
    EXPECT_EQ(site.Get("Items", id.c_str(), "Value"), "50");
    Confirmed(site, "invoiceitemssave", "id=10000&onok=invoicelist%3Ftype%3Dall");
    EXPECT_EQ(unnamed(id), 1) << "no second item of one line";
}

TEST(WebRecordHandlers, RefusedRequestsChangeNothing) {
    Site site;
    site.Set("Invoices", "10000", "Total", "10");
    std::string viewToken;
    std::string viewer = site.LogOn("view@example.jp", viewToken);
    std::string reply = site.Send("POST", "invoicedelete?id=10000&type=recorded",
                                  "confirmed=yes&csrftoken=" + viewToken, viewer);
    EXPECT_EQ(reply.rfind("HTTP/1.1 403", 0), 0u) << "an account that may only read is told so";
    EXPECT_NE(reply.find(kWebViewOnlyRefusal), std::string::npos);
    // Neither confirmed=yes in a link nor a post without the session's token deletes, even for the
    // account that may. The ids further down, with .. and encoded slashes, must leave the invoice
    // alone as well.
    site.GetPage("invoicedelete?id=10000&confirmed=yes");
    site.Send("POST", "invoicedelete?id=10000", "confirmed=yes", site.cookie);
    EXPECT_TRUE(site.Exists("Invoices", "10000"));
    site.Set("Accounts", "x", "Keep", "1");
    Confirmed(site, "invoicedelete", "type=recorded&id=..%2F..%2Fx");
    Confirmed(site, "invoicedelete", "type=recorded&id=..");
    EXPECT_TRUE(site.Exists("Invoices", "10000"));
}

// The whole URL table in its order.
const char* const kWholeTable[] = {
    "", "logon", "logoff", "main", "quotelist", "quoteprop", "quoteprintview", "quotedelete", "quoteco",
    "orderlist", "orderprop", "orderprintview", "orderdelete", "orderci", "quoteci", "invoicelist",
    "invoiceprintview", "creditnotelist", "invoiceprop", "invoicelog", "creditnoteprop", "orderschedule",
    "orderschedulesave", "invoiceschedule", "invoiceschedulesave", "invoicedelete", "creditnotedelete",
    "invoiceitemssave", "invoiceapplypayment", "packingslipsaveaspdf", "shiplabelsaveaspdf", "receiptsaveaspdf",
    "shiplabelinstructions", "quoteitemssave", "orderitemssave", "creditnoteitemssave", "recordemailinfo",
    "userlist", "userprop", "userdelete", "itemlist", "itemprop", "itemdelete", "customerlist", "customerprop",
    "customstatement", "customerdelete", "cbitemselchange", "cbcustselchange", "cbuseselchange",
    "getreportitemcount", "pdltaxselchange", "runrecurringinvoice", "runrecurringorder", "searchinvoices",
    "applypayment", "reports", "generatereport", "reportperiod", "cbrpselchange", "paymentlist", "paymentprop",
    "paymentdelete", "paymentdeletefi", "chooseprofile", "getCustomerBalance", "getInvoiceInfo",
    "getInvoiceDueInfo", "orderlistperiod", "invoicelistperiod", "quotelistperiod", "paymentlistperiod",
    "creditnotelistperiod", "prdselchange", "invoicelistperiodchange", "quotelistperiodchange",
    "orderlistperiodchange", "paymentlistperiodchange", "creditnotelistperiodchange", "invoicelistdatechange",
    "quotelistdatechange", "orderlistdatechange", "paymentlistdatechange", "creditnotelistdatechange",
    "invoicelistcustomerchange", "quotelistcustomerchange", "orderlistcustomerchange",
    "paymentlistcustomerchange", "creditnotelistcustomerchange", "reportredirect", "generatereportperiod",
    "generateStatement", "generatepdf", "generatelog", "ratechanged", "invoicepay", "getallcustomers",
    "invoiceprintlog", "recordemailfromlist"};

// The paths of the whole table that the registry answers.
std::vector<std::string> Registered() {
    // Filters the fixed list through the registry, so the result keeps the list's order and a
    // missing path shows as a gap. Only the listed paths are asked for, so this says nothing of
    // others.
    std::vector<std::string> names;
    for (const char* path : kWholeTable)
        if (LWebFindHandlerByName(path)) names.push_back(path);
    return names;
}

TEST(WebUrlTable, TheWholeTableAndTheSameAfterARestart) {
    ASSERT_EQ(sizeof kWholeTable / sizeof kWholeTable[0], 99u);
    std::vector<std::string> expected(std::begin(kWholeTable), std::end(kWholeTable));
    LWebRegistryReset();
    // Handlers that do nothing take logon and logoff first, as if something else had registered
    // them; the checks below then prove that the table's registration replaces an entry of the
    // same name.
    LWebRegisterHandler("logon", [](LWebRequest&) {}, true);
    LWebRegisterHandler("logoff", [](LWebRequest&) {}, true);
    WebRegisterUrlTable();
    EXPECT_EQ(Registered(), expected) << "every path registered";
    EXPECT_EQ(LWebFindHandlerByName("logon")->handler, &WebHandleLogon) << "the application's logon replaces";
    EXPECT_EQ(LWebFindHandlerByName("logoff")->handler, &WebHandleLogoff);
    EXPECT_EQ(LWebFindHandlerByName("")->handler, LWebFindHandlerByName("main")->handler);
    // Names are matched letter for letter: the table has getInvoiceInfo and generateStatement, and
    // neither other capitals nor a slash at the end finds an entry.
    for (const char* other : {"getinvoiceinfo", "GenerateStatement", "generatestatement", "Main", "reports/"})
        EXPECT_EQ(LWebFindHandlerByName(other), nullptr) << other;
    // A restart registers the same set again.
    LWebRegistryReset();
    WebRegisterUrlTable();
    EXPECT_EQ(Registered(), expected);
    LWebRegistryReset();
}

std::string HeaderOf(const std::string& reply, const std::string& name);
bool SessionAlive(const std::string& id);

// Handed to LWebForEachHandler as its context pointer: the callback captures nothing, so it
// reaches the list only through that pointer. Each entry is a path with its access level.
struct PathList {
    std::vector<std::pair<std::string, int>> paths;
};

// The editor pages name the session's business in their hidden "profile" field, and the
// print view after recording in its link, without the data folder's path on the server:
// "" for the default business, the folder's own name for another one.
TEST(WebBusinessName, PagesNameTheBusinessWithoutTheServersPath) {
    Site site;
    site.Set("Customers", "A社", "Active", "1");
    site.Set("Items", "P1", "Description", "部品");
    const char* const pages[] = {"invoiceprop", "orderprop",   "quoteprop",  "creditnoteprop",
                                 "customerprop?id=A%E7%A4%BE", "itemprop?id=P1", "paymentprop"};
    for (const char* page : pages) {
        // The hidden field is empty because the site works in the default business, and the search
        // for the folder's path covers the whole page, not just that field.
        std::string body = Site::Body(site.GetPage(page));
        EXPECT_NE(body.find("<input name='profile' id='profile' type=hidden value=''>"), std::string::npos) << page;
        EXPECT_EQ(body.find(site.folder), std::string::npos) << page << ": the server's path is on the page";
    }
    LWebRequest request;
    // Only the session value matters here: the name is the last part of the path when the business
    // lies below the businesses folder, and empty when the value is the shared folder itself.
    request.session.SetValue("profile", (site.folder + "/" + kSharedBusinessesFolderName + "/Shop2").c_str());
    LStringShortTemplate<char> name;
    WebSessionBusinessName(request, name);
    EXPECT_STREQ(name.GetText(), "Shop2");
    request.session.SetValue("profile", site.folder.c_str());
    WebSessionBusinessName(request, name);
    EXPECT_STREQ(name.GetText(), "");
}

// Every registered path, asked by a session that must not get anything: an account
// limited to another business (before and after choosing one), a disabled account and
// a deleted one. Each answer of a path under a session is a redirect, never a document
// or a job's work; the paths open to anyone hand a stale session nothing either.
TEST(WebAccess, EveryRegisteredPathRefusesForeignStaleAndUnchosenSessions) {
    Site site;
    site.Set("Invoices", "100", "Customer", "A社");
    site.Set("Invoices", "100", "Total", "1000");
    // A recurring invoice overdue since 1971: were its job to run for one of these sessions, a new
    // record would appear in Invoices, and the count taken before the loop is compared at the end.
    site.Set("InvoicesRecurring", "R1", "Customer", "A社");
    site.Set("InvoicesRecurring", "R1", "RecurStart", "1971-01-01");
    site.Set("InvoicesRecurring", "R1", "RecurInterval", "1");
    webpagetest::WriteTestAccount("disabled@example.jp", "2");
    site.Set("Accounts", "disabled@example.jp", "Enabled", "0");
    webpagetest::WriteTestAccount("other@example.jp", "2");
    {
        LRecordTable accounts;
        WebAccountsOpenTable(accounts);
        LRecord account;
        ASSERT_TRUE(accounts.OpenRecord(account, "other@example.jp"));
        account.SetString("Profiles", "\"Other\",");
        ASSERT_TRUE(accounts.WriteRecord(account));
    }
    PathList list;
    LWebForEachHandler([](const LWebHandlerEntry& entry, void* context) {
        static_cast<PathList*>(context)->paths.emplace_back(entry.name.GetText(), entry.access);
    }, &list);
    // Guards against an empty or short registry, on which the loops below would pass without
    // testing anything.
    ASSERT_GT(list.paths.size(), 95u);
    const std::string business = site.folder;
    // withBusiness tells whether the session has already chosen the business it is not allowed in.
    // Without a choice the account is sent to choose one; with it, or with a disabled or deleted
    // account, to the logon.
    struct Case {
        const char* user;
        bool withBusiness;
        bool deleted;
        const char* to;  // where a business path sends it
    } const cases[] = {
        {"other@example.jp", false, false, "chooseprofile"},
        {"other@example.jp", true, false, "logon"},
        {"disabled@example.jp", true, false, "logon"},
        {"gone@example.jp", true, true, "logon"},
    };
    int invoices = webpagetest::CountRecords(site.folder, "Invoices");
    for (const Case& c : cases) {
        // The session is made for an account that exists, so the deleted one is written first,
        // deleted after its session is made, and written again at the end of each round.
        if (c.deleted) webpagetest::WriteTestAccount(c.user, "2");
        for (const auto& [path, access] : list.paths) {
            for (const char* method : {"GET", "POST"}) {
                std::string token;
                std::string cookie = SessionOf(c.user, c.withBusiness ? business.c_str() : nullptr, token);
                if (c.deleted) {
                    ASSERT_TRUE(WebAccountDelete(c.user));
                    ASSERT_FALSE(SessionAlive(cookie)) << "the session ends with its account";
                }
                // One query with parameters for many handlers at once, so that a path would have
                // records to find if it were let through. The token is right as well; the refusal
                // must come from the session's standing.
                std::string query = "type=1&key=100&id=100&cust=R1&ref0=R1&csrftoken=" + token;
                // Hundreds of connections from one address: the connection rate limit
                // is not what this table looks at.
                LWebRateTablesReset();
                std::string reply = std::string(method) == "GET"
                                        ? site.Send("GET", path + "?" + query, "", cookie)
                                        : site.Send("POST", path, query, cookie);
                std::string where = c.user + std::string(" ") + method + " /" + path;
                // Open paths may answer with a page of their own, but not with a PDF or the
                // customer's name. For a disabled or deleted account they may not redirect either.
                if (access == kWebAccessOpen) {
                    EXPECT_EQ(reply.find("%PDF"), std::string::npos) << where;
                    EXPECT_EQ(reply.find("A社"), std::string::npos) << where;
                    if (c.deleted || strcmp(c.user, "disabled@example.jp") == 0)
                        EXPECT_NE(reply.rfind("HTTP/1.1 302", 0), 0u) << where << ": no way on with a dead account";
                } else if (access == kWebAccessAccount && !c.deleted && strcmp(c.user, "disabled@example.jp") != 0) {
                    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << where;
                } else if (access == kWebAccessBusinessRequest && c.deleted) {
                    // No session at all: a handler answers with the session-expired page,
                    // which a page script can show, and a link to the logon.
                    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << where;
                    EXPECT_NE(Site::Body(reply).find("<center>セッションが時間切れになりました。<a href=\"logon\"><b>"
                                                      "ここをクリックして</b></a>再度ログインしてください。</center>"),
                              std::string::npos)
                        << where;
                } else {
                    // What is left is refused by a redirect: account level paths to the logon,
                    // business paths to where the case says.
                    const std::string to = access == kWebAccessAccount ? "logon" : c.to;
                    EXPECT_EQ(reply.rfind("HTTP/1.1 302", 0), 0u) << where;
                    // A session gone with its account finds its way back after the logon.
                    std::string location = HeaderOf(reply, "Location");
                    EXPECT_TRUE(location == to || (to == "logon" && location.rfind("logon?onok=", 0) == 0))
                        << where << ": " << location;
                    EXPECT_EQ(Site::Body(reply), "") << where;
                }
                if (c.deleted) webpagetest::WriteTestAccount(c.user, "2");
            }
        }
    }
    EXPECT_EQ(webpagetest::CountRecords(site.folder, "Invoices"), invoices) << "no job ran";
}

TEST(WebAccess, AMissingDocumentIsAPageWith404AndPagesAreNotStored) {
    Site site;
    site.Set("Invoices", "100", "Customer", "A社");
    site.Set("Invoices", "100", "Total", "1000");
    // Invoice 100 exists, yet type 2 with key 100 is missing: a number counts only within the kind
    // of document asked for. The last target has an encoded slash in its key and gets the same
    // page.
    for (const char* target : {"generatepdf?type=1&key=999", "generatepdf?type=2&key=100", "packingslipsaveaspdf?id=9",
                               "receiptsaveaspdf?id=9", "generatepdf?type=4&key=..%2Fx"}) {
        std::string reply = site.GetPage(target);
        EXPECT_EQ(reply.rfind("HTTP/1.1 404", 0), 0u) << target;
        EXPECT_NE(reply.find("見つかりません"), std::string::npos) << target;
        EXPECT_NE(reply.find("href=\"main\""), std::string::npos) << target;
    }
    std::string pdf = site.GetPage("generatepdf?type=1&key=100&name=x");
    EXPECT_EQ(Site::Body(pdf).rfind("%PDF", 0), 0u);
    EXPECT_NE(HeaderOf(pdf, "Cache-Control").find("no-store"), std::string::npos);
    EXPECT_NE(HeaderOf(site.GetPage("invoicelist"), "Cache-Control").find("no-store"), std::string::npos)
        << "the back button after logoff asks the server again";
}

TEST(WebDownloadNames, SeparatorsBidiAndBadBytesGoTheExtensionStaysAndAsciiFallsBack) {
    std::string longName(400, 'a');
    std::string longKanji;
    for (int i = 0; i < 100; i++) longKanji += "請";
    // utf8 is the name with separators, direction marks and broken bytes gone; ascii has one
    // underscore for each character outside ASCII, and for % and ;. Names end at 200 bytes with
    // the extension kept: 196 + 4 for the letters, but 65 x 3 + 4 = 199 for the kanji, since a
    // 66th would pass the limit and characters are not split. The U+202E literal is in two parts
    // because an f after \xAE would be read as another hex digit.
    struct Case {
        std::string name, utf8, ascii;
    } const cases[] = {
        {"../../etc/passwd.pdf", "etcpasswd.pdf", "etcpasswd.pdf"},
        {"a\\b/c.pdf", "abc.pdf", "abc.pdf"},
        {"invoice\xE2\x80\xAE" "fdp.exe", "invoicefdp.exe", "invoicefdp.exe"},  // U+202E
        {"bad\xFF\xC3(.pdf", "bad(.pdf", "bad(.pdf"},
        {"請求書 1.pdf", "請求書 1.pdf", "___ 1.pdf"},
        {"100%;x.csv", "100%;x.csv", "100__x.csv"},
        {longName + ".pdf", std::string(196, 'a') + ".pdf", std::string(196, 'a') + ".pdf"},
        {longKanji + ".pdf", longKanji.substr(0, 195) + ".pdf", std::string(65, '_') + ".pdf"},
    };
    for (const Case& c : cases) {
        LStringLongTemplate<char> utf8, ascii;
        WebDownloadNames(c.name.c_str(), utf8, ascii);
        EXPECT_EQ(std::string(utf8.GetText()), c.utf8) << c.name;
        EXPECT_EQ(std::string(ascii.GetText()), c.ascii) << c.name;
    }
}

TEST(WebAccess, TheLastAdministratorCannotBeDeletedAndADeletedAccountIsLoggedOff) {
    Site site;
    webpagetest::WriteTestAccount("admin@example.jp", "1");
    site.Set("Accounts", "admin@example.jp", "Administrator", "1");
    std::string token;
    std::string admin = SessionOf("admin@example.jp", site.folder.c_str(), token);
    // Deletes as the administrator with the answer already given. The rate tables are emptied
    // first so that several posts from one address are not refused for their number.
    auto remove = [&](const std::string& id) {
        LWebRateTablesReset();
        return site.Send("POST", "userdelete?id=" + id, "confirmed=yes&csrftoken=" + token, admin);
    };
    std::string reply = remove("admin%40example.jp");
    EXPECT_TRUE(site.Exists("Accounts", "admin@example.jp")) << reply;
    EXPECT_NE(reply.find("最後の管理者アカウントは削除できません。"), std::string::npos) << reply;
    std::string userToken;
    std::string user = SessionOf("u@example.jp", site.folder.c_str(), userToken);
    remove("u%40example.jp");
    EXPECT_FALSE(site.Exists("Accounts", "u@example.jp"));
    LWebRateTablesReset();
    EXPECT_EQ(HeaderOf(site.Send("GET", "invoicelist", "", user), "Location"), "logon");
}

namespace {

// A restore with nobody to ask: the copy runs at once.
class SilentRestoreHost : public LRestoreHost {
public:
    bool AskTwoChoice(const char*, const char*, const char*, const char*) override { return true; }
    void ShowMessage(const char*, const char*) override {}
    bool ChooseFolder(const char*, const char*, LStringShortTemplate<char>&) override { return false; }
    // Runs the job on the calling thread, so the copy is complete when this returns. The true says
    // only that the job was run; the test takes the outcome from RestoreSharedFolder.
    bool RunJob(const char*, LTaskMonitorJob& job) override {
        LPlainTaskMonitor monitor;
        job.Run(monitor);
        return true;
    }
    bool StopWriters() override { return true; }
    void StartWriters() override {}
};

// Gives the account of id in the Shared folder at folder a password-reset link of token,
// valid for the next hour, as the login-details e-mail leaves it.
void PlantResetLink(const std::string& folder, const char* id, const char* token) {
    // Only a hash of the token is stored, so the caller keeps the plain token to try it later. The
    // expiry counts from WebAccountNow rather than from the system's time.
    LStringLongTemplate<char> hash;
    ASSERT_TRUE(LPasswordHashMake(token, hash));
    LRecordTable accounts;
    accounts.OpenFolder(folder.c_str(), kWebAccountsTable);
    // A failed ASSERT in this function leaves only the function, not the test, so the caller
    // checks with HoldsResetLink before going on.
    ASSERT_TRUE(accounts.UpdateRecordWith(id, [&](LRecord& account) {
        account.SetString(kAccountResetTokenValue, hash.GetText());
        account.SetInt64(kAccountResetExpiresValue, int64_t(WebAccountNow() + kWebResetTokenSeconds));
        return true;
    }));
}

bool HoldsResetLink(const std::string& folder, const char* id) {
    LRecordTable accounts;
    accounts.OpenFolder(folder.c_str(), kWebAccountsTable);
    LRecord account;
    return accounts.OpenRecord(account, id) && account.HasValue(kAccountResetTokenValue);
}

}  // namespace

// Whoever holds a backup holds no logon: the backup leaves the session files and the
// accounts' reset links out, and a restore (of an older backup that still holds some,
// too) brings none back, so a cookie or a reset link from before the restore opens
// nothing while a new logon works.
TEST(WebAccess, ABackupHoldsNoSessionAndACookieFromBeforeARestoreDoesNotLogOn) {
    Site site;
    // The engine's own place for sessions: the Shared folder's session folder.
    LWebSessionSetFolderOverride(nullptr);
    // With the override gone the session file lies inside the folder that is backed up; kept
    // elsewhere it would be missing from the backup in any case, and the check would prove
    // nothing.
    std::string before = SessionOf("u@example.jp", site.folder.c_str(), site.token);
    ASSERT_TRUE(SessionAlive(before));
    const char* link = "abcdefghijklmnopqrstuvwxyzABCDEF";
    PlantResetLink(site.folder, "u@example.jp", link);
    ASSERT_TRUE(HoldsResetLink(site.folder, "u@example.jp"));
    std::string backup = site.folder + "-backup";
    LBackupCopyTask task(site.folder.c_str(), backup.c_str());
    LPlainTaskMonitor monitor;
    ASSERT_EQ(kBackupCopyDone, task.Run(monitor));
    struct stat st;
    std::string sessions = std::string("/") + kSharedSessionFolderName;
    // The Accounts folder is asked for too, so the missing session folder is a choice of the
    // backup and not a copy that never ran.
    EXPECT_NE(0, stat((backup + sessions).c_str(), &st));
    EXPECT_EQ(0, stat((backup + "/Accounts").c_str(), &st));
    EXPECT_FALSE(HoldsResetLink(backup, "u@example.jp"));
    EXPECT_TRUE(HoldsResetLink(site.folder, "u@example.jp")) << "the live link is the user's until used";

    // An older backup still carries the session and the reset link as they were then.
    mkdir((backup + sessions).c_str(), 0700);
    // The session file is copied straight from the live folder and a link with the same token is
    // put into the backup's account, so the restore has both to leave out.
    std::string file = sessions + "/" + before + ".sess";
    LFileCopy((site.folder + file).c_str(), (backup + file).c_str());
    PlantResetLink(backup, "u@example.jp", link);
    SilentRestoreHost host;
    ASSERT_EQ(kBackupCopyDone, RestoreSharedFolder(host, backup.c_str(), site.folder.c_str()));

    // Emptied so that the refusals below come from the restore and not from a limit on attempts.
    LWebRateTablesReset();
    EXPECT_FALSE(WebAccountSetPasswordWithToken("u@example.jp", link, "newsecret1"));
    EXPECT_FALSE(SessionAlive(before));
    EXPECT_EQ(HeaderOf(site.Send("GET", "invoicelist", "", before), "Location"), "logon");
    std::string token;
    std::string fresh = SessionOf("u@example.jp", site.folder.c_str(), token);
    LWebRateTablesReset();
    EXPECT_EQ(HeaderOf(site.Send("GET", "invoicelist", "", fresh), "Location"), "(missing)");
}

// The session file of a session id.
bool SessionAlive(const std::string& id) {
    // A session counts as alive as long as its file exists. The folder is asked for on each call,
    // because a test may have changed it through the override.
    LStringShortTemplate<char> folder;
    LWebSessionFolder(folder);
    return access((std::string(folder.GetText()) + "/" + id + ".sess").c_str(), F_OK) == 0;
}

// A changed account is logged off at once where its access check would now refuse it:
// a business taken away ends the sessions in that business only, disabling ends all.
TEST(WebAccess, AnAccountIsLoggedOffAtOnceWhereItMayNoLongerWork) {
    Site site;
    std::string other = site.folder + "/Other";
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    ASSERT_TRUE(webpagetest::SetRecordValue(other, "Misc", "Company", "Name", "Other"));
    site.Set("Accounts", "u@example.jp", "Profiles", "\"Co\",\"Other\"");
    std::string token;
    // Four sessions to tell the cases apart: in the kept business, in the lost one, without a
    // choice yet, and one of another account in the lost business, which must survive both steps.
    std::string inCo = SessionOf("u@example.jp", site.folder.c_str(), token);
    std::string inOther = SessionOf("u@example.jp", other.c_str(), token);
    std::string unchosen = SessionOf("u@example.jp", nullptr, token);
    std::string someoneElse = SessionOf("view@example.jp", other.c_str(), token);
    // Profiles is a list of quoted names with commas; taking "Other" out of it leaves the account
    // only Co. Saving the record ends nothing by itself here, the next call does.
    site.Set("Accounts", "u@example.jp", "Profiles", "\"Co\",");
    EXPECT_EQ(WebAccountEndRefusedSessions("u@example.jp"), 1);
    EXPECT_TRUE(SessionAlive(inCo));
    EXPECT_FALSE(SessionAlive(inOther)) << "the business it lost";
    EXPECT_TRUE(SessionAlive(unchosen)) << "its choice is checked when made";
    EXPECT_TRUE(SessionAlive(someoneElse));
    site.Set("Accounts", "u@example.jp", "Enabled", "0");
    // inCo, unchosen and the session the fixture opened for the same account make 3; inOther ended
    // before and is not counted again.
    EXPECT_EQ(WebAccountEndRefusedSessions("u@example.jp"), 3) << "the site's own session among them";
    EXPECT_FALSE(SessionAlive(inCo));
    EXPECT_FALSE(SessionAlive(unchosen));
    EXPECT_TRUE(SessionAlive(someoneElse));
    // A stale cookie at the logon page is logged off there and shown the form.
    std::string reply = site.Send("GET", "logon", "", inCo);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply.substr(0, 200);
}

// Every kind's editor, opened by a view-only account, shows the document without a
// working draft; a working draft goes when its session ends, by log-off or by age, and
// hands its number back.
TEST(WebAccess, WorkingDraftsLiveOnlyWithTheirSessionAndViewersTakeNone) {
    Site site;
    site.Set("Invoices", "10000", "Customer", "見える社");
    site.Set("Orders", "O1", "Customer", "見える社");
    site.Set("Quotes", "Q1", "Customer", "見える社");
    site.Set("CreditNotes", "C1", "Customer", "見える社");
    const char* const draftTables[] = {"InvoicesDrafts", "OrdersDrafts", "QuotesDrafts", "CreditNotesDrafts"};
    auto drafts = [&] {
        int n = 0;
        for (const char* table : draftTables) n += webpagetest::CountRecords(site.folder, table);
        return n;
    };
    std::string viewToken;
    std::string viewer = site.LogOn("view@example.jp", viewToken);
    struct Editor {
        const char* path;
        const char* id;
    } const editors[] = {
        {"invoiceprop", "10000"}, {"orderprop", "O1"}, {"quoteprop", "Q1"}, {"creditnoteprop", "C1"}};
    for (const Editor& e : editors) {
        LWebRateTablesReset();
        std::string shown = site.Send("GET", std::string(e.path) + "?id=" + e.id, "", viewer);
        EXPECT_NE(shown.find("見える社"), std::string::npos) << e.path << ": the document is shown";
        // Asked once more without an id, the way a new document is started, which for a viewer
        // must not take a draft either.
        site.Send("GET", e.path, "", viewer);
        EXPECT_EQ(drafts(), 0) << e.path << ": a viewer takes no working draft";
    }
    LWebRequest viewerSession;
    // The session is read back from its file: a draftid in it would mean that a draft was noted
    // for the viewer although none is stored.
    ASSERT_TRUE(viewerSession.session.Load(viewer.c_str()));
    EXPECT_STREQ(viewerSession.session.GetValue("draftid", "none"), "none");

    // Known start values for the two counters. Opening the editor takes a number; after the draft
    // is gone the counter must read 5 again, and 7 for the order.
    site.Set("Misc", "Invoice", "DraftNumber", "5");
    site.Set("Misc", "Order", "DraftNumber", "7");
    site.GetPage("invoiceprop");
    ASSERT_EQ(webpagetest::CountRecords(site.folder, "InvoicesDrafts"), 1);
    site.GetPage("logoff");
    EXPECT_EQ(drafts(), 0) << "logged off: the working draft goes";
    EXPECT_EQ(site.Get("Misc", "Invoice", "DraftNumber"), "5") << "its number is handed back";

    std::string token;
    std::string left = site.LogOn("u@example.jp", token);
    site.Send("GET", "orderprop", "", left);
    ASSERT_EQ(webpagetest::CountRecords(site.folder, "OrdersDrafts"), 1);
    LStringShortTemplate<char> folder;
    LWebSessionFolder(folder);
    std::string file = std::string(folder.GetText()) + "/" + left + ".sess";
    // Sets the file's own time 60 seconds beyond the allowed age. It starts from the system's
    // time, since file times do not follow the test clock g_now.
    struct timeval old[2] = {{time(nullptr) - kWebSessionMaxAgeSeconds - 60, 0},
                             {time(nullptr) - kWebSessionMaxAgeSeconds - 60, 0}};
    ASSERT_EQ(utimes(file.c_str(), old), 0);
    site.Send("GET", "main", "", viewer);  // any request purges the sessions past their time
    EXPECT_FALSE(SessionAlive(left));
    EXPECT_EQ(drafts(), 0) << "abandoned: the working draft goes with its session";
    EXPECT_EQ(site.Get("Misc", "Order", "DraftNumber"), "7");
}

// A request that names no record, from an account that may change things, is told so
// (404 and the site's message) instead of being sent on as if done; a view-only
// account is told it may not, on every writing handler and form. Nothing is stored.
TEST(WebAccess, MissingRecordsAndViewOnlyPostsAreToldSo) {
    Site site;
    webpagetest::WriteTestAccount("admin@example.jp", "1");
    site.Set("Accounts", "admin@example.jp", "Administrator", "1");
    site.Set("Invoices", "10000", "Customer", "A社");
    site.Set("Customers", "A社", "Balance", "0");
    site.Set("Items", "PEN", "Description", "ペン");
    site.Set("Payments", "P1", "Amount", "10");
    std::string adminToken, viewToken;
    std::string admin = SessionOf("admin@example.jp", site.folder.c_str(), adminToken);
    std::string viewer = site.LogOn("view@example.jp", viewToken);
    // One count for each table in a single text, so one comparison at the end finds a record added
    // or removed in these tables.
    auto files = [&] {
        std::string all;
        for (const char* table : {"Invoices", "InvoicesDrafts", "Customers", "Items", "Payments", "Orders",
                                  "Quotes", "CreditNotes", "Accounts"})
            all += std::to_string(webpagetest::CountRecords(site.folder, table)) + ",";
        return all;
    };
    const std::string before = files();
    const char* const missing[] = {"invoicedelete", "quotedelete", "orderdelete", "paymentdelete",
                                   "creditnotedelete", "itemdelete", "customerdelete", "userdelete",
                                   "invoiceapplypayment", "invoiceitemssave", "quoteitemssave",
                                   "orderitemssave", "creditnoteitemssave", "quoteco", "orderci", "quoteci"};
    for (const char* path : missing) {
        LWebRateTablesReset();
        // Sent by an administrator with a valid token and the answer given, so only the missing
        // record can be the reason for the refusal.
        std::string reply =
            site.Send("POST", std::string(path) + "?id=NOPE", "confirmed=yes&csrftoken=" + adminToken, admin);
        EXPECT_EQ(reply.rfind("HTTP/1.1 404", 0), 0u) << path << ": " << reply.substr(0, 120);
        EXPECT_NE(reply.find("見つかりません"), std::string::npos) << path;
    }
    {
        // The e-mail form takes its document from this session value, not from the post. The key
        // names nothing while the customer exists, so an address stored by mistake would show in
        // A社's record. Save is needed because the server's request loads the session for itself.
        LWebRequest request;
        ASSERT_TRUE(request.session.Load(admin.c_str()));
        request.session.SetValue("recordEmailInfo", "type=1&key=NOPE&customer=A%E7%A4%BE");
        request.session.Save();
    }
    LWebRateTablesReset();
    std::string mail = site.Send("POST", "recordemailinfo", "101=a%40example.jp&104=1&submit=%20%20OK%20%20&csrftoken=" +
                                 adminToken, admin);
    EXPECT_NE(mail.find("書類が見つかりません。"), std::string::npos) << mail.substr(0, 300);
    EXPECT_EQ(site.Get("Customers", "A社", "Email"), "") << "nothing stored for a document that is not there";
    struct ViewerPost {
        const char* target;
        const char* body;
    } const viewerPosts[] = {
        {"invoicedelete?id=10000", "confirmed=yes"},
        {"customerdelete?id=A%E7%A4%BE", "confirmed=yes"},
        {"itemdelete?id=PEN", "confirmed=yes"},
        {"paymentdelete?id=P1", "confirmed=yes"},
        {"invoiceitemssave?id=10000", "confirmed=yes"},
        {"orderci?id=10000", ""},
        {"customerprop?onok=customerlist", "2001=x&2002=y&submit=%E5%A4%89%E6%9B%B4%E3%82%92%E4%BF%9D%E5%AD%98"},
        {"itemprop?onok=itemlist", "101=NEW&102=x&103=100&submit=%E5%A4%89%E6%9B%B4%E3%82%92%E4%BF%9D%E5%AD%98"},
        {"invoiceprop?type=recorded", "109=x&iRowLength=0&submit=%E8%A8%98%E9%8C%B2"},
        {"recordemailinfo", "101=a%40example.jp&submit=%20%20OK%20%20"},
    };
    for (const ViewerPost& p : viewerPosts) {
        LWebRateTablesReset();
        // The token is the viewer's own and valid, so each refusal is about the account's rights.
        // A target without fields, orderci, gets the token alone, without a leading &.
        std::string body = std::string(p.body) + (*p.body ? "&" : "") + "csrftoken=" + viewToken;
        std::string reply = site.Send("POST", p.target, body, viewer);
        EXPECT_NE(reply.find(kWebViewOnlyRefusal), std::string::npos) << p.target << ": " << reply.substr(0, 200);
        EXPECT_EQ(reply.find("window.location"), std::string::npos) << p.target << ": not sent on";
        EXPECT_EQ(HeaderOf(reply, "Location"), "(missing)") << p.target;
    }
    EXPECT_EQ(files(), before);
}

TEST(WebReports, PresetDatesFollowTheGregorianCalendar) {
    Site site;
    // preset 1 is this month up to today, 2 last month, 3 the whole of this year, 4 last year; 0
    // and 7 give empty dates. The numbering is not that of prdselchange, where 7 is last month and
    // 1 is empty.
    struct Case {
        int year, month, day, preset;
        const char* reply;
    } const cases[] = {
        {2024, 3, 10, 2, " datestart=2024-02-01&dateend=2024-02-29"},  // leap year
        {2023, 3, 10, 2, " datestart=2023-02-01&dateend=2023-02-28"},
        {2100, 3, 1, 2, " datestart=2100-02-01&dateend=2100-02-28"},  // divisible by 4, not leap
        {2000, 3, 31, 2, " datestart=2000-02-01&dateend=2000-02-29"},
        {2025, 1, 15, 2, " datestart=2024-12-01&dateend=2024-12-31"},  // January: last December
        {2024, 5, 20, 1, " datestart=2024-05-01&dateend=2024-05-20"},
        {2024, 5, 20, 3, " datestart=2024-01-01&dateend=2024-12-31"},
        {2024, 5, 20, 4, " datestart=2023-01-01&dateend=2023-12-31"},
        {2024, 5, 20, 0, " datestart=&dateend="},
        {2024, 5, 20, 7, " datestart=&dateend="},
    };
    for (const Case& c : cases) {
        LDateTimeFromFields(g_now, c.year, c.month, c.day, 10, 0, 0);
        EXPECT_EQ(Site::Body(site.GetPage("cbrpselchange?rps=" + std::to_string(c.preset))), c.reply)
            << c.year << "-" << c.month << " preset " << c.preset;
    }
}

// What pdftotext reads in a PDF's bytes (with the options given); "" when it is none.
std::string PdfText(const std::string& bytes, const char* options = "-q") {
    // The temporary folder goes when dir leaves the function, so the text is read to its end
    // before that. The - after the file name sends the text to standard output, which is the pipe.
    // Without pdftotext the pipe yields nothing, and the searches for text in the result fail.
    if (bytes.rfind("%PDF", 0) != 0) return "";
    testsupport::TempDir dir;
    std::string path = dir.Path() + "/r.pdf";
    FILE* file = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    std::string text;
    FILE* pipe = popen(("pdftotext " + std::string(options) + " '" + path + "' -").c_str(), "r");
    char buffer[4096];
    size_t n;
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    if (pipe) pclose(pipe);
    return text;
}

// A header of a reply ("(missing)" when it has none).
std::string HeaderOf(const std::string& reply, const std::string& name) {
    // The line break in front makes the name match only at the start of a line. A hit behind the
    // first empty line belongs to the body and does not count. The 4 skips that line break and the
    // ": " after the name.
    size_t at = reply.find("\r\n" + name + ": ");
    if (at == std::string::npos || at > reply.find("\r\n\r\n")) return "(missing)";
    at += name.size() + 4;
    return reply.substr(at, reply.find("\r\n", at) - at);
}

TEST(WebReports, ItemCountsAndReportsWithoutPeriod) {
    Site site;
    site.Set("Items", "P1", "ManageInventory", "1");
    site.Set("Items", "P1", "Quantity", "3");
    site.Set("Items", "P2", "ManageInventory", "1");
    site.Set("Items", "P3", "Description", "not managed");
    site.Set("Customers", "A社", "Balance", "1200");
    site.Set("Customers", "B社", "Balance", "0");

    // Report 8 counts the items with ManageInventory, P1 and P2 but not P3; report 10 counts the
    // customers. Without csv the reply says 0. Report 2 answers with an empty count and leaves csv
    // out, and a missing rep comes back as -1.
    EXPECT_EQ(Site::Body(site.GetPage("getreportitemcount?rep=8&csv=1")), " id=8&count=2&csv=1");
    EXPECT_EQ(Site::Body(site.GetPage("getreportitemcount?rep=10")), " id=10&count=2&csv=0");
    EXPECT_EQ(Site::Body(site.GetPage("getreportitemcount?rep=2&csv=1")), " id=2&count=");
    EXPECT_EQ(Site::Body(site.GetPage("getreportitemcount")), " id=-1&count=");
    EXPECT_EQ(Site::Body(site.Send("GET", "getreportitemcount?rep=8", "", "nosession")).find("count"),
              std::string::npos) << "no session, no answer";

    std::string csv = site.GetPage("generatereport?report=10&csv=1");
    EXPECT_EQ(HeaderOf(csv, "Content-Type"), "application/csv");
    EXPECT_EQ(webpagetest::DownloadName(csv), "取引先.csv");
    std::string rows = Site::Body(csv);
    // The three bytes EF BB BF stand before the first quote; with CSVBOMIncluded 0 the same file
    // starts with the quote itself.
    EXPECT_EQ(rows.rfind("\xEF\xBB\xBF\"", 0), 0u) << "a byte-order mark unless turned off";
    EXPECT_NE(rows.find("\"A社\""), std::string::npos) << rows;
    site.Set("Misc", "Options", "CSVBOMIncluded", "0");
    EXPECT_EQ(Site::Body(site.GetPage("generatereport?report=10&csv=1")).rfind("\"", 0), 0u);

    std::string pdf = site.GetPage("generatereport?report=10");
    EXPECT_EQ(HeaderOf(pdf, "Content-Type"), "application/pdf");
    EXPECT_EQ(webpagetest::DownloadName(pdf), "取引先.pdf");
    EXPECT_EQ(Site::Body(pdf).rfind("%PDF", 0), 0u);
    // The customers report is printed on the page's side, as from the report command.
    EXPECT_NE(PdfText(Site::Body(pdf), "-q -bbox").find("<page width=\"841"), std::string::npos);

    // With this last balance gone report 1 has no rows, and an empty report sends the browser back
    // to the list of reports, just as report 3 asked for without its period and a request without
    // a number do.
    site.Set("Customers", "A社", "Balance", "0");
    for (const char* other : {"generatereport?report=3", "generatereport", "generatereport?report=1"}) {
        std::string reply = site.GetPage(other);  // 1: nobody owes anything now, so it is empty
        EXPECT_NE(reply.find(" 302 "), std::string::npos) << other;
        EXPECT_EQ(HeaderOf(reply, "Location"), "reports") << other;
    }
}

TEST(WebReports, FormChoicesReachTheReportOfTheirKind) {
    Site site;
    site.Set("Customers", "A社", "Active", "1");
    site.Set("Customers", "B&C", "Active", "1");
    site.Set("Customers", "Gone", "Active", "0");
    site.Set("Invoices", "10000", "Customer", "A社");
    site.Set("Invoices", "10000", "Date", "2024-02-10");
    site.Set("Invoices", "10000", "Total", "5000");
    site.Set("Invoices", "10001", "Customer", "B&C");
    site.Set("Invoices", "10001", "Date", "2024-02-11");
    site.Set("Invoices", "10001", "Total", "700");
    site.Set("Invoices", "10002", "Customer", "A社");
    site.Set("Invoices", "10002", "Date", "2024-04-01");
    site.Set("Invoices", "10002", "Total", "9");

    // Customers are numbered in steps of two: customer n, from 0, has its tick box in check(2000 +
    // 2n) and its id in 2001 + 2n. B&C as customer 1 is therefore check2002 and 2003.
    std::string form = Site::Body(site.GetPage("reportperiod?withcustomerlist=1&report=3"));
    EXPECT_NE(form.find("name=\"check2000\""), std::string::npos);
    EXPECT_NE(form.find("value=\"B&amp;C\""), std::string::npos) << "customer ids escaped";
    EXPECT_EQ(form.find("Gone"), std::string::npos) << "only active customers";
    EXPECT_NE(form.find("id=4001"), std::string::npos) << "sort order";

    // Only B&C (row 1) is chosen; February 2024; CSV.
    const std::string base = "submit=%E4%BD%9C%E6%88%90&report=3&withcustomerlist=1&rowscount=2&2001=" +
                             Encode("A社") + "&2003=" + Encode("B&C") + "&3000=on&1007=7%24x";
    // The post does not return the report but a page that fetches it from generatereportperiod, so
    // the choices made here have to be remembered for the next request. \x26 is an & written for a
    // script string.
    std::string reply = Site::Body(site.Post("reportperiod?withcustomerlist=1&report=3",
                                             base + "&check2002=1&1002=2024-02-01&1003=2024-02-29"));
    EXPECT_NE(reply.find("reportredirect?download=generatereportperiod\\x26redirect=reports"), std::string::npos)
        << reply;
    std::string csv = site.GetPage("generatereportperiod");
    EXPECT_EQ(webpagetest::DownloadName(csv), "請求書.csv") << csv;
    EXPECT_NE(Site::Body(csv).find("10001"), std::string::npos);
    EXPECT_EQ(Site::Body(csv).find("10000"), std::string::npos) << "A社 was not chosen";
    EXPECT_EQ(Site::Body(csv).find("10002"), std::string::npos) << "outside the period";

    // Each case adds its own ticks and dates to base, which has neither. 2024-02-31 is no day of
    // the calendar and is answered like a missing start date; an end before the start has its own
    // message.
    struct Refusal {
        const char* fields;
        const char* message;
    } const refusals[] = {
        {"&1002=2024-02-01&1003=2024-02-29", "取引先を選択してください。"},
        {"&check2000=1&1002=&1003=2024-02-29", "開始日を入力してください。"},
        {"&check2000=1&1002=2024-02-01&1003=", "終了日を入力してください。"},
        {"&check2000=1&1002=2024-02-31&1003=2024-03-01", "開始日を入力してください。"},
        {"&check2000=1&1002=2024-02-02&1003=2024-02-01", "終了日は開始日以降でなければなりません。"},
    };
    for (const Refusal& r : refusals) {
        reply = Site::Body(site.Post("reportperiod?withcustomerlist=1&report=3", base + r.fields));
        EXPECT_NE(reply.find(r.message), std::string::npos) << r.fields << "\n" << reply;
        EXPECT_EQ(reply.find("reportredirect"), std::string::npos) << r.fields;
    }

    // Aged receivables: no period asked for, empty dates accepted.
    site.Set("Customers", "A社", "Balance", "5009");
    reply = Site::Body(site.Post("reportperiod?withcustomeronly=1&report=12",
                                 "submit=%E4%BD%9C%E6%88%90&report=12&withcustomeronly=1&rowscount=1&2001=" +
                                     Encode("A社") + "&check2000=1"));
    EXPECT_NE(reply.find("reportredirect"), std::string::npos) << reply;
    std::string pdf = site.GetPage("generatereportperiod");
    EXPECT_EQ(webpagetest::DownloadName(pdf), "年齢表.pdf") << pdf;

    // Tax report: the basis chosen in 1008 reaches the report.
    site.Set("Invoices", "10000", "TaxAmountCount", "1");
    site.Set("Invoices", "10000", "TaxAmountName1", "消費税");
    site.Set("Invoices", "10000", "TaxAmount1", "500");
    site.Set("Payments", "P1", "Customer", "A社");
    site.Set("Payments", "P1", "Date", "2024-02-15");
    site.Set("Payments", "P1", "InvoiceNumber", "10000");
    site.Set("Payments", "P1", "Amount", "5000");
    // 0 is the accrual basis and 1 the cash basis, told apart by the words printed in the PDF.
    // Invoice and payment both fall into February, so either basis has something to report.
    for (const char* basis : {"0", "1"}) {
        reply = Site::Body(site.Post("reportperiod?report=13&sorted=0", std::string("submit=%E4%BD%9C%E6%88%90&report=13&1008=") +
                                                                           basis + "%24x&1002=2024-02-01&1003=2024-02-29"));
        EXPECT_EQ(reply.find("4001"), std::string::npos);
        std::string text = PdfText(Site::Body(site.GetPage("generatereportperiod")));
        EXPECT_NE(text.find(basis[0] == '0' ? "見越計上" : "現金"), std::string::npos) << basis << ": " << text;
    }

    // Every kind of the form reaches its own report, each with rows of A社's year: an
    // order, a quote and an invoice line besides the invoices and the payment.
    site.Set("Orders", "20000", "Customer", "A社");
    site.Set("Orders", "20000", "Date", "2024-03-01");
    site.Set("Orders", "20000", "Total", "300");
    site.Set("Quotes", "30000", "Customer", "A社");
    site.Set("Quotes", "30000", "Date", "2024-03-02");
    site.Set("Quotes", "30000", "Total", "400");
    site.Set("Invoices", "10000", "ItemCount", "1");
    site.Set("Invoices", "10000", "Item1Code", "PEN");
    site.Set("Invoices", "10000", "Item1Description", "ペン");
    site.Set("Invoices", "10000", "Item1Qty", "2");
    site.Set("Invoices", "10000", "Item1UnitValue", "2500");
    // flags are the parameters that shape the form for a kind; name is the download's name, by
    // which the test tells that this kind's report and no other was made.
    struct KindCase {
        int kind;
        const char* flags;
        const char* name;
    } const kinds[] = {{2, "withcustomerlist=1", "注文書"},   {3, "withcustomerlist=1", "請求書"},
                       {4, "withcustomerlist=1", "見積書"},   {5, "withcustomerlist=1", "入金"},
                       {6, "", "営業担当者"},                 {7, "", "品目売上"},
                       {9, "withcustomers=1", "取引先別品目"}, {11, "withcustomerlist=1", "取引先売上"},
                       {12, "withcustomeronly=1", "年齢表"},  {13, "sorted=0", "消費税"}};
    for (const KindCase& k : kinds) {
        std::string query = "report=" + std::to_string(k.kind) + (*k.flags ? std::string("&") + k.flags : "");
        // Each kind gets all the fields, whichever of them it uses: the ticked customer list and
        // the single customer in 1004 as number, $ and name. The dates cover the whole of 2024,
        // where all the records lie.
        Site::Body(site.Post("reportperiod?" + query,
                             "submit=%E4%BD%9C%E6%88%90&" + query + "&rowscount=1&2001=" + Encode("A社") +
                                 "&check2000=1&1004=0%24" + Encode("A社") + "&1002=2024-01-01&1003=2024-12-31"));
        std::string got = site.GetPage("generatereportperiod");
        EXPECT_EQ(webpagetest::DownloadName(got), std::string(k.name) + ".pdf") << k.kind << "\n" << got.substr(0, 300);
        EXPECT_EQ(Site::Body(got).find("この報告書に関する情報はありません。"), std::string::npos) << k.kind;
    }

    reply = Site::Body(site.Post("reportperiod?report=6",
                                 "submit=%E4%BD%9C%E6%88%90&report=6&1002=2030-01-01&1003=2030-01-31"));
    // The post before this only hands over the choices; it is the download that finds no rows for
    // January 2030, and it answers with a page and a way back in place of an empty PDF.
    std::string message = Site::Body(site.GetPage("generatereportperiod"));
    EXPECT_NE(message.find("この報告書に関する情報はありません。"), std::string::npos) << message;
    EXPECT_NE(message.find("href=\"reports\""), std::string::npos);
}

}  // namespace
