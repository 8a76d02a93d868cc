// The quote page's submit rules that the browser tests do not reach: a foreign id stores
// nothing, a draft without a customer makes no customer, and a new customer takes the
// form's sales person and addresses but nothing an invoice would give it.
#include <gtest/gtest.h>

#include <string>

#include "WebPagesTestHome.h"
#include "app/webpages/LQuotePropPage.h"
#include "framework/web/LWebSubmitGuard.h"

using webpagetest::Param;

namespace {

struct QuoteEditorHome : webpagetest::EditorHome {
    QuoteEditorHome() { Set("Misc", "Quote", "DraftNumber", "3"); }
    // A new quote opened by a session; request keeps that session.
    std::string Open(LWebRequest& request) {
        EXPECT_TRUE(request.session.CreateNew(false));
        request.session.SetValue("user", "u@example.jp");
        request.session.SetValue("profile", folder.c_str());
        LWebSessionNewToken(request);
        LQuotePropPage page(request);
        page.Process();
        return request.session.GetValue("draftid", "");
    }
};

// The next request of the same session posting the form with customer and one row.
void Post(LWebRequest& from, LWebRequest& to, const char* button, const char* id, const char* customer) {
    to.session.CreateNew(false);
    for (const char* name : {"user", "profile", "draftid", "draftkind", "draftprofile", kWebTokenName})
        to.session.SetValue(name, from.session.GetValue(name, ""));
    webpagetest::Press(to, button);
    Param(to, kWebTokenName, from.session.GetValue(kWebTokenName, ""));
    Param(to, "id", id);
    Param(to, "109", customer);
    Param(to, "120", "佐藤");
    Param(to, "130", "東京\n港区");
    Param(to, "213", "2024-02-29");
    Param(to, "iRowLength", "1");
    Param(to, "400", "2");
    Param(to, "401", "PEN");
    Param(to, "402", "ペン");
    Param(to, "403", "500");
    Param(to, "405", "0$デフォルト");
}

TEST(LQuotePropPage, OnlyTheSessionsWorkingDraftIsStored) {
    QuoteEditorHome home;
    LWebRequest open;
    std::string work = home.Open(open);
    ASSERT_EQ(work, "DFT3");
    home.Set("QuotesDrafts", "DFT9", "Customer", "他人");
    LWebRequest post;
    Post(open, post, "記録", "DFT9", "B社");
    LQuotePropPage page(post);
    page.Process();
    EXPECT_EQ(webpagetest::CountRecords(home.folder, "Quotes"), 0);
    EXPECT_EQ(home.Get("QuotesDrafts", "DFT9", "Customer"), "他人");
    EXPECT_EQ(webpagetest::CountRecords(home.folder, "Customers"), 0) << "no customer from a refused form";
}

TEST(LQuotePropPage, CustomersFromTheForm) {
    struct Case {
        const char* button;
        const char* customer;
        bool made;
    } cases[] = {{"下書きとして保存", "", false}, {"記録", "新社", true}};
    for (const Case& c : cases) {
        QuoteEditorHome home;
        LWebRequest open;
        std::string work = home.Open(open);
        LWebRequest post;
        Post(open, post, c.button, work.c_str(), c.customer);
        LQuotePropPage page(post);
        page.Process();
        EXPECT_EQ(webpagetest::CountRecords(home.folder, "Customers"), c.made ? 1 : 0) << c.button;
        if (!c.made) {
            EXPECT_EQ(home.Get("QuotesDrafts", work.c_str(), "IsDraft"), "1") << "the working draft stays a draft";
            continue;
        }
        EXPECT_EQ(home.Get("Customers", c.customer, "SalesPerson"), "佐藤");
        EXPECT_EQ(home.Get("Customers", c.customer, "FullAddress"), "東京\r\n港区");
        EXPECT_EQ(home.Get("Customers", c.customer, "PaymentTerms"), "") << "no terms or last invoice";
        EXPECT_EQ(home.Get("Customers", c.customer, "LastInvoice"), "");
        EXPECT_EQ(home.Get("Quotes", "10000", "Customer"), c.customer);
        EXPECT_EQ(home.Get("Quotes", "10000", "Total"), "1000");
    }
}

}  // namespace
