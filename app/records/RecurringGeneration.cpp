#include "app/records/RecurringGeneration.h"

#include "app/records/InvoiceRoutines.h"
#include "app/records/RecordingIntents.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/records/BusinessFormat.h"
#include "app/records/CustomerBalance.h"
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

// A new invoice of the profile for the run on date, whole but not numbered; last is the
// run before it ("RecurLast" as the profile held it then).
void FillRunInvoice(LProfile& profile, const LRecord& stored, const char* date, const char* last,
                    LInvoiceRecord& invoice) {
    invoice.record.CopyValuesFrom(stored);
    invoice.record.SetString("RecurLast", last);
    invoice.record.SetString("Date", date);
    invoice.record.SetInt64("AmountPaid", 0);
    invoice.record.SetString("OrderNumber", "");
    invoice.SetDraftFlag(false);
    ApplyRecurringOptions(profile, invoice);
    InvoiceRecalculateTotals(profile, invoice);
}

// The invoice of the run on date of the profile id (stored), under intent: the intent
// names the profile and the run, so a process killed after the invoice was made and
// before "RecurLast" moved has the claim finished at the next start, never a second
// invoice for the run. The caller finishes the intent once the profile is saved.
bool MakeInvoice(LProfile& profile, const LRecord& stored, const char* id, const char* date, char* number,
                 LRecordingIntent& intent) {
    // Made whole before it is numbered, so the invoice is created with its final values.
    LInvoiceRecord invoice;
    char last[kShortTextSize];
    stored.GetString("RecurLast", "", last);
    FillRunInvoice(profile, stored, date, last, invoice);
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

// After the profile's update. Nothing made: the intent (if begun) goes. Made and
// claimed: the intent is finished. Made but not claimed, the documents stand but the
// profile could not be saved: the intent stays for the next start to finish the claim,
// so no run is made twice; this run stops (false). The profile object then takes the
// stored values.
bool EndClaim(LRecordingIntent& intent, bool made, bool claimed, const LRecordTable& profiles,
              LDocumentRecord& recurring, const char* id) {
    if (made && !claimed) {
        LLogTextParam("定期発行: 発行日を保存できませんでした。次回の起動時に記録します:", id);
        return false;
    }
    if (made) RecordingIntentStep("claim");
    intent.Finish();
    if (!recurring.record.IsDirty()) profiles.ReadRecord(id, recurring.record);
    return made;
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
    char date[kShortTextSize] = {};
    bool claimed = profiles->UpdateRecordWith(id, [&](LRecord& stored) {
        if (made) {
            // The update runs again on a replaced file: the claim alone.
            stored.SetString("RecurLast", date);
            return true;
        }
        time_t next = RecurringGetNextRecurrence(stored);
        if (next == kRecurNever || next > dueBy) return false;
        LDateToText(next, date);
        if (!(order ? MakeOrder(profile, stored, date, number) : MakeInvoice(profile, stored, id, date, number, intent)))
            return false;
        stored.SetString("RecurLast", date);
        made = true;
        return true;
    });
    return EndClaim(intent, made, claimed, *profiles, recurring, id);
}

struct NoteRuns {
    LRecordingIntent* intent;
    const std::vector<std::string>* dates;
};

void NoteRunNumbers(const char* const* ids, size_t count, void* context) {
    auto* note = static_cast<NoteRuns*>(context);
    LStringLongTemplate<char> numbers, dates;
    for (size_t i = 0; i < count; i++) {
        if (i) {
            numbers.AppendChar(',');
            dates.AppendChar(',');
        }
        numbers.Append(ids[i]);
        dates.Append((*note->dates)[i].c_str());
    }
    // Dates first: recovery reads the numbers as the sign that invoices may exist.
    note->intent->Note(kIntentRecurDates, dates.GetText());
    note->intent->Note(kIntentDocuments, numbers.GetText());
    RecordingIntentStep("numbers");
}

// Stock of n invoices of the same lines moves once per item: the first invoice's
// quantities times n.
void TakeRunsStock(LProfile& profile, const LInvoiceRecord& first, size_t n) {
    LInvoiceRecord all;
    all.record.CopyValuesFrom(first.record);
    int count = all.GetItemCount();
    for (int i = 1; i <= count; i++) {
        char key[32];
        snprintf(key, sizeof key, "Item%dQty", i);
        if (all.record.HasValue(key)) all.record.SetDouble(key, all.record.GetDouble(key) * double(n));
    }
    InvoiceAdjustStock(profile, all, -1);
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

bool CreateDueInvoicesFromRecurring(LProfile& profile, LDocumentRecord& recurring, time_t dueBy, size_t limit,
                                    std::vector<std::string>& numbers) {
    numbers.clear();
    const LRecordTable* profiles = profile.recurringInvoices;
    char id[kShortTextSize];
    snprintf(id, sizeof id, "%s", recurring.record.GetId());
    if (!profiles || !id[0] || limit == 0) return false;
    recurring.record.Flush();
    LRecordingIntent intent;
    std::string lastRun;
    bool made = false;
    bool claimed = profiles->UpdateRecordWith(id, [&](LRecord& stored) {
        if (made) {
            // The update runs again on a replaced file: the claim alone.
            stored.SetString("RecurLast", lastRun.c_str());
            return true;
        }
        char start[kShortTextSize], last[kShortTextSize], date[kShortTextSize], customer[kShortTextSize];
        stored.GetString("RecurStart", "", start);
        stored.GetString("RecurLast", "", last);
        stored.GetString("Customer", "", customer);
        int interval = stored.GetInt("RecurInterval", kRecurIntervalDefault);
        std::vector<std::string> dates;
        std::vector<std::unique_ptr<LInvoiceRecord>> invoices;
        for (time_t next = RecurringNextRun(start, interval, last);
             dates.size() < limit && next != kRecurNever && next <= dueBy; next = RecurringNextRun(start, interval, last)) {
            LDateToText(next, date);
            invoices.push_back(std::make_unique<LInvoiceRecord>());
            FillRunInvoice(profile, stored, date, last, *invoices.back());
            dates.emplace_back(date);
            snprintf(last, sizeof last, "%s", date);
        }
        if (dates.empty()) return false;
        LRecord planned;
        planned.SetString(kIntentKind, kIntentKindRecurringRuns);
        planned.SetString(kIntentCustomer, customer);
        planned.SetString(kIntentRecurring, id);
        planned.SetInt(kIntentTakeStock, 1);
        if (!intent.Begin(profile.dataFolder, planned)) return false;
        std::vector<LDocumentRecord*> documents;
        for (auto& invoice : invoices) documents.push_back(invoice.get());
        NoteRuns note{&intent, &dates};
        size_t saved = DocumentAssignNumbersAndWrite(profile, kKindInvoice, documents.data(), documents.size(), NoteRunNumbers, &note);
        RecordingIntentStep("documents");
        if (saved != documents.size()) {
            // Some were saved, some not: the next start keeps the runs made in order.
            LLogTextParam("定期発行: 請求書の一部を保存できませんでした。次回の起動時に整えます:", id);
            made = saved > 0;
            return false;
        }
        int64_t sum = 0;
        for (auto& invoice : invoices) {
            numbers.emplace_back(invoice->record.GetId());
            sum += invoice->record.GetInt64("Total", 0);
        }
        CustomerAddToBalanceById(profile, customer, sum);
        RecordingIntentStep("balance");
        // The first run's invoice is the one due first.
        InvoiceUpdateCustomerAfterRecording(profile, invoices.front()->record, true);
        intent.Note(kIntentStockStarted, "1");
        TakeRunsStock(profile, *invoices.front(), invoices.size());
        intent.Note(kIntentStockDone, "1");
        RecordingIntentStep("stock");
        for (auto& invoice : invoices) QueueForInventoryLink(profile, *invoice);
        lastRun = dates.back();
        stored.SetString("RecurLast", lastRun.c_str());
        made = true;
        return true;
    });
    return EndClaim(intent, made, claimed, *profiles, recurring, id);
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
    // The payment, the invoice's paid amount and the balance move together.
    LRecordingIntent intent;
    if (!RecordingIntentBeginPayment(intent, profile.dataFolder, customer, nullptr, paymentId, number)) return;
    // The invoice's paid amount moves under its lock along with the payment's lists.
    PaymentApplyToInvoice(payment, number, total, profile, false);
    payment.Flush();
    // A paid invoice no longer adds to what the customer owes.
    PaymentApplyToCustomerBalance(profile, payment, true);
    intent.Finish();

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
