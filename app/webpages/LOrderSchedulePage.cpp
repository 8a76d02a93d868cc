/*
 * Fills in the shared schedule page for orders, once for editing a stored recurring order and once
 * for turning the editor's working draft into one. Both submits go through a template of the base,
 * which hands an opened order to a lambda here; the lambda completes the values, updates the
 * prices and stores. In the draft case the quote is marked and the session's draft forgotten only
 * after the store succeeded, and a first order may follow.
 */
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

// A schedule is saved from the order editor's draft only.
bool FindDraftOrder(LProfile& profile, LDocumentRecord& draft, const char* id) {
    // Only the draft table is searched, so the id of a recorded or recurring order is not found
    // here.
    return profile.draftOrders->OpenRecord(draft.record, id);
}

constexpr const char* kNotSaved = "定期発行の注文書を保存できませんでした。";

const LScheduleKind kOrderScheduleKind = {162, 163, 160, 161, "定期発行スケジュール",
                                          "orderlist", "注文書一覧",
                                          "help/recurringorderscheduleweb.html",
                                          ProfileFindOrder, &LProfile::recurringOrders,
                                          FindDraftOrder,
                                          "この注文書の編集は終了しています。もう一度開いてください。",
                                          &LProfile::draftOrders, OrderAssignRecurringId, kNotSaved, kWebDraftOrder};

}  // namespace

LOrderSchedulePage::LOrderSchedulePage(LWebRequest& webRequest)
    : LDocumentSchedulePage(webRequest, kOrderScheduleKind) {}

// The base stores its values first; the shipping address flag is then set on the same record,
// before the caller writes it.
void LOrderSchedulePage::StoreScheduleValues(LDocumentRecord& profile) {
    LDocumentSchedulePage::StoreScheduleValues(profile);
    InvoiceSetShippingAddressRequired(profile);
}

bool LOrderScheduleRecordPage::Submit() {
    return SubmitStoredSchedule<LOrderRecord>([&](LProfile& profile, LOrderRecord& order, const char* start) {
        // The start is stored as typed; the last run stays, so a profile that ran goes on
        // counting from it.
        order.record.SetString("RecurStart", start);
        StoreScheduleValues(order);
        OrderRecurUpdatePrices(profile, order);
        if (profile.recurringOrders->WriteRecord(order.record)) return true;
        ShowErrorScript(kNotSaved);
        return false;
    });
}

LOrderScheduleSavePage::LOrderScheduleSavePage(LWebRequest& webRequest) : LOrderSchedulePage(webRequest) {
    SetListOkUrl("recorded");
}

bool LOrderScheduleSavePage::Submit() {
    return SubmitWorkingDraft<LOrderRecord>([&](LProfile& profile, LOrderRecord& draft, LOrderRecord& target,
                                                const char* oldId, bool existing) {
        OrderRecurUpdatePrices(profile, target);
        // Only a new profile gets a parent order; an existing one keeps the parent it has. The
        // value must be set before the store below, which ends the draft.
        if (!existing) target.record.SetString("RecurParentOrder", oldId);
        if (!StoreScheduleAndDropDrafts(profile, target, draft, oldId)) return false;
        // The quote counts as ordered only once the profile is stored; a failed store returns
        // above and leaves the quote and the session's draft alone.
        LStringShortTemplate<char> quote(request.session.GetValue("fromquote", ""));
        if (!quote.IsEmpty()) QuoteListSetStatus(profile, quote, 1);
        WebForgetWorkingDraft(request);

        // A due schedule makes its first order now, unless the order it was made from is
        // already that day's order.
        if (OrderGetNextRecurrence(target) <= RecurringNow() && !RecurringOrderParentMatchesNextRun(profile, target)) {
            char number[260] = "";
            // The profile is already stored at this point and stays so if the first order cannot
            // be made.
            if (!CreateOrderFromRecurring(profile, target, number)) {
                ShowErrorScript("定期発行の最初の注文書を作成できませんでした。");
                return false;
            }
        }
        return true;
    });
}

// The session forgets the draft only when the cancel went through; otherwise the draft can still
// be reached.
void LOrderScheduleSavePage::Cancel() {
    // The order's draft counter stays where it is.
    if (WebCancelWorkingDraft(request, kWebDraftOrder, false)) WebForgetWorkingDraft(request);
}

void WebHandleOrderSchedule(LWebRequest& request) { WebProcessSchedulePage<LOrderScheduleRecordPage>(request); }

void WebHandleOrderScheduleSave(LWebRequest& request) { WebProcessSchedulePage<LOrderScheduleSavePage>(request); }
