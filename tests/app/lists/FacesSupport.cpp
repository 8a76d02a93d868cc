/*
 * Writes and reads single record values in a business folder, and plays the browser's part in
 * editing and deleting an invoice. The two browser functions log on a session of their own, fill a
 * request as the page's form would, and hand it to the page or handler in process. What they
 * change stays in the folder's tables, where FacesText reads it back. An edit needs two requests:
 * the first opens a working draft, the second posts the changed form against it.
 */
#include "FacesSupport.h"

#include <gtest/gtest.h>

#include "app/records/LProfile.h"
#include "app/webpages/LInvoicePropPage.h"
#include "app/webpages/WebRecordHandlers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebSubmitGuard.h"
#include "framework/web/WebPageTestSupport.h"
#include "support/AwkwardDiscounts.h"

namespace {

using webpagetest::Param;

void LogOn(LWebRequest& request, const std::string& folder) {
    ASSERT_TRUE(request.session.CreateNew(false));
    request.session.SetValue("user", "u@example.jp");
    request.session.SetValue("profile", folder.c_str());
    LWebSessionNewToken(request);
}

}  // namespace

void FacesPut(LProfile& profile, const char* table, const char* id, const char* name, const char* value) {
    LRecordTable t;
    t.OpenFolder(profile.dataFolder, table);
    LRecord r;
    t.OpenOrCreateRecord(r, id);
    r.SetString(name, value);
}

std::string FacesText(const std::string& folder, const char* table, const char* id, const char* name) {
    LRecordTable t;
    t.OpenFolder(folder.c_str(), table);
    LRecord r;
    if (!t.OpenRecord(r, id)) return "<missing>";
    char text[260];
    r.GetString(name, "", text);
    return text;
}

void WebEditInvoiceFivePens(const std::string& folder) {
    LWebRequest open;
    LogOn(open, folder);
    Param(open, "id", "1");
    std::string shown;
    {
        LInvoicePropPage page(open);
        page.Process();
        shown = page.output.GetText() ? page.output.GetText() : "";
    }
    std::string draft = open.session.GetValue("draftid", "");
    // The assertion leaves this function only; the caller runs on and fails at its own
    // comparisons.
    ASSERT_FALSE(draft.empty()) << shown;
    LWebRequest post;
    post.session.CreateNew(false);
    // The post has a session of its own, so what the page left in the first one, draft and token
    // included, is carried over by hand.
    for (const char* name : {"user", "profile", "draftid", "draftkind", "draftprofile", "oldid", "olddigest", kWebTokenName})
        post.session.SetValue(name, open.session.GetValue(name, ""));
    webpagetest::Press(post, "記録");
    Param(post, kWebTokenName, open.session.GetValue(kWebTokenName, ""));
    Param(post, "id", draft.c_str());
    Param(post, "109", kEditFacesCustomer);
    Param(post, "115", "1$売掛け（日数）");
    Param(post, "117", "30");
    Param(post, "123", "0$品目ごと");
    Param(post, "138", "500");
    Param(post, "215", (std::string("1$") + testsupport::kTax10).c_str());
    Param(post, "213", "2024-05-01");
    Param(post, "iRowLength", "3");
    Param(post, "iDiscountFixed", "3");
    const char* rows[][5] = {{"5", "PEN", "1000", "", testsupport::kTax10},
                             {"3", "TEA", "500", "", testsupport::kTax8},
                             {"1", "割引", "", "10", testsupport::kUntaxed}};
    for (int r = 0; r < 3; r++) {
        // Ten ids to a row: row 0 posts 400 to 405, row 2 posts 420 to 425. The discount row
        // leaves 423 blank and puts its 10 in 424.
        int id = 400 + 10 * r;
        Param(post, std::to_string(id).c_str(), rows[r][0]);
        Param(post, std::to_string(id + 1).c_str(), rows[r][1]);
        Param(post, std::to_string(id + 2).c_str(), rows[r][1]);
        Param(post, std::to_string(id + 3).c_str(), rows[r][2]);
        Param(post, std::to_string(id + 4).c_str(), rows[r][3]);
        Param(post, std::to_string(id + 5).c_str(), (std::string("1$") + rows[r][4]).c_str());
    }
    LInvoicePropPage page(post);
    page.Process();
    // Only the first character is compared, so "5" and "5.00" both pass; a lost record gives "<".
    EXPECT_EQ(FacesText(folder, "Invoices", "1", "Item1Qty").substr(0, 1), "5") << page.output.GetText();
}

void WebDeleteInvoice(const std::string& folder, const char* id, const char* type) {
    LWebRequest request;
    LogOn(request, folder);
    request.method = kWebMethodPost;
    // LogOn has to come first, as it makes the token read here.
    Param(request, kWebTokenName, LWebSessionToken(request));
    Param(request, "id", id);
    Param(request, "type", type);
    Param(request, "confirmed", "yes");
    Param(request, "confirmeddelpaid", "yes");
    WebHandleInvoiceDelete(request);
}
