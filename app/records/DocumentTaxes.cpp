/*
 * Turns the lines of a document into a list of taxes, their bases and their amounts, all held in
 * tables keyed by tax name. The name is what ties the steps together: the list step decides under
 * which name a tax is filed, and the base step must arrive at the same name for a line or its
 * amount counts as untaxed. A combined tax has a base and a kind text but no rate of its own; its
 * rates sit with its components. Amounts are added to, not replaced, so the tables need cleared
 * amounts before the last step runs again.
 */
#include "app/records/DocumentTaxes.h"

#include "app/records/LDocumentRecord.h"
#include "app/records/MoneyPercent.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/records/NumberedKey.h"
#include "app/records/StoredDocument.h"
#include "framework/store/LRecord.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

// Used when old rates are asked for and the document stores no "DefaultTaxName".
constexpr const char* kPastDefaultLabel = "過去のデフォルト税率";

void LineKey(char* key, const char* format, int line) { NumberedKey(key, format, line + 1); }

void LineText(const LRecord& document, const char* format, int line, char* out260) {
    char key[64];
    LineKey(key, format, line);
    document.GetString(key, "", out260);
}

bool IsDefaultName(const char* name) { return !name[0] || strcmp(name, kTaxNameDefault) == 0; }

void Copy260(char* out, const char* text) {
    LShortString cut(text);
    strcpy(out, cut.GetText());
}

// Registers the components of a combination ("A+B" or "*A+B"); a third is not.
void RegisterComponents(LTaxTables& tables, const char* combination, double rate, double secondRate) {
    // From "*A+B" the star is skipped, A gets rate and B gets secondRate.
    const char* p = combination;
    if (*p == '*') p++;
    if (!*p) return;
    char first[kShortTextSize], second[kShortTextSize];
    const char* plus = strchr(p, '+');
    size_t n = plus ? static_cast<size_t>(plus - p) : strlen(p);
    if (n > kShortTextSize - 1) n = kShortTextSize - 1;
    memcpy(first, p, n);
    first[n] = 0;
    second[0] = 0;
    if (plus) {
        const char* q = plus + 1;
        const char* end = strchr(q, '+');
        size_t m = end ? static_cast<size_t>(end - q) : strlen(q);
        if (m > kShortTextSize - 1) m = kShortTextSize - 1;
        memcpy(second, q, m);
        second[m] = 0;
    }
    const char* parts[2] = {first, second};
    double partRates[2] = {rate, secondRate};
    for (int i = 0; i < 2; i++) {
        // A component that already has a rate keeps it, so a tax that lines also use directly is
        // not overwritten.
        if (!parts[i][0] || tables.rates.Has(parts[i])) continue;
        tables.rates.Set(parts[i], partRates[i]);
        tables.amounts.Set(parts[i], 0);
        tables.bases.Set(parts[i], 0);
        // A kind equal to its own name holds no plus sign, which makes DocumentComputeTaxAmounts
        // treat the component as a simple tax.
        tables.kinds.Set(parts[i], parts[i]);
    }
}

}  // namespace

int DocumentLineDistinctTaxName(const LRecord& tax, const LRecord& document, int line, int defaultEntry,
                                char* name260) {
    char rateText[kShortTextSize];
    LineText(document, "Item%dTaxRate", line, rateText);
    int resolved = TaxResolveRowEntry(tax, name260, rateText, defaultEntry);
    if (!resolved) return 0;
    char distinct[kShortTextSize];
    TaxEntryDistinctName(tax, resolved, distinct);
    // An unchanged name is reported as 0, so the callers go on with the ordinary lookup by name.
    if (strcmp(distinct, name260) == 0) return 0;
    strcpy(name260, distinct);
    return resolved;
}

int DocumentGetItemTaxRate(const LRecord& document, int line, double& rate, double& secondRate, bool& flag) {
    char text[kShortTextSize];
    LineText(document, "Item%dTaxRate", line, text);
    return TaxParseRateText(text, rate, secondRate, flag);
}

int64_t DocumentGetLineAmount(const LRecord& document, int line, bool noDiscount, int power) {
    char key[64];
    LineKey(key, "Item%dQty", line);
    double quantity = document.GetDouble(key);
    LineKey(key, "Item%dUnitValue", line);
    int64_t unit = document.GetInt64(key, 0);
    double discount = noDiscount ? 0 : DocumentLineOwnDiscount(document, line);
    // A price stored with fewer decimals than the currency has is scaled up (a negative
    // power), never left ten or a hundred times too small.
    return LineAmountOf(unit, quantity, discount, power);
}

int DocumentLinePower(const LRecord& document, int line, int currencyDigits) {
    char key[64];
    LineKey(key, "Item%dUnitValueDigits", line);
    int digits = document.GetInt(key, -1);
    // Two stored digits in a currency without decimals give 2, which divides by 100; no stored
    // digits in a currency with two give -2, which turns 15 into 1500.
    return digits < 0 ? 0 : digits - currencyDigits;
}

void DocumentBuildTaxList(const LRecord& tax, const LRecord& document, LTaxTables& tables, int defaultEntry,
                          bool useOldRates, char* label) {
    if (label) {
        if (useOldRates) {
            document.GetString("DefaultTaxName", "", label);
            if (!label[0]) strcpy(label, kPastDefaultLabel);
        } else {
            label[0] = 0;
        }
    }
    // Each line is resolved to a name, its rates and perhaps a combination text, from one of three
    // sources: the entry of a shared name, the current default entry, or the line's own name with
    // stored or current rates.
    int count = DocumentRowCount(document);
    for (int i = 0; i < count; i++) {
        char name[kShortTextSize], combination[kShortTextSize] = {};
        double rate = 0, secondRate = 0;
        bool flag = false;
        LineText(document, "Item%dTaxName", i, name);
        int distinct = IsDefaultName(name) ? 0 : DocumentLineDistinctTaxName(tax, document, i, defaultEntry, name);
        // Tested after the name may have become a distinct one. A tax already listed keeps the
        // rates of the first line that brought it in.
        if (tables.kinds.Find(name) || strcmp(name, kTaxNameUntaxed) == 0) continue;
        bool isExplicit = !IsDefaultName(name);
        if (distinct) {
            GetTaxRate(tax, distinct, rate, secondRate, flag);
            GetTaxCombined(tax, distinct, combination);
        } else if (!isExplicit && !useOldRates) {
            TaxEntryDistinctName(tax, defaultEntry, name);
            GetTaxRate(tax, defaultEntry, rate, secondRate, flag);
            GetTaxCombined(tax, defaultEntry, combination);
        } else {
            if (!isExplicit && label) Copy260(name, label);
            // With old rates, a choice number of 0 or more points into the settings, while -1
            // means the rates were read from the line's own text or the text was empty.
            int entry = useOldRates ? DocumentGetItemTaxRate(document, i, rate, secondRate, flag)
                                    : FindTaxIndexByName(tax, name);
            if (entry >= 0) {
                // TaxFindIndexByName counts from 1 and gives 0 for no match, so a miss becomes -1,
                // the value the fallback below tests for.
                entry = TaxFindIndexByName(tax, name) - 1;
                double ignored;
                GetTaxRate(tax, entry, rate, ignored, flag);
                // A simple tax has one rate. A combination taken from the settings gets both its
                // rates again a few lines down.
                secondRate = 0;
            }
            if (useOldRates) {
                // Under old rates the combination comes from the line itself, so a later change of
                // the settings does not regroup it.
                LineText(document, "Item%dCombinedTaxName", i, combination);
            } else {
                int k = FindTaxIndexByName(tax, name);
                GetTaxCombined(tax, k, combination);
                if (combination[0]) GetTaxRate(tax, k, rate, secondRate, flag);
            }
            // Neither an entry nor a rate is known: the entry of that name is taken, or the
            // default one, and the line's tax is listed under that entry's name.
            if (entry == -1 && rate == 0 && secondRate == 0) {
                int k = TaxFindIndexByName(tax, name);
                entry = k > 0 ? k - 1 : defaultEntry;
                GetTaxName(tax, entry, name);
                GetTaxCombined(tax, entry, combination);
                GetTaxRate(tax, entry, rate, secondRate, flag);
            }
        }
        // The combination gets no rate or amount here. Its amount row appears only if the taxes
        // are later computed combined.
        if (strchr(combination, '+')) {
            tables.bases.Set(name, 0);
            tables.kinds.Set(name, combination);
            RegisterComponents(tables, combination, rate, secondRate);
        } else if (!tables.rates.Has(name) && strcmp(name, kTaxNameUntaxed) != 0) {
            // The name can have been replaced since the test at the top of the loop, so it is
            // tested again before its base and amount are set to 0.
            tables.rates.Set(name, rate);
            tables.bases.Set(name, 0);
            tables.amounts.Set(name, 0);
            tables.kinds.Set(name, name);
        }
    }
}

void DocumentLineBaseName(const LRecord& tax, const LRecord& document, int line, int defaultEntry, const char* label,
                          char* name260) {
    double rate, secondRate;
    bool flag;
    // Choice 0 is the default tax, 1 is no tax, and from 2 up the entry is one less, so 3 means
    // entry 2. Below 0 the line's tax name decides.
    int choice = DocumentGetItemTaxRate(document, line, rate, secondRate, flag);
    if (choice == 1) {
        // The choice "no tax" names no entry: the line stays untaxed.
        strcpy(name260, kTaxNameNone);
    } else if (choice >= 0) {
        TaxEntryDistinctName(tax, choice == 0 ? defaultEntry : choice - 1, name260);
    } else {
        LineText(document, "Item%dTaxName", line, name260);
        if (!IsDefaultName(name260)) DocumentLineDistinctTaxName(tax, document, line, defaultEntry, name260);
    }
    if (IsDefaultName(name260)) {
        int entry = defaultEntry;
        if (label && label[0]) {
            Copy260(name260, label);
            int k = TaxFindIndexByName(tax, name260);
            if (k > 0) entry = k - 1;
        }
        TaxEntryDistinctName(tax, entry, name260);
        // An entry without a name of its own goes by its combination text.
        if (!name260[0]) GetTaxCombined(tax, entry, name260);
    }
}

int64_t DocumentCollectTaxBases(const LRecord& tax, int currencyDigits, const LRecord& document,
                                LTaxTables& tables, int defaultEntry, bool discountsOff, const char* label) {
    // Bases start from 0, so collecting again on the same tables does not count lines twice.
    for (auto* node = tables.bases.GetHead(); node; node = node->next) node->value = 0;
    int discountLine = DocumentGetFixedPercentageDiscountItem(document);
    int64_t untaxed = 0;
    int count = DocumentRowCount(document);
    for (int i = 0; i < count; i++) {
        if (i == discountLine) continue;
        int64_t amount = DocumentGetLineAmount(document, i, discountsOff, DocumentLinePower(document, i, currencyDigits));
        char name[kShortTextSize];
        DocumentLineBaseName(tax, document, i, defaultEntry, label, name);
        // A name that is not listed, such as that of a line without tax, adds to the untaxed sum.
        int64_t* base = tables.bases.Find(name);
        *(base ? base : &untaxed) += amount;
    }
    if (discountLine == -2) return untaxed;
    // The percentage comes off the lines' sum once, cut toward zero; its parts (what
    // each tax's base and the untaxed lines give up) add up to it exactly.
    char key[64];
    LineKey(key, "Item%dDiscount", discountLine);
    double discount = document.GetDouble(key);
    // The untaxed sum goes first and the bases follow in list order; the loop that takes the
    // shares off relies on the same order. With 1000 untaxed, a base of 3000 and 10 percent, 400
    // comes off: 100 from the first and 300 from the second.
    std::vector<int64_t> parts{untaxed};
    for (auto* node = tables.bases.GetHead(); node; node = node->next) parts.push_back(node->value);
    std::vector<int64_t> shares(parts.size());
    PercentSharesCut(parts.data(), static_cast<int>(parts.size()), discount, shares.data());
    size_t part = 1;
    for (auto* node = tables.bases.GetHead(); node; node = node->next) node->value -= shares[part++];
    return untaxed - shares[0];
}

void DocumentComputeTaxAmounts(int64_t& total, LTaxTables& tables, bool inclusive, bool separate) {
    tables.componentOnly.Clear();
    for (auto* entry = tables.bases.GetHead(); entry; entry = entry->next) {
        int64_t base = entry->value;
        if (base == 0) continue;
        const char* name = entry->name.GetText();
        const char* spec = tables.kinds.Get(name, "");
        if (!strchr(spec, '+')) {
            double r = tables.rates.Get(name, 0);
            if (r > 0) {
                int64_t t = 0;
                // At 10 percent a base of 1100 holds a tax of 100 when prices include it, and
                // bears 110 when they do not.
                if (inclusive) IncludedTaxes(base, &r, 1, false, &t);
                else t = PercentShareRounded(base, r);
                tables.amounts.Add(name, t);
            }
            continue;
        }
        bool compound = spec[0] == '*';
        // Up to eight components are split off, but one without a rate in the tables counts as 0
        // and adds no tax.
        char components[8][kShortTextSize];
        int componentCount = 0;
        for (const char* p = compound ? spec + 1 : spec; componentCount < 8;) {
            const char* plus = strchr(p, '+');
            size_t n = plus ? static_cast<size_t>(plus - p) : strlen(p);
            if (n > kShortTextSize - 1) n = kShortTextSize - 1;
            memcpy(components[componentCount], p, n);
            components[componentCount++][n] = 0;
            if (!plus) break;
            p = plus + 1;
        }
        // In the combined pass, a component whose own base is 0 is noted as one that appears only
        // inside combinations.
        if (!separate) {
            for (int c = 0; c < componentCount; c++)
                if (tables.bases.Get(components[c], 0) == 0 &&
                    StringArrayIndexOf(tables.componentOnly, components[c]) < 0)
                    tables.componentOnly.Add(components[c]);
        }
        double rates[8];
        for (int c = 0; c < componentCount; c++) rates[c] = tables.rates.Get(components[c], 0);
        int64_t taxes[8] = {};
        if (inclusive) {
            IncludedTaxes(base, rates, componentCount, compound, taxes);
        } else {
            // A compound tax also charges the taxes before it: on 1000 with 10 and 5 percent the
            // taxes are 100 and 55, where a plain sum gives 100 and 50.
            int64_t running = base;
            for (int c = 0; c < componentCount; c++) {
                if (rates[c] <= 0) continue;
                taxes[c] = PercentShareRounded(running, rates[c]);
                if (compound && __builtin_add_overflow(running, taxes[c], &running)) running = INT64_MAX;
            }
        }
        // In the separate pass a component's tax joins the row of the same tax charged directly by
        // other lines; otherwise all parts meet under the combination's name.
        for (int c = 0; c < componentCount; c++)
            if (rates[c] > 0) tables.amounts.Add(separate ? components[c] : name, taxes[c]);
    }
    // Inclusive prices already contain the taxes, so the total stays. Otherwise every amount in
    // the table is added, including any left from an earlier run.
    if (!inclusive)
        for (auto* node = tables.amounts.GetHead(); node; node = node->next)
            // A total beyond any real document (the editor totals what is being typed)
            // stops at the bound; the range checks refuse it before anything is stored.
            if (__builtin_add_overflow(total, node->value, &total))
                total = node->value > 0 ? INT64_MAX : INT64_MIN;
}

int64_t StringArrayIndexOf(const LStringListTemplate<char>& list, const char* text) {
    for (uint64_t i = 0; i < list.GetCount(); i++)
        if (strcmp(list.Get(i), text) == 0) return static_cast<int64_t>(i);
    return -1;
}
