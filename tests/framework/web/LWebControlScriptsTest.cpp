// Scripts a page writes for single controls, and the scripts every dialog with a date
// field carries (the time-zone field among them).
#include <gtest/gtest.h>

#include <string>

#include "WebPageTestSupport.h"
#include "framework/web/LWebControlScripts.h"
#include "framework/web/LWebDialog.h"

namespace {

// Builds a small dialog with two date fields and searches the page it writes. Build adds the
// fields and two enable scripts, and the test then checks the scripts' text, their order, and that
// the parts shared by both date fields appear once.
class DateDialog : public LWebDialog {
public:
    explicit DateDialog(LWebRequest& request) : LWebDialog(request, 0) {}
    // Lets the dialog run without a session or an account.
    bool CheckAccess() override { return true; }
    void Build() override {
        AddDateField(105, "日付");
        AddDateField(107, "終了日");
        // The argument means enabled while the script sets disabled, so false is written as true
        // and the other way round.
        WebWriteEnableScript(*this, 105, false);
        WebWriteEnableScript(*this, 106, true);
    }
};

TEST(WebControlScripts, EnableScriptsAndTheDialogDateScripts) {
    webpagetest::PageEnvironment env;
    LWebRequest request;
    strcpy(request.path, "datedialog");
    DateDialog dialog(request);
    dialog.Process();
    std::string html = dialog.output.GetText();
    EXPECT_NE(html.find("<script type=\"text/javascript\">\ndocument.getElementById(\"105\").disabled = true;\n"
                        "</script>\n"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("document.getElementById(\"106\").disabled = false;"), std::string::npos);
    size_t popup = html.find("popup.js"), datetime = html.find("datetime.js"), picker = html.find("datepicker.js");
    ASSERT_NE(popup, std::string::npos) << html;
    // A browser runs these script files in page order, so a later one can rely on the earlier
    // ones.
    EXPECT_LT(popup, datetime);
    EXPECT_LT(datetime, picker);
    EXPECT_NE(html.find("var aMonthNames = [\"1月\""), std::string::npos);
    // Included once however many date fields the dialog has, the time-zone field too.
    const std::string field = "<input name='gmtzone' id='gmtzone' type=hidden value=''>";
    const std::string zone = "document.getElementById('gmtzone').value=(new Date).getTimezoneOffset();";
    size_t fieldAt = html.find(field), zoneAt = html.find(zone);
    ASSERT_NE(fieldAt, std::string::npos) << html;
    ASSERT_NE(zoneAt, std::string::npos);
    // The search starts one past the first hit, so finding nothing means the field occurs once.
    EXPECT_EQ(html.find(field, fieldAt + 1), std::string::npos) << html;
    EXPECT_EQ(html.find(zone, zoneAt + 1), std::string::npos);
    EXPECT_EQ(html.find("datetime.js", datetime + 1), std::string::npos);
}

}  // namespace
