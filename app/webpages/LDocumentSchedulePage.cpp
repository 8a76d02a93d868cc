/*
 * Shows and stores the recurring schedule of a document, with tables, control ids and lookups
 * taken from the kind. A submit follows one of two paths. Over a stored profile,
 * OpenStoredSchedule checks the form and compares the record with the digest that Load kept. From
 * a working draft, OpenWorkingDraft, SafeOldId, BindScheduleTarget and FillProfile run in that
 * order, and StoreScheduleAndDropDrafts can then write the profile and remove the drafts.
 */
#include "app/webpages/LDocumentSchedulePage.h"

#include <cstdio>
#include <cstring>

#include "app/records/LDocumentRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/records/RecurringSchedule.h"
#include "app/records/RecurringScheduleValues.h"
#include "app/records/WorkingDrafts.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LDate.h"
#include "framework/web/LWebRequest.h"

namespace {

// Paired by position with kRecurIntervalNames in the select, so a change to one list needs the
// same change in the other. The null ends the list.
const char* const kIntervalValues[] = {"0", "1", "2", "3", "4", "5", "6", "7", nullptr};

// The values another editor's save could change under this form; the run state moves
// with every generated document and is left out.
const char* const kRunningValues[] = {"RecurLast", nullptr};

// The form reads only the schedule's fields, which every kind stores alike.
class LScheduledDocument : public LDocumentRecord {
public:
    bool IsDraft() override { return IsDraftByIdOrFlag(); }
};

}  // namespace

LDocumentSchedulePage::LDocumentSchedulePage(LWebRequest& webRequest, const LScheduleKind& scheduleKind)
    : LWebRecordEditorPage(webRequest, 0), kind(scheduleKind) {
    const LWebTopLink links[] = {{"main", "メイン", false},
                                 {kind.listPath, kind.listCaption, false},
                                 {"logoff", "ログオフ", false},
                                 {kind.helpPath, "ヘルプ", true},
                                 {nullptr, nullptr, false}};
    AddTopLinks(links);
    SetTitle(kind.title);
    heading.Set(kind.title);
    // On load, each control named submit is disabled for privilege level 3; after that the page's
    // own EvOnLoad runs if one is defined.
    AppendScriptFormat("var nPrivileges = %d;\nfunction doOnLoad() {var b = document.getElementsByName('submit');"
                       "for (var i = 0; i < b.length; i++) b[i].disabled = (nPrivileges == 3);"
                       "if (typeof EvOnLoad == 'function') EvOnLoad();}\n"
                       "window.addEventListener('load', doOnLoad);\n",
                       WebSessionPrivileges(request));
    okCaption = "記録";
}

void LDocumentSchedulePage::Build() {
    WebAddBusinessNameField(*this);
    const char* type = request.GetParam("type");
    // An empty type becomes "recorded", so the posted form carries a type even when the address
    // had none.
    AddHiddenField("type", *type ? type : "recorded");
    AddHiddenField("id", request.GetParam("id"));
    WriteDigestField();
    IncludeScripts();
    AddDateField(kind.startId, "開始日：");
    AddSelect(kind.intervalId, "発行頻度：", kRecurIntervalNames, kIntervalValues, true, "");
    AddCheckBox(kind.replaceTextId, "%period%の文字列を日付に変更", false);
    AddCheckBox(kind.updatePricesId, "変更のあった品目の価格を更新", false);
}

// An empty or unknown id leaves the form as Build made it, and no digest is kept.
void LDocumentSchedulePage::Load() {
    const char* id = request.GetParam("id");
    if (!*id) return;
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LScheduledDocument document;
    if (!FindDocument(profile, document, id)) return;
    LoadStartAndInterval(document);
    SetValue(kind.replaceTextId, document.record.GetBool("RecurReplaceText", 0) ? "1" : "");
    SetValue(kind.updatePricesId, document.record.GetBool("RecurUpdatePrices", 0) ? "1" : "");
    // OpenStoredSchedule must skip the same values: with different lists the two digests would
    // differ for an untouched record.
    KeepRecordDigest(document.record, kRunningValues);
}

void LDocumentSchedulePage::LoadStartAndInterval(LDocumentRecord& document) {
    char text[260];
    document.record.GetString("RecurStart", "", text);
    SetValue(kind.startId, text);
    SetIntValue(kind.intervalId, document.record.GetInt("RecurInterval", kRecurIntervalDefault));
}

// The interval is checked first and out260 is filled only once it passes, so callers may read the
// buffer only after true. One error is set at a time.
bool LDocumentSchedulePage::CheckStartDate(char* out260) {
    if (!RecurIntervalIsValid(GetIntValue(kind.intervalId))) {
        SetError(kind.intervalId, kRecurIntervalMessage);
        return false;
    }
    GetValueTrimmed(kind.startId, out260);
    if (*out260 && LDateTextIsValid(out260)) return true;
    SetError(kind.startId, "正しい定期発行開始日を入力してください。");
    return false;
}

// A switch is on when its posted value is not empty, matching the "1" or "" that Load sets. The
// leading :: on the last call picks the free function; the bare name would find this method
// instead.
void LDocumentSchedulePage::StoreScheduleValues(LDocumentRecord& profile) {
    LRecurringScheduleValues values;
    values.interval = int(GetIntValue(kind.intervalId));
    values.replaceText = *GetValue(kind.replaceTextId) != 0;
    values.updatePrices = *GetValue(kind.updatePricesId) != 0;
    ::StoreScheduleValues(profile, values);
}

// The copy must come first: it brings over the draft's own values, and the later steps then clear
// the working-draft mark and replace the start and schedule. The start must already have passed
// CheckStartDate, as the scan result is not tested. Month 3 and day 5 are stored as "03" and "05".
void LDocumentSchedulePage::FillProfile(LDocumentRecord& target, LDocumentRecord& draft, const char* start) {
    target.record.CopyValuesFrom(draft.record);
    DocumentUnmarkWorkingDraft(target.record);
    int year = 0, month = 0, day = 0;
    sscanf(start, "%d-%d-%d", &year, &month, &day);
    char normalised[64];
    snprintf(normalised, sizeof normalised, "%.4d-%.2d-%.2d", LDateApplyYearRule(year), month, day);
    target.record.SetString("RecurStart", normalised);
    StoreScheduleValues(target);
}

// The id is tested first, so the kind's lookup never receives one that fails the test.
bool LDocumentSchedulePage::FindDocument(LProfile& profile, LDocumentRecord& document, const char* id) {
    return WebIsSafeDocumentId(id) && kind.find(profile, document, id);
}

bool LDocumentSchedulePage::OpenStoredSchedule(LProfile& profile, LDocumentRecord& document, char* start,
                                               bool& answer) {
    // Stays false for a bad date or interval and for a changed record; only an id that cannot be
    // opened sets it to true.
    answer = false;
    if (!CheckStartDate(start)) return false;
    WebOpenSessionBusiness(request, profile);
    // Only a stored profile takes a schedule: an id found nowhere stores nothing.
    const char* id = request.GetParam("id");
    if (!WebIsSafeDocumentId(id) || !(profile.*kind.recurring)->OpenRecord(document.record, id)) {
        answer = true;
        return false;
    }
    return RecordUnchanged(document.record, kRunningValues);
}

// With the list "invoicelist", an empty type and the default "recurring", the address is
// "invoicelist?type=recurring".
void LDocumentSchedulePage::SetListOkUrl(const char* defaultType) {
    const char* type = request.GetParam("type");
    LStringLongTemplate<char> ok;
    ok.AppendFormat("%s?type=%U", kind.listPath, *type ? type : defaultType);
    SetDefaultOkUrl(LStringShortTemplate<char>(ok.GetText()));
}

// Fills only start and interval and keeps no digest; when no draft is found the form stays as it
// was.
void LDocumentSchedulePage::LoadWorkingDraft() {
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LScheduledDocument draft;
    const char* id = request.GetParam("id");
    if (WebIsSafeDocumentId(id) && kind.findDraft(profile, draft, id)) LoadStartAndInterval(draft);
}

bool LDocumentSchedulePage::OpenWorkingDraft(LProfile& profile, LDocumentRecord& draft, char* start) {
    if (!CheckStartDate(start)) return false;
    WebOpenSessionBusiness(request, profile);
    // An empty id is refused first because it would equal an empty session value.
    const char* id = request.GetParam("id");
    // Only the session's own working draft, of this business, becomes a profile.
    if (!*id || strcmp(id, WebSessionWorkingDraft(request, kind.draftKind)) != 0 || !kind.findDraft(profile, draft, id)) {
        ShowErrorScript(kind.draftEnded);
        return false;
    }
    return true;
}

// The result is either empty or an id that passed the test, so the table lookups that take it
// later do not test it again.
void LDocumentSchedulePage::SafeOldId(char* out260) {
    const char* old = request.session.GetValue("oldid", "");
    snprintf(out260, 260, "%s", *old && WebIsSafeDocumentId(old) ? old : "");
}

bool LDocumentSchedulePage::BindScheduleTarget(LProfile& profile, LDocumentRecord& target, const char* oldId,
                                               bool& existing) {
    LRecordTable* recurring = profile.*kind.recurring;
    // An old id that names only a draft is not in the recurring table, so it counts as new and
    // gets a number from assignNew.
    existing = *oldId && recurring->RecordExists(oldId);
    if (existing) {
        recurring->BindRecord(target.record, oldId);
        return true;
    }
    if (kind.assignNew(profile, target)) return true;
    ShowErrorScript(kind.notSaved);
    return false;
}

bool LDocumentSchedulePage::StoreScheduleAndDropDrafts(LProfile& profile, LDocumentRecord& target,
                                                       LDocumentRecord& draft, const char* oldId) {
    // The profile is written before any draft is deleted, so a failed write leaves the drafts in
    // place for another try.
    if (!(profile.*kind.recurring)->WriteRecord(target.record)) {
        ShowErrorScript(kind.notSaved);
        return false;
    }
    // The draft's record is closed before its entry is deleted from the table.
    draft.record.Close();
    LRecordTable* drafts = profile.*kind.drafts;
    drafts->DeleteRecord(request.GetParam("id"));
    // When oldId equals the id just deleted, the existence test fails and nothing is deleted
    // twice.
    if (*oldId && drafts->RecordExists(oldId)) drafts->DeleteRecord(oldId);
    return true;
}
