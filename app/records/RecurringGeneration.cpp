#include "app/records/RecurringGeneration.h"

#include "app/records/InvoiceRoutines.h"
#include "app/records/RecordingIntents.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/records/BusinessFormat.h"
#include "app/records/DocumentTotals.h"
#include "app/records/Inventory.h"
#include "app/records/ItemRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Numbering.h"
#include "app/records/Payments.h"
#include "framework/core/LDate.h"
#include "framework/core/LLog.h"
#include "framework/core/LTemplateReader.h"

namespace {
constexpr size_t kSubstituteLimit = 16383;

// Substitutes every exact "%period%" in text and keeps every other byte: a '%' of the
// text itself ("10%引き") is no variable. False (out untouched) when text holds none.
bool SubstitutePeriod(const char* text, const char* period, LStringLongTemplate<char>& out) {
    static const char kVariable[] = "%period%";
    if (!text || !strstr(text, kVariable)) return false;
    std::string result;
    for (const char* p = text; *p;) {
        const char* at = strstr(p, kVariable);
        if (!at) {
            result += p;
            break;
        }
        result.append(p, size_t(at - p));
        result += period;
        p = at + sizeof kVariable - 1;
    }
    if (result.size() > kSubstituteLimit) {
        // Cut on a character boundary.
        size_t cut = kSubstituteLimit;
        while (cut > 0 && (static_cast<unsigned char>(result[cut]) & 0xC0) == 0x80) cut--;
        result.resize(cut);
    }
    out.SetText(result.c_str());
    return true;
}

bool InventoryLinkIsOn(LProfile& profile) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options;
    return misc.OpenRecord(options, "Options") && options.GetBool("ClientEnabled", 0);
}

void QueueForInventoryLink(LProfile& profile, LDocumentRecord& document) {
    if (!InventoryLinkIsOn(profile)) return;
    LRecordTable syncItems;
    syncItems.OpenFolder(profile.dataFolder, "SyncItems");
    bool changed = false;
    InventoryQueueChanges(syncItems, document, changed, false);
}

// The invoice of the run on date of the profile id (stored), under intent: the intent
// names the profile and the run, so a process killed after the invoice was made and
// before "RecurLast" moved has the claim finished at the next start, never a second
// invoice for the run. The caller finishes the intent once the profile is saved.
bool MakeInvoice(LProfile& profile, const LRecord& stored, const char* id, const char* date, char* number,
                 LRecordingIntent& intent) {
    LInvoiceRecord invoice;
    invoice.record.CopyValuesFrom(stored);
    invoice.record.SetString("Date", date);
    invoice.record.SetInt64("AmountPaid", 0);
    invoice.record.SetString("OrderNumber", "");
    invoice.SetDraftFlag(false);
    // Made whole before it is numbered, so the invoice is created with its final values.
    ApplyRecurringOptions(profile, invoice);
    InvoiceRecalculateTotals(profile, invoice);
    // The invoice, its customer's balance and stock move together (RecordingIntents.h).
    LRecord planned;
    char customer[kShortTextSize], digest[33];
    stored.GetString("Customer", "", customer);
    // The invoice is created whole with these values: recovery finds it by them before
    // its number was noted.
    RecordingIntentDigest(invoice.record, digest);
    planned.SetString(kIntentKind, "Invoice");
    planned.SetString(kIntentDraftDigest, digest);
    planned.SetString(kIntentCustomer, customer);
    planned.SetInt(kIntentTakeStock, 1);
    planned.SetString(kIntentRecurring, id);
    planned.SetString(kIntentRecurDate, date);
    if (!intent.Begin(profile.dataFolder, planned)) return false;
    if (!InvoiceAssignNumber(profile, invoice, nullptr)) {
        intent.Finish();
        return false;
    }
    snprintf(number, kShortTextSize, "%s", invoice.record.GetId());
    intent.NoteDocument(number);
    DocumentAddToCustomerBalance(profile, invoice);
    RecordingIntentStep("balance");
    // As an editor's recording does: a customer owing this invoice is due by its date.
    InvoiceUpdateCustomerAfterRecording(profile, invoice.record, true);
    intent.Note(kIntentStockStarted, "1");
    InvoiceAdjustStock(profile, invoice, -1);
    intent.Note(kIntentStockDone, "1");
    RecordingIntentStep("stock");
    QueueForInventoryLink(profile, invoice);
    return true;
}

bool MakeOrder(LProfile& profile, const LRecord& stored, const char* date, char* number) {
    LOrderRecord order;
    order.record.CopyValuesFrom(stored);
    order.record.SetString("Date", date);
    if (!OrderAssignNumber(profile, order)) return false;
    snprintf(number, kShortTextSize, "%s", order.record.GetId());
    ApplyRecurringOrderOptions(profile, order);
    OrderRecalculateTotals(profile, order);
    QueueForInventoryLink(profile, order);
    order.record.Flush();
    OrderAdjustStock(profile, order, -1);
    return true;
}

bool Generate(LProfile& profile, LDocumentRecord& recurring, char* number, time_t dueBy, bool order) {
    number[0] = 0;
    const LRecordTable* profiles = order ? profile.recurringOrders : profile.recurringInvoices;
    char id[kShortTextSize];
    snprintf(id, sizeof id, "%s", recurring.record.GetId());
    if (!profiles || !id[0]) return false;
    recurring.record.Flush();
    bool made = false;
    LRecordingIntent intent;
    // The whole generation runs under the profile's lock, so the claim of the period and
    // its document stand or fall together. Only other records are locked inside.
    bool claimed = profiles->UpdateRecordWith(id, [&](LRecord& stored) {
        time_t next = RecurringGetNextRecurrence(stored);
        if (next == kRecurNever || next > dueBy) return false;
        char date[kShortTextSize];
        LDateToText(next, date);
        if (!(order ? MakeOrder(profile, stored, date, number) : MakeInvoice(profile, stored, id, date, number, intent)))
            return false;
        stored.SetString("RecurLast", date);
        made = true;
        return true;
    });
    if (made && !claimed) {
        // The invoice stands but the profile could not be saved: the intent stays for the
        // next start to finish the claim, so the run is not made twice; this run stops.
        LLogTextParam("定期発行: 発行日を保存できませんでした。次回の起動時に記録します:", id);
        return false;
    }
    RecordingIntentStep("claim");
    intent.Finish();
    if (!recurring.record.IsDirty()) profiles->ReadRecord(id, recurring.record);
    return made;
}

void ApplyPeriodText(LProfile& profile, LDocumentRecord& document) {
    char next[kShortTextSize];
    char last[kShortTextSize];
    LDateToText(RecurringGetNextRecurrence(document.record), next);
    document.record.GetString("RecurLast", "", last);
    ReplaceRecurringPeriodText(profile, document, next, last);
}
}  // namespace

bool CreateInvoiceFromRecurring(LProfile& profile, LDocumentRecord& recurring, char* number260, time_t dueBy) {
    return Generate(profile, recurring, number260, dueBy, false);
}

bool CreateOrderFromRecurring(LProfile& profile, LDocumentRecord& recurring, char* number260, time_t dueBy) {
    return Generate(profile, recurring, number260, dueBy, true);
}

void ApplyRecurringOptions(LProfile& profile, LDocumentRecord& document) {
    if (document.record.GetBool("RecurReplaceText", 0)) InvoiceApplyPeriodText(profile, document);
    if (document.record.GetBool("RecurUpdatePrices", 0)) InvoiceRecurUpdatePrices(profile, document);
}

void ApplyRecurringOrderOptions(LProfile& profile, LDocumentRecord& document) {
    if (document.record.GetBool("RecurReplaceText", 0)) OrderApplyPeriodText(profile, document);
    if (document.record.GetBool("RecurUpdatePrices", 0)) OrderRecurUpdatePrices(profile, document);
}

void InvoiceApplyPeriodText(LProfile& profile, LDocumentRecord& document) { ApplyPeriodText(profile, document); }
void OrderApplyPeriodText(LProfile& profile, LDocumentRecord& document) { ApplyPeriodText(profile, document); }

void ReplaceRecurringPeriodText(LProfile& profile, LDocumentRecord& document, const char* nextDate,
                                const char* lastDate) {
    char current[kShortTextSize];
    ProfileFormatPrintedDate(profile, nextDate, current);
    char period[kShortTextSize];
    snprintf(period, sizeof period, "%s", current);
    if (lastDate && lastDate[0]) {
        time_t start = 0;
        LDateFromText(start, lastDate);
        char startDate[kShortTextSize];
        char printed[kShortTextSize];
        LDateToText(start + 86400, startDate);
        ProfileFormatPrintedDate(profile, startDate, printed);
        if (printed[0]) {
            LStringLongTemplate<char> both;
            both.Format("%s～%s", printed, current);
            snprintf(period, sizeof period, "%.*s", int(kShortTextSize - 1), both.GetText());
        }
    }
    LStringLongTemplate<char> text;
    LStringLongTemplate<char> replaced;
    int count = document.GetItemCount();
    for (int i = 0; i < count; i++) {
        document.GetItemDescription(i, text);
        if (!SubstitutePeriod(text.GetText(), period, replaced)) continue;
        char key[64];
        snprintf(key, sizeof key, "Item%dDescription", i + 1);
        document.record.SetString(key, replaced.GetText());
    }
    document.record.GetLongString("Notes", "", text);
    if (SubstitutePeriod(text.GetText(), period, replaced)) document.record.SetString("Notes", replaced.GetText());
}

void RecordRecurringCharge(LProfile& profile, LDocumentRecord& invoice) {
    if (!invoice.record.GetBool("RecurCharge", 0)) return;
    char paymentId[kShortTextSize];
    if (!PaymentGetNextNumber(profile, paymentId)) return;
    char number[kShortTextSize];
    char date[kShortTextSize];
    char customer[kShortTextSize];
    snprintf(number, sizeof number, "%s", invoice.record.GetId());
    invoice.record.GetString("Date", "", date);
    invoice.record.GetString("Customer", "", customer);
    int64_t total = invoice.record.GetInt64("Total", 0);

    LRecordTable payments;
    payments.OpenFolder(profile.dataFolder, "Payments");
    LRecord payment;
    payments.BindRecord(payment, paymentId);
    payment.SetString("Date", date);
    payment.SetInt64("Amount", total);
    payment.SetString("PaymentMethod", "クレジットカード");
    payment.SetString("Customer", customer);
    // The invoice's paid amount moves under its lock along with the payment's lists.
    PaymentApplyToInvoice(payment, number, total, profile, false);
    payment.Flush();
    // A paid invoice no longer adds to what the customer owes.
    PaymentApplyToCustomerBalance(profile, payment, true);

    LRecord stored;
    if (profile.recordedInvoices && profile.recordedInvoices->OpenRecord(stored, number))
        invoice.record.SetInt64("AmountPaid", stored.GetInt64("AmountPaid", 0));
}

bool RecurringSkipPeriod(LProfile& profile, LDocumentRecord& recurring, bool order, const char* expectedDate,
                         time_t dueBy) {
    const LRecordTable* profiles = order ? profile.recurringOrders : profile.recurringInvoices;
    char id[kShortTextSize];
    snprintf(id, sizeof id, "%s", recurring.record.GetId());
    if (!profiles || !id[0]) return false;
    recurring.record.Flush();
    bool moved = false;
    profiles->UpdateRecordWith(id, [&](LRecord& stored) {
        time_t next = RecurringGetNextRecurrence(stored);
        if (next == kRecurNever || next > dueBy) return false;
        char date[kShortTextSize];
        LDateToText(next, date);
        if (strcmp(date, expectedDate) != 0) return false;
        stored.SetString("RecurLast", date);
        moved = true;
        return true;
    });
    if (!recurring.record.IsDirty()) profiles->ReadRecord(id, recurring.record);
    return moved;
}
