// Looking is not changing: every list, editor opened and left, print view, report form,
// question and download, asked by a view-only account and by an administrator, leaves
// every file of the data folder as it was (the same bytes, the same file, the same
// modification time). The records are planted as raw bytes, among them a value that does
// not read, NUL bytes and empty files, which any rewrite would change. What a page writes
// on purpose is named below with its reason, and only for the account that may write.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "WebSiteFixture.h"
#include "support/DataFolderSnapshot.h"
#include "support/TempDir.h"

namespace {

using namespace std::string_literals;
using testsupport::FolderChanges;
using testsupport::FolderSnapshot;
using testsupport::TakeFolderSnapshot;
using webpagetest::Site;

// What a request of an account that may change the business writes on purpose, by file
// pattern; a view-only account writes nothing at all. (The session files, written when a
// session value changes, are kept in the home here; in use they lie in "SessionData" of
// the shared folder.)
struct Intended {
    const char* path;
    const char* reason;
};
const Intended kWorkingDraft = {
    R"((Invoices|Orders|Quotes|CreditNotes)Drafts/DFT[0-9]+\.dat|Misc/(Invoice|Order|Quote|CreditNote)\.dat)",
    "a document editor's working draft and the kind's \"DraftNumber\" it takes; Cancel deletes the draft and "
    "steps the counter back"};
const Intended kDiscountColumn = {
    R"(Misc/Options\.dat)",
    "a document with line discounts shows the discount column for good: \"DontShowDiscountColumn\" is stored "
    "once"};
const Intended kListFilter = {R"(Misc/Options\.dat)", "a list's filter choice, which the list keeps for the business"};

struct Ask {
    const char* method;
    std::string target;
    std::string body;  // "{draft}" stands for the working draft the editor's reply named
    std::vector<const Intended*> intended = {};
};

bool IsIntended(const Ask& ask, const std::string& path) {
    for (const Intended* intended : ask.intended)
        if (std::regex_match(path, std::regex(intended->path))) return true;
    return false;
}

const std::string kOk = "%20%20OK%20%20";
const std::string kCreate = "%E4%BD%9C%E6%88%90";                               // 作成
const std::string kSaveHistory = "%E5%B1%A5%E6%AD%B4%E3%82%92%E4%BF%9D%E5%AD%98";  // 履歴を保存
const std::string kCancel = "%E3%82%AD%E3%83%A3%E3%83%B3%E3%82%BB%E3%83%AB";  // キャンセル

// A document editor opened, then left with Cancel. The quote "Q1" has line discounts:
// the first editor that shows it stores that the column is shown.
void OpenAndCancel(std::vector<Ask>& asks, const std::string& editor, const std::string& query) {
    std::vector<const Intended*> opening = {&kWorkingDraft};
    if (editor == "quoteprop" && query == "id=Q1") opening.push_back(&kDiscountColumn);
    asks.push_back({"GET", editor + (query.empty() ? "" : "?" + query), "", opening});
    asks.push_back({"POST", editor, "id={draft}&submit=" + kCancel, {&kWorkingDraft}});
}

// Every page, form and download that shows records without being asked to store.
std::vector<Ask> ReadingAsks() {
    std::vector<Ask> asks = {
        {"GET", "", ""}, {"GET", "main", ""}, {"GET", "chooseprofile", ""},
        {"GET", "customerlist", ""}, {"GET", "itemlist", ""}, {"GET", "paymentlist", ""},
        {"GET", "userlist", ""}, {"GET", "userprop?id=view%40example.jp", ""}, {"GET", "reports", ""},
        {"GET", "customerprop", ""}, {"GET", "itemprop", ""}, {"GET", "paymentprop", ""},
        {"GET", "paymentprop?invid=1001", ""}, {"GET", "recordemailinfo", ""},
        {"GET", "invoiceschedule?id=RCR1", ""}, {"GET", "orderschedule?id=RCR2", ""},
        // The questions the pages' scripts ask.
        {"GET", "cbitemselchange?item=PEN", ""}, {"GET", "cbitemselchange?item=BAD", ""},
        {"GET", "getallcustomers", ""}, {"GET", "getCustomerBalance?customer=D", ""},
        {"GET", "getInvoiceInfo?invoice=1001%2C1002", ""}, {"GET", "getInvoiceDueInfo?invoice=1001%2C1003", ""},
        {"GET", "prdselchange?rps=2", ""}, {"GET", "cbrpselchange?rps=2", ""}, {"GET", "getreportitemcount?rep=1", ""},
        {"GET", "cbuseselchange?type=0&cust=Q", ""}, {"GET", "cbuseselchange?type=1&cust=Q", ""},
        {"GET", "cbuseselchange?type=2&cust=Q", ""},
        {"GET", "pdltaxselchange?itemcount=1&cbtax=0&sc=0&cbshtax=0&Item1Qty=1&Item1UnitValue=100", ""},
        {"GET", "ratechanged?class=invoiceprop&id=1001", ""},
    };
    for (const char* customer : {"Q", "D", "N", "E"}) {
        std::string id = customer;
        for (const std::string& page : {"customerprop?id=", "cbcustselchange?cust=", "customstatement?id="})
            asks.push_back({"GET", page + id, ""});
        asks.push_back({"POST", "customstatement?id=" + id,
                        "submit=" + kCreate + "&id=" + id + "&rbg3=302&1002=2025-01-01&1003=2025-01-31"});
        asks.push_back({"GET", "generateStatement", ""});
    }
    for (const char* item : {"PEN", "BAD", "NUL", "EMPTY"}) asks.push_back({"GET", "itemprop?id="s + item, ""});
    for (const char* payment : {"P1", "P2", "P3"}) {
        asks.push_back({"GET", "paymentprop?id="s + payment, ""});
        asks.push_back({"GET", "receiptsaveaspdf?id="s + payment, ""});
    }

    const struct Kind {
        std::string list, editor, printView, period;
        int type;
        std::vector<const char*> ids;
    } kinds[] = {
        {"invoicelist", "invoiceprop", "invoiceprintview", "invoicelist", 1, {"1001", "1002", "1003", "1004", "DFT1"}},
        {"orderlist", "orderprop", "orderprintview", "orderlist", 2, {"O1", "O2"}},
        {"quotelist", "quoteprop", "quoteprintview", "quotelist", 3, {"Q1", "Q2"}},
        {"creditnotelist", "creditnoteprop", "", "creditnotelist", 4, {"C1", "C2"}},
        {"paymentlist", "", "", "paymentlist", 0, {}},
    };
    for (const Kind& kind : kinds) {
        for (const char* type : {"", "?type=recorded", "?type=draft", "?type=all", "?type=recurring"})
            asks.push_back({"GET", kind.list + type, ""});
        // A filter's choice, as the list's script posts it, is kept for the business.
        asks.push_back({"GET", kind.period + "period", ""});
        asks.push_back({"POST", kind.period + "periodchange", "rps=2", {&kListFilter}});
        asks.push_back({"POST", kind.period + "datechange", "start=2025-01-01&end=2025-01-31", {&kListFilter}});
        asks.push_back({"POST", kind.period + "customerchange", "customer=Q", {&kListFilter}});
        if (kind.editor.empty()) continue;
        OpenAndCancel(asks, kind.editor, "");
        for (const char* idText : kind.ids) {
            std::string id = idText, type = std::to_string(kind.type);
            OpenAndCancel(asks, kind.editor, "id=" + id);
            asks.push_back({"GET", "generatepdf?type=" + type + "&key=" + id, ""});
            if (!kind.printView.empty()) asks.push_back({"GET", kind.printView + "?key=" + id, ""});
            if (kind.type != 1) continue;
            for (const std::string& page :
                 {"invoicelog?id=", "invoicepay?id=", "packingslipsaveaspdf?id=", "shiplabelinstructions?id="})
                asks.push_back({"GET", page + id, ""});
            asks.push_back({"POST", "shiplabelinstructions?id=" + id, "submit=" + kOk + "&id=" + id + "&1001=x"});
            asks.push_back({"GET", "shiplabelsaveaspdf", ""});
            asks.push_back({"POST", "invoicelog?id=" + id, "submit=" + kSaveHistory + "&id=" + id});
            asks.push_back({"GET", "generatelog", ""});
        }
    }
    // The editors opened from another document: a conversion not yet recorded.
    OpenAndCancel(asks, "invoiceprop", "orderid=O1");
    OpenAndCancel(asks, "invoiceprop", "quoteid=Q1");
    OpenAndCancel(asks, "orderprop", "quoteid=Q1");
    OpenAndCancel(asks, "creditnoteprop", "invoiceid=1001");

    for (const char* report : {"1", "8", "10"}) {
        asks.push_back({"GET", "generatereport?report="s + report, ""});
        asks.push_back({"GET", "generatereport?csv=1&report="s + report, ""});
    }
    for (const char* report : {"2", "3", "4", "5", "6", "7", "9", "11", "12", "13"}) {
        std::string query = "report="s + report + "&withcustomerlist=1";
        asks.push_back({"GET", "reportperiod?" + query, ""});
        for (const char* csv : {"", "&3000=on"}) {
            asks.push_back({"POST", "reportperiod?" + query,
                            "submit=" + kCreate + "&" + query + "&rowscount=1&2001=Q&check2000=1&1004=0%24Q" +
                                "&1002=2025-01-01&1003=2025-01-31" + csv});
            asks.push_back({"GET", "generatereportperiod", ""});
        }
    }
    return asks;
}

// The working draft an editor's reply names in its hidden "id" field.
std::string DraftOf(const std::string& reply) {
    static const std::regex field(R"(name='id' id='id' type=hidden value='(DFT[0-9]+)')");
    std::smatch found;
    return std::regex_search(reply, found, field) ? found[1].str() : "";
}

struct Account {
    const char* email;
    const char* privileges;
    bool administrator;
    bool mayWrite;
};

void PrintTo(const Account& account, std::ostream* out) { *out << account.email; }

class ReadPagesWriteNothing : public testing::TestWithParam<Account> {};

TEST_P(ReadPagesWriteNothing, EveryFileOfTheDataFolderStaysAsItWas) {
    const Account& account = GetParam();
    Site site;
    site.Set("Misc", "Options", "Init", "1");
    webpagetest::WriteTestAccount(account.email, account.privileges);
    if (account.administrator) site.Set("Accounts", account.email, "Administrator", "1");
    ASSERT_TRUE(testsupport::PlantRecords(site.folder, testsupport::ReadTestRecords()));
    std::string token;
    std::string cookie = site.LogOn(account.email, token);
    FolderSnapshot start = TakeFolderSnapshot(site.folder);
    std::string draft;
    int drafts = 0;
    for (const Ask& ask : ReadingAsks()) {
        std::string body = ask.body;
        if (size_t at = body.find("{draft}"); at != std::string::npos) body.replace(at, 7, draft);
        if (ask.method == "POST"s) body += "&csrftoken=" + token;
        FolderSnapshot before = TakeFolderSnapshot(site.folder);
        std::string reply = site.Send(ask.method, ask.target, body, cookie);
        std::string label = ask.method + " "s + ask.target;
        EXPECT_EQ(reply.rfind("HTTP/1.1 ", 0), 0u) << label;
        EXPECT_NE(reply.rfind("HTTP/1.1 5", 0), 0u) << label << "\n" << reply.substr(0, 300);
        for (const std::string& change : FolderChanges(before, TakeFolderSnapshot(site.folder))) {
            if (!account.mayWrite || !IsIntended(ask, change.substr(0, change.find(' '))))
                ADD_FAILURE() << account.email << " " << label << ": " << change;
            drafts += change.find("Drafts/") != std::string::npos && change.ends_with(" added");
        }
        if (ask.method == "GET"s) draft = DraftOf(reply);
    }
    // A view-only account never gets a working draft; the other one gets one for every
    // editor of a document that can be edited.
    if (account.mayWrite) EXPECT_GT(drafts, 10);
    else EXPECT_EQ(drafts, 0);

    // Every planted record as it was; a working draft left by the editors is gone again.
    for (const testsupport::PlantedRecord& record : testsupport::ReadTestRecords())
        EXPECT_EQ(testsupport::ReadFile(site.folder + "/" + record.table + "/" + record.id + ".dat"), record.bytes)
            << record.table << "/" << record.id;
    for (const std::string& change : FolderChanges(start, TakeFolderSnapshot(site.folder)))
        if (change.find("Drafts/") != std::string::npos) ADD_FAILURE() << change;
}

// What the editor shows of a customer without address caches is what it stores when the
// customer is saved: the readers that take "FullAddress" and "FullShipAddress" as stored
// find the text the pages composed.
TEST(CustomerAddressCaches, TheCustomerEditorStoresTheAddressItShowedWhenSaved) {
    Site site;
    site.Set("Misc", "Options", "Init", "1");
    ASSERT_TRUE(testsupport::PlantRecords(site.folder, testsupport::ReadTestRecords()));
    std::string page = site.GetPage("customerprop?id=Q");
    auto field = [&](const std::string& pattern) {
        std::smatch found;
        EXPECT_TRUE(std::regex_search(page, found, std::regex(pattern))) << pattern;
        return webpagetest::HtmlText(found[1].str());
    };
    std::string address = field(R"(<textarea name=2004 [^>]*>([^<]*)</textarea>)");
    std::string shipping = field(R"(<textarea name=4000 [^>]*>([^<]*)</textarea>)");
    std::string digest = field(R"(name='recorddigest' id='recorddigest' type=hidden value='([^']*)')");
    EXPECT_EQ(address, "1-2-3 Chiyoda\r\nTokyo、100-0001\r\nJapan");
    EXPECT_EQ(shipping, "Osaka\r\n");
    EXPECT_EQ(site.Get("Customers", "Q", "FullAddress"), "") << "showing stores nothing";

    auto encoded = [](const std::string& text) {
        std::string out;
        for (unsigned char c : text) {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += isalnum(c) ? std::string(1, char(c)) : hex;
        }
        return out;
    };
    // The browser posts a text area's lines ended by CR LF.
    std::string reply = site.Post("customerprop?id=Q", "submit=" + encoded("変更を保存") + "&id=Q&2001=Q&2004=" +
                                                           encoded(address) + "&4000=" + encoded(shipping) +
                                                           "&2014=1&4003=1&4004=30&recorddigest=" + digest);
    EXPECT_EQ(reply.find("invalidTag"), std::string::npos) << reply.substr(0, 600);
    EXPECT_EQ(site.Get("Customers", "Q", "FullAddress"), address);
    EXPECT_EQ(site.Get("Customers", "Q", "FullShipAddress"), shipping);
}

INSTANTIATE_TEST_SUITE_P(Accounts, ReadPagesWriteNothing,
                         testing::Values(Account{"view@example.jp", "3", false, false},
                                         Account{"admin@example.jp", "1", true, true}),
                         [](const testing::TestParamInfo<Account>& info) {
                             return std::string(info.param.mayWrite ? "Administrator" : "ViewOnly");
                         });

}  // namespace
