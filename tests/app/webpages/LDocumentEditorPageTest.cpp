// What the document editors share on their base: where Cancel returns to.
#include <gtest/gtest.h>

#include <string>

#include "../../framework/web/WebPageTestSupport.h"
#include "WebPagesTestAccounts.h"
#include "WebPagesTestRecords.h"
#include "app/webpages/LCreditNotePropPage.h"
#include "app/webpages/LInvoicePropPage.h"
#include "app/webpages/LOrderPropPage.h"
#include "app/webpages/LQuotePropPage.h"
#include "framework/core/LStandardFolders.h"

using webpagetest::Param;

namespace {

template <class Page>
std::string CancelAddress(const char* cncl) {
    webpagetest::PageEnvironment environment;
    webpagetest::SetRecordValue(LSharedFolderPathCached(), "Misc", "Company", "Name", "Co");
    webpagetest::WriteTestAccount("u@example.jp", "2");
    LWebRequest request;
    EXPECT_TRUE(request.session.CreateNew(false));
    request.session.SetValue("user", "u@example.jp");
    request.session.SetValue("profile", LSharedFolderPathCached());
    Param(request, "type", "draft");
    Param(request, "cncl", cncl);
    Page page(request);
    return request.GetParam("oncancel");
}

// Cancel goes back to the page that opened the editor only when "cncl" is a plain page
// name; anything else (a scheme, a path, a query) returns to the kind's own list. The
// quote editor always returns to its list.
TEST(LDocumentEditorPage, CancelReturnsToTheCallerOnlyWhenItIsAPageName) {
    struct Case {
        std::string (*cancel)(const char*);
        const char* cncl;
        const char* expected;
    } const cases[] = {
        {CancelAddress<LInvoicePropPage>, "orderlist", "orderlist?type=draft"},
        {CancelAddress<LInvoicePropPage>, "https://example.com/", "invoicelist?type=draft"},
        {CancelAddress<LOrderPropPage>, "quotelist", "quotelist?type=draft"},
        {CancelAddress<LOrderPropPage>, "quotelist?x=1", "orderlist?type=draft"},
        {CancelAddress<LCreditNotePropPage>, "invoicelist", "invoicelist?type=draft"},
        {CancelAddress<LCreditNotePropPage>, "https://example.com/", "creditnotelist?type=draft"},
        {CancelAddress<LCreditNotePropPage>, "../main", "creditnotelist?type=draft"},
        {CancelAddress<LQuotePropPage>, "orderlist", "quotelist?type=draft"},
        {CancelAddress<LQuotePropPage>, "", "quotelist?type=draft"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.cancel(c.cncl), c.expected) << c.cncl;
}

}  // namespace
