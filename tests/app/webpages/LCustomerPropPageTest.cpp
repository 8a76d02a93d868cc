// The customer page's save: a single-line field longer than the store keeps is refused
// at the field, never stored cut. The registration number is named as the business's
// country names it.
#include <gtest/gtest.h>

#include <string>

#include "../../framework/web/WebPageTestSupport.h"
#include "WebPagesTestAccounts.h"
#include "WebPagesTestRecords.h"
#include "app/webpages/LCustomerPropPage.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebSubmitGuard.h"

using webpagetest::Param;

namespace {

// The shared business, set up, with one user's account; its folder.
std::string OpenBusiness() {
    // Both tests create their PageEnvironment before calling this. Keep that order, because these
    // writes go into the folder the pages then read.
    std::string folder = LSharedFolderPathCached();
    webpagetest::SetRecordValue(folder, "Misc", "Options", "Init", "1");
    webpagetest::SetRecordValue(folder, "Misc", "Company", "Name", "Co");
    webpagetest::WriteTestAccount("u@example.jp", "2");
    return folder;
}

// Fills a new session with the user and folder but no form token. Only the save test posts a form,
// so it makes the token itself.
bool SignIn(LWebRequest& request, const std::string& folder) {
    if (!request.session.CreateNew(false)) return false;
    request.session.SetValue("user", "u@example.jp");
    request.session.SetValue("profile", folder.c_str());
    return true;
}

TEST(LCustomerPropPage, AnOverlongFieldIsRefusedNotCut) {
    webpagetest::PageEnvironment environment;
    const std::string folder = OpenBusiness();
    for (const char* phone : {"03-1234-5678", ""}) {
        // The empty entry marks the overlong case and becomes 260 digits, while "03-1234-5678" is
        // typed as it stands.
        std::string typed = *phone ? phone : std::string(260, '1');
        LWebRequest request;
        ASSERT_TRUE(SignIn(request, folder));
        LWebSessionNewToken(request);
        webpagetest::Press(request, "変更を保存");
        // The form must carry the same token as the session, so this reads back what
        // LWebSessionNewToken has just stored there.
        Param(request, kWebTokenName, request.session.GetValue(kWebTokenName, ""));
        Param(request, "2001", "A社");
        Param(request, "2005", typed.c_str());
        LCustomerPropPage page(request);
        page.Process();
        std::string stored = webpagetest::GetRecordValue(folder, "Customers", "A社", "Phone");
        if (*phone) {
            EXPECT_EQ(stored, phone) << page.errorText.GetText() << page.invalidText.GetText() << page.output.GetText();
            // Both rounds use the same customer name. Without this delete, the refused round would
            // still find "03-1234-5678" from the first one and fail its "(none)" check.
            LRecordTable customers;
            customers.OpenFolder(folder.c_str(), "Customers");
            customers.DeleteRecord("A社");
        } else {
            // Joining the two texts accepts the message in either place, but exact equality still
            // rules out a second message beside it.
            EXPECT_EQ(std::string(page.errorText.GetText()) + page.invalidText.GetText(), kWebFieldTooLong);
            EXPECT_EQ(stored, "(none)") << "nothing is stored cut";
        }
    }
}

TEST(LCustomerPropPage, TheRegistrationNumberIsNamedByTheBusinesssCountry) {
    webpagetest::PageEnvironment environment;
    const std::string folder = OpenBusiness();
    const struct {
        const char* country;
        const char* label;
    } cases[] = {{"JP", "登録番号："}, {"GB", "VAT登録番号："}, {"AU", "ABN："}};
    for (const auto& c : cases) {
        // The folder is shared by all rounds, so each one overwrites the country left by the round
        // before.
        webpagetest::SetRecordValue(folder, "Misc", "Options", "CountryCode", c.country);
        LWebRequest request;
        ASSERT_TRUE(SignIn(request, folder));
        LCustomerPropPage page(request);
        page.Process();
        const std::string html = page.output.GetText();
        EXPECT_NE(html.find(std::string("<label for=2015>") + c.label + "</label>"), std::string::npos) << c.country;
        // The British label itself contains "VAT". For JP and AU the word may not appear anywhere
        // in the page, not just in the label.
        if (std::string(c.country) != "GB") EXPECT_EQ(html.find("VAT"), std::string::npos) << c.country;
    }
}

}  // namespace
