/*
 * Turns posted rows, which are still text, into numbered line fields of a document record.
 * Ordinary rows are parsed and written one after another, with the tax entry resolved for each;
 * the fixed-percentage discount row is held back and written last. The catalogue items used are
 * then stamped with today's date. Pricing the discount line is the final step, because it needs
 * the other lines and the item count in the record.
 */
#include "app/records/ItemRows.h"

#include <cstdio>
#include <ctime>
#include <set>
#include <string>

#include "app/records/BusinessFormat.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LCurrencyFormat.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Lines are counted from 0 in the code and from 1 in the record: item 0 with "Qty" gives
// "Item1Qty". The buffer must hold 64 bytes.
void ItemKey(char* key, const char* name, int item) { snprintf(key, 64, "Item%d%s", item + 1, name); }

// Local date as year-month-day. tm_year counts from 1900 and tm_mon from 0, so 124 and 2 become
// "2024-03". The buffer must hold kShortTextSize bytes.
void TodayText(char* out260) {
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    snprintf(out260, kShortTextSize, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

void WebStoreItemRows(const LPostedItems& items, LDocumentRecord& document, const LRecord& tax,
                      const LRecord& options, const LCurrencyFormat& format, int defaultTaxRate,
                      const char* itemsFolder) {
    LRecord& record = document.record;
    bool hideDiscount = options.GetBool("DontShowDiscountColumn", 1);
    bool inclusive = tax.GetBool("TaxInclusive", 0);
    int currencyDigits = format.currencyDecimals;
    LRecordTable catalogue;
    if (itemsFolder) catalogue.OpenFolder(itemsFolder, "Items");
    char today[kShortTextSize];
    TodayText(today);
    char key[64];
    int k = 0;
    // The rows are built in the record in memory only: the caller's save writes the
    // document once, never once per row.
    std::set<std::string> usedCodes;
    // i walks the posted rows while k numbers the stored lines, so skipping the discount row
    // leaves no gap: with three rows and discountRow 1, rows 0 and 2 become Item1 and Item2, and
    // the discount becomes Item3.
    for (size_t i = 0; i < items.rows.size(); i++) {
        if (static_cast<int>(i) == items.discountRow) continue;
        const LPostedItemRow& row = items.rows[i];
        int line = k++;
        double q = ParseNumber(format, row.quantity);
        ItemKey(key, "Qty", line);
        record.SetDouble(key, q);
        ItemKey(key, "Code", line);
        record.SetString(key, row.code);
        ItemKey(key, "Description", line);
        record.SetString(key, row.description);
        int digits = 0;
        // A blank price is parsed as "0". The parser also reports the digits, which are stored
        // beside the amount.
        int64_t unit = ParseMoney(format, *row.unitValue ? row.unitValue : "0", digits);
        ItemKey(key, "UnitValue", line);
        record.SetInt64(key, unit);
        ItemKey(key, "UnitValueDigits", line);
        record.SetInt(key, digits);
        // A price without a quantity means one piece; left at 0, the line would charge nothing for
        // it.
        if (q == 0 && unit != 0) {
            ItemKey(key, "Qty", line);
            record.SetDouble(key, 1);
            q = 1;
        }
        double discount = ParsePercentNumber(format, row.discount);
        ItemKey(key, "Discount", line);
        record.SetDouble(key, discount);

        int choice = TaxFindChoiceByShownName(tax, row.taxName);
        // Choices are one ahead of tax entries: choice 2 is entry 1, choice 1 is entry 0. Choice 0
        // gives -1, which is replaced by defaultTaxRate.
        int entry = choice - 1;
        if (entry < 0) entry = defaultTaxRate;
        double rate = 0, secondRate = 0;
        bool combined = false;
        GetTaxRate(tax, entry, rate, secondRate, combined);
        char combination[kShortTextSize];
        GetTaxCombined(tax, entry, combination);
        // "デフォルト" (or a name no tax has) stands for the default tax: the line keeps
        // that tax's own name beside its rates, so the rates are never read as outdated.
        char taxName[kShortTextSize];
        // A choice shown under its distinct name keeps its entry's own name: the stored
        // rates tell it apart from another entry of that name.
        if (choice == 1) snprintf(taxName, sizeof taxName, "%s", row.taxName);
        else if (entry >= 1) GetTaxName(tax, entry, taxName);
        else snprintf(taxName, sizeof taxName, "%s", kTaxNameNone);
        ItemKey(key, "TaxName", line);
        record.SetString(key, taxName);
        ItemKey(key, "CombinedTaxName", line);
        record.SetString(key, combination);
        DocumentSetItemTaxRate(record, line, combined, rate, secondRate);
        ItemKey(key, "VATAmount", line);
        // The line total is worked out from the record, so quantity, price, discount and tax rates
        // must be stored before this call.
        record.SetInt64(key, DocumentGetLineTotal(record, tax, hideDiscount, inclusive, currencyDigits, line));
        char percent[kShortTextSize] = "";
        // A line with a combined tax name keeps an empty percentage text.
        if (!combination[0]) DocumentFormatLineTax(record, format, true, line, percent);
        ItemKey(key, "VATPercentage", line);
        record.SetString(key, percent);
        if (itemsFolder && row.code[0]) usedCodes.insert(row.code);
    }
    // Each catalogue item used is touched once, however many rows name it.
    for (const std::string& code : usedCodes) {
        LRecord item;
        if (catalogue.OpenRecord(item, code.c_str())) {
            item.SetString("LastUsed", today);
            catalogue.WriteRecord(item);
        }
    }
    // Both branches set the discount item, so a record that had such a line before does not keep
    // pointing at it.
    if (items.discountRow < 0) {
        document.SetFixedPercentageDiscountItem(-2);
    } else {
        const LPostedItemRow& row = items.rows[static_cast<size_t>(items.discountRow)];
        // k has passed the ordinary rows here, which makes this the last line. Its percentage goes
        // into "Discount", and its tax is zero.
        int line = k++;
        double percent = ParsePercentNumber(format, row.discount);
        ItemKey(key, "Qty", line);
        record.SetDouble(key, 1);
        ItemKey(key, "Code", line);
        record.SetString(key, kWebDiscountCode);
        ItemKey(key, "Description", line);
        record.SetString(key, kWebDiscountCode);
        ItemKey(key, "Discount", line);
        record.SetDouble(key, percent);
        ItemKey(key, "TaxName", line);
        record.SetString(key, kTaxNameNone);
        ItemKey(key, "CombinedTaxName", line);
        record.SetString(key, kTaxNameNone);
        DocumentSetItemTaxRate(record, line, false, 0, 0);
        ItemKey(key, "VATAmount", line);
        record.SetInt64(key, 0);
        ItemKey(key, "VATPercentage", line);
        record.SetString(key, "0");
        document.SetFixedPercentageDiscountItem(line);
    }
    record.SetInt("ItemCount", k);
    record.SetString("IsTaxInclusive", inclusive ? "1" : "0");
    // Must follow the writing of the lines and "ItemCount": the discount line's amount depends on
    // the lines before it.
    DocumentPriceFixedDiscountLine(options, tax, currencyDigits, record);
}
