/*
 * Prepares a document's tax fields and turns its recalculated values into the figures an editor
 * lists. The tax choice and shipping tax are written into the document record first, because the
 * totals step reads its results back from that same record. Nothing here saves the record.
 */
#include "app/records/EditorTotals.h"

#include <cstdio>
#include <cstring>

#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/TaxSettings.h"
#include "framework/store/LRecord.h"

int WebSetDocumentTaxChoice(const LRecord& tax, LDocumentRecord& document, int taxChoice) {
    document.record.SetInt("TaxRate", taxChoice);
    // Only choice 0 takes the settings' default entry; with any other choice, rows get default
    // entry 0.
    int defaultEntry = taxChoice == 0 ? tax.GetInt("DefaultRate", 0) : 0;
    InvoiceSetDefaultTax(tax, document, defaultEntry);
    return defaultEntry;
}

void DocumentSetShippingTax(const LRecord& tax, int entry, LRecord& document) {
    char name[kShortTextSize] = {}, combination[kShortTextSize] = {};
    // Entries count from 1, so a missing "TaxSystem" reads as 0 and puts every entry out of range,
    // leaving both rates at 0.
    bool inRange = entry >= 1 && entry <= tax.GetInt("TaxSystem", 0);
    if (inRange) {
        GetTaxName(tax, entry, name);
        GetTaxCombined(tax, entry, combination);
    } else {
        snprintf(name, sizeof name, "%s", kTaxNameNone);
    }
    double rate = 0, secondRate = 0;
    bool combined = false;
    if (inRange) GetTaxRate(tax, entry, rate, secondRate, combined);
    bool isCombined = strchr(combination, '+') != nullptr;
    document.SetString("ShippingTaxName", name);
    if (isCombined) document.SetString("ShippingCombinedTaxName", combination);
    char text[kShortTextSize];
    // Without a '+' in the combination, the second rate and flag are forced to 0: a plain rate of
    // 8 gives "8.000000/0.000000/0".
    snprintf(text, sizeof text, "%.6f/%.6f/%d", rate, isCombined ? secondRate : 0.0, isCombined && combined ? 1 : 0);
    document.SetString("ShippingTaxRate", text);
}

void DocumentComputeEditorTotals(const LRecord& options, const LRecord& tax, const LRecord& invoiceSettings,
                                 int currencyDigits, LRecord& document, bool listZeroRated, LEditorTotals& out) {
    int64_t oldTotal = 0;
    out = LEditorTotals();
    // Must run before the reads below, as it writes the tax rows into document.
    out.total = DocumentRecalculateTotalsWith(options, tax, currencyDigits, document, true, oldTotal);
    out.shipping = document.GetInt64("ShippingCosts", 0);
    bool separately = invoiceSettings.GetBool("DisplayCombinedTaxSeparately", 1);
    // The three keys must come from the same set, or amounts would pair with the wrong names.
    const char* countKey = separately ? "TaxAmountCount" : "TaxAmountCountCombined";
    const char* amountKey = separately ? "TaxAmount%d" : "TaxAmountCombined%d";
    const char* nameKey = separately ? "TaxAmountName%d" : "TaxAmountNameCombined%d";
    int64_t listed = 0;
    for (int n = 1, rows = document.GetInt(countKey, 0); n <= rows; n++) {
        char key[64];
        LEditorTaxRow row;
        snprintf(key, sizeof key, amountKey, n);
        row.amount = document.GetInt64(key, 0);
        snprintf(key, sizeof key, nameKey, n);
        document.GetString(key, "", row.name);
        if (row.amount == 0 && !(listZeroRated && TaxIsZeroRate(tax, row.name))) continue;
        listed += row.amount;
        out.taxes.push_back(row);
    }
    // Skipped rows hold 0, so leaving them out cannot shift this: total 1180, shipping 100 and tax
    // 80 give 1000.
    out.subtotal = out.total - out.shipping - listed;
}
