#include "app/webpages/LWebDocumentListPage.h"

#include "framework/web/LWebAccess.h"
#include "framework/web/LWebRequest.h"

namespace {

constexpr const char* kDateNames =
    "var aMonthNames = [\"1月\", \"2月\",\"3月\",\"4月\",\"5月\",\"6月\",\"7月\",\"8月\",\"9月\",\"10月\",\"11月\","
    "\"12月\"];var aWeekDayNames = [\"月\", \"火\", \"水\", \"木\", \"金\", \"土\", \"日\"];var aSelectDate = "
    "\"日付を選択\";var aTodayIs = \"今日の日付\";";

}  // namespace

LWebDocumentListPage::LWebDocumentListPage(LWebRequest& request, const char* pageTitle) : LWebPage(request, pageTitle) {}

bool LWebDocumentListPage::CheckAccess() {
    if (!WebCheckLogin(*this)) return false;
    WebExposeToken(*this);
    return true;
}

void LWebDocumentListPage::Process() {
    if (CheckAccess() && !AnswerAjax()) {
        WriteHead();
        WriteNavigationBar(tabs, subLinks);
        WriteFramedBody();
    }
    Flush();
}

void WebListPageIncludeScripts(LWebPage& page) {
    page.WriteGetOffsetScript();
    page.Write("<script type=\"text/javascript\" src=\"popup.js\"></script>");
    page.Write("<script type=\"text/javascript\" src=\"datetime.js\"></script>");
    page.Printf("<script type=\"text/javascript\">%s</script>", kDateNames);
    page.Write("<script type=\"text/javascript\" src=\"datepicker.js\"></script>");
    page.Write("<input name=gmtzone type=hidden value=\"\">");
    page.Write("<script type=\"text/javascript\">document.getElementsByName(\"gmtzone\")[0].value=(new "
               "Date).getTimezoneOffset();</script>");
}
