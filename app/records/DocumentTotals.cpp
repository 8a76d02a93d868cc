/*
 * Recomputes a document's total and tax rows from its lines and carries a changed total on to the
 * customer's balance. The lines are collected once into tax tables, shipping is added to them if
 * asked for, and the taxes are then computed twice, once by component and once by combination, for
 * two sets of stored rows. Computing only writes values into the record; saving and moving the
 * balance happen afterwards, for recorded invoices and credit notes together. Other functions
 * reuse the same collection to tell what the percentage discount line or the shipping charge adds
 * to each tax. The versions taking a profile pass on its data folder and currency decimals.
 */
#include "app/records/DocumentTotals.h"

#include "app/records/MoneyRange.h"
#include "app/records/RecordingIntents.h"
#include "app/records/StoredDocument.h"

#include <cmath>
#include <cstring>

#include "app/records/BusinessFormat.h"
#include "app/records/CustomerBalance.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LCurrencyFormat.h"
#include "framework/core/LDate.h"
#include "framework/core/LFormat.h"
#include "framework/core/LNumberFormat.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

// The number of tax rows looked for in a document that stores no "TaxAmountCount".
constexpr int64_t kDefaultTaxRowCount = 3;
// A rate no larger than this counts as absent when a line's tax is formatted.
constexpr double kRateEpsilon = 0x1p-52;

void LineKey(char* key, const char* format, int line) { LFormatToChars(key, 64, format, line + 1); }

// Lists the shipping charge's tax (when no line uses it) and adds the charge to its base.
void AddShipping(const LRecord& tax, const LRecord& document, LTaxTables& tables) {
    char name[kShortTextSize], combination[kShortTextSize], rateText[kShortTextSize];
    document.GetString("ShippingTaxName", "", name);
    document.GetString("ShippingCombinedTaxName", "", combination);
    document.GetString("ShippingTaxRate", "", rateText);
    // An untaxed charge enters no base; the caller adds the charge to the sum separately in either
    // case.
    if (!name[0] || strcmp(name, kTaxNameNone) == 0) return;
    double rate = 0, secondRate = 0;
    bool flag = false;
    int choice = TaxParseRateText(rateText, rate, secondRate, flag);
    // Choices from 2 up name the settings entry one lower, whose current rates are used. Otherwise
    // the rates read from the stored text stand.
    if (choice >= 2) GetTaxRate(tax, choice - 1, rate, secondRate, flag);
    if (strchr(combination, '+')) {
        const char* p = combination[0] == '*' ? combination + 1 : combination;
        // Never null here: the combination holds a plus sign, and skipping a leading star cannot
        // pass it.
        const char* plus = strchr(p, '+');
        char parts[2][kShortTextSize];
        size_t n = static_cast<size_t>(plus - p);
        if (n > kShortTextSize - 1) n = kShortTextSize - 1;
        memcpy(parts[0], p, n);
        parts[0][n] = 0;
        const char* q = plus + 1;
        const char* end = strchr(q, '+');
        n = end ? static_cast<size_t>(end - q) : strlen(q);
        if (n > kShortTextSize - 1) n = kShortTextSize - 1;
        memcpy(parts[1], q, n);
        parts[1][n] = 0;
        double partRates[2] = {rate, secondRate};
        for (int i = 0; i < 2; i++) {
            // A component already listed by the lines keeps its rate and its base; resetting the
            // base would lose those lines' amounts.
            if (!parts[i][0] || tables.kinds.Find(parts[i])) continue;
            tables.rates.Set(parts[i], partRates[i]);
            tables.amounts.Set(parts[i], 0);
            tables.bases.Set(parts[i], 0);
            tables.kinds.Set(parts[i], parts[i]);
        }
        // Like a line's combination, this one gets a base and a kind but no rate, since the rates
        // belong to its components.
        if (!tables.kinds.Find(name)) {
            tables.kinds.Set(name, combination);
            tables.bases.Set(name, 0);
        }
    } else if (!tables.kinds.Find(name)) {
        tables.rates.Set(name, rate);
        tables.amounts.Set(name, 0);
        tables.bases.Set(name, 0);
        tables.kinds.Set(name, name);
    }
    // The charge joins the base of lines under the same tax, so the tax is rounded once on the
    // joint sum: lines of 1000 and shipping of 200 are taxed as 1200.
    tables.bases.Add(name, document.GetInt64("ShippingCosts", 0));
}

// The rows in ascending byte order of their names, from 1.
void WriteTaxRows(LRecord& document, LNamedValueList<int64_t>& amounts, bool none, const char* countKey,
                  const char* amountKey, const char* nameKey) {
    int count = 0;
    // With none set only the count is written, as 0.
    if (!none) {
        amounts.SortQ();
        for (auto* node = amounts.GetHead(); node; node = node->next) {
            count++;
            char key[64];
            LFormatToChars(key, sizeof key, amountKey, count);
            document.SetInt64(key, node->value);
            LFormatToChars(key, sizeof key, nameKey, count);
            document.SetString(key, node->name.GetText());
        }
    }
    // Rows of an earlier, longer list are not removed from the record; the count is what tells a
    // reader where the current list ends.
    document.SetInt(countKey, count);
}

// Holds the two settings records a recalculation needs. The table is declared first, so it is
// destroyed after the records opened from it.
struct BusinessRecords {
    LRecordTable misc;
    LRecord options;
    LRecord tax;
    explicit BusinessRecords(const char* dataFolder) {
        misc.OpenFolder(dataFolder, "Misc");
        misc.OpenRecord(options, "Options");
        misc.OpenRecord(tax, "Tax");
    }
};

bool RecordedIn(const char* dataFolder, const char* tableName, const LRecord& document) {
    // A document without an id cannot be in the table. Callers use this test to keep drafts from
    // touching a customer's balance.
    if (!document.GetId()[0]) return false;
    LRecordTable table;
    table.OpenFolder(dataFolder, tableName);
    return table.RecordExists(document.GetId());
}

void MoveBalanceIn(const char* dataFolder, const LRecord& document, int64_t delta) {
    // A zero move or a document without a customer ends here, before the customer table is opened.
    // A customer that no longer exists is passed over, as the result of the move is not used.
    if (delta == 0) return;
    char customer[kShortTextSize];
    document.GetString("Customer", "", customer);
    if (!customer[0]) return;
    LRecordTable customers;
    customers.OpenFolder(dataFolder, "Customers");
    CustomerMoveBalance(customers, customer, delta);
}

// The tax entry of lines on the default tax.
int DefaultEntryOf(const LRecord& tax, const LRecord& document) {
    // Only a document whose "TaxRate" is 0 follows the default entry of the settings; any other
    // value falls to entry 0.
    return document.GetInt("TaxRate", 0) == 0 ? tax.GetInt("DefaultRate", 0) : 0;
}

// Lists the document's taxes in tables and returns its lines' amount after every
// discount: the untaxed lines and every tax's base. label (260 bytes) receives the list's
// label for lines on the default tax.
int64_t CollectLines(const LRecord& options, const LRecord& tax, int currencyDigits, const LRecord& document,
                     LTaxTables& tables, char* label) {
    // When the option is missing, line discounts count as switched off.
    bool discountsOff = options.GetBool("DontShowDiscountColumn", 1);
    int defaultEntry = DefaultEntryOf(tax, document);
    DocumentBuildTaxList(tax, document, tables, defaultEntry, document.GetBool("UseOldTaxRates", 1), label);
    int64_t sum = DocumentCollectTaxBases(tax, currencyDigits, document, tables, defaultEntry, discountsOff, label);
    // DocumentCollectTaxBases returns only the untaxed part, so the bases are added here. Each
    // line is filed under one name, a combination not also under its components, so nothing is
    // counted twice.
    for (auto* node = tables.bases.GetHead(); node; node = node->next) sum += node->value;
    return sum;
}

// What the fixed-percentage discount line takes off: the other lines before the
// percentage less linesAfter, the same lines after it (CollectLines).
int64_t TakenByFixedLine(const LRecord& options, int currencyDigits, const LRecord& document, int fixed,
                         int64_t linesAfter) {
    bool discountsOff = options.GetBool("DontShowDiscountColumn", 1);
    // Starts from the discounted sum and subtracts the full lines, which gives a negative amount:
    // 3600 after and 4000 before the discount leave -400.
    int64_t taken = linesAfter;
    int count = DocumentRowCount(document);
    for (int i = 0; i < count; i++)
        if (i != fixed)
            taken -= DocumentGetLineAmount(document, i, discountsOff, DocumentLinePower(document, i, currencyDigits));
    return taken;
}

// The line prices what the totals take off, so the lines add up to the subtotal they
// charge: one unit at the currency's digits.
void PriceFixedLine(const LRecord& options, int currencyDigits, LRecord& document, int64_t linesAfter) {
    int fixed = DocumentGetFixedPercentageDiscountItem(document);
    // Covers both a document without such a line and an index beyond its rows.
    if (fixed < 0 || fixed >= DocumentRowCount(document)) return;
    char key[64];
    LineKey(key, "Item%dQty", fixed);
    document.SetDouble(key, 1);
    LineKey(key, "Item%dUnitValue", fixed);
    // With a quantity of 1 and the currency's own digits, this unit value is the line's amount
    // without any scaling.
    document.SetInt64(key, TakenByFixedLine(options, currencyDigits, document, fixed, linesAfter));
    LineKey(key, "Item%dUnitValueDigits", fixed);
    document.SetInt(key, currencyDigits);
}

int64_t RecalculateIn(const char* dataFolder, int currencyDigits, LRecord& document, bool withShipping,
                      int64_t& oldTotal) {
    BusinessRecords business(dataFolder);
    return DocumentRecalculateTotalsWith(business.options, business.tax, currencyDigits, document, withShipping,
                                         oldTotal);
}

}  // namespace

int64_t DocumentRecalculateTotalsWith(const LRecord& options, const LRecord& tax, int currencyDigits,
                                      LRecord& document, bool withShipping, int64_t& oldTotal) {
    // Read before anything is written, as the callers derive the balance's move from the
    // difference.
    oldTotal = document.GetInt64("Total", 0);
    bool inclusive = tax.GetBool("TaxInclusive", 0);
    // A document "TaxRate" of 1 means that no tax is computed at all.
    bool untaxed = document.GetInt("TaxRate", 0) == 1;

    LTaxTables tables;
    char label[kShortTextSize];
    int64_t sum = CollectLines(options, tax, currencyDigits, document, tables, label);
    // Writing the line's price after the sum was taken does not disturb the sum, because the
    // collection leaves this line out.
    PriceFixedLine(options, currencyDigits, document, sum);
    if (withShipping) {
        // Has to follow CollectLines, which sets every base back to 0, and to precede the
        // computing of the taxes.
        AddShipping(tax, document, tables);
        sum += document.GetInt64("ShippingCosts", 0);
    }

    int64_t total = sum;
    // This pass files combined taxes under their components. Listed simple taxes and components
    // that come to nothing keep their rows of 0.
    if (!untaxed) DocumentComputeTaxAmounts(total, tables, inclusive, true);
    // An untaxed invoice lists no tax rows; the other kinds list every tax their lines
    // use, each at 0.
    bool invoice = withShipping;
    WriteTaxRows(document, tables.amounts, untaxed && invoice, "TaxAmountCount", "TaxAmount%d", "TaxAmountName%d");

    // The bases and rates are kept for the second pass, but amounts and total must start over, or
    // exclusive taxes would be added twice. As the zero rows are gone too, the combined list holds
    // only taxes that had a base and a rate above 0.
    tables.amounts.DeleteAll();
    total = sum;
    if (!untaxed) DocumentComputeTaxAmounts(total, tables, inclusive, false);
    WriteTaxRows(document, tables.amounts, untaxed, "TaxAmountCountCombined", "TaxAmountCombined%d",
                 "TaxAmountNameCombined%d");

    if (total != oldTotal) document.SetInt64("Total", total);
    return total;
}

namespace {

// Saves a recorded document whose total changed and moves its customer by delta under
// an intent naming the customer, so that a kill between the two leaves a balance the
// next start recomputes (RecordingIntents.h); anything else is only saved.
void SaveAndMoveBalance(const char* dataFolder, const char* table, LRecord& document, int64_t delta) {
    // A draft or an unsaved document has no share in the balance, so no intent is needed.
    if (!RecordedIn(dataFolder, table, document)) {
        document.Flush();
        return;
    }
    LRecord planned;
    char customer[kShortTextSize];
    document.GetString("Customer", "", customer);
    planned.SetString(kIntentKind, kIntentKindBalance);
    planned.SetString(kIntentCustomer, customer);
    LRecordingIntent intent;
    // The intent has to stand before the document is flushed and may end only after the balance
    // has moved, so that it covers the whole gap between the two writes.
    intent.Begin(dataFolder, planned);
    document.Flush();
    RecordingIntentStep("document");
    MoveBalanceIn(dataFolder, document, delta);
    intent.Finish();
}

}  // namespace

void InvoiceRecalculateTotalsIn(const char* dataFolder, int currencyDigits, LRecord& invoice) {
    int64_t oldTotal = 0;
    int64_t total = RecalculateIn(dataFolder, currencyDigits, invoice, true, oldTotal);
    // With an unchanged total nothing is flushed here, even though tax rows may have been
    // rewritten in the record.
    if (total == oldTotal) return;
    SaveAndMoveBalance(dataFolder, "Invoices", invoice, total - oldTotal);
}

// Leaves the new values in the record without flushing it. Shipping is not counted, and no balance
// depends on a quote.
void QuoteRecalculateTotalsIn(const char* dataFolder, int currencyDigits, LRecord& quote) {
    int64_t oldTotal = 0;
    RecalculateIn(dataFolder, currencyDigits, quote, false, oldTotal);
}

// As for a quote: no shipping, no flush and no move of a balance.
void OrderRecalculateTotalsIn(const char* dataFolder, int currencyDigits, LRecord& order) {
    int64_t oldTotal = 0;
    RecalculateIn(dataFolder, currencyDigits, order, false, oldTotal);
}

void CreditNoteRecalculateTotalsIn(const char* dataFolder, int currencyDigits, LRecord& creditNote) {
    int64_t oldTotal = 0;
    // The move has the opposite sign of an invoice's: a credit note that rises from 100 to 150
    // lowers the customer's balance by 50.
    int64_t total = RecalculateIn(dataFolder, currencyDigits, creditNote, false, oldTotal);
    if (total != oldTotal && RecordedIn(dataFolder, "CreditNotes", creditNote)) {
        // Saved by its caller as before; the intent covers the balance's move.
        SaveAndMoveBalance(dataFolder, "CreditNotes", creditNote, oldTotal - total);
    }
}

bool DocumentPrintsLineDiscounts(const LRecord& options, LDocumentRecord& document) {
    return !options.GetBool("DontShowDiscountColumn", 1) && DocumentHasDiscountRows(document);
}

int64_t DocumentLineAmountAsCounted(const LRecord& options, const LRecord& tax, int currencyDigits,
                                    const LRecord& document, int line) {
    // An ordinary line can be computed alone. The percentage line has no amount of its own and
    // needs all the others, before and after the discount.
    if (line != DocumentGetFixedPercentageDiscountItem(document))
        return DocumentGetLineAmount(document, line, options.GetBool("DontShowDiscountColumn", 1),
                                     DocumentLinePower(document, line, currencyDigits));
    LTaxTables tables;
    char label[kShortTextSize];
    int64_t linesAfter = CollectLines(options, tax, currencyDigits, document, tables, label);
    return TakenByFixedLine(options, currencyDigits, document, line, linesAfter);
}

void DocumentPriceFixedDiscountLine(const LRecord& options, const LRecord& tax, int currencyDigits,
                                    LRecord& document) {
    // Returns before the tax tables are built, as a document without such a line has nothing to
    // price.
    if (DocumentGetFixedPercentageDiscountItem(document) < 0) return;
    LTaxTables tables;
    char label[kShortTextSize];
    int64_t linesAfter = CollectLines(options, tax, currencyDigits, document, tables, label);
    PriceFixedLine(options, currencyDigits, document, linesAfter);
}

namespace {

// Each tax of tables less what shown already shows of it, where not 0, with its rate; in
// the order of the tax rows.
void SharesBeyond(const LTaxTables& tables, const LNamedValueList<int64_t>& shown, LTaxShares& shares) {
    for (auto* node = tables.amounts.GetHead(); node; node = node->next) {
        const char* name = node->name.GetText();
        // The share can be negative: a tax of 270 whose lines show 300 gives -30, which is what a
        // discount line takes off.
        int64_t share = node->value - shown.Get(name, 0);
        if (share == 0) continue;
        shares.amounts.Set(name, share);
        shares.rates.Set(name, tables.rates.Get(name, 0));
    }
    // Only the amounts are sorted; the rates are to be looked up by name, not by position.
    shares.amounts.SortQ();
}

}  // namespace

void DocumentDiscountLineTaxes(const LRecord& options, const LRecord& tax, int currencyDigits,
                               const LRecord& document, LTaxShares& shares) {
    // Emptied first, so each early return below leaves no shares.
    shares.amounts.DeleteAll();
    shares.rates.DeleteAll();
    int fixed = DocumentGetFixedPercentageDiscountItem(document);
    if (fixed < 0 || document.GetInt("TaxRate", 0) == 1) return;
    LTaxTables tables;
    char label[kShortTextSize];
    CollectLines(options, tax, currencyDigits, document, tables, label);
    int64_t ignored = 0;
    // Only the amounts matter here, so the total goes into a variable nobody reads. The separate
    // form is what puts combined taxes under their components.
    DocumentComputeTaxAmounts(ignored, tables, tax.GetBool("TaxInclusive", 0), true);
    // Each tax less the taxes its lines show; a line whose tax is a combination files
    // its tax under the components, which no single line names: no share is told then.
    LNamedValueList<int64_t> lineTaxes;
    int count = DocumentRowCount(document);
    for (int i = 0; i < count; i++) {
        if (i == fixed) continue;
        char name[kShortTextSize], key[64];
        DocumentLineBaseName(tax, document, i, DefaultEntryOf(tax, document), label, name);
        // A line without a listed base is untaxed and shows no tax to subtract.
        if (!tables.bases.Find(name)) continue;
        // A listed base without an amount row marks a combination, since simple taxes get both
        // when they are listed.
        if (!tables.amounts.Find(name)) return;
        LineKey(key, "Item%dVATAmount", i);
        lineTaxes.Add(name, document.GetInt64(key, 0));
    }
    SharesBeyond(tables, lineTaxes, shares);
}

// The charge's tax is found as a difference between two runs, not by applying its rate, so it
// agrees with the rounding of the totals. Lines of 1000 at 10 percent give 100, with shipping of
// 200 they give 120, and the share is 20.
void DocumentShippingTaxes(const LRecord& options, const LRecord& tax, int currencyDigits, const LRecord& document,
                           LTaxShares& shares) {
    shares.amounts.DeleteAll();
    shares.rates.DeleteAll();
    if (document.GetInt64("ShippingCosts", 0) == 0 || document.GetInt("TaxRate", 0) == 1) return;
    LTaxTables tables;
    char label[kShortTextSize];
    CollectLines(options, tax, currencyDigits, document, tables, label);
    bool inclusive = tax.GetBool("TaxInclusive", 0);
    int64_t ignored = 0;
    DocumentComputeTaxAmounts(ignored, tables, inclusive, true);
    LNamedValueList<int64_t> without;
    for (auto* node = tables.amounts.GetHead(); node; node = node->next) without.Add(node->name.GetText(), node->value);
    // The second run adds to the amounts, so they are emptied once their values are kept in
    // without. The bases stay, and the charge goes on top of them.
    tables.amounts.DeleteAll();
    AddShipping(tax, document, tables);
    DocumentComputeTaxAmounts(ignored, tables, inclusive, true);
    SharesBeyond(tables, without, shares);
}

bool DocumentRecalculatedTotalsInRange(const char* dataFolder, int currencyDigits, const LRecord& document,
                                       bool withShipping, char* message260) {
    // The trial runs on a copy because a recalculation writes totals, tax rows and the discount
    // line's price into its record.
    LRecord copy;
    copy.CopyValuesFrom(document);
    int64_t oldTotal = 0;
    RecalculateIn(dataFolder, currencyDigits, copy, withShipping, oldTotal);
    return DocumentTotalsInRange(copy, message260);
}

bool CustomerMoveBalance(const LRecordTable& customers, const char* customerId, int64_t delta) {
    if (!customerId || !customerId[0] || !customers.RecordExists(customerId)) return false;
    // Set inside the callback, so it stays false when the customer has vanished or the balance
    // could not take the amount.
    bool moved = false;
    customers.UpdateRecordWith(customerId, [&](LRecord& customer) {
        // Removed meanwhile: a balance move never creates a customer.
        if (!customer.GetValues()) return false;
        // A balance that would wrap is left as it is, never turned negative.
        moved = CustomerAddToBalance(customer, delta);
        return moved;
    });
    return moved;
}

void DocumentAddToCustomerBalanceIn(const char* dataFolder, const LRecord& document) {
    MoveBalanceIn(dataFolder, document, document.GetInt64("Total", 0));
}

void DocumentRemoveFromCustomerBalanceIn(const char* dataFolder, const LRecord& document) {
    // The exact opposite of adding, provided the document's "Total" has not changed in between.
    MoveBalanceIn(dataFolder, document, -document.GetInt64("Total", 0));
}

int64_t DocumentGetLineTotal(const LRecord& document, const LRecord& tax, bool discountsOff, bool taxInclusive,
                             int currencyDigits, int line) {
    // Only a document on "TaxRate" 0 computes a figure from its lines; every other value gives 0.
    if (document.GetInt("TaxRate", 0) != 0) return 0;
    int64_t amount =
        DocumentGetLineAmount(document, line, discountsOff, DocumentLinePower(document, line, currencyDigits));
    double rate = 0, secondRate = 0;
    bool compound = false;
    int choice = DocumentGetItemTaxRate(document, line, rate, secondRate, compound);
    // The line's tax is taken from the chosen entry if there is one, then from the rates stored in
    // the line, and last from the line's tax name. Choice 3 reads entry 2.
    if (choice >= 1) {
        double ignored;
        GetTaxRate(tax, choice - 1, rate, ignored, compound);
        // A chosen entry counts as a simple tax here, so its second rate and its flag are dropped.
        secondRate = 0;
        compound = false;
    } else if (choice == 0 || (rate == 0 && secondRate == 0)) {
        char name[kShortTextSize], key[64];
        LineKey(key, "Item%dTaxName", line);
        document.GetString(key, "", name);
        // The index counts from 1, and 0 means that no tax has this name; the default entry of the
        // settings then applies.
        int index = TaxFindIndexByName(tax, name);
        GetTaxRate(tax, index >= 1 ? index - 1 : tax.GetInt("DefaultRate", 0), rate, secondRate, compound);
    }
    return ComputeTaxAmount(amount, taxInclusive, compound, rate, secondRate);
}

void DocumentFormatLineTax(const LRecord& document, const LCurrencyFormat& format, bool displaySeparately,
                           int line, char* out260) {
    char key[64], text[kShortTextSize];
    LineKey(key, "Item%dTaxRate", line);
    document.GetString(key, "", text);
    double rate = 0, secondRate = 0;
    bool compound = false;
    // A text without a slash is a choice number or empty. It leaves both rates at 0, and the line
    // is shown with zero percent.
    if (strchr(text, '/')) TaxParseRateText(text, rate, secondRate, compound);
    bool hasFirst = fabs(rate) > kRateEpsilon, hasSecond = fabs(secondRate) > kRateEpsilon;
    char first[kShortTextSize], second[kShortTextSize];
    if (hasFirst && hasSecond) {
        if (displaySeparately) {
            FormatPercent(format, first, rate);
            FormatPercent(format, second, secondRate);
            LFormatTo260(out260, "%s, %s", first, second);
        } else {
            // A compound tax charges its second rate on the first as well: 10 and 5 percent show
            // as 15.5, and as 15 when they are only summed.
            FormatPercent(format, out260, rate + secondRate + (compound ? rate * secondRate / 100 : 0));
        }
    } else if (hasFirst || hasSecond) {
        FormatPercent(format, out260, hasFirst ? rate : secondRate);
    } else {
        FormatPercent(format, out260, 0);
    }
}

void DocumentSetItemTaxRate(LRecord& document, int line, bool combined, double rate, double secondRate) {
    char key[64], first[kShortTextSize], second[kShortTextSize], text[kShortTextSize];
    LDoubleToText(first, rate);
    LDoubleToText(second, secondRate);
    // Rates of 10 and 5 with combined set are stored as "10/5/1". The slashes are what tells this
    // form from a plain choice number when the line is formatted.
    LFormatTo260(text, "%s/%s/%d", first, second, combined ? 1 : 0);
    LineKey(key, "Item%dTaxRate", line);
    document.SetString(key, text);
}

int64_t InvoiceGetSubtotal(const LRecord& document) {
    // Works back from the stored total: 1320 with shipping of 200 and one tax row of 120 leaves
    // 1000. With inclusive prices the taxes come off as well, so the result is net of tax.
    int64_t subtotal = document.GetInt64("Total", 0) - document.GetInt64("ShippingCosts", 0);
    // Without a stored count the default number of rows is tried, and a missing row takes nothing
    // off.
    int64_t count = document.GetInt("TaxAmountCount", kDefaultTaxRowCount);
    for (int64_t m = 1; m <= count; m++) {
        char key[64];
        LFormatToChars(key, sizeof key, "TaxAmount%lld", static_cast<long long>(m));
        subtotal -= document.GetInt64(key, 0);
    }
    return subtotal;
}

time_t InvoiceGetDueDate(const LRecord& document, time_t now) {
    char date[kShortTextSize];
    document.GetString("Date", "", date);
    // Without a date the result is now itself, and no payment days are added.
    if (!date[0]) return now;
    time_t due = 0;
    // Starting at one o'clock keeps the result on the right day when a one-hour clock change lies
    // between the two dates, because the days are added as 86400 seconds each.
    LDateTimeFromText(due, date, "01:00:00");
    return InvoiceDueDateFrom(document, due);
}

namespace {
// Read for every open invoice of a customer recalculation.
constinit const LRecordValueKey kPaymentTerms("PaymentTerms");
constinit const LRecordValueKey kPaymentTermsDays("PaymentTermsDays");
}  // namespace

time_t InvoiceDueDateFrom(const LRecord& document, time_t dated) {
    // Terms below 2 make the invoice due on its own date. A document without the field counts as 2
    // and gets its stored number of days, or 30.
    if (document.GetInt(kPaymentTerms, 2) >= 2)
        dated += static_cast<time_t>(document.GetInt(kPaymentTermsDays, 30)) * 86400;
    return dated;
}

namespace {

// The table ends with this call, while the callers go on reading from the record.
void ReadMisc(const LProfile& profile, const char* id, LRecord& record) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    misc.OpenRecord(record, id);
}

}  // namespace

void InvoiceRecalculateTotals(LProfile& profile, LDocumentRecord& invoice) {
    InvoiceRecalculateTotalsIn(profile.dataFolder, profile.currencyFormat.currencyDecimals, invoice.record);
}

void QuoteRecalculateTotals(LProfile& profile, LDocumentRecord& quote) {
    QuoteRecalculateTotalsIn(profile.dataFolder, profile.currencyFormat.currencyDecimals, quote.record);
}

void OrderRecalculateTotals(LProfile& profile, LDocumentRecord& order) {
    OrderRecalculateTotalsIn(profile.dataFolder, profile.currencyFormat.currencyDecimals, order.record);
}

void CreditNoteRecalculateTotals(LProfile& profile, LDocumentRecord& creditNote) {
    CreditNoteRecalculateTotalsIn(profile.dataFolder, profile.currencyFormat.currencyDecimals, creditNote.record);
}

void DocumentAddToCustomerBalance(LProfile& profile, LDocumentRecord& document) {
    DocumentAddToCustomerBalanceIn(profile.dataFolder, document.record);
}

void DocumentRemoveFromCustomerBalance(LProfile& profile, LDocumentRecord& document) {
    DocumentRemoveFromCustomerBalanceIn(profile.dataFolder, document.record);
}

// Opens both settings records on each call. Code that goes through many lines can open them once
// and call the version that takes records.
int64_t DocumentGetLineTotal(LDocumentRecord& document, LProfile& profile, int line) {
    LRecord options, tax;
    ReadMisc(profile, "Options", options);
    ReadMisc(profile, "Tax", tax);
    return DocumentGetLineTotal(document.record, tax, options.GetBool("DontShowDiscountColumn", 1),
                                tax.GetBool("TaxInclusive", 0), profile.currencyFormat.currencyDecimals, line);
}

void DocumentFormatLineTax(LDocumentRecord& document, LProfile& profile, int line, char* out260) {
    LRecord invoiceSettings;
    ReadMisc(profile, "Invoice", invoiceSettings);
    // Without the setting, combined taxes are shown as two separate percentages.
    DocumentFormatLineTax(document.record, profile.currencyFormat,
                          invoiceSettings.GetBool("DisplayCombinedTaxSeparately", 1), line, out260);
}

int64_t InvoiceGetSubtotal(LDocumentRecord& document) { return InvoiceGetSubtotal(document.record); }

bool CustomerUsesTax(LProfile& profile, const char* customerId) {
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord customer;
    if (!customerId || !customerId[0] || !customers.OpenRecord(customer, customerId)) return false;
    // Just the value 1 counts as using tax; a customer without the field, like one that cannot be
    // opened, gives false.
    return customer.GetInt("Tax", 0) == 1;
}
