#include "app/webpages/LInvoiceSchedulePage.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/records/DocumentLookups.h"
#include "app/records/ItemRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringGeneration.h"
#include "app/records/RecurringNumbers.h"
#include "app/records/RecurringSchedule.h"
#include "app/records/RecurringScheduleValues.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebRequest.h"

namespace {

constexpr int kStartId = 141;
constexpr int kIntervalId = 142;
constexpr int kReplaceTextId = 139;
constexpr int kUpdatePricesId = 158;

const char* const kIntervalValues[] = {"0", "1", "2", "3", "4", "5", "6", "7", nullptr};

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"invoicelist", "請求書一覧", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/recurringinvoicescheduleweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

// The values another editor's save could change under this form; the run state moves
// with every generated invoice and is left out.
const char* const kRunningValues[] = {"RecurLast", nullptr};

bool FindDocument(LProfile& profile, LDocumentRecord& document, const char* id) {
    return WebIsSafeDocumentId(id) && ProfileFindInvoice(profile, document, id);
}

}  // namespace

void InvoiceSetShippingAddressRequired(LDocumentRecord& invoice) {
    LStringLongTemplate<char> address, shipping;
    invoice.record.GetLongString("Address", "", address);
    invoice.record.GetLongString("ShippingAddress", "", shipping);
    bool differs = !shipping.IsEmpty() && strcmp(shipping.GetText(), address.GetText()) != 0;
    invoice.record.SetString("ShippingAddressRequired", differs ? "1" : "0");
}

LInvoiceSchedulePage::LInvoiceSchedulePage(LWebRequest& webRequest) : LWebRecordEditorPage(webRequest, 0) {
    privileges = WebSessionPrivileges(request);
    AddTopLinks(kTopLinks);
    SetTitle("定期請求のスケジュール");
    heading.Set("定期請求のスケジュール");
    AppendScriptFormat("var nPrivileges = %d;\nfunction doOnLoad() {var b = document.getElementsByName('submit');"
                       "for (var i = 0; i < b.length; i++) b[i].disabled = (nPrivileges == 3);"
                       "if (typeof EvOnLoad == 'function') EvOnLoad();}\n"
                       "window.addEventListener('load', doOnLoad);\n",
                       privileges);
    okCaption = "記録";
}

void LInvoiceSchedulePage::Build() {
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

void LInvoiceSchedulePage::Load() {
    const char* id = request.GetParam("id");
    if (!*id) return;
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LInvoiceRecord invoice;
    if (!FindDocument(profile, invoice, id)) return;
    char text[260];
    invoice.record.GetString("RecurStart", "", text);
    SetValue(kStartId, text);
    SetIntValue(kIntervalId, invoice.record.GetInt("RecurInterval", kRecurIntervalDefault));
    SetValue(kReplaceTextId, invoice.record.GetBool("RecurReplaceText", 0) ? "1" : "");
    SetValue(kUpdatePricesId, invoice.record.GetBool("RecurUpdatePrices", 0) ? "1" : "");
    KeepRecordDigest(invoice.record, kRunningValues);
}

bool LInvoiceSchedulePage::CheckStartDate(char* out260) {
    if (!RecurIntervalIsValid(GetIntValue(kIntervalId))) {
        SetError(kIntervalId, kRecurIntervalMessage);
        return false;
    }
    GetValueTrimmed(kStartId, out260);
    if (*out260 && LDateTextIsValid(out260)) return true;
    SetError(kStartId, "正しい定期発行開始日を入力してください。");
    return false;
}

void LInvoiceSchedulePage::StoreScheduleValues(LDocumentRecord& profile) {
    LRecurringScheduleValues values;
    values.interval = int(GetIntValue(kIntervalId));
    values.replaceText = *GetValue(kReplaceTextId) != 0;
    values.updatePrices = *GetValue(kUpdatePricesId) != 0;
    ::StoreScheduleValues(profile, values);
}

bool LInvoiceScheduleRecordPage::Submit() {
    char start[260];
    if (!CheckStartDate(start)) return false;
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LInvoiceRecord invoice;
    // Only a stored profile takes a schedule: an id found nowhere stores nothing.
    const char* id = request.GetParam("id");
    if (!WebIsSafeDocumentId(id) || !profile.recurringInvoices->OpenRecord(invoice.record, id)) return true;
    if (!RecordUnchanged(invoice.record, kRunningValues)) return false;
    StoreScheduleValues(invoice);
    InvoiceSetShippingAddressRequired(invoice);
    char stored[260];
    invoice.record.GetString("RecurStart", "", stored);
    if (strcmp(stored, start) != 0) {
        invoice.record.SetString("RecurLast", "");
        invoice.record.SetString("RecurStart", start);
        InvoiceRecurUpdatePrices(profile, invoice);
    }
    return profile.recurringInvoices->WriteRecord(invoice.record);
}

LInvoiceScheduleSavePage::LInvoiceScheduleSavePage(LWebRequest& webRequest) : LInvoiceSchedulePage(webRequest) {
    const char* type = request.GetParam("type");
    LStringLongTemplate<char> ok, cancel;
    ok.AppendFormat("invoicelist?type=%U", *type ? type : "recurring");
    cancel.AppendFormat("invoiceprop?id=%U", request.GetParam("id"));
    SetDefaultOkUrl(LStringShortTemplate<char>(ok.GetText()));
    SetDefaultCancelUrl(LStringShortTemplate<char>(cancel.GetText()));
}

void LInvoiceScheduleSavePage::Load() {
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LInvoiceRecord draft;
    if (!FindDocument(profile, draft, request.GetParam("id"))) return;
    char text[260];
    draft.record.GetString("RecurStart", "", text);
    SetValue(kStartId, text);
    SetIntValue(kIntervalId, draft.record.GetInt("RecurInterval", kRecurIntervalDefault));
}

bool LInvoiceScheduleSavePage::Submit() {
    char start[260];
    if (!CheckStartDate(start)) return false;
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    const char* id = request.GetParam("id");
    LInvoiceRecord draft;
    // Only the session's own working draft becomes a profile.
    if (!*id || strcmp(id, request.session.GetValue("draftid", "")) != 0 || !FindDocument(profile, draft, id)) {
        ShowErrorScript("この請求書の編集は終了しています。もう一度開いてください。");
        return false;
    }
    LStringShortTemplate<char> oldId(request.session.GetValue("oldid", ""));
    LInvoiceRecord target;
    if (*oldId.GetText() && WebIsSafeDocumentId(oldId) && profile.recurringInvoices->RecordExists(oldId)) {
        profile.recurringInvoices->BindRecord(target.record, oldId);
    } else if (!InvoiceGetNextRecurringNumber(profile, target.record)) {
        ShowErrorScript("定期請求を保存できませんでした。");
        return false;
    }
    target.record.CopyValuesFrom(draft.record);
    int year = 0, month = 0, day = 0;
    sscanf(start, "%d-%d-%d", &year, &month, &day);
    char normalised[64];
    snprintf(normalised, sizeof normalised, "%.4d-%.2d-%.2d", LDateApplyYearRule(year), month, day);
    target.record.SetString("RecurStart", normalised);
    StoreScheduleValues(target);
    char draftDate[260];
    draft.record.GetString("Date", "", draftDate);
    if (strncmp(id, "DFT", 3) != 0 && *draftDate) {
        time_t a = 0, b = 0;
        LDateFromText(a, draftDate);
        LDateFromText(b, normalised);
        if (a == b) target.record.SetString("RecurLast", draftDate);
    }
    InvoiceSetShippingAddressRequired(target);
    InvoiceRecurUpdatePrices(profile, target);
    target.record.SetString("IsDraft", "0");
    if (!profile.recurringInvoices->WriteRecord(target.record)) {
        ShowErrorScript("定期請求を保存できませんでした。");
        return false;
    }
    draft.record.Close();
    profile.draftInvoices->DeleteRecord(id);
    if (*oldId.GetText() && WebIsSafeDocumentId(oldId) && profile.draftInvoices->RecordExists(oldId))
        profile.draftInvoices->DeleteRecord(oldId);
    request.session.RemoveValue("draftid");
    request.session.RemoveValue("oldid");

    if (InvoiceGetNextRecurrence(target) <= RecurringNow()) {
        bool alreadyIssued = false;
        if (*oldId.GetText() && WebIsSafeDocumentId(oldId)) {
            LRecord old;
            if (profile.recordedInvoices->OpenRecord(old, oldId)) {
                char oldDate[260], nextDate[260];
                old.GetString("Date", "", oldDate);
                LDateToText(InvoiceGetNextRecurrence(target), nextDate);
                alreadyIssued = *oldDate && strcmp(oldDate, nextDate) == 0;
            }
        }
        char number[260] = "";
        if (!alreadyIssued && CreateInvoiceFromRecurring(profile, target, number)) {
            LInvoiceRecord made;
            if (ProfileFindInvoice(profile, made, number)) RecordRecurringCharge(profile, made);
        }
    }
    return true;
}

void WebHandleInvoiceSchedule(LWebRequest& request) {
    LInvoiceScheduleRecordPage page(request);
    page.Process();
}

void WebHandleInvoiceScheduleSave(LWebRequest& request) {
    LInvoiceScheduleSavePage page(request);
    page.Process();
}
