/*
 * Produces the document list pages from an LDocumentListPageKind, which supplies the addresses,
 * captions, columns and row functions. The constructor prepares links and tabs and discards
 * working drafts; Process checks access, gives AnswerAjax the chance to answer a script's request,
 * and otherwise writes the page. Build fills a single table from the stored tables that the
 * requested type calls for and writes it last, after the filter bar and the buttons.
 */
#include "app/webpages/LWebDocumentListPage.h"

#include <cstdio>
#include <cstring>

#include "app/records/FilterPeriods.h"
#include "app/records/LProfile.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebHeapKeep.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebRequest.h"

namespace {

constexpr const char* kDateNames =
    "var aMonthNames = [\"1月\", \"2月\",\"3月\",\"4月\",\"5月\",\"6月\",\"7月\",\"8月\",\"9月\",\"10月\",\"11月\","
    "\"12月\"];var aWeekDayNames = [\"月\", \"火\", \"水\", \"木\", \"金\", \"土\", \"日\"];var aSelectDate = "
    "\"日付を選択\";var aTodayIs = \"今日の日付\";";

// Tab i of a kind shows type i, so tabCount must not exceed these four and the captions must
// follow this order.
const char* const kTabTypes[] = {"recorded", "draft", "all", "recurring"};

}  // namespace

LWebDocumentListPage::LWebDocumentListPage(LWebRequest& request, const LDocumentListPageKind& listKind)
    : LWebPage(request, listKind.title), kind(listKind) {
    // Built for each page, because the help address depends on the kind.
    const LWebTopLink topLinks[] = {{"main", "メイン", false},
                                    {"logoff", "ログオフ", false},
                                    {kind.helpPath, "ヘルプ", true},
                                    {nullptr, nullptr, false}};
    AddTopLinks(topLinks);
    if (kind.tabCount) {
        bool phone = LWebIsMobileBrowser(request.GetHeader("User-Agent"));
        const char* type = DocumentListType(request);
        for (int i = 0; i < kind.tabCount; i++) {
            snprintf(tabUrls[i], sizeof tabUrls[i], "%slist?type=%s", kind.paths.name, kTabTypes[i]);
            // The captions lie in pairs, desktop before phone: tab 2, "all", uses entry 4 on a
            // desktop and entry 5 on a phone.
            tabCopies[i] = {tabUrls[i], kind.tabCaptions[2 * i + (phone ? 1 : 0)], strcmp(type, kTabTypes[i]) == 0};
        }
        tabs = tabCopies;
    }
    // A negative entry marks an unused place in the list.
    for (int draftKind : kind.discardDrafts)
        if (draftKind >= 0) WebDiscardWorkingDraft(request, draftKind);
    DocumentListAppendScript(*this, kind.paths);
}

bool LWebDocumentListPage::CheckAccess() {
    if (!WebCheckLogin(*this)) return false;
    WebExposeToken(*this);
    return true;
}

void LWebDocumentListPage::Process() {
    // Access is checked first, so a refused request never reaches AnswerAjax. Flush runs on every
    // path and also sends a redirect or an AJAX answer.
    if (CheckAccess() && !AnswerAjax()) {
        WriteHead();
        WriteNavigationBar(tabs, nullptr);
        WriteFramedBody();
    }
    Flush();
}

void LWebDocumentListPage::Build() {
    LProfile business;
    LDocumentListFilterText filterText;
    LWebListTable table;
    auto [type, viewOnly, phone] = DocumentListBegin(request, business, kind.paths.filterKind, filterText, table);
    // Adjusted before the bar and the row filter are made from it, so that what the bar shows
    // matches the rows.
    if (kind.adjustFilter) kind.adjustFilter(request, filterText);
    // For a kind without a recurring row function the type "recurring" is handled like an ordinary
    // list.
    bool recurring = kind.makeRecurringRow && strcmp(type, "recurring") == 0;
    if (recurring) DocumentListAddColumns(table, phone ? kind.phoneRecurringColumns : kind.recurringColumns, viewOnly);
    else DocumentListAddColumns(table, phone ? kind.phoneColumns : kind.columns, viewOnly);

    DocumentListWriteFilterBar(*this, business, kind.tabCount ? type : "", filterText, recurring);
    if (!viewOnly && !recurring) {
        if (kind.newAddress) DocumentListWriteNewButton(*this, kind.newAddress, kind.newCaption);
        else DocumentListWriteNewDocumentButton(*this, kind.paths.name, type, kind.newCaption);
    }
    if (recurring && !phone && !viewOnly)
        Printf("<button type=button class=noprint onclick=\"generateRequest();\">%H</button>", kind.runCaption);
    DocumentListEndFilterBar(*this);

    LDocumentListFilter filter = DocumentListRowFilter(filterText);
    // Recurring documents are listed whatever their date. Only the row filter changes, and it must
    // do so before it goes into asked.
    if (recurring) filter.period = kPeriodAll;
    LDocumentListRowsRequest asked{request, business, table, type, filter, phone, viewOnly, kind.paths.name};
    char tableName[kShortTextSize];
    // A list without tabs shows its one table whatever the type.
    if (!kind.tabCount || DocumentListShowsTable(type, false)) kind.walk(asked, kind.table, false, kind.makeRow);
    if (kind.tabCount && DocumentListShowsTable(type, true)) {
        // The names of the companion tables derive from the main one: "X" gives "XDrafts" and,
        // further down, "XRecurring". The flag true tells the walk that these rows are drafts.
        snprintf(tableName, sizeof tableName, "%sDrafts", kind.table);
        kind.walk(asked, tableName, true, kind.makeRow);
    }
    if (recurring) {
        snprintf(tableName, sizeof tableName, "%sRecurring", kind.table);
        kind.walk(asked, tableName, false, kind.makeRecurringRow);
    }

    DocumentListWriteTable(*this, table);
}

void WebProcessDocumentList(LWebRequest& request, const LDocumentListPageKind& kind) {
    // Declared before the page and so destroyed after it, which keeps the slot held until the page
    // is finished.
    LWebLargePageSlot slot;
    LWebDocumentListPage page(request, kind);
    page.Process();
}

// The order counts: the month and weekday names are script globals and are defined before
// datepicker.js loads, and the weekdays start with Monday.
void WebListPageIncludeScripts(LWebPage& page) {
    page.WriteGetOffsetScript();
    page.Write("<script type=\"text/javascript\" src=\"popup.js\"></script>");
    page.Write("<script type=\"text/javascript\" src=\"datetime.js\"></script>");
    page.Printf("<script type=\"text/javascript\">%s</script>", kDateNames);
    page.Write("<script type=\"text/javascript\" src=\"datepicker.js\"></script>");
    page.Write("<input name=gmtzone type=hidden value=\"\">");
    // The script follows the hidden field because it looks the field up at once. getTimezoneOffset
    // gives UTC minus local time in minutes, so a browser in Japan sends -540.
    page.Write("<script type=\"text/javascript\">document.getElementsByName(\"gmtzone\")[0].value=(new "
               "Date).getTimezoneOffset();</script>");
}
