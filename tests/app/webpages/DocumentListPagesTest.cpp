// The document and payment lists built from their kinds' tables: each list talks to
// its own addresses, shows its tabs and new-document button, and keeps every action
// from accounts that may only read; only kinds that recur list recurring profiles.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../../framework/web/WebPageTestSupport.h"
#include "WebPagesTestAccounts.h"
#include "WebPagesTestRecords.h"
#include "app/webpages/LCreditNoteListPage.h"
#include "app/webpages/LCreditNoteListPeriodPage.h"
#include "app/webpages/LInvoiceListPage.h"
#include "app/webpages/LInvoiceListPeriodPage.h"
#include "app/webpages/LOrderListPage.h"
#include "app/webpages/LPaymentListPage.h"
#include "app/webpages/LPaymentListPeriodPage.h"
#include "app/webpages/LQuoteListPage.h"
#include "app/webpages/LReportPeriodPage.h"
#include "framework/core/LStandardFolders.h"
#include "framework/web/LWebSubmitGuard.h"

namespace {

struct Business {
    webpagetest::PageEnvironment environment;
    std::string folder = LSharedFolderPathCached();

    explicit Business(const char* company = "Co") {
        Set("Misc", "Company", "Name", company);
        Set("Customers", "A社", "Email", "a@example.jp");
        for (const char* table : {"Invoices", "Orders", "Quotes", "CreditNotes"}) {
            std::string drafts = std::string(table) + "Drafts";
            Document(table, "41", "2025-01-10");
            Document(drafts.c_str(), "DFT42", "2025-01-11");
        }
        for (const char* table : {"InvoicesRecurring", "OrdersRecurring"}) {
            Set(table, "REC43", "Customer", "A社");
            Set(table, "REC43", "RecurStart", "2025-01-01");
        }
        Document("Payments", "44", "2025-01-12");
        Set("Payments", "44", "Amount", "10");
        webpagetest::WriteTestAccount("edit@example.jp", "2", company);
        webpagetest::WriteTestAccount("view@example.jp", "3", company);
    }
    void Set(const char* table, const char* id, const char* name, const char* value) {
        webpagetest::SetRecordValue(folder, table, id, name, value);
    }
    void Document(const char* table, const char* id, const char* date) {
        Set(table, id, "Customer", "A社");
        Set(table, id, "Date", date);
        Set(table, id, "Total", "100");
    }

    template <class Page>
    std::string Show(const char* user, const char* type) {
        return Show<Page>(user, {{"type", type}});
    }
    template <class Page>
    std::string Show(const char* user, std::initializer_list<std::pair<const char*, const char*>> parameters) {
        LWebRequest request;
        request.session.CreateNew(false);
        request.session.SetValue("user", user);
        request.session.SetValue("profile", folder.c_str());
        LWebSessionNewToken(request);
        for (const auto& [name, value] : parameters) webpagetest::Param(request, name, value);
        Page page(request);
        page.Process();
        // Icon links of a long column are written short and filled in by the page's
        // script: read the page as the browser shows it.
        return webpagetest::ExpandShortLinks(page.output.GetText());
    }
    std::string Show(const std::string& path, const char* user, const char* type) {
        if (path == "invoice") return Show<LInvoiceListPage>(user, type);
        if (path == "order") return Show<LOrderListPage>(user, type);
        if (path == "quote") return Show<LQuoteListPage>(user, type);
        if (path == "creditnote") return Show<LCreditNoteListPage>(user, type);
        return Show<LPaymentListPage>(user, type);
    }
};

bool Has(const std::string& page, const std::string& part) { return page.find(part) != std::string::npos; }

struct Kind {
    const char* name;
    const char* title;
    const char* newAction;  // the new-document form's action
    const char* deleteLink;
    const char* run;  // the recurring issue's address
    bool tabs;
};
const Kind kKinds[] = {
    {"invoice", "請求書一覧", "invoiceprop?onok=invoicelist&amp;oncancel=invoicelist&amp;type=all&amp;dialogtype=invoice",
     "invoicedelete?type=all&amp;id=41", "runrecurringinvoice", true},
    {"order", "注文書一覧", "orderprop?onok=orderlist&amp;oncancel=orderlist&amp;type=all&amp;dialogtype=order",
     "orderdelete?type=all&amp;id=41", "runrecurringorder", true},
    {"quote", "見積書一覧", "quoteprop?onok=quotelist&amp;oncancel=quotelist&amp;type=all&amp;dialogtype=quote",
     "quotedelete?type=all&amp;id=41", "", true},
    {"creditnote", "貸方票一覧",
     "creditnoteprop?onok=creditnotelist&amp;oncancel=creditnotelist&amp;type=all&amp;dialogtype=creditnote",
     "creditnotedelete?type=all&amp;id=41", "", true},
    {"payment", "入金一覧", "paymentprop?onok=paymentlist&amp;oncancel=paymentlist", "paymentdelete?&amp;id=44", "",
     false},
};

}  // namespace

TEST(DocumentListPages, EachKindUsesItsOwnAddressesAndKeepsActionsFromViewOnlyAccounts) {
    Business business;
    for (const Kind& kind : kKinds) {
        std::string name = kind.name;
        std::string editing = business.Show(name, "edit@example.jp", "all");
        std::string viewing = business.Show(name, "view@example.jp", "all");
        for (const std::string* page : {&editing, &viewing}) {
            SCOPED_TRACE(name + (page == &editing ? " editing" : " view-only"));
            EXPECT_TRUE(Has(*page, std::string("<title>Orvanta - ") + kind.title));
            EXPECT_TRUE(Has(*page, "list: '" + name + "list', period: '" + name + "listperiodchange', date: '" + name +
                                       "listdatechange', customer: '" + name + "listcustomerchange', run: '" +
                                       kind.run + "'"));
            // Tabs lead to the kind's own list, the asked one marked.
            EXPECT_EQ(kind.tabs, Has(*page, "<a href=" + name + "list?type=draft class=inactive>"));
            EXPECT_EQ(kind.tabs, Has(*page, "<a href=" + name + "list?type=all class=active>"));
            // Both tables under "all"; a list without tabs shows its one table.
            EXPECT_TRUE(Has(*page, kind.tabs ? ">41<" : ">44<"));
            EXPECT_EQ(kind.tabs, Has(*page, ">DFT42<"));
            bool editor = page == &editing;
            EXPECT_EQ(editor, Has(*page, std::string("<form action='") + kind.newAction + "'"));
            EXPECT_EQ(editor, Has(*page, kind.deleteLink));
            EXPECT_EQ(editor, Has(*page, "trash.gif"));
        }
    }
}

TEST(DocumentListPages, OnlyKindsThatRecurListRecurringProfiles) {
    Business business;
    for (const Kind& kind : kKinds) {
        std::string name = kind.name;
        SCOPED_TRACE(name);
        std::string page = business.Show(name, "edit@example.jp", "recurring");
        bool recurs = *kind.run != 0;
        EXPECT_EQ(recurs, Has(page, ">REC43<"));
        EXPECT_EQ(recurs, Has(page, name + "schedule?type=recurring&amp;id=REC43"));
        EXPECT_EQ(recurs, Has(page, "onclick=\"generateRequest();\""));
        // A recurring tab offers no new document; a list without tabs ignores the type.
        EXPECT_EQ(!recurs, Has(page, "<form action='"));
        EXPECT_EQ(name == "payment", Has(page, ">44<"));
        EXPECT_FALSE(Has(page, ">41<"));
    }
}

// The pages read the business from the session and a document's customer from the
// document: neither the lists' links nor their forms carry the server's data folder or
// a customer's address, and a list's mail link names the document alone.
TEST(DocumentListPages, NoListOrListFormCarriesTheFolderOrACustomersAddress) {
    Business business;
    std::vector<std::pair<std::string, std::string>> pages;
    for (const Kind& kind : kKinds) pages.emplace_back(kind.name, business.Show(kind.name, "edit@example.jp", "all"));
    pages.emplace_back("invoice period", business.Show<LInvoiceListPeriodPage>("edit@example.jp", {{"type", "all"}}));
    pages.emplace_back("credit note period",
                       business.Show<LCreditNoteListPeriodPage>("edit@example.jp", {{"type", "all"}}));
    pages.emplace_back("payment period", business.Show<LPaymentListPeriodPage>("edit@example.jp", {}));
    pages.emplace_back("report form", business.Show<LReportPeriodPage>(
                                          "edit@example.jp", {{"report", "3"}, {"withcustomerlist", "1"}}));
    std::string encodedFolder = business.folder;
    for (size_t at = 0; (at = encodedFolder.find('/', at)) != std::string::npos;) encodedFolder.replace(at, 1, "%2F");
    for (const auto& [name, page] : pages) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Has(page, business.folder));
        EXPECT_FALSE(Has(page, encodedFolder));
        EXPECT_FALSE(Has(page, "profile=")) << "no address names a business";
        EXPECT_FALSE(Has(page, "example.jp&") || Has(page, "a%40example.jp") || Has(page, "a@example.jp"));
    }
    EXPECT_TRUE(Has(pages.back().second, "value=\"A社\"")) << "the report form lists the customer";
    EXPECT_TRUE(Has(pages[0].second, "href=\"recordemailfromlist?type=1&amp;key=41&amp;typelist=all\""));
    EXPECT_TRUE(Has(pages[2].second, "href=\"recordemailfromlist?type=3&amp;key=41&amp;typelist=all\""));
}

// The browser lays out all it has parsed again whenever it halts for a script file: the
// report form's files come before its customer table, which may hold thousands of rows.
TEST(DocumentListPages, TheReportFormLoadsItsScriptFilesBeforeItsCustomerTable) {
    Business business;
    for (const char* list : {"withcustomerlist", "withcustomeronly"}) {
        SCOPED_TRACE(list);
        std::string page = business.Show<LReportPeriodPage>("edit@example.jp", {{"report", "3"}, {list, "1"}});
        size_t table = page.find("class='hltbl'");
        ASSERT_NE(table, std::string::npos) << page;
        EXPECT_TRUE(Has(page, "value=\"A社\""));
        EXPECT_EQ(page.find("<script type='text/javascript' src=", table), std::string::npos) << page.substr(table);
    }
    std::string dated = business.Show<LReportPeriodPage>("edit@example.jp", {{"report", "3"}, {"withcustomerlist", "1"}});
    EXPECT_TRUE(Has(dated, "src='datepicker.js'"));
    EXPECT_TRUE(Has(dated, "onclick='NewCalendar(event, "));
}

// Each row's PDF link names the download "<company> <kind> <number>", URL-encoded whole,
// whichever kind and table the row comes from.
TEST(DocumentListPages, EachRowsPdfLinkNamesTheCompanyTheKindAndTheDocument) {
    Business business("A&B 商事");
    auto encoded = [](const std::string& text) {
        std::string out;
        for (unsigned char c : text) {
            char escape[4];
            snprintf(escape, sizeof escape, "%%%02X", c);
            out += isalnum(c) ? std::string(1, char(c)) : std::string(escape);
        }
        return out;
    };
    const struct {
        const char* path;
        const char* type;
        const char* word;
    } kinds[] = {{"invoice", "1", "請求書"}, {"order", "2", "注文書"}, {"quote", "3", "見積書"}, {"creditnote", "4", "貸方票"}};
    for (const auto& kind : kinds) {
        std::string page = business.Show(kind.path, "edit@example.jp", "all");
        for (const char* id : {"41", "DFT42"}) {
            SCOPED_TRACE(std::string(kind.path) + " " + id);
            EXPECT_TRUE(Has(page, std::string("generatepdf?type=") + kind.type + "&amp;key=" + id + "&amp;name=" +
                                      encoded(std::string("A&B 商事 ") + kind.word + " " + id) + "\""));
        }
    }
}
