#include "app/webpages/LOrderSchedulePage.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/ItemRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/RecurringGeneration.h"
#include "app/records/RecurringRuns.h"
#include "app/records/RecurringSchedule.h"
#include "app/records/RecurringScheduleValues.h"
#include "app/webpages/LInvoiceSchedulePage.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebRequest.h"

namespace {

constexpr int kStartId = 162;
constexpr int kIntervalId = 163;
constexpr int kReplaceTextId = 160;
constexpr int kUpdatePricesId = 161;

const char* const kIntervalValues[] = {"0", "1", "2", "3", "4", "5", "6", "7", nullptr};

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"orderlist", "注文書一覧", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/recurringorderscheduleweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

// The run state moves with every generated order and is left out of the digest.
const char* const kRunningValues[] = {"RecurLast", nullptr};

constexpr const char* kNotSaved = "定期発行の注文書を保存できませんでした。";

void ForgetWorkingDraft(LWebRequest& request) {
    for (const char* name : {"draftid", "oldid", "olddigest", "fromquote"}) request.session.RemoveValue(name);
}

}  // namespace

LOrderSchedulePage::LOrderSchedulePage(LWebRequest& webRequest) : LWebRecordEditorPage(webRequest, 0) {
    AddTopLinks(kTopLinks);
    SetTitle("定期発行スケジュール");
    heading.Set("定期発行スケジュール");
    AppendScriptFormat("var nPrivileges = %d;\nfunction doOnLoad() {var b = document.getElementsByName('submit');"
                       "for (var i = 0; i < b.length; i++) b[i].disabled = (nPrivileges == 3);"
                       "if (typeof EvOnLoad == 'function') EvOnLoad();}\n"
                       "window.addEventListener('load', doOnLoad);\n",
                       WebSessionPrivileges(request));
    okCaption = "記録";
}

void LOrderSchedulePage::Build() {
    AddHiddenField("profile", request.session.GetValue("profile"));
    const char* type = request.GetParam("type");
    AddHiddenField("type", *type ? type : "recorded");
    AddHiddenField("id", request.GetParam("id"));
    WriteDigestField();
    IncludeScripts();
    AddDateField(kStartId, "開始日：");
    AddSelect(kIntervalId, "発行頻度：", kRecurIntervalNames, kIntervalValues, true, "");
    AddCheckBox(kReplaceTextId, "%period%の文字列を日付に変更", false);
    AddCheckBox(kUpdatePricesId, "変更のあった品目の価格を更新", false);
}

void LOrderSchedulePage::Load() {
    const char* id = request.GetParam("id");
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LOrderRecord order;
    if (!*id || !WebIsSafeDocumentId(id) || !ProfileFindOrder(profile, order, id)) return;
    char text[260];
    order.record.GetString("RecurStart", "", text);
    SetValue(kStartId, text);
    SetIntValue(kIntervalId, order.record.GetInt("RecurInterval", kRecurIntervalDefault));
    SetValue(kReplaceTextId, order.record.GetBool("RecurReplaceText", 0) ? "1" : "");
    SetValue(kUpdatePricesId, order.record.GetBool("RecurUpdatePrices", 0) ? "1" : "");
    KeepRecordDigest(order.record, kRunningValues);
}

bool LOrderSchedulePage::CheckStartDate(char* out260) {
    if (!RecurIntervalIsValid(GetIntValue(kIntervalId))) {
        SetError(kIntervalId, kRecurIntervalMessage);
        return false;
    }
    GetValueTrimmed(kStartId, out260);
    if (*out260 && LDateTextIsValid(out260)) return true;
    SetError(kStartId, "正しい定期発行開始日を入力してください。");
    return false;
}

void LOrderSchedulePage::StoreScheduleValues(LDocumentRecord& profile) {
    LRecurringScheduleValues values;
    values.interval = int(GetIntValue(kIntervalId));
    values.replaceText = *GetValue(kReplaceTextId) != 0;
    values.updatePrices = *GetValue(kUpdatePricesId) != 0;
    ::StoreScheduleValues(profile, values);
    InvoiceSetShippingAddressRequired(profile);
}

bool LOrderScheduleRecordPage::Submit() {
    char start[260];
    if (!CheckStartDate(start)) return false;
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LOrderRecord order;
    // Only a stored profile takes a schedule: an id found nowhere stores nothing.
    const char* id = request.GetParam("id");
    if (!WebIsSafeDocumentId(id) || !profile.recurringOrders->OpenRecord(order.record, id)) return true;
    if (!RecordUnchanged(order.record, kRunningValues)) return false;
    // The start is stored as typed; the last run stays, so a profile that ran goes on
    // counting from it.
    order.record.SetString("RecurStart", start);
    StoreScheduleValues(order);
    OrderRecurUpdatePrices(profile, order);
    if (profile.recurringOrders->WriteRecord(order.record)) return true;
    ShowErrorScript(kNotSaved);
    return false;
}

LOrderScheduleSavePage::LOrderScheduleSavePage(LWebRequest& webRequest) : LOrderSchedulePage(webRequest) {
    const char* type = request.GetParam("type");
    LStringLongTemplate<char> ok;
    ok.AppendFormat("orderlist?type=%U", *type ? type : "recorded");
    SetDefaultOkUrl(LStringShortTemplate<char>(ok.GetText()));
}

void LOrderScheduleSavePage::Load() {
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LOrderRecord draft;
    const char* id = request.GetParam("id");
    if (!WebIsSafeDocumentId(id) || !profile.draftOrders->OpenRecord(draft.record, id)) return;
    char text[260];
    draft.record.GetString("RecurStart", "", text);
    SetValue(kStartId, text);
    SetIntValue(kIntervalId, draft.record.GetInt("RecurInterval", kRecurIntervalDefault));
}

bool LOrderScheduleSavePage::Submit() {
    char start[260];
    if (!CheckStartDate(start)) return false;
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    const char* id = request.GetParam("id");
    LOrderRecord draft;
    // Only the session's own working draft becomes a profile.
    if (!*id || strcmp(id, request.session.GetValue("draftid", "")) != 0 || !WebIsSafeDocumentId(id) ||
        !profile.draftOrders->OpenRecord(draft.record, id)) {
        ShowErrorScript("この注文書の編集は終了しています。もう一度開いてください。");
        return false;
    }
    LStringShortTemplate<char> oldId(request.session.GetValue("oldid", ""));
    bool safeOld = !oldId.IsEmpty() && WebIsSafeDocumentId(oldId);
    LOrderRecord target;
    bool existing = safeOld && profile.recurringOrders->RecordExists(oldId);
    if (existing) {
        profile.recurringOrders->BindRecord(target.record, oldId);
    } else if (!OrderAssignRecurringId(profile, target)) {
        ShowErrorScript(kNotSaved);
        return false;
    }
    target.record.CopyValuesFrom(draft.record);
    int year = 0, month = 0, day = 0;
    sscanf(start, "%d-%d-%d", &year, &month, &day);
    char normalised[64];
    snprintf(normalised, sizeof normalised, "%.4d-%.2d-%.2d", LDateApplyYearRule(year), month, day);
    target.record.SetString("RecurStart", normalised);
    StoreScheduleValues(target);
    OrderRecurUpdatePrices(profile, target);
    if (!existing) target.record.SetString("RecurParentOrder", safeOld ? oldId.GetText() : "");
    if (!profile.recurringOrders->WriteRecord(target.record)) {
        ShowErrorScript(kNotSaved);
        return false;
    }
    draft.record.Close();
    profile.draftOrders->DeleteRecord(id);
    if (safeOld && profile.draftOrders->RecordExists(oldId)) profile.draftOrders->DeleteRecord(oldId);
    LStringShortTemplate<char> quote(request.session.GetValue("fromquote", ""));
    if (!quote.IsEmpty()) QuoteListSetStatus(profile, quote, 1);
    ForgetWorkingDraft(request);

    // A due schedule makes its first order now, unless the order it was made from is
    // already that day's order.
    if (OrderGetNextRecurrence(target) <= RecurringNow() && !RecurringOrderParentMatchesNextRun(profile, target)) {
        char number[260] = "";
        if (!CreateOrderFromRecurring(profile, target, number)) {
            ShowErrorScript("定期発行の最初の注文書を作成できませんでした。");
            return false;
        }
    }
    return true;
}

void LOrderScheduleSavePage::Cancel() {
    const char* work = request.session.GetValue("draftid", "");
    if (*work && WebIsSafeDocumentId(work)) {
        LProfile profile;
        WebOpenSessionBusiness(request, profile);
        profile.draftOrders->DeleteRecord(work);
    }
    ForgetWorkingDraft(request);
}

void WebHandleOrderSchedule(LWebRequest& request) {
    LOrderScheduleRecordPage page(request);
    page.Process();
}

void WebHandleOrderScheduleSave(LWebRequest& request) {
    LOrderScheduleSavePage page(request);
    page.Process();
}
