/*
 * Carries one changed value, a name or the currency's digit count, through stored records by
 * walking tables. A rename checks for a stop once, then walks its tables and edits the matching
 * values of each record. The digit change is resumable: it first stores amounts that would
 * otherwise be derived, then saves a pending-change record, scales table by table while marking
 * each record with its new digits, writes the settings, and deletes the pending record last. That
 * order lets a repeated run tell finished records from unfinished ones.
 */
#include "app/records/DataRewrites.h"

#include <cstdio>
#include <cstring>

#include "app/records/AllocationLists.h"
#include "app/records/CreditNotes.h"
#include "app/records/InvoicePayments.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/StoredDocument.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Payments.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LFormat.h"
#include "framework/core/LPowerOfTen.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"

namespace {

// The digit count a record's money values are in, written with them in one save.
constexpr const char* kMarkKey = "MoneyDigits";
// Lives in the "Misc" table from before the first record is scaled until the settings are saved;
// its mere existence means a digit change is unfinished.
constexpr const char* kChangeRecord = "CurrencyDigitsChange";

// The caller deletes the result. The switch covers all four kinds, so the return after it only
// serves a value outside the enum.
LDocumentRecord* NewDocument(LDocumentKind kind) {
    switch (kind) {
        case LDocumentKind::Invoice: return new LInvoiceRecord;
        case LDocumentKind::Quote: return new LQuoteRecord;
        case LDocumentKind::Order: return new LOrderRecord;
        case LDocumentKind::CreditNote: return new LCreditNoteRecord;
    }
    return new LInvoiceRecord;
}

void LineKey(char* key, const char* format, int line) { LFormatToChars(key, 64, format, line + 1); }

// The exact-name and combined-name rule shared by line and shipping taxes.
void RenameTaxPair(LRecord& record, const char* name, const char* combined, const char* nameKey,
                   const char* combinedKey, const char* oldName, const char* newName) {
    if (strcmp(name, oldName) == 0) record.SetString(nameKey, newName);
    // Tested apart from the exact name, because a combined name can contain the old one when the
    // row's own name differs: renaming "VAT" to "VAT2" turns "GST+VAT" into "GST+VAT2" on a row
    // named "GST".
    if (strstr(combined, oldName)) {
        char text[kShortTextSize];
        snprintf(text, sizeof text, "%s", combined);
        ReplaceAllInPlace(text, oldName, newName);
        record.SetString(combinedKey, text);
    }
}

// A row outside the scope keeps the old name: it meant the other entry of that name.
bool RowInScope(const LTaxRenameScope& scope, const char* name, const char* oldName, const char* rateText) {
    // Without a list every row is in scope, whatever its name, since its combined name may still
    // contain the old one. With a list, a row that names another tax is out at once.
    if (!scope.list || strcmp(name, oldName) != 0) return !scope.list;
    // The name alone fits two entries here, so the row's rate text helps to resolve which one it
    // meant; only rows that resolve to the renamed entry follow it.
    return TaxResolveRowEntry(*scope.list, name, rateText, scope.list->GetInt("DefaultRate", 0)) == scope.entry;
}

// Sets valueName to newText on every record whose valueName equals oldText exactly.
void RenameValueInTable(const LRecordTable& table, const char* valueName, const char* oldText,
                        const char* newText) {
    LRecord record;
    // The enumerator loads the first record into record and Next replaces it with the following
    // one; an unbound record ends the loop. The other walks here work the same way.
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    char text[kShortTextSize];
    while (record.IsBound()) {
        record.GetString(valueName, "", text);
        if (strcmp(text, oldText) == 0) record.SetString(valueName, newText);
        walk->Next(record);
    }
    walk->DeleteThis();
}

// ---- currency digits ----

struct Scale {
    int from = 0;
    int to = 0;
};

// Saturates instead of overflowing: an amount beyond int64 is already meaningless.
int64_t ScaleAmount(int64_t value, int from, int to) {
    // Integer division drops the lost digits toward zero: from 2 digits to 0, 1299 becomes 12 and
    // -1299 becomes -12. Scaling back up cannot restore them, which is why no record may be scaled
    // twice.
    if (to < from) return value / LPowerOfTen(from - to);
    int64_t result;
    if (__builtin_mul_overflow(value, LPowerOfTen(to - from), &result)) return value < 0 ? INT64_MIN : INT64_MAX;
    return result;
}

void ScaleValue(LRecord& record, const char* name, const Scale& s) {
    // An absent value stays absent. Storing a 0 in its place would make later HasValue checks,
    // such as the one on "AmountPaid", take it for a known amount.
    if (record.HasValue(name)) record.SetInt64(name, ScaleAmount(record.GetInt64(name, 0), s.from, s.to));
}

void ScaleNumberedValues(LRecord& record, const char* countKey, const char* format, const Scale& s) {
    // A missing count reads as 0, so a record without these values is left alone.
    int count = record.GetInt(countKey, 0);
    char key[64];
    for (int i = 0; i < count; i++) {
        LineKey(key, format, i);
        ScaleValue(record, key, s);
    }
}

// Rewrites a quoted amounts list field by field; the list is replaced whole.
void ScaleAmountList(LRecord& record, const char* name, const Scale& s) {
    // A missing list is not replaced by an empty one, because StoreDerivedAmounts takes the
    // presence of a list to mean that it was already worked out.
    if (!record.HasValue(name)) return;
    LStringLongTemplate<char> list, scaled;
    record.GetLongString(name, "", list);
    LCommaTokenizer reader;
    reader.BeginFromString(list);
    for (; !reader.IsEnd(); reader.Next())
        AllocationAppendAmount(scaled, ScaleAmount(AllocationParseAmount(reader.GetField()), s.from, s.to));
    record.SetString(name, scaled.GetText());
}

enum class TableKind { Items, Customers, Document, CreditNote, Payments };

void ScaleDocument(LRecord& record, const Scale& s) {
    ScaleValue(record, "Total", s);
    ScaleValue(record, "AmountPaid", s);
    ScaleValue(record, "AmountRefunded", s);
    ScaleValue(record, "ShippingCosts", s);
    ScaleNumberedValues(record, "TaxAmountCount", "TaxAmount%d", s);
    ScaleNumberedValues(record, "TaxAmountCountCombined", "TaxAmountCombined%d", s);
    int lines = DocumentRowCount(record);
    char key[64];
    for (int i = 0; i < lines; i++) {
        LineKey(key, "Item%dVATAmount", i);
        // Scaled before the digits test below, because the tax amount is in the currency's digits
        // even when the unit price has its own.
        ScaleValue(record, key, s);
        // A unit price with its own digit count keeps them; one in the currency's
        // digits follows the currency.
        LineKey(key, "Item%dUnitValueDigits", i);
        // A missing key reads as -1, the same as a stored -1: the price is in currency digits.
        // Going from 2 digits to 0, a UnitValue of 1250 then becomes 12, while one stored with
        // UnitValueDigits 3 stays 1250.
        if (record.GetInt(key, -1) >= 0) continue;
        LineKey(key, "Item%dUnitValue", i);
        ScaleValue(record, key, s);
    }
}

void ScaleRecord(LRecord& record, TableKind kind, const Scale& s) {
    switch (kind) {
        case TableKind::Items:
            ScaleValue(record, "Value", s);
            record.SetInt("ValueDigits", s.to);
            break;
        case TableKind::Customers:
            ScaleValue(record, "Balance", s);
            ScaleValue(record, "OpeningBalance", s);
            break;
        case TableKind::Document: ScaleDocument(record, s); break;
        case TableKind::CreditNote:
            ScaleDocument(record, s);
            ScaleAmountList(record, "InvoiceAmounts", s);
            break;
        case TableKind::Payments:
            ScaleValue(record, "Amount", s);
            ScaleAmountList(record, "InvoiceAmounts", s);
            break;
    }
}

struct ScaledTable {
    const char* name;
    const char* status;
    TableKind kind;
};

// kind selects the fields ScaleRecord touches, and status is the text shown while the table runs.
// A table that is not listed is not scaled. The order affects only the progress display, as each
// record is judged by its own mark.
constexpr ScaledTable kScaledTables[] = {
    {"Items", "品目一覧", TableKind::Items},
    {"Customers", "取引先一覧", TableKind::Customers},
    {"Invoices", "請求書一覧", TableKind::Document},
    {"InvoicesDrafts", "請求書一覧", TableKind::Document},
    {"InvoicesRecurring", "請求書一覧", TableKind::Document},
    {"Quotes", "見積書一覧", TableKind::Document},
    {"QuotesDrafts", "見積書一覧", TableKind::Document},
    {"Orders", "注文書一覧", TableKind::Document},
    {"OrdersDrafts", "注文書一覧", TableKind::Document},
    {"OrdersRecurring", "注文書一覧", TableKind::Document},
    {"CreditNotes", "貸方票一覧", TableKind::CreditNote},
    {"CreditNotesDrafts", "貸方票一覧", TableKind::CreditNote},
    {"Payments", "入金一覧", TableKind::Payments},
};
constexpr int kScaledTableCount = int(sizeof kScaledTables / sizeof kScaledTables[0]);

// Values that older records leave to be derived from other records are derived and
// stored before anything is scaled, so no derivation ever mixes scaled and unscaled
// amounts.
void StoreDerivedAmounts(LProfile& profile) {
    LInvoiceRecord invoice;
    LRecordEnumerator* walk = profile.recordedInvoices->EnumerateRecords(invoice.record);
    while (invoice.record.IsBound()) {
        // Only missing values are worked out, so if the run dies in this phase, the next one
        // starts it again and passes over what is already stored.
        if (!invoice.record.HasValue("AmountPaid")) InvoiceComputeAmountPaid(invoice, profile);
        walk->Next(invoice.record);
    }
    walk->DeleteThis();

    LStringLongTemplate<char> ids, amounts;
    LRecord note;
    walk = profile.creditNotes->EnumerateRecords(note);
    while (note.IsBound()) {
        if (!note.HasValue("InvoiceAmounts")) {
            // ids and amounts are working buffers shared by this loop and the payments loop below.
            CreditNoteRecomputeAllocations(note, ids, amounts, profile);
            note.Flush();
        }
        walk->Next(note);
    }
    walk->DeleteThis();

    LRecordTable payments;
    // Payments are opened from the data folder here, unlike the invoices and credit notes, which
    // the profile already holds open.
    payments.OpenFolder(profile.dataFolder, "Payments");
    LRecord payment;
    walk = payments.EnumerateRecords(payment);
    while (payment.IsBound()) {
        if (!payment.HasValue("InvoiceAmounts")) {
            PaymentRecomputeAllocations(payment, ids, amounts, profile);
            payment.Flush();
        }
        walk->Next(payment);
    }
    walk->DeleteThis();
}

// Scales one table; false when a stop was requested.
bool ScaleTable(LTaskMonitor& monitor, LProfile& profile, const ScaledTable& entry, int index, int fromDigits,
                int toDigits) {
    monitor.SetStatusText(entry.status, 1);
    LRecordTable table;
    table.OpenFolder(profile.dataFolder, entry.name);
    LRecord record;
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    int done = 0;
    bool stopped = false;
    char id[kShortTextSize];
    while (record.IsBound()) {
        // Asked between records, so a stop never leaves a record half scaled. The rows already
        // done carry their mark and are passed over by the next run.
        if (monitor.IsStopRequested()) {
            stopped = true;
            break;
        }
        snprintf(id, sizeof id, "%s", record.GetId());
        // The record is read again under its lock: what the walk loaded may be stale.
        table.UpdateRecordWith(id, [&](LRecord& locked) {
            // The record's own mark outranks the digits the run started from. If a change from 2
            // to 0 was stopped and is resumed toward 3, a marked record goes from 0 to 3 and an
            // unmarked one from 2 to 3.
            Scale s{locked.GetInt(kMarkKey, fromDigits), toDigits};
            // Equal digits alone are not enough to skip: an unmarked record still gets its mark
            // below, without any scaling.
            if (s.from == s.to && locked.HasValue(kMarkKey)) return false;
            if (!locked.GetValues()) return false;  // removed meanwhile
            if (s.from != s.to) ScaleRecord(locked, entry.kind, s);
            // Set in the same update as the scaled amounts. Saved separately, a crash between the
            // two could leave scaled amounts without a mark, and the next run would scale them
            // again.
            locked.SetInt(kMarkKey, toDigits);
            return true;
        });
        done++;
        // The row count is not known, so each table's share fills up without ever being complete:
        // table index 3 after 4 rows gives (3 + 4/5) / 13, about 0.29.
        monitor.SetProgress((index + double(done) / (done + 1)) / kScaledTableCount);
        walk->Next(record);
    }
    // After a stop the record is still bound to a row, while a walk that ran to its end leaves it
    // unbound.
    record.Reset();
    walk->DeleteThis();
    return !stopped;
}

}  // namespace

void ReplaceAllInPlace(char* text, const char* pattern, const char* replacement) {
    // strstr finds an empty pattern at every position without moving on, so the loop below would
    // never end.
    if (!pattern || !*pattern) return;
    // Built apart from text, because a longer replacement would overwrite what is still to be
    // searched. The search stays in the original, so "VAT" to "VAT2" in "VAT+VAT" gives
    // "VAT2+VAT2" and does not match its own insertions.
    LStringLongTemplate<char> result;
    const char* cursor = text;
    size_t patternLength = strlen(pattern);
    for (const char* hit; (hit = strstr(cursor, pattern)) != nullptr; cursor = hit + patternLength) {
        result.Append(cursor, uint64_t(hit - cursor));
        result.Append(replacement);
    }
    result.Append(cursor);
    LTextCopyUtf8(text, result.GetText(), kShortTextSize);
}

void RenameLineTaxInTable(const LRecordTable& table, LDocumentKind kind, const char* oldName, const char* newName,
                          const LTaxRenameScope& scope) {
    // Owned here and deleted after the enumerator that fills its record.
    LDocumentRecord* document = NewDocument(kind);
    LRecordEnumerator* walk = table.EnumerateRecords(document->record);
    char name[kShortTextSize], combined[kShortTextSize], nameKey[64], combinedKey[64], rateKey[64];
    char rateText[kShortTextSize];
    while (document->record.IsBound()) {
        int lines = document->GetItemCount();
        for (int i = 0; i < lines; i++) {
            // Both names are read before either is written, so the scope test and the
            // combined-name search see the line as it was stored.
            document->GetItemTaxName(i, name);
            document->GetItemCombinedTaxName(i, combined);
            LineKey(nameKey, "Item%dTaxName", i);
            LineKey(combinedKey, "Item%dCombinedTaxName", i);
            LineKey(rateKey, "Item%dTaxRate", i);
            document->record.GetString(rateKey, "", rateText);
            if (!RowInScope(scope, name, oldName, rateText)) continue;
            RenameTaxPair(document->record, name, combined, nameKey, combinedKey, oldName, newName);
        }
        walk->Next(document->record);
    }
    walk->DeleteThis();
    delete document;
}

void RenameShippingTaxInTable(const LRecordTable& table, const char* oldName, const char* newName,
                              const LTaxRenameScope& scope) {
    // The shipping tax getters used here are the invoice record's, and the callers below pass only
    // invoice tables.
    LInvoiceRecord invoice;
    LRecordEnumerator* walk = table.EnumerateRecords(invoice.record);
    char name[kShortTextSize], combined[kShortTextSize], rateText[kShortTextSize];
    while (invoice.record.IsBound()) {
        invoice.GetShippingTaxName(name);
        invoice.GetShippingCombinedTaxName(combined);
        invoice.record.GetString("ShippingTaxRate", "", rateText);
        if (RowInScope(scope, name, oldName, rateText))
            RenameTaxPair(invoice.record, name, combined, "ShippingTaxName", "ShippingCombinedTaxName", oldName, newName);
        walk->Next(invoice.record);
    }
    walk->DeleteThis();
}

void RenameCustomerInTable(const LRecordTable& table, const char* oldId, const char* newId) {
    RenameValueInTable(table, "Customer", oldId, newId);
}

void RenameSalesPersonInTable(const LRecordTable& table, const char* oldName, const char* newName) {
    RenameValueInTable(table, "SalesPerson", oldName, newName);
}

int RenameTaxEverywhere(LTaskMonitor& monitor, LTaxRenameArgs& args) {
    // The only stop check of a rename: once the walks have begun they run through all their
    // tables, so a result of 1 means that nothing was changed.
    if (monitor.IsStopRequested()) return 1;
    // An empty old name would match inside every combined name.
    if (!args.oldName[0]) return 0;
    LProfile& p = *args.profile;
    const char* from = args.oldName;
    const char* to = args.newName;
    // A list from before the presets carried the rate may still hold a second entry of
    // the old name: the rows that meant that one keep their name, and so their rate.
    LRecordTable misc;
    misc.OpenFolder(p.dataFolder, "Misc");
    LRecord stored, before;  // before is an unbound copy: its edit is never saved
    LTaxRenameScope scope;
    // Without a known entry number or a stored tax list the scope stays empty, and each row naming
    // the old tax is renamed.
    if (args.entry > 0 && misc.OpenRecord(stored, "Tax")) {
        before.CopyValuesFrom(stored);
        stored.Reset();
        char key[64];
        LFormatToChars(key, sizeof key, "TaxName%d", args.entry);
        // Puts the old name back on the renamed entry in the copy, so rows are resolved against
        // the list they were written with. With entry 3 this sets "TaxName3".
        before.SetString(key, from);
        // The scope is needed only if a second entry shares the old name. It points at before,
        // which must therefore outlive all the calls below.
        if (TaxFindOtherEntryNamed(before, from, args.entry)) scope = {&before, args.entry};
    }
    RenameLineTaxInTable(*p.recordedInvoices, LDocumentKind::Invoice, from, to, scope);
    RenameLineTaxInTable(*p.draftInvoices, LDocumentKind::Invoice, from, to, scope);
    RenameShippingTaxInTable(*p.recordedInvoices, from, to, scope);
    RenameShippingTaxInTable(*p.draftInvoices, from, to, scope);
    RenameLineTaxInTable(*p.recordedQuotes, LDocumentKind::Quote, from, to, scope);
    RenameLineTaxInTable(*p.draftQuotes, LDocumentKind::Quote, from, to, scope);
    RenameLineTaxInTable(*p.recordedOrders, LDocumentKind::Order, from, to, scope);
    RenameLineTaxInTable(*p.draftOrders, LDocumentKind::Order, from, to, scope);
    RenameLineTaxInTable(*p.creditNotes, LDocumentKind::CreditNote, from, to, scope);
    RenameLineTaxInTable(*p.draftCreditNotes, LDocumentKind::CreditNote, from, to, scope);
    return 0;
}

int RenameCustomerEverywhere(LTaskMonitor& monitor, LCustomerRenameArgs& args) {
    if (monitor.IsStopRequested()) return 1;
    LProfile& p = *args.profile;
    LRecordTable payments;
    payments.OpenFolder(p.dataFolder, "Payments");
    // Recurring templates follow too: one left on the old id would generate documents
    // for a customer that no longer exists.
    const LRecordTable* tables[] = {p.recordedInvoices, p.draftInvoices,    p.recurringInvoices, p.recordedQuotes,
                                    p.draftQuotes,      p.recordedOrders,   p.draftOrders,       p.recurringOrders,
                                    p.creditNotes,      p.draftCreditNotes, &payments};
    // The array mixes the profile's open tables with the local payments table, which closes when
    // this function returns.
    for (const LRecordTable* table : tables) RenameCustomerInTable(*table, args.oldId, args.newId);
    return 0;
}

int RenameSalesPersonEverywhere(LTaskMonitor& monitor, LSalesPersonRenameArgs& args) {
    if (monitor.IsStopRequested()) return 1;
    LProfile& p = *args.profile;
    LRecordTable customers;
    // Customers keep a "SalesPerson" of their own, so their table is walked along with the
    // documents.
    customers.OpenFolder(p.dataFolder, "Customers");
    const LRecordTable* tables[] = {p.recordedInvoices, p.draftInvoices,   p.recurringInvoices, p.recordedQuotes,
                                    p.draftQuotes,      p.recordedOrders,  p.draftOrders,       p.recurringOrders,
                                    p.creditNotes,      p.draftCreditNotes, &customers};
    for (const LRecordTable* table : tables) RenameSalesPersonInTable(*table, args.oldName, args.newName);
    return 0;
}

bool CurrencyDigitsChangePending(LProfile& profile) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    return misc.RecordExists(kChangeRecord);
}

int ChangeCurrencyDigits(LTaskMonitor& monitor, LCurrencyDigitsArgs& args) {
    LProfile& profile = *args.profile;
    monitor.SetStatusText("通貨のフォーマットを変更...", 0);
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    int from = args.currentDigits;
    int to = args.newDigits;
    int64_t minimum = args.autoStatementMin;
    LRecord change;
    // Resuming skips StoreDerivedAmounts: some records may be scaled already, and deriving from
    // them now would mix old and new digits.
    if (misc.OpenRecord(change, kChangeRecord)) {
        // A change that was begun before: its starting point is what the unmarked
        // records and the stored settings are still in.
        from = change.GetInt("From", from);
        // The saved minimum replaces the caller's, which may have been read after an earlier run
        // had already scaled the setting.
        minimum = change.GetInt64("AutoStatementMin", minimum);
        // The target is this call's, not the earlier one's, so an interrupted change can be
        // resumed toward another digit count.
        change.SetInt("To", to);
        if (!change.Flush()) return 1;
    } else if (from != to) {
        // Must finish before the pending record exists, because a resumed run assumes that this
        // step is complete.
        StoreDerivedAmounts(profile);
        misc.BindRecord(change, kChangeRecord);
        change.SetInt("From", from);
        change.SetInt("To", to);
        change.SetInt64("AutoStatementMin", minimum);
        // The starting digits have to be saved before the first record is scaled, or an
        // interrupted run could not be resumed. A failed save returns 1, just as a stop does.
        if (!change.Flush()) return 1;
    }
    change.Reset();

    // The record is missing only when the digits are equal and nothing was pending. The tables are
    // then skipped, but the settings below are still written.
    if (misc.RecordExists(kChangeRecord))
        for (int i = 0; i < kScaledTableCount; i++)
            if (!ScaleTable(monitor, profile, kScaledTables[i], i, from, to)) return 1;

    // Written again from the pending change on a rerun, so these are never scaled twice.
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    // Computed from the unscaled minimum each time, so repeating it gives the same result: 500
    // going from 2 digits to 0 is 5 on every run.
    company.SetInt64("AutoStatementMin", ScaleAmount(minimum, from, to));
    if (!company.Flush()) return 1;
    LRecord options;
    misc.OpenOrCreateRecord(options, "Options");
    options.SetInt("CurrencyDigits", to);
    if (!options.Flush()) return 1;
    // The profile in memory changes only after the option is saved; a stop or a failed save before
    // this leaves it formatting with the old digits.
    profile.currencyFormat.currencyDecimals = to;
    // Comes last, as this ends the pending state. If the run dies just before it, the next run
    // toward the same digits skips the marked records and writes the same settings again.
    misc.DeleteRecord(kChangeRecord);
    return 0;
}
