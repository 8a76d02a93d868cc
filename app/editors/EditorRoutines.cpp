/*
 * Moves lines between document records and the line grid, and checks and adjusts them on the way.
 * Loading appends rows and then sets their tax rates, names and the fixed discount line by row
 * index; validation reads the cells back, and storing hands them to a document in memory.
 * Validation and storing must agree that a price without a quantity counts once. Settings are read
 * from the business's Misc table on each call that needs them, and lasting state stays in the
 * grid.
 */
#include "app/editors/EditorRoutines.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>
#include <strings.h>

#include "app/editors/LItemGrid.h"
#include "app/records/MoneyRange.h"
#include "app/records/BusinessFormat.h"
#include "app/records/DocumentItemChanges.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/ItemRowChecks.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/StoredDocument.h"
#include "app/records/TaxSettings.h"
#include "app/records/DocumentCopies.h"
#include "app/records/DocumentLookups.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LPowerOfTen.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LMessageBox.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Whether the record was found is not reported, so callers pass a fresh record and read numbers
// and flags from it with a default.
void ReadMisc(LProfile& business, const char* id, LRecord& out) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    misc.OpenRecord(out, id);
}

// The line's stored tax as the grid's tax column names it.
void LoadedTaxName(LDocumentRecord& document, const LRecord& tax, int line, char* out260) {
    char stored[260];
    // The index is 0 for the default tax, 1 for untaxed, n + 1 for tax n, and negative for a line
    // that carries rates of its own. A stored 3 therefore names tax 2, while DefaultRate is
    // already a tax number and is used without the shift.
    int index = document.GetItemTaxRate(line, stored);
    if (index == 1) {
        snprintf(out260, 260, "%s", kTaxNameUntaxed);
    } else if (index < 0) {
        document.GetItemTaxName(line, out260);
    } else if (index == 0) {
        GetTaxName(tax, tax.GetInt("DefaultRate", 0), out260);
    } else {
        GetTaxName(tax, index - 1, out260);
    }
}

// The unit price as the grid shows it: in the currency's decimals unless the stored
// finer digits carry something.
void LoadedPriceText(LProfile& business, int64_t value, int digits, char* out260) {
    const LCurrencyFormat& format = business.currencyFormat;
    int currency = format.currencyDecimals;
    // A negative digit count means the value is already in the currency's own decimals.
    if (digits < 0) digits = currency;
    if (digits > currency) {
        int64_t scale = LPowerOfTen(digits - currency);
        // Only digits that are all zero are dropped. With two currency decimals, 12300 at four
        // digits becomes 123 and shows as 1.23, while 12345 at four digits keeps them and shows as
        // 1.2345.
        if (value % scale == 0) {
            value /= scale;
            digits = currency;
        }
    } else if (digits < currency) {
        // A coarser value is scaled up to match: 5 at zero digits becomes 500 at two.
        value *= LPowerOfTen(currency - digits);
        digits = currency;
    }
    FormatMoney(format, value, out260, " ", digits, false, true, true);
}

}  // namespace

// The lookup comes in as find, so one routine serves each kind of document.
bool EditorRefusesDamaged(uint64_t parent, LProfile& business,
                          bool (*find)(LProfile&, LDocumentRecord&, const char*), const char* id, const char* heading) {
    if (!DocumentFoundDamaged(business, find, id)) return false;
    LMessageBoxOK(parent, kDocumentDamagedMessage, heading);
    return true;
}

void LoadGridFromDocument(LItemGrid& grid, LDocumentRecord& document) {
    LProfile& business = *grid.profile;
    LRecord tax;
    ReadMisc(business, "Tax", tax);
    bool discounted = false;
    int first = grid.GetItemCount();
    int count = document.GetItemCount();
    for (int i = 0; i < count; i++) {
        char code[260], taxName[260], price[260];
        LStringLongTemplate<char> description;
        document.GetItemCode(i, code);
        document.GetItemDescription(i, description);
        double quantity = document.GetItemQty(i);
        double discount = document.GetItemDiscount(i);
        // Kept by item code; ValidateGridRows passes the loaded quantity on to the row check.
        grid.SetLoadedQuantity(code, quantity);
        LoadedTaxName(document, tax, i, taxName);
        LoadedPriceText(business, document.GetItemUnitValue(i), document.GetItemUnitValueDigits(i), price);
        AppendItemRow(grid, code, description.data ? description.data : "", taxName, price, quantity, discount);
        if (DocumentLineOwnDiscount(document.record, i) > 0) discounted = true;
        // A line stored as a plain choice follows today's settings; rates of its own stay.
        double rate = 0, secondRate = 0;
        bool compound = false;
        char stored[260];
        // The triple is parsed only for a negative index; for the other choices zero rates go to
        // the grid.
        if (document.GetItemTaxRate(i, stored) < 0) ParseTaxRateTriple(stored, rate, secondRate, compound);
        grid.SetItemTaxRate(first + i, compound, rate, secondRate);
        char combined[260];
        document.GetItemCombinedTaxName(i, combined);
        grid.SetItemCombinedTaxName(first + i, combined);
    }
    // A document without lines leaves the grid's default tax names and rates as they were.
    if (count > 0) {
        char text[260];
        document.GetDefaultTaxName(text);
        grid.SetDefaultTaxName(text);
        document.GetDefaultCombinedTaxName(text);
        grid.SetDefaultCombinedTaxName(text);
        double rate = 0, secondRate = 0;
        bool compound = false;
        document.GetDefaultTaxRate(rate, secondRate, compound);
        grid.SetDefaultTaxRate(rate, secondRate, compound);
    }
    // One line with a discount of its own is enough to bring the column back, since its value
    // would otherwise be hidden. The choice is also written to the business's options, so it
    // outlasts this grid.
    if (discounted) {
        grid.hideDiscountColumn = false;
        grid.ShowDiscountColumn(true);
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        // Stored once, when the column was hidden: opening such a document again writes nothing.
        misc.UpdateRecordWith("Options", [](LRecord& options) {
            options.SetString("DontShowDiscountColumn", "0");
            return options.IsDirty();
        });
    }
    // A negative index means the document has no fixed discount line; otherwise it is shifted by
    // first like the rows.
    int fixed = document.GetFixedPercentageDiscountItem();
    grid.fixedPercentageDiscountLine = fixed >= 0 ? first + fixed : kNoFixedDiscountLine;
}

void LoadGridFromCopy(LItemGrid& grid, const LRecord& source) {
    LRecord tax;
    ReadMisc(*grid.profile, "Tax", tax);
    // An invoice record serves as the container whatever kind source is. It lives only for this
    // call and is not saved.
    LInvoiceRecord copy;
    DocumentCopyLines(tax, source, copy.record, false);
    LoadGridFromDocument(grid, copy);
}

bool FillFromSourceList(LProfile& business, const char* idList, bool orders, const char* customer, bool everyOne,
                        LDocumentRecord& made) {
    // A deque grows without moving the records it already holds, and the pointers collected below
    // stay good because nothing is added after them.
    std::deque<LRecord> found;
    LCommaTokenizer ids;
    for (ids.Begin(idList ? idList : ""); !ids.IsEnd(); ids.Next()) {
        char id[260];
        LTextCopyUtf8(id, ids.GetField() ? ids.GetField() : "", sizeof id);
        TrimBlanks(id);
        // Blank entries, as in "12,,15", are passed over even with everyOne.
        if (!id[0]) continue;
        LOrderRecord source;
        if (!(orders ? ProfileFindOrder : ProfileFindQuote)(business, source, id)) {
            // made is first written at the end of the routine, so leaving here keeps it unchanged.
            if (everyOne) return false;
            continue;
        }
        LRecord& kept = found.emplace_back();
        kept.CopyValuesFrom(source.record);
        // The id is set apart from the copied values, as the trimmed text from the list.
        kept.SetId(id);
    }
    // An empty list, or one whose ids all name nothing, ends here with made unchanged.
    if (found.empty()) return false;
    std::vector<const LRecord*> sources;
    for (const LRecord& source : found) sources.push_back(&source);
    LRecord options, tax;
    ReadMisc(business, "Options", options);
    ReadMisc(business, "Tax", tax);
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    DocumentFillFromSources(options, tax, business.currencyFormat.currencyDecimals, sources, orders, customer,
                            &customers, made.record);
    return true;
}

void StoreGridInDocument(LItemGrid& grid, LDocumentRecord& document, int defaultTax) {
    LProfile& business = *grid.profile;
    // Comes before the loop and the store, because both go by line numbers that this move can
    // change.
    grid.MoveFixedDiscountLineLast();
    int count = grid.GetItemCount();
    for (int line = 0; line < count; line++) {
        // Quantity 0 with price 500 becomes quantity 1; quantity 0 with price 0 is left alone. The
        // cell itself is changed, so the total, the listeners and the stock warning are refreshed
        // for that line.
        if (grid.GetItemQty(line) != 0 || grid.GetItemUnitValue(line) == 0) continue;
        char one[260];
        FormatNumberGrouped(business.currencyFormat, one, 1);
        grid.ListSetItemText(kGridListId, line, kGridQuantity, one);
        grid.RecomputeLineTotal(line);
        grid.SendChangeMessage();
        grid.UpdateStockWarning(line);
    }
    // Must follow the loop, so that the record receives the corrected quantities.
    grid.StoreLinesIn(document, defaultTax, business.dataFolder);
}

bool ValidateGridRows(LItemGrid& grid) {
    // Done before the lines are counted, so that blank rows at the end are not checked as failing
    // items.
    grid.RemoveTrailingEmptyLines();
    LProfile& business = *grid.profile;
    LRecord options;
    ReadMisc(business, "Options", options);
    // Both the business's setting and the grid's own switch must be on; otherwise the row check
    // gets a null item table.
    bool checkStock = options.GetBool("WarnAboutQty", 0) && grid.stockWarnings;
    LRecordTable items;
    items.OpenFolder(business.dataFolder, "Items");
    // Runs across all lines, so that a sum growing too large is caught at the line where it
    // happens.
    int64_t total = 0;
    for (int line = 0, n = grid.GetItemCount(); line < n; line++) {
        char code[260], description[260];
        grid.GetItemCode(line, code);
        LStringLongTemplate<char> longDescription;
        grid.GetItemDescription(line, longDescription);
        // The check sees at most 259 bytes of the description; the grid keeps the full text.
        LTextCopyUtf8(description, longDescription.data ? longDescription.data : "", sizeof description);
        TrimBlanks(code);
        TrimBlanks(description);
        // facts points at the local buffers above, so it is good only within this turn of the
        // loop.
        LItemRowFacts facts;
        facts.code = code;
        facts.description = description;
        facts.quantity = grid.GetItemQty(line);
        facts.unitValue = grid.GetItemUnitValue(line);
        facts.discount = grid.GetItemDiscount(line);
        facts.percentageLine = line == grid.GetFixedPercentageDiscountItem();
        // Matched by trimmed code; without a match the field keeps its initial value.
        for (LLoadedQuantity* node : grid.loadedQuantities)
            if (strcmp(node->itemCode, code) == 0) facts.loadedQuantity = node->quantity;
        char message[3 * 260];
        if (ItemRowFails(facts, checkStock ? &items : nullptr, message, sizeof message)) {
            grid.ShowBubbleTip(kGridListId, message);
            return false;
        }
        // The cells read again by the rule the web editors use, so a product or a sum
        // beyond the amount range is refused before anything is stored. A price without
        // a quantity counts once, as it will be stored.
        char quantity[260], unit[260], discount[260];
        grid.GetListViewItemText(kGridListId, line, kGridQuantity, quantity);
        grid.GetListViewItemText(kGridListId, line, kGridUnitPrice, unit);
        grid.GetListViewItemText(kGridListId, line, kGridDiscount, discount);
        // Changes only the local text. The grid's cell stays empty or 0 until StoreGridInDocument
        // writes the 1.
        if (facts.quantity == 0 && facts.unitValue != 0) snprintf(quantity, sizeof quantity, "1");
        if (!DocumentTypedRowRead(business.currencyFormat, quantity, unit, discount, total, message)) {
            grid.ShowBubbleTip(kGridListId, message);
            return false;
        }
    }
    return true;
}

bool CreateItemsFromGrid(LItemGrid& grid) {
    // The grid answers as a document of its lines: the web editors' routine makes the items.
    DocumentCreateMissingItems(*grid.profile, grid, time(nullptr), NewItemLines::CodedAndDescribed);
    return true;
}

// The profile is not used here; the tax settings come in through tax.
void CollectGridTaxes(LProfile&, const LRecord& tax, LItemGrid& grid, LTaxTables& tables, int defaultTax,
                      bool useOldRates, char* label) {
    DocumentBuildTaxList(tax, grid.SyncRecord(), tables, defaultTax, useOldRates, label);
}

// Puts names into the tax cells line by line. A choice other than 0 writes one name everywhere it
// applies; choice 0 works out each line's name from the catalogue, then from the cell itself, then
// from the default.
void ApplyTaxChoiceToGrid(LItemGrid& grid, int taxChoice) {
    LProfile& business = *grid.profile;
    LRecord tax;
    ReadMisc(business, "Tax", tax);
    grid.documentTaxIndex = taxChoice;
    grid.taxColumnForced = taxChoice != 0;
    char defaultName[260], forced[260];
    // DefaultRate is a tax number, while this lookup counts one higher because 1 stands for no
    // tax: a DefaultRate of 2 is looked up as 3.
    GetTaxNameByIndex(tax, tax.GetInt("DefaultRate", 0) + 1, defaultName);
    GetTaxNameByIndex(tax, taxChoice, forced);
    LRecordTable items;
    items.OpenFolder(business.dataFolder, "Items");
    for (int line = 0, n = grid.GetItemCount(); line < n; line++) {
        char code[260];
        grid.GetItemCode(line, code);
        // Lines without a code and discount lines keep the tax cell they have, whichever choice is
        // made. The discount code matches in upper or lower case.
        if (!code[0] || strcasecmp(code, kDiscountCode) == 0) continue;
        if (taxChoice != 0) {
            grid.ListSetItemText(kGridListId, line, kGridTax, forced);
            continue;
        }
        char name[260];
        snprintf(name, sizeof name, "%s", defaultName);
        LRecord item;
        if (items.OpenRecord(item, code)) {
            // 0 in the item means the default tax, so the name set above stands.
            int index = item.GetInt("TaxRate", 0);
            if (index != 0) GetTaxNameByIndex(tax, index, name);
        } else {
            char present[260];
            grid.GetItemTaxName(line, present);
            // For a code outside the catalogue the cell is the only source. Its name is kept when
            // it differs from the default and is either the no-tax name or a tax in the settings;
            // a blank or unknown name falls back to the default.
            if (present[0] && strcmp(present, defaultName) != 0 &&
                (strcmp(present, kTaxNameNone) == 0 || FindTaxIndexByName(tax, present) > 0))
                snprintf(name, sizeof name, "%s", present);
        }
        grid.ListSetItemText(kGridListId, line, kGridTax, name);
    }
    grid.ShowTaxColumn(taxChoice == 0);
}

