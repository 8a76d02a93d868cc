// Scripts a page writes for single controls, and the scripts every dialog with a date
// field carries (the time-zone field among them).
#include <gtest/gtest.h>

#include <string>

#include "WebPageTestSupport.h"
#include "framework/web/LWebControlScripts.h"
#include "framework/web/LWebDialog.h"

namespace {

class DateDialog : public LWebDialog {
public:
    explicit DateDialog(LWebRequest& request) : LWebDialog(request, 0) {}
    bool CheckAccess() override { return true; }
    void Build() override {
        AddDateField(105, "日付");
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
    EXPECT_LT(popup, datetime);
    EXPECT_LT(datetime, picker);
    EXPECT_NE(html.find("var aMonthNames = [\"1月\""), std::string::npos);
    EXPECT_NE(html.find("<input name='gmtzone' id='gmtzone' type=hidden value=''>"), std::string::npos) << html;
    EXPECT_NE(html.find("document.getElementById('gmtzone').value=(new Date).getTimezoneOffset();"), std::string::npos);
    // Included once however many date fields the dialog has.
    EXPECT_EQ(html.find("datetime.js", datetime + 1), std::string::npos);
}

}  // namespace
