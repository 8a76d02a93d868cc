/*
 * Takes a framed page from access check to closing markup. Process is the entry: a request that
 * passes CheckAccess goes either to AnswerAjax, which sends a plain header and the control's
 * answer, or through the head and the content frame around Build. The top links are read when the
 * head is written, so AddTopLinks must run before that. By default a request without a session is
 * redirected to the logon page, with its path and parameters carried along where they fit.
 */
#include "framework/web/LWebPage.h"

#include <cstdlib>
#include <cstring>

#include "framework/web/LWebEscape.h"
#include "framework/web/LWebFrame.h"
#include "framework/web/LWebQueryString.h"
#include "framework/web/LWebRequest.h"

namespace {

// Compared with the query before its second encoding; at this length or more the user is sent to
// plain "logon" and the way back is dropped.
constexpr size_t kRedirectQueryLimit = 260;
constexpr size_t kRedirectLocationLimit = 1023;

LWebHelpUrlMaker gHelpUrlMaker = nullptr;

constexpr const char* kEventListenerScript =
    "<script type='text/javascript'><!--\nfunction LAddEventListener(obj, evName, handler){if "
    "(!obj.addEventListener) obj.addEventListener = function(evtName, hand) { this.attachEvent('on' + evtName, "
    "hand); };\nif (evName.substring(0, 2) == 'on') evName = evName.substring(2);\nif (typeof handler == "
    "'string') {obj.addEventListener(evName, function () { eval(handler); }, false);} else "
    "{obj.addEventListener(evName, function (e){if (!e) e = window.event;handler(e);}, false);}}\n//--></script>";

constexpr const char* kDateNames =
    "var aMonthNames = [\"1月\", \"2月\",\"3月\",\"4月\",\"5月\",\"6月\",\"7月\",\"8月\",\"9月\",\"10月\",\"11月\","
    "\"12月\"];var aWeekDayNames = [\"月\", \"火\", \"水\", \"木\", \"金\", \"土\", \"日\"];var aSelectDate = "
    "\"日付を選択\";var aTodayIs = \"今日の日付\";";

// Takes what lies between the last slash and the next dot: "help/print.html" gives "print", and a
// name without a dot is taken whole. The caller's buffer must hold kShortTextSize bytes; a longer
// name is cut to leave room for the terminator.
void HelpTopicOf(const char* url, char* topic260) {
    const char* slash = strrchr(url, '/');
    const char* name = slash ? slash + 1 : url;
    size_t n = 0;
    while (name[n] && name[n] != '.' && n < kShortTextSize - 1) {
        topic260[n] = name[n];
        n++;
    }
    topic260[n] = 0;
}

}  // namespace

void LWebSetHelpUrlMaker(LWebHelpUrlMaker maker) { gHelpUrlMaker = maker; }

void LWebHelpLinkUrl(const char* url, LStringLongTemplate<char>& out) {
    // Long: a help address carries the installation's link parameters.
    out.SetText(url);
    if (!gHelpUrlMaker) return;
    char topic[kShortTextSize];
    HelpTopicOf(url, topic);
    gHelpUrlMaker(out, topic);
}

LWebPage::LWebPage(LWebRequest& webRequest, const char* pageTitle) : LWebResponse(webRequest) {
    title.Set(pageTitle);
}

LWebPage::~LWebPage() = default;

// A false result means the redirect has already been written, so Process only has to flush.
bool LWebPage::CheckAccess() {
    if (request.HasSession()) return true;
    RedirectToLogon();
    return false;
}

void LWebPage::Process() {
    // Access is tested first, so a control event of a request that was turned away does not reach
    // OnAjaxEvent from here.
    if (CheckAccess() && !AnswerAjax()) {
        WriteHead();
        WriteFramedBody();
    }
    Flush();
}

void LWebPage::WriteFramedBody() {
    const char* agent = request.GetHeader("User-Agent");
    Printf("<div class=contenttable%s%s>", strstr(agent, "MSIE") ? " style='width:100%;'" : "",
           LWebIsMobileBrowser(agent) ? " style='margin:0px'" : "");
    Build();
    Write("</div>");
    WriteScripts();
    LWebEndHtml(*this);
}

void LWebPage::WriteHead() {
    LWebWriteFrameHead(*this, topLinks.GetText(), title, request.session.GetValue("user"), GetStyle());
    Write(kEventListenerScript);
}

bool LWebPage::AnswerAjax() {
    if (request.GetParam("isComAJAX")[0] != '1') return false;
    const char* id = request.GetParam("MainControlId");
    if (!*id) return false;
    LStringShortTemplate<char> idText(id);
    LStringLongTemplate<char> header;
    LWebAppendPlainHeader(header, request, extraHeaders);
    Write(header.GetText());
    request.keepAlive = false;
    // An id of "12abc" arrives as 12 and one without leading digits as 0; the text goes along so
    // that a handler can tell them apart.
    OnAjaxEvent(int(strtol(idText, nullptr, 10)), idText);
    return true;
}

void LWebPage::AddTopLinks(const LWebTopLink* entries) {
    for (const LWebTopLink* entry = entries; entry && entry->caption; entry++) {
        LStringLongTemplate<char> url;
        // Matched by the exact caption; other entries keep their url as given.
        if (strcmp(entry->caption, "ヘルプ") == 0) LWebHelpLinkUrl(entry->url, url);
        else url.SetText(entry->url);
        topLinks.AppendFormat("<a href='%H' class=toptext%s>%H</a>&nbsp;&nbsp;", url.GetText(),
                              entry->newWindow ? " target=_blank" : "", entry->caption);
    }
}

void LWebPage::IncludeDateScripts() {
    WriteGetOffsetScript();
    IncludeScriptFile("popup.js");
    AppendScriptFormat("%s", kDateNames);
    IncludeScriptFile("datepicker.js");
}

void LWebPage::WriteDatePickerButton(int controlId) {
    Printf("&nbsp;<button name=%d_datepick type=button style=\"position: relative; bottom: -3;\" "
           "onclick='NewCalendar(event, %d)'><img src='cal.gif' width=16 height=16 border=0 alt='%H' "
           "title='%H'></button>",
           controlId, controlId, "クリックして日付を選択", "クリックして日付を選択");
}

// Closes the label cell the caller opened and leaves the field's own cell open for the caller to
// close.
void LWebPage::WriteDateField(int controlId, const char* label, const char* value, const char* tooltip) {
    Printf("%H</td><td><input type=text name=%d id=%d value='%H' maxlength=15 size=15 style='font-family: "
           "Arial,sans-serif; font-size: 10pt;' title='%H'>",
           label, controlId, controlId, value, tooltip);
    WriteDatePickerButton(controlId);
}

void LWebPage::Redirect(const char* url) { WriteRedirect(url); }

void LWebPage::RedirectToLogon() {
    LStringLongTemplate<char> query;
    request.parameters.ToQueryString(query);
    if (query.GetLength() >= kRedirectQueryLimit) {
        WriteRedirect("logon");
        return;
    }
    // The return address travels as one parameter: encode the query once more so its
    // '&' and '=' stay inside "onok".
    LStringLongTemplate<char> encodedQuery;
    // A query of "id=5&sort=2" becomes "id%3D5%26sort%3D2" here.
    LWebUrlEncode(encodedQuery, query.GetText());
    LStringLongTemplate<char> location;
    location.AppendFormat("logon?onok=%U", request.path);
    if (!query.IsEmpty()) {
        location.Append("%3F");
        location.Append(encodedQuery.GetText());
    }
    // A query under 260 bytes encodes to at most 777; with 11 for the "logon?onok=" prefix and 3
    // for "%3F", that leaves 232 for the encoded path before anything is cut.
    if (location.GetLength() > kRedirectLocationLimit) location.Resize(kRedirectLocationLimit);
    WriteRedirect(location.GetText());
}
