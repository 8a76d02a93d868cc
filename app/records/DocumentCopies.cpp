#include "app/records/DocumentCopies.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/records/CreditNoteRoutines.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/StoredDocument.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LStringLongTemplate.h"
#include "app/records/LDocumentRecord.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Every value a line keeps ("Item%d" + suffix).
constexpr const char* kLineTexts[] = {"Code", "Description", "TaxName", "CombinedTaxName", "VATPercentage"};
constexpr const char* kLineNumbers[] = {"Qty", "UnitValue", "Discount", "VATAmount", "TaxRate"};

// The header values that decide what the lines charge; shipping only where the target
// charges it.
constexpr const char* kMoneyValues[] = {"FixedPercentageDiscountItem", "TaxRate", "IsTaxInclusive",
                                        "UseOldTaxRates", "DefaultTaxName", "DefaultCombinedTaxName",
                                        "DefaultTaxRate"};
constexpr const char* kShippingValues[] = {"ShippingCosts", "ShippingTaxName", "ShippingCombinedTaxName",
                                           "ShippingTaxRate"};

void LineKey(char* key, int line, const char* suffix) { snprintf(key, 64, "Item%d%s", line + 1, suffix); }

// The value as stored, or none when the source has none (so the target's default
// holds, as it does for the source).
void CopyValueAs(const LRecord& from, const char* fromName, LRecord& to, const char* toName) {
    if (!from.HasValue(fromName)) {
        to.RemoveValue(toName);
        return;
    }
    LStringLongTemplate<char> text;
    from.GetLongString(fromName, "", text);
    to.SetString(toName, text.GetText() ? text.GetText() : "");
}

void CopyValue(const LRecord& from, LRecord& to, const char* name) { CopyValueAs(from, name, to, name); }

void CopyText(const LRecord& from, LRecord& to, const char* name) {
    LStringLongTemplate<char> text;
    from.GetLongString(name, "", text);
    to.SetString(name, text.GetText() ? text.GetText() : "");
}

void CopyTexts(const LRecord& from, LRecord& to, const char* const* names) {
    for (; *names; names++) CopyText(from, to, *names);
}

void RemoveLines(LRecord& target) {
    char key[64];
    for (int line = 0, count = DocumentRowCount(target); line < count; line++) {
        for (const char* suffix : kLineTexts) {
            LineKey(key, line, suffix);
            target.RemoveValue(key);
        }
        for (const char* suffix : kLineNumbers) {
            LineKey(key, line, suffix);
            target.RemoveValue(key);
        }
        LineKey(key, line, "UnitValueDigits");
        target.RemoveValue(key);
    }
}

}  // namespace

void DocumentCopyLines(const LRecord& tax, const LRecord& source, LRecord& target, bool withShipping) {
    RemoveLines(target);
    int count = DocumentRowCount(source);
    char key[64];
    for (int line = 0; line < count; line++) {
        for (const char* suffix : kLineTexts) {
            LineKey(key, line, suffix);
            CopyValue(source, target, key);
        }
        for (const char* suffix : kLineNumbers) {
            LineKey(key, line, suffix);
            CopyValue(source, target, key);
        }
        // Absent digits mean the currency's: said so outright, as every editor writes them.
        LineKey(key, line, "UnitValueDigits");
        target.SetInt(key, source.GetInt(key, -1));
        // A line naming its tax by choice takes that choice's rate of today, as its
        // source charges it today; a stored pair stays.
        double rate = 0, secondRate = 0;
        bool flag = false;
        int choice = DocumentGetItemTaxRate(source, line, rate, secondRate, flag);
        if (choice >= 0) {
            double ignoredSecond = 0;
            bool ignoredFlag = false;
            GetTaxRate(tax, choice > 0 ? choice - 1 : tax.GetInt("DefaultRate", 0), rate, ignoredSecond,
                       ignoredFlag);
            DocumentSetItemTaxRate(target, line, flag, rate, secondRate);
        }
    }
    target.SetInt("ItemCount", count);
    for (const char* name : kMoneyValues) CopyValue(source, target, name);
    if (withShipping)
        for (const char* name : kShippingValues) CopyValue(source, target, name);
}

void InvoiceCopyFromOrder(const LRecord& tax, const LRecord& order, LRecord& invoice) {
    static const char* const kTexts[] = {"Customer", "Date",      "SalesPerson", "Address", "ShippingAddress",
                                         "CustomerPO", "ShipBy", "TrackingRef", "Notes",   "NotesIternal",
                                         nullptr};
    CopyTexts(order, invoice, kTexts);
    int terms = order.GetInt("PaymentTerms", 2);
    invoice.SetInt("PaymentTerms", terms > 2 || terms < 0 ? 2 : terms);
    invoice.SetInt("PaymentTermsDays", order.GetInt("PaymentTermsDays", 30));
    DocumentCopyLines(tax, order, invoice, true);
    invoice.SetString("OrderNumber", order.GetId());
    CopyText(order, invoice, "QuoteNumber");
}

void InvoiceCopyFromQuote(const LRecord& tax, const LRecord& quote, LRecord& invoice) {
    static const char* const kTexts[] = {"Customer", "SalesPerson", "Address", "ShippingAddress", "Notes",
                                         "NotesIternal", nullptr};
    CopyTexts(quote, invoice, kTexts);
    invoice.SetInt("PaymentTerms", 2);
    invoice.SetInt("PaymentTermsDays", 30);
    DocumentCopyLines(tax, quote, invoice, true);
    invoice.SetString("QuoteNumber", quote.GetId());
}

void CreditNoteCopyFromInvoice(const LRecord& tax, const LRecord& invoice, LRecord& note) {
    static const char* const kTexts[] = {"Customer", "SalesPerson", "Address", "Notes", "NotesIternal", nullptr};
    CopyTexts(invoice, note, kTexts);
    note.SetString(kCreditNoteSourceInvoice, invoice.GetId());
    DocumentCopyLines(tax, invoice, note, false);
}

namespace {

// The values of a line that name its tax.
constexpr const char* kLineTaxValues[] = {"TaxName", "CombinedTaxName", "TaxRate", "VATPercentage"};

// Line `line` of from as line `at` of to.
void CopyLine(const LRecord& from, int line, LRecord& to, int at) {
    char fromKey[64], toKey[64];
    auto copy = [&](const char* suffix) {
        LineKey(fromKey, line, suffix);
        LineKey(toKey, at, suffix);
        CopyValueAs(from, fromKey, to, toKey);
    };
    for (const char* suffix : kLineTexts) copy(suffix);
    for (const char* suffix : kLineNumbers) copy(suffix);
    LineKey(fromKey, line, "UnitValueDigits");
    LineKey(toKey, at, "UnitValueDigits");
    to.SetInt(toKey, from.GetInt(fromKey, -1));
}

// A fixed discount line at `at` taking amount off, with the tax of line taxLine of from.
void AddTakenLine(const LRecord& from, int taxLine, int64_t amount, int currencyDigits, LRecord& to, int at) {
    char fromKey[64], toKey[64];
    for (const char* suffix : kLineTaxValues) {
        LineKey(fromKey, taxLine, suffix);
        LineKey(toKey, at, suffix);
        CopyValueAs(from, fromKey, to, toKey);
    }
    LineKey(toKey, at, "Code");
    to.SetString(toKey, kDiscountLineCode);
    LineKey(toKey, at, "Description");
    to.SetString(toKey, kDiscountLineCode);
    LineKey(toKey, at, "Qty");
    to.SetDouble(toKey, 1);
    LineKey(toKey, at, "Discount");
    to.SetDouble(toKey, 0);
    LineKey(toKey, at, "UnitValue");
    to.SetInt64(toKey, -amount);
    LineKey(toKey, at, "UnitValueDigits");
    to.SetInt(toKey, currencyDigits);
    LineKey(toKey, at, "VATAmount");
    to.RemoveValue(toKey);
}

// Appends from `at` what source's percentage line `fixed` takes off, as its totals take
// it: per tax, the base without the percentage less the base with it, on a line of that
// tax; then what it takes off the untaxed lines, untaxed as the percentage line is.
// Returns the next free line.
int AddTakenLines(const LRecord& options, const LRecord& tax, int currencyDigits, const LRecord& source, int fixed,
                  LRecord& target, int at) {
    int defaultEntry = source.GetInt("TaxRate", 0) == 0 ? tax.GetInt("DefaultRate", 0) : 0;
    bool discountsOff = options.GetBool("DontShowDiscountColumn", 1);
    LTaxTables tables;
    char label[kShortTextSize];
    DocumentBuildTaxList(tax, source, tables, defaultEntry, source.GetBool("UseOldTaxRates", 1), label);
    LRecord whole;
    whole.CopyValuesFrom(source);
    char key[64];
    LineKey(key, fixed, "Discount");
    whole.SetDouble(key, 0);
    int64_t untaxed = DocumentCollectTaxBases(tax, currencyDigits, whole, tables, defaultEntry, discountsOff, label);
    LNamedValueList<int64_t> before;
    for (auto* node = tables.bases.GetHead(); node; node = node->next) before.Set(node->name.GetText(), node->value);
    untaxed -= DocumentCollectTaxBases(tax, currencyDigits, source, tables, defaultEntry, discountsOff, label);
    int count = DocumentRowCount(source);
    for (auto* node = tables.bases.GetHead(); node; node = node->next) {
        int64_t taken = before.Get(node->name.GetText(), 0) - node->value;
        if (taken == 0) continue;
        for (int line = 0; line < count; line++) {
            char name[kShortTextSize];
            if (line == fixed) continue;
            DocumentLineBaseName(tax, source, line, defaultEntry, label, name);
            if (strcmp(name, node->name.GetText()) != 0) continue;
            AddTakenLine(source, line, taken, currencyDigits, target, at++);
            break;
        }
    }
    if (untaxed != 0) AddTakenLine(source, fixed, untaxed, currencyDigits, target, at++);
    return at;
}

// The source the header is taken from: the first of the customer, else the last.
const LRecord& HeaderSource(const std::vector<const LRecord*>& sources, const char* customer) {
    if (customer && customer[0]) {
        for (const LRecord* source : sources) {
            char name[kShortTextSize];
            source->GetString("Customer", "", name);
            if (strcmp(name, customer) == 0) return *source;
        }
    }
    return *sources.back();
}

// Appends id to the comma list unless it is empty or listed already.
void JoinOnce(LStringLongTemplate<char>& list, const char* id) {
    if (id[0] && !LCommaListContains(list.GetText() ? list.GetText() : "", id)) LCommaListAppend(list, id);
}

}  // namespace

void DocumentFillFromSources(const LRecord& options, const LRecord& tax, int currencyDigits,
                             const std::vector<const LRecord*>& sources, bool fromOrders, const char* customer,
                             const LRecordTable* customers, LRecord& target) {
    if (sources.empty()) return;
    const LRecord& head = HeaderSource(sources, customer);
    if (sources.size() == 1) {
        DocumentCopyLines(tax, head, target, false);
    } else {
        RemoveLines(target);
        int at = 0;
        for (const LRecord* source : sources) {
            // The lines at today's rates first, as a copy of this source alone takes them.
            LRecord copy;
            DocumentCopyLines(tax, *source, copy, false);
            int fixed = DocumentGetFixedPercentageDiscountItem(copy);
            for (int line = 0, count = DocumentRowCount(copy); line < count; line++) {
                if (line == fixed) at = AddTakenLines(options, tax, currencyDigits, copy, fixed, target, at);
                else CopyLine(copy, line, target, at++);
            }
        }
        target.SetInt("ItemCount", at);
        for (const char* name : kMoneyValues) CopyValue(head, target, name);
        target.RemoveValue("FixedPercentageDiscountItem");
    }
    char text[kShortTextSize];
    if (customer && customer[0]) target.SetString("Customer", customer);
    else CopyText(head, target, "Customer");
    static const char* const kTexts[] = {"SalesPerson", "Address", "ShippingAddress", "Notes", "NotesIternal", nullptr};
    CopyTexts(head, target, kTexts);
    if (fromOrders) {
        static const char* const kOrderTexts[] = {"ShipBy", "TrackingRef", nullptr};
        CopyTexts(head, target, kOrderTexts);
    }
    // Terms as that source has them; a document without them takes what a new one for its
    // customer would.
    LRecord terms;
    const LRecord* from = &head;
    target.GetString("Customer", "", text);
    if (!head.HasValue("PaymentTerms")) {
        from = &terms;
        if (customers && text[0]) customers->OpenRecord(terms, text);
    }
    int kind = from->GetInt("PaymentTerms", 2);
    target.SetInt("PaymentTerms", kind > 2 || kind < 0 ? 2 : kind);
    target.SetInt("PaymentTermsDays", from->GetInt("PaymentTermsDays", 30));
    LStringLongTemplate<char> ids, quotes;
    std::string references;
    for (const LRecord* source : sources) {
        JoinOnce(ids, source->GetId() ? source->GetId() : "");
        if (!fromOrders) continue;
        // An order made from several quotes names them all.
        LCommaTokenizer made;
        source->GetString("QuoteNumber", "", text);
        for (made.Begin(text); !made.IsEnd(); made.Next()) JoinOnce(quotes, made.GetField() ? made.GetField() : "");
        source->GetString("CustomerPO", "", text);
        if (text[0]) references += (references.empty() ? "" : ", ") + std::string(text);
    }
    target.SetString(fromOrders ? "OrderNumber" : "QuoteNumber", ids.GetText() ? ids.GetText() : "");
    if (fromOrders) {
        target.SetString("QuoteNumber", quotes.GetText() ? quotes.GetText() : "");
        target.SetString("CustomerPO", references.c_str());
    }
}
