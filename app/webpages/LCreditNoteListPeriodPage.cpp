/*
 * Asks for the kind, period and dates of the credit notes to show, and turns the answer into the
 * address of the list. Build fills the form and Submit reads the same control ids back, so the two
 * must agree on them. The choice travels only in the redirect's parameters.
 */
#include "app/webpages/LCreditNoteListPeriodPage.h"

#include <cctype>
#include <cstring>
#include <strings.h>

#include "app/records/FilterPeriods.h"
#include "framework/web/LWebRequest.h"

namespace {

// Entry by entry this runs parallel to kTypeValues, and both end with a null; a new kind needs a
// line in each, at the same place.
const char* const kTypeNames[] = {"全て", "記録済み", "下書き", nullptr};
const char* const kTypeValues[] = {"All", "Recorded", "Draft", nullptr};
// These pair by position with kFilterPeriodNames, so the order must follow that table.
const char* const kPeriodValues[] = {"All",       "Custom Period", "Today",      "Yesterday",
                                     "This Week", "Last Week",     "This Month", "Last Month", nullptr};

// Its own Build and Submit read only the texts, kinds and list of the table.
const LListPeriodKind kCreditNotePeriodKind = {"貸方票の期間を選択", "貸方票を表示", "help/selectcreditnotesweb.html",
                                               kTypeNames,           "貸方票を選択：", "creditnotelist",
                                               "recurring",          true};

}  // namespace

LCreditNoteListPeriodPage::LCreditNoteListPeriodPage(LWebRequest& webRequest)
    : LInvoiceListPeriodPage(webRequest, kCreditNotePeriodKind) {}

void LCreditNoteListPeriodPage::Build() {
    // The session's business: the field keeps only its row, for the form's layout.
    AddHiddenField("profile", "");
    AddSelect(kPeriodPageTypeId, typeLabel, kTypeNames, kTypeValues, true, "");
    AddSelect(kPeriodPagePeriodId, "期間を選択：", kFilterPeriodNames, kPeriodValues, true,
              "onchange=\"generateRequest();\"");
    IncludeScripts();
    AddDateField(kPeriodPageStartId, "開始日：");
    AddDateField(kPeriodPageEndId, "終了日：");
}

bool LCreditNoteListPeriodPage::Submit() {
    char start[kShortTextSize], end[kShortTextSize], type[kShortTextSize];
    GetValueTrimmed(kPeriodPageStartId, start);
    GetValueTrimmed(kPeriodPageEndId, end);
    long period = GetIntValue(kPeriodPagePeriodId);
    GetSelectText(kPeriodPageTypeId, type);
    // Only the three kinds reach the address, lower-cased.
    bool known = false;
    // The comparison ignores case, so "Recorded" and "recorded" both pass; any other text becomes
    // "all" below.
    for (const char* const* value = kTypeValues; *value; value++) known = known || strcasecmp(type, *value) == 0;
    if (!known) strcpy(type, "all");
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char* c = type; *c; c++) *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    LStringLongTemplate<char> target;
    // A negative period is sent as 0, the first entry. "Recorded" with period -1 gives
    // type=recorded and filterperiod=0.
    target.AppendFormat("%s?type=%s&filterperiod=%ld&filterdatestart=%U&filterdateend=%U&filtercustomer=All",
                        listPath, type, period < 0 ? 0L : period, start, end);
    LStringShortTemplate<char> cut(target.GetText());
    Redirect(cut.GetText());
    return true;
}

void WebHandleCreditNoteListPeriod(LWebRequest& request) {
    LCreditNoteListPeriodPage page(request);
    page.Process();
}
