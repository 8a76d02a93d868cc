/*
 * Stores the schedule of a recurring invoice, either for an existing profile or as the last step
 * of the invoice editor. Both Submit methods pass a lambda to a base-class helper, and the
 * lambda's result says whether the schedule was stored. Saving from the editor has a second stage:
 * once the profile is stored and the working draft forgotten, an invoice that is already due is
 * issued at once. "RecurStart" and "RecurLast" link the two paths, as they record where the series
 * begins and what was last issued.
 */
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

// Adapts the numbering routine, which works on the bare record, to the signature the schedule
// table takes.
bool AssignRecurringInvoiceNumber(LProfile& profile, LDocumentRecord& invoice) {
    return InvoiceGetNextRecurringNumber(profile, invoice.record);
}

// The initialisers are positional, so their order must follow the fields of LScheduleKind.
const LScheduleKind kInvoiceScheduleKind = {141, 142, 139, 158, "定期請求のスケジュール",
                                          "invoicelist", "請求書一覧",
                                          "help/recurringinvoicescheduleweb.html",
                                          ProfileFindInvoice, &LProfile::recurringInvoices,
                                          ProfileFindInvoice,
                                          "この請求書の編集は終了しています。もう一度開いてください。",
                                          &LProfile::draftInvoices, AssignRecurringInvoiceNumber,
                                          "定期請求を保存できませんでした。", kWebDraftInvoice};

}  // namespace

// The comparison is exact: a shipping address differing by one space gives "1", while an empty or
// identical one gives "0". Call it after the addresses have their final values and before the
// record is written.
void InvoiceSetShippingAddressRequired(LDocumentRecord& invoice) {
    LStringLongTemplate<char> address, shipping;
    invoice.record.GetLongString("Address", "", address);
    invoice.record.GetLongString("ShippingAddress", "", shipping);
    bool differs = !shipping.IsEmpty() && strcmp(shipping.GetText(), address.GetText()) != 0;
    invoice.record.SetString("ShippingAddressRequired", differs ? "1" : "0");
}

LInvoiceSchedulePage::LInvoiceSchedulePage(LWebRequest& webRequest)
    : LDocumentSchedulePage(webRequest, kInvoiceScheduleKind) {}

bool LInvoiceScheduleRecordPage::Submit() {
    return SubmitStoredSchedule<LInvoiceRecord>([&](LProfile& profile, LInvoiceRecord& invoice, const char* start) {
        StoreScheduleValues(invoice);
        InvoiceSetShippingAddressRequired(invoice);
        char stored[260];
        invoice.record.GetString("RecurStart", "", stored);
        // A changed start begins the series anew: the last issue date is cleared and the prices
        // are updated. With the same start both stay untouched, so editing other schedule values
        // does not lose track of what was issued.
        if (strcmp(stored, start) != 0) {
            invoice.record.SetString("RecurLast", "");
            invoice.record.SetString("RecurStart", start);
            InvoiceRecurUpdatePrices(profile, invoice);
        }
        return profile.recurringInvoices->WriteRecord(invoice.record);
    });
}

// Cancel leads back to the invoice editor with the same id, so the user can go on editing.
LInvoiceScheduleSavePage::LInvoiceScheduleSavePage(LWebRequest& webRequest) : LInvoiceSchedulePage(webRequest) {
    SetListOkUrl("recurring");
    LStringLongTemplate<char> cancel;
    cancel.AppendFormat("invoiceprop?id=%U", request.GetParam("id"));
    SetDefaultCancelUrl(LStringShortTemplate<char>(cancel.GetText()));
}

bool LInvoiceScheduleSavePage::Submit() {
    const char* id = request.GetParam("id");
    return SubmitWorkingDraft<LInvoiceRecord>([&](LProfile& profile, LInvoiceRecord& draft, LInvoiceRecord& target,
                                                  const char* oldId, bool) {
        char draftDate[260], normalised[260];
        draft.record.GetString("Date", "", draftDate);
        target.record.GetString("RecurStart", "", normalised);
        // An invoice that is not a draft and is dated on the start day already stands for the
        // first occurrence. Its date becomes "RecurLast", so the series does not begin by
        // repeating it. Parsed dates are compared, so two spellings of one day match.
        if (strncmp(id, "DFT", 3) != 0 && *draftDate) {
            time_t a = 0, b = 0;
            LDateFromText(a, draftDate);
            LDateFromText(b, normalised);
            if (a == b) target.record.SetString("RecurLast", draftDate);
        }
        InvoiceSetShippingAddressRequired(target);
        InvoiceRecurUpdatePrices(profile, target);
        target.record.SetString("IsDraft", "0");
        // On failure the lambda leaves before the session forgets the working draft, and no
        // invoice is issued from a schedule that was not stored.
        if (!StoreScheduleAndDropDrafts(profile, target, draft, oldId)) return false;
        WebForgetWorkingDraft(request);

        // A start today or in the past is due now, so the first invoice is made here. At most one
        // is made per save, even if the start lies several periods back.
        if (InvoiceGetNextRecurrence(target) <= RecurringNow()) {
            // If the invoice being edited is recorded and bears the date of the next occurrence,
            // issuing another would bill the customer twice for that day.
            bool alreadyIssued = false;
            if (*oldId) {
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
                // The new invoice is looked up by the number just assigned, and the charge is
                // recorded from that stored copy.
                if (ProfileFindInvoice(profile, made, number)) RecordRecurringCharge(profile, made);
            }
        }
        // The result reports that the schedule was stored; it does not depend on whether an
        // invoice was issued.
        return true;
    });
}

void WebHandleInvoiceSchedule(LWebRequest& request) { WebProcessSchedulePage<LInvoiceScheduleRecordPage>(request); }

void WebHandleInvoiceScheduleSave(LWebRequest& request) { WebProcessSchedulePage<LInvoiceScheduleSavePage>(request); }
