/*
 * Takes the item rows posted by the browser, checks them and stores them in a document.
 * WebReadPostedItemRows turns the numbered controls into a list of rows, and the row checks, the
 * scan and the store each call it afresh, so they share no state but the page. A failing check
 * shows one message and returns false at once. WebCheckPostedTotals tries the rows out on a
 * temporary document with the same WebStoreItemRows call that WebStorePostedItems makes on the
 * real one.
 */
#include "app/webpages/WebEditorItems.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/records/BusinessFormat.h"
#include "app/records/DocumentItemChanges.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/ItemRowChecks.h"
#include "app/records/LDocumentRecord.h"
#include "framework/web/LEngineProtocol.h"
#include "framework/web/LWebletEngine.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyRange.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LFormat.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebDialog.h"
#include "framework/web/LWebRequest.h"

namespace {

// Blanks off both ends, into at most 259 bytes.
void Trimmed(const char* text, char* out260) {
    while (*text == ' ' || *text == '\t') text++;
    size_t n = strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) n--;
    // The cut comes after trimming, so blanks at the ends do not use up room; the last byte is
    // kept for the terminator.
    if (n > kShortTextSize - 1) n = kShortTextSize - 1;
    memcpy(out260, text, n);
    out260[n] = 0;
}

const char* ParamOf(const LWebDialog& page, int id) { return page.GetValue(id); }

}  // namespace

// Dropped rows leave no gap in out.rows, so an index there can differ from the row's place in the
// table, which tableRow keeps. discountRow is an index into out.rows. With three rows, the middle
// one dropped and iDiscountFixed "3", the list has two entries with tableRow 0 and 2, and
// discountRow is 1.
void WebReadPostedItemRows(const LWebDialog& page, int base, LPostedItems& out) {
    out.rows.clear();
    out.discountRow = -1;
    int count = atoi(page.request.GetParam("iRowLength"));
    const char* fixed = page.request.GetParam("iDiscountFixed");
    // The posted number counts from 1. Without one, -3 is used, which equals no row, and
    // discountRow stays -1.
    int discountTableRow = *fixed ? atoi(fixed) - 1 : -3;
    for (int r = 0; r < count && r < kMaxItemRows; r++) {
        int id = base + kWebItemRowIds * r;
        const char* quantity = ParamOf(page, id);
        // A quantity of exactly "-1" marks a row to leave out. If that row is the percentage row,
        // discountRow stays -1 as well.
        if (strcmp(quantity, "-1") == 0) continue;
        LPostedItemRow row;
        row.tableRow = r;
        row.quantity = quantity;
        row.code = ParamOf(page, id + 1);
        row.description = ParamOf(page, id + 2);
        row.unitValue = ParamOf(page, id + 3);
        row.discount = ParamOf(page, id + 4);
        page.GetSelectText(id + 5, row.taxName);
        if (r == discountTableRow) out.discountRow = static_cast<int>(out.rows.size());
        out.rows.push_back(row);
    }
}

// WebReadPostedItemRows stops at kMaxItemRows without a word, so this check is what tells the user
// about too many rows instead of letting the extra ones vanish.
bool WebCheckPostedRowCount(LWebDialog& page) {
    // Read as a long: a count past the int range must not wrap to a small one.
    if (strtol(page.request.GetParam("iRowLength"), nullptr, 10) <= kMaxItemRows) return true;
    page.ShowErrorScript(kItemRowsTooMany);
    return false;
}

bool WebCheckPostedItems(LWebDialog& page, int base, LProfile& business, bool checkStock) {
    if (!WebCheckPostedRowCount(page)) return false;
    LPostedItems items;
    WebReadPostedItemRows(page, base, items);
    LRecord options;
    WebReadMiscRecord(business, "Options", options);
    // The stock check needs both the caller's request and the business's WarnAboutQty option;
    // otherwise ItemRowFails is given a null catalogue.
    bool checkQty = checkStock && options.GetBool("WarnAboutQty", 0);
    LRecordTable catalogue;
    catalogue.OpenFolder(business.dataFolder, "Items");
    bool filled = false;
    for (size_t i = 0; i < items.rows.size(); i++) {
        const LPostedItemRow& row = items.rows[i];
        // One row with a quantity or a unit value is enough for the document to count as filled.
        // The texts are compared, so empty and "0" do not count, nor does a code or description
        // alone.
        if ((*row.quantity && strcmp(row.quantity, "0") != 0) || (*row.unitValue && strcmp(row.unitValue, "0") != 0))
            filled = true;
        char code[kShortTextSize], description[kShortTextSize];
        Trimmed(row.code, code);
        Trimmed(row.description, description);
        LItemRowFacts facts;
        facts.code = code;
        facts.description = description;
        facts.quantity = ParseNumber(business, row.quantity);
        int digits = 0;
        facts.unitValue = *row.unitValue ? ParseMoney(business, row.unitValue, digits) : 0;
        facts.discount = ParsePercentNumber(business.currencyFormat, row.discount);
        facts.percentageLine = static_cast<int>(i) == items.discountRow;
        // A code cut to fit the buffer is too long as typed.
        if (strlen(row.code) >= kShortTextSize) facts.code = row.code;
        // The browser shows the line break of the stock message as one.
        char message[3 * kShortTextSize];
        if (ItemRowFails(facts, checkQty ? &catalogue : nullptr, message, sizeof message)) {
            page.ShowErrorScript(message);
            return false;
        }
    }
    if (!filled) {
        page.ShowErrorScript("未入力の文書は保存することができません。最低限の入力をしてください。");
        return false;
    }
    return true;
}

bool WebCheckTypedRows(LWebDialog& page, int base, const LProfile& business) {
    LPostedItems items;
    WebReadPostedItemRows(page, base, items);
    // Starts at zero once and is handed to each row's call in turn, the percentage row's too, so
    // it has to stay outside the loop.
    int64_t total = 0;
    for (size_t i = 0; i < items.rows.size(); i++) {
        const LPostedItemRow& row = items.rows[i];
        char message[kShortTextSize];
        if (!DocumentTypedRowRead(business.currencyFormat, row.quantity, row.unitValue, row.discount, total, message)) {
            page.ShowErrorScript(message);
            return false;
        }
        // Drafts and schedules too: a schedule records what it keeps. The percentage
        // row's amount is worked out from the others whatever was posted for it.
        if (static_cast<int>(i) == items.discountRow) continue;
        char code[kShortTextSize];
        Trimmed(row.code, code);
        int digits = 0;
        if (DiscountLineAmountRefused(code, ParseMoney(business, row.unitValue, digits))) {
            page.ShowErrorScript(kDiscountLineAmountMessage);
            return false;
        }
    }
    return true;
}

bool WebCheckPostedTotals(LWebDialog& page, int base, const LProfile& business, int taxChoice, int64_t shipping) {
    LPostedItems items;
    WebReadPostedItemRows(page, base, items);
    LRecord tax, options;
    WebReadMiscRecord(business, "Tax", tax);
    WebReadMiscRecord(business, "Options", options);
    // Kept in memory only.
    LInvoiceRecord document;
    // The tax choice is set first because it yields the default entry that WebStoreItemRows needs.
    // Shipping and rows follow, then the recalculation, since the range check reads its results
    // from the record.
    int defaultEntry = WebSetDocumentTaxChoice(tax, document, taxChoice);
    document.record.SetInt64("ShippingCosts", shipping);
    WebStoreItemRows(items, document, tax, options, business.currencyFormat, defaultEntry, nullptr);
    int64_t oldTotal = 0;
    DocumentRecalculateTotalsWith(options, tax, business.currencyFormat.currencyDecimals, document.record, true,
                                  oldTotal);
    char message[kShortTextSize];
    if (DocumentTotalsInRange(document.record, message)) return true;
    page.ShowErrorScript(message);
    return false;
}

// row receives the place in the browser's table, dropped rows counted, not the index in the posted
// list: if table row 0 was dropped and the next one matches, row is 1. Only the first match is
// reported, and row is left untouched when the result is false.
bool WebScanPostedItemRows(LWebDialog& page, int base, LProfile& business, int& row) {
    LPostedItems items;
    WebReadPostedItemRows(page, base, items);
    for (const LPostedItemRow& posted : items.rows) {
        char code[kShortTextSize];
        Trimmed(posted.code, code);
        // A line without a code asks only when something was sold on it.
        if (!code[0] && !(ParseNumber(business, posted.quantity) > 0)) continue;
        // The description as it will be stored, so the line is matched as its item will be.
        if (DocumentLineMakesItem(business, code, posted.description, NewItemLines::CodedOrDescribed)) {
            row = posted.tableRow;
            return true;
        }
    }
    return false;
}

// The table is local, and callers go on using record after it is gone.
void WebReadMiscRecord(const LProfile& business, const char* id, LRecord& record) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    misc.OpenRecord(record, id);
}

void WebStorePostedItems(LWebDialog& page, LDocumentRecord& document, int base, LProfile& business,
                         int defaultTaxRate) {
    LPostedItems items;
    WebReadPostedItemRows(page, base, items);
    if (page.request.session.GetValue("fromorder", "")[0]) {
        // A document made from an order keeps the order's taxes line by line.
        int line = 0;
        for (size_t i = 0; i < items.rows.size(); i++)
            if (static_cast<int>(i) != items.discountRow) document.GetItemTaxName(line++, items.rows[i].taxName);
    }
    LRecord tax, options;
    WebReadMiscRecord(business, "Tax", tax);
    WebReadMiscRecord(business, "Options", options);
    WebStoreItemRows(items, document, tax, options, business.currencyFormat, defaultTaxRate, business.dataFolder);
}

// The restart message is sent in either case; a stock change only puts its own message ahead of
// it.
void WebTellInventoryLink(bool stockChanged) {
    if (stockChanged) LWebSendToEngine(kEngineCodeStockChanged, nullptr, 0);
    LWebSendToEngine(kEngineCodeInventoryRestart, nullptr, 0);
}
