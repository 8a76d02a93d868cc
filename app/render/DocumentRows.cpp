/*
 * Turns a business document into rows of finished texts: its item lines, the summary under them
 * and the remittance slip. Amounts stay whole numbers in minor units until the business's currency
 * format prints them, and each builder reads the settings it needs from the Misc folder or gets
 * them from its caller. Item cells are added in the order of the printed column kinds, with extra
 * tax share rows slipped in so the tax column adds up. The summaries collect their tax rows first,
 * because those decide whether a subtotal appears. A null business is allowed: settings then stay
 * at their defaults and amounts print as bare integers.
 */
#include "app/render/DocumentRows.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/records/BusinessFormat.h"
#include "app/records/Countries.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyPercent.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/records/TaxSettings.h"
#include "app/render/ItemColumns.h"
#include "framework/core/LFormat.h"

namespace {

// Stands in when a document stores no tax row count, both for the rows shown and for the subtotal,
// so the two must keep using the same number.
constexpr int kDefaultTaxRowCount = 3;

// Without a business the record is left as the caller constructed it, so later reads give the
// default passed with each key.
void ReadMisc(LProfile* business, const char* id, LRecord& out) {
    if (!business) return;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    misc.OpenRecord(out, id);
}

int CurrencyDigits(LProfile* business) { return business ? business->currencyFormat.currencyDecimals : 2; }

// The amount is in minor units. Without a business there is no decimal count to apply, so 1234
// prints as "1234" followed by the suffix.
void FormatAmount(LProfile* business, int64_t amount, char* out260, const char* suffix) {
    if (business) {
        business->currencyFormat.FormatAmount(amount, out260, suffix, false);
    } else {
        LFormatTo260(out260, "%lld%s", static_cast<long long>(amount), suffix);
    }
}

// The count 2 tells ReportAddRow how many texts follow the flags, so it must match them. The item
// rows pass 0 instead and add their cells afterwards.
void AddTwoCellRow(ReportTable& table, int style, const char* first, const char* second) {
    ReportAddRow(table, 2, style, 0, 0, false, first, second);
}

// Stops at the number of rows kept, not at the size of the array, whose last entries may hold a
// dropped row or nothing.
void AddTaxRows(ReportTable& table, LProfile* business, const SummaryTaxRows& taxes) {
    char amount[kShortTextSize];
    for (int i = 0; i < taxes.count; i++) {
        FormatAmount(business, taxes.rows[i].amount, amount, "");
        AddTwoCellRow(table, kRowNormal, taxes.rows[i].name, amount);
    }
}

// One row per tax share (under the percentage discount line, or after the lines for
// the shipping), holding in the printed columns only the tax's name, percent and share,
// and the caption as its description. Its cells stay on one line.
void AddTaxShareRows(ReportTable& table, const std::vector<TaxShareRow>& shares, const int* kinds,
                     LProfile* business, bool subRows) {
    // Each printed kind has to add its cell, even an empty one, or the tax share would slide into
    // a neighbouring column. With subRows the discount, tax name and tax rate have no column, so
    // those three add nothing, just as in the item rows.
    int kindCount = PrintedKindCount(kinds);
    for (const TaxShareRow& share : shares) {
        char amount[kShortTextSize];
        FormatAmount(business, share.amount, amount, "");
        ReportRow* row = ReportAddRow(table, 0, kRowNormal, 0, 0, false);
        row->oneLine = true;
        for (int k = 0; k < kindCount; k++) {
            switch (kinds[k]) {
                case kColumnDescription: ReportRowAddCell(row, share.caption); break;
                case kColumnDiscount: if (!subRows) ReportRowAddCell(row, ""); break;
                case kColumnTaxName: if (!subRows) ReportRowAddCell(row, share.name); break;
                case kColumnTaxRate: if (!subRows) ReportRowAddCell(row, share.rate); break;
                case kColumnTaxAmount: ReportRowAddCell(row, amount); break;
                default: ReportRowAddCell(row, ""); break;
            }
        }
    }
}

// The rows of the shares that collect finds in document, each captioned by format with
// the tax's percent; none without a business.
using CollectShares = void (*)(const LRecord& options, const LRecord& tax, int currencyDigits,
                               const LRecord& document, LTaxShares& shares);
// The collector passed in decides which part of the document is shared out over the taxes, and the
// rest is common to discount and shipping. captionFormat must hold exactly one %s for the percent
// text: a rate of "10%" turns "送料分 %s対象" into "送料分 10%対象". The percent sign in the rate is
// harmless because the rate goes in as an argument, not as part of the format.
std::vector<TaxShareRow> ShareRows(LProfile* business, LDocumentRecord& document, CollectShares collect,
                                   const char* captionFormat) {
    std::vector<TaxShareRow> rows;
    if (!business) return rows;
    LRecord options, tax;
    ReadMisc(business, "Options", options);
    ReadMisc(business, "Tax", tax);
    LTaxShares shares;
    collect(options, tax, CurrencyDigits(business), document.record, shares);
    for (auto* node = shares.amounts.GetHead(); node; node = node->next) {
        TaxShareRow row{};
        snprintf(row.name, sizeof row.name, "%s", node->name.GetText());
        // Amounts and rates are separate lists keyed by tax name. A tax with no entry among the
        // rates is captioned with a rate of 0.
        FormatPercent(*business, row.rate, shares.rates.Get(row.name, 0));
        LFormatTo260(row.caption, captionFormat, row.rate);
        row.amount = node->value;
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

std::vector<TaxShareRow> CollectDiscountTaxShareRows(LProfile* business, LDocumentRecord& document) {
    // A negative index means the document has no percentage discount line, so nothing is read or
    // collected.
    if (document.GetFixedPercentageDiscountItem() < 0) return {};
    return ShareRows(business, document, DocumentDiscountLineTaxes, "割引分 %s対象");
}

std::vector<TaxShareRow> CollectShippingTaxShareRows(LProfile* business, LDocumentRecord& document) {
    if (document.record.GetInt64("ShippingCosts", 0) == 0) return {};
    return ShareRows(business, document, DocumentShippingTaxes, "送料分 %s対象");
}

int64_t ItemRowTaxAmount(LDocumentRecord& document, int line) {
    char key[64], text[kShortTextSize];
    snprintf(key, sizeof key, "Item%dVATAmount", line + 1);
    document.record.GetString(key, "", text);
    int64_t amount = document.GetItemVATAmount(line);
    size_t digit = strcspn(text, "0123456789");
    bool negative = strcspn(text, "-(") < digit;
    return negative ? -amount : amount;
}

int64_t ItemRowLineTotal(LDocumentRecord& document, int line, int currencyDigits, bool applyDiscount) {
    double discount = applyDiscount ? DocumentLineOwnDiscount(document.record, line) : 0;
    int digits = document.GetItemUnitValueDigits(line);
    if (digits < 0) digits = currencyDigits;
    // A price kept with fewer decimals than the currency (the currency changed since)
    // is scaled up like the document's total, never printed ten times too small.
    return LineAmountOf(document.GetItemUnitValue(line), document.GetItemQty(line), discount, digits - currencyDigits);
}

void BuildItemRows(ReportTable& table, LDocumentRecord& document, const int* kinds, LProfile* business,
                   bool subRows) {
    LRecord invoiceSettings;
    ReadMisc(business, "Invoice", invoiceSettings);
    bool separately = invoiceSettings.GetBool("DisplayCombinedTaxSeparately", 1);
    bool hasDiscountColumn = PrintedKindsContain(kinds, kColumnDiscount);
    // Sub-rows (small receipts) print no discount column: their lines take discounts off
    // where the business applies them, as the totals do.
    LRecord options;
    ReadMisc(business, "Options", options);
    // With neither a discount column nor sub-rows, the page has no place to show a line discount,
    // so the line total leaves it out and agrees with the quantity and price printed beside it.
    bool takesDiscounts = hasDiscountColumn || (subRows && DocumentPrintsLineDiscounts(options, document));
    int kindCount = PrintedKindCount(kinds);
    int currencyDigits = CurrencyDigits(business);
    LCurrencyFormat format{};
    if (business) format = business->currencyFormat;

    int lines = document.GetItemCount();
    // Negative when there is no such line, so the comparisons with n below then never match.
    int fixedLine = document.GetFixedPercentageDiscountItem();
    for (int n = 0; n < lines; n++) {
        char code[kShortTextSize], taxName[kShortTextSize], rateText[kShortTextSize], taxAmount[kShortTextSize];
        document.GetItemCode(n, code);
        // A line without a code is treated as plain text: its number cells stay blank unless the
        // value itself is nonzero, which keeps zeros off remark lines.
        bool itemLine = code[0] != 0;
        double quantity = document.GetItemQty(n);
        int64_t unitValue = document.GetItemUnitValue(n);
        int digits = document.GetItemUnitValueDigits(n);
        // The same fallback as in ItemRowLineTotal, so the unit price and the line total are read
        // with the same number of decimals.
        if (digits < 0) digits = currencyDigits;
        // A discount line shows no percentage: the one it may keep is the document's rate.
        double discount = DocumentLineOwnDiscount(document.record, n);
        bool discountLine = DocumentIsDiscountLine(document.record, n);
        document.GetItemTaxName(n, taxName);
        // Two steps in this order: a missing name first becomes the default marker, then the
        // marker is replaced by the document's default tax name. Swapped, a line without a name
        // would print the marker itself.
        if (!taxName[0]) snprintf(taxName, sizeof taxName, "%s", kTaxNameDefault);
        if (strcmp(taxName, kTaxNameDefault) == 0) document.GetDefaultTaxName(taxName);
        document.GetItemVATPercentage(n, rateText);
        // A percentage stored on the line wins; the text is worked out from the document's taxes
        // only when none is stored.
        if (!rateText[0]) DocumentFormatLineTax(document.record, format, separately, n, rateText);
        FormatAmount(business, ItemRowTaxAmount(document, n), taxAmount, "");

        char quantityText[kShortTextSize] = {}, priceText[kShortTextSize] = {}, discountText[kShortTextSize] = {},
             totalText[kShortTextSize] = {};
        if (itemLine || quantity != 0) {
            if (business) FormatNumberGrouped(business->currencyFormat, quantityText, quantity);
            else LFormatTo260(quantityText, "%g", quantity);
        }
        if (itemLine || unitValue != 0) {
            if (business) FormatMoney(*business, unitValue, priceText, " ", digits, false, true, true);
            else LFormatTo260(priceText, "%lld ", static_cast<long long>(unitValue));
        }
        // An item line that is not a discount line prints its percentage even at 0; other lines
        // print one only when it is nonzero.
        if ((itemLine && !discountLine) || discount != 0) {
            if (business) FormatPercent(*business, discountText, discount);
            else LFormatTo260(discountText, "%g%%", discount);
        }
        int64_t total = ItemRowLineTotal(document, n, currencyDigits, takesDiscounts);
        if (itemLine || total != 0) FormatAmount(business, total, totalText, " ");
        // Blanks the tax texts after they are filled, and the sub-rows below test the same
        // buffers, so a line without a code gets no tax rows either. It has to stay ahead of the
        // percentage discount case, which sets its rate text whether or not the line has a code.
        if (!itemLine) taxName[0] = rateText[0] = taxAmount[0] = 0;
        // The percentage discount line has no tax of its own, as its editor row says;
        // what it takes off each tax follows in rows of its own.
        if (n == fixedLine) {
            snprintf(rateText, sizeof rateText, "%s", kTaxNameNone);
            taxAmount[0] = 0;
        }

        ReportRow* row = ReportAddRow(table, 0, kRowNormal, 0, 0, false);
        // Cells are placed by position, so they follow kinds exactly. With subRows the discount,
        // tax name and tax rate are left out here and come back as rows of their own under the
        // line.
        for (int k = 0; k < kindCount; k++) {
            switch (kinds[k]) {
                case kColumnQuantity: ReportRowAddCell(row, quantityText); break;
                case kColumnItemCode: ReportRowAddCell(row, code); break;
                case kColumnDescription: {
                    LStringLongTemplate<char> description;
                    document.GetItemDescription(n, description);
                    ReportRowAddCell(row, description.GetText());
                    break;
                }
                case kColumnUnitPrice: ReportRowAddCell(row, priceText); break;
                case kColumnDiscount: if (!subRows) ReportRowAddCell(row, discountText); break;
                case kColumnTaxName: if (!subRows) ReportRowAddCell(row, taxName); break;
                case kColumnTaxRate: if (!subRows) ReportRowAddCell(row, rateText); break;
                case kColumnTaxAmount: ReportRowAddCell(row, taxAmount); break;
                case kColumnTotal: ReportRowAddCell(row, totalText); break;
                default: break;
            }
        }
        // Share rows are useful only where line taxes are printed, since they exist to make that
        // column add up. They come directly after the discount line, ahead of its sub-rows.
        if (n == fixedLine && PrintedKindsContain(kinds, kColumnTaxAmount))
            AddTaxShareRows(table, CollectDiscountTaxShareRows(business, document), kinds, business, subRows);
        if (!subRows) continue;
        // Sub-rows keep the order of the column kinds and leave the first cell empty, with the
        // text in the second. A blank text adds no row.
        for (int k = 0; k < kindCount; k++) {
            // Twice the size of the source texts, so the word added after the percentage is not
            // cut off.
            char text[kShortTextSize * 2];
            if (kinds[k] == kColumnDiscount && discountText[0]) {
                snprintf(text, sizeof text, "%s 割引", discountText);
                AddTwoCellRow(table, kRowNormal, "", text);
            } else if (kinds[k] == kColumnTaxName && taxName[0]) {
                AddTwoCellRow(table, kRowNormal, "", taxName);
            } else if (kinds[k] == kColumnTaxRate && rateText[0] && rateText[0] != '0') {
                snprintf(text, sizeof text, "%s 税金", rateText);
                AddTwoCellRow(table, kRowNormal, "", text);
            }
        }
    }
    // Taxed shipping adds to a tax row that no line carries: its share follows the lines.
    if (PrintedKindsContain(kinds, kColumnTaxAmount))
        AddTaxShareRows(table, CollectShippingTaxShareRows(business, document), kinds, business, subRows);
}

// The rows run discount, subtotal, shipping, taxes, total, then paid and balance. A title left out
// of Misc/Invoice falls back to the Japanese text given here.
void BuildInvoiceSummaryRows(ReportTable& table, LDocumentRecord& document, LProfile* business, bool withPayments) {
    if (!table.columns) table.columns = kSummaryColumns;
    LRecord settings;
    ReadMisc(business, "Invoice", settings);
    const LRecord& record = document.record;
    char title[kShortTextSize], amount[kShortTextSize];

    int64_t discount = record.GetInt64("RecordDiscountAmount", 0);
    // The discount is stored as a positive amount and printed negative: 500 shows as -500. Zero or
    // a negative value gives no row.
    if (discount >= 1) {
        settings.GetString("DiscountColumnTitle", "割引", title);
        FormatAmount(business, -discount, amount, "");
        AddTwoCellRow(table, kRowNormal, title, amount);
    }

    // The tax rows are decided first: any shown tax row brings the subtotal above them.
    SummaryTaxRows taxes;
    CollectSummaryTaxRows(business, settings, record, taxes);
    int shownCount = taxes.count;

    int64_t shipping = record.GetInt64("ShippingCosts", 0);
    // Shipping alone also brings the subtotal, because the shipping row needs a figure above it to
    // be added to. With neither shipping nor a tax row the total follows directly.
    if (shownCount > 0 || shipping != 0) {
        settings.GetString("SubtotalTitle", "小計", title);
        FormatAmount(business, InvoiceGetSubtotal(record), amount, "");
        AddTwoCellRow(table, kRowNormal, title, amount);
    }
    if (shipping != 0) {
        settings.GetString("ShippingCostsTitle", "送料", title);
        FormatAmount(business, shipping, amount, "");
        AddTwoCellRow(table, kRowNormal, title, amount);
    }
    AddTaxRows(table, business, taxes);

    int64_t total = record.GetInt64("Total", 0);
    settings.GetString("TotalTitle", "合計", title);
    FormatAmount(business, total, amount, "");
    AddTwoCellRow(table, kRowTotal, title, amount);
    if (!withPayments) return;
    // Payments are looked up by the document's id in the business, so without a business nothing
    // counts as paid and the balance equals the total.
    int64_t paid = business ? DocumentGetAmountPaid(*business, record.GetId()) : 0;
    if (paid > 0) {
        settings.GetString("PaidTitle", "入金済み", title);
        FormatAmount(business, paid, amount, "");
        AddTwoCellRow(table, kRowTotal, title, amount);
    }
    // Tests for a difference, not for money still owed: total 10000 with 10000 paid shows no
    // balance, while 12000 paid shows a balance of -2000.
    if (total - paid != 0) {
        settings.GetString("BalanceTitle", "残高", title);
        FormatAmount(business, total - paid, amount, "");
        AddTwoCellRow(table, kRowTotal, title, amount);
    }
}

// The array belongs to this object alone. Deleting the initial null is harmless, so a document
// without tax rows needs no special case.
SummaryTaxRows::~SummaryTaxRows() { delete[] rows; }

// Expects out as just constructed: it puts a new array into rows without freeing an earlier one,
// and continues from the count it finds. A count of zero or less in the document leaves out empty,
// with no array.
void CollectSummaryTaxRows(LProfile* business, const LRecord& invoiceSettings, const LRecord& document,
                           SummaryTaxRows& out) {
    bool separately = invoiceSettings.GetBool("DisplayCombinedTaxSeparately", 1);
    // Separate and combined taxes are stored under different keys, each set with its own count.
    // The count and both row keys below must come from the same set.
    int count = document.GetInt(separately ? "TaxAmountCount" : "TaxAmountCountCombined", kDefaultTaxRowCount);
    if (count <= 0) return;
    LRecord tax;
    ReadMisc(business, "Tax", tax);
    bool outsideUsHk = LocaleCountryOutsideUsHk();
    // Sized for the case that every row is shown, so the writes below need no further check.
    out.rows = new SummaryTaxRow[count];
    for (int i = 1; i <= count; i++) {
        char amountKey[64], nameKey[64];
        snprintf(amountKey, sizeof amountKey, separately ? "TaxAmount%d" : "TaxAmountCombined%d", i);
        snprintf(nameKey, sizeof nameKey, separately ? "TaxAmountName%d" : "TaxAmountNameCombined%d", i);
        // Each candidate is written into the next free place, and the count moves on only if the
        // row is kept, so the next one overwrites a dropped row. With amounts 800, 0 and 1000
        // where zero rates are not listed, the second is written to place 1, then replaced by the
        // third, and the count ends at 2.
        SummaryTaxRow& row = out.rows[out.count];
        row.amount = document.GetInt64(amountKey, 0);
        document.GetString(nameKey, "", row.name);
        // The row's own tax decides whether a zero amount is listed.
        if (row.amount != 0 || (outsideUsHk && TaxIsZeroRate(tax, row.name))) out.count++;
    }
}

// Works back from the total: 11000 with taxes of 800 and 200 gives 10000. It reads only the
// separate tax amounts, because taking off the combined ones too would count the same tax twice. A
// count of zero or less leaves the total unchanged.
int64_t DocumentSubtotalBeforeTaxes(const LRecord& document) {
    int count = document.GetInt("TaxAmountCount", kDefaultTaxRowCount);
    int64_t subtotal = document.GetInt64("Total", 0);
    for (int i = 1; i <= count; i++) {
        char key[64];
        snprintf(key, sizeof key, "TaxAmount%d", i);
        subtotal -= document.GetInt64(key, 0);
    }
    return subtotal;
}

int64_t OrderGetSubtotal(LDocumentRecord& document) { return DocumentSubtotalBeforeTaxes(document.record); }
int64_t QuoteGetSubtotal(LDocumentRecord& document) { return DocumentSubtotalBeforeTaxes(document.record); }
int64_t CreditNoteGetSubtotal(LDocumentRecord& document) { return DocumentSubtotalBeforeTaxes(document.record); }

// Runs the same collection as the summary, with the same settings, so the answer agrees with the
// tax rows BuildInvoiceSummaryRows prints. The rows are freed on return.
bool InvoiceHasTaxRowToShow(LDocumentRecord& document, LProfile* business) {
    LRecord settings;
    ReadMisc(business, "Invoice", settings);
    SummaryTaxRows taxes;
    CollectSummaryTaxRows(business, settings, document.record, taxes);
    return taxes.count > 0;
}

// Has no discount, shipping or payment row. Shipping therefore stays inside the subtotal: a total
// of 11500 with 1000 tax and 500 shipping shows 10500.
void BuildKindSummaryRows(ReportTable& table, LDocumentRecord& document, LProfile* business) {
    if (!table.columns) table.columns = kSummaryColumns;
    LRecord settings;
    ReadMisc(business, "Invoice", settings);
    char title[kShortTextSize], amount[kShortTextSize];
    SummaryTaxRows taxes;
    CollectSummaryTaxRows(business, settings, document.record, taxes);
    // Without a tax row to show, the subtotal would have nothing between it and the total, so only
    // the total is printed.
    if (taxes.count > 0) {
        settings.GetString("SubtotalTitle", "小計", title);
        FormatAmount(business, DocumentSubtotalBeforeTaxes(document.record), amount, "");
        AddTwoCellRow(table, kRowNormal, title, amount);
        AddTaxRows(table, business, taxes);
    }
    settings.GetString("TotalTitle", "合計", title);
    FormatAmount(business, document.record.GetInt64("Total", 0), amount, "");
    AddTwoCellRow(table, kRowTotal, title, amount);
}

void BuildOrderSummaryRows(ReportTable& table, LDocumentRecord& order, LProfile* business) {
    BuildKindSummaryRows(table, order, business);
}
void BuildQuoteSummaryRows(ReportTable& table, LDocumentRecord& quote, LProfile* business) {
    BuildKindSummaryRows(table, quote, business);
}
void CreditNoteDrawSummaryBlock(ReportTable& table, LDocumentRecord& note, LProfile* business) {
    BuildKindSummaryRows(table, note, business);
}

// Always sets its own columns, where the summary builders keep columns the table already has.
void BuildRemittanceSlipRows(ReportTable& table, LDocumentRecord& document, const LRecord& invoiceSettings,
                             const LRecord& options, LProfile* business) {
    table.columns = kRemittanceSlipColumns;
    const LRecord& record = document.record;
    int64_t paid = business ? DocumentGetAmountPaid(*business, record.GetId()) : 0;
    char amount[kShortTextSize], date[kShortTextSize], dateText[kShortTextSize], customer[kShortTextSize],
        title[kShortTextSize];
    // What is still to be paid, the same difference as the invoice's balance row, but printed here
    // even when it is 0.
    FormatAmount(business, record.GetInt64("Total", 0) - paid, amount, "");
    record.GetString("Date", "", dateText);
    date[0] = 0;
    // A document without a date prints an empty cell, not the invalid-date text.
    if (dateText[0]) FormatPrintedDate(options, dateText, date);
    record.GetString("Customer", "", customer);
    // A draft prints a marker in place of its number, and a record without an id prints an empty
    // cell, so no null pointer reaches the row.
    const char* number = document.IsDraft() ? "[下書き]" : (record.GetId() ? record.GetId() : "");

    invoiceSettings.GetString("InvoiceNoTitle", "請求書番号：", title);
    AddTwoCellRow(table, kRowLarger, title, number);
    AddTwoCellRow(table, kRowLarger, "お客様名：", customer);
    invoiceSettings.GetString("InvoiceDateTitle", "日付：", title);
    AddTwoCellRow(table, kRowLarger, title, date);
    AddTwoCellRow(table, kRowLarger, "同封金額：", amount);
}

// The column titles are filled first because the reset takes the columns; the frame, shading,
// caption and rows follow it. The false given to GetItemColumnTitles and to BuildItemRows must
// stay the same, or the cells of a row would no longer match the columns.
void BuildPrintedItemTable(ReportTable& items, ReportColumn* columns, char (*titles)[260], const int* kinds,
                           LProfile* business, LDocumentRecord& document, const char* captionFormat,
                           const char* captionId) {
    GetItemColumnTitles(columns, titles, kinds, business, false);
    ReportTableReset(items, business, columns);
    items.framed = true;
    items.shadeRows = true;
    // captionFormat is used as a printf format with captionId as its only argument, so it may hold
    // one %s and no other conversion. A caption too long for the title is cut.
    snprintf(items.title, sizeof items.title, captionFormat, captionId);
    BuildItemRows(items, document, kinds, business, false);
}
