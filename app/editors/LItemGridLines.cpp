// The grid's lines: appending, editing in the entry dialog, deleting, moving, filling
// from the catalogue, totals and stock warnings, and the unsaved document kept in step.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/editors/DocumentWords.h"
#include "app/editors/EditorLook.h"
#include "app/editors/LItemEntryDialog.h"
#include "app/editors/LItemGrid.h"
#include "app/records/BusinessFormat.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/ItemRows.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyPercent.h"
#include "app/records/MoneyRange.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LSettings.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LMessageBox.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Changes whole lines while keeping three things in step: the list's rows, the tax values stored
// under line numbers, and the number of the fixed-percentage discount line. Deleting rows is
// followed by ForgetDeletedLines, and reordering by MoveLineTaxValues, or those numbers would
// point at other lines. Line totals come from a record: SyncRecord writes all cells through
// StoreLinesIn, and RecordLineOf translates a grid line to its place there. Most operations end by
// sending the owner the change message, once cells and numbers agree again.
const char* const kLineTaxKeys[] = {"TaxName", "TaxRate", "CombinedTaxName"};

void LineKey(char (&key)[64], const char* name, int line) { snprintf(key, sizeof key, "Item%d%s", line + 1, name); }

}  // namespace

// Appends one row and computes its total directly from the arguments, without going through the
// record. It sends no change message and leaves the tax values and the fixed line's number to the
// caller.
void LItemGrid::AddLine(const char* itemCode, const char* description, const char* taxName, const char* unitPriceText,
                        double quantity, double discount) {
    const LCurrencyFormat& format = profile->currencyFormat;
    char quantityText[260] = "", priceText[260] = "", discountText[260], totalText[260];
    if (quantity != 0 || *itemCode) FormatNumberGrouped(format, quantityText, quantity);
    int64_t value = 0;
    int digits = 0;
    if (*unitPriceText) {
        value = ParseMoney(*profile, unitPriceText, digits);
        // The price keeps the caller's text, with its own number of decimals. It is shown only for
        // a positive quantity and a value other than zero.
        if (quantity > 0 && value != 0) LTextCopyUtf8(priceText, unitPriceText, sizeof priceText);
    }
    FormatPercent(*profile, discountText, discount);
    // A discount line's price is its total: a percentage it keeps is the document's rate.
    // Line discounts count only where the business applies them, as in the totals.
    double applied = !hideDiscountColumn && strcmp(itemCode, kDiscountCode) != 0 ? discount : 0;
    // The price's decimals beyond the currency's: 4 digits against 2 give 2. With fewer digits
    // than the currency, or no price at all, the difference is negative and counts as 0.
    int power = digits - format.currencyDecimals;
    format.FormatAmount(LineAmountOf(value, quantity, applied, power > 0 ? power : 0), totalText, " ", false);
    // The quantity is column 0 and goes in with the row itself, which is why the loop below starts
    // at 1 and reads cells one place lower.
    int row = AddListViewRow(kGridListId, quantityText, -1, 0);
    const char* cells[] = {itemCode, description, priceText, discountText, taxName, totalText};
    for (int column = 1; column < kItemColumnCount; column++) ListSetItemText(kGridListId, row, column, cells[column - 1]);
}

// Gives a blank row its starting values: quantity 1, discount 0, price and total 0. It overwrites
// these cells, so it is meant for a row just added.
void LItemGrid::InitNewLine(int line) {
    const LCurrencyFormat& format = profile->currencyFormat;
    char text[260];
    FormatNumberGrouped(format, text, 1);
    ListSetItemText(kGridListId, line, kGridQuantity, text);
    FormatPercent(*profile, text, 0);
    ListSetItemText(kGridListId, line, kGridDiscount, text);
    format.FormatAmount(0, text, " ", false);
    ListSetItemText(kGridListId, line, kGridUnitPrice, text);
    ListSetItemText(kGridListId, line, kGridTotal, text);
    // With the tax column hidden the user could neither see nor change a default tax, so the line
    // starts untaxed, just as when no taxes exist.
    bool noTax = TaxCount() == 0 || IsListViewColumnHidden(kGridListId, kGridTax);
    ListSetItemText(kGridListId, line, kGridTax, noTax ? kTaxNameNone : kDefaultTaxChoice);
    SendChangeMessage();
}

// The row is in the list before the dialog opens, so the owner already hears of it from
// InitNewLine. If the dialog is cancelled, EditLine takes the row out again and sends another
// message.
void LItemGrid::AddNewLine() {
    int row = AddListViewRow(kGridListId, "", -1, 0);
    for (int column = 1; column < kItemColumnCount; column++) ListSetItemText(kGridListId, row, column, "");
    InitNewLine(row);
    EnsureListViewRowVisible(kGridListId, row);
    EditLine(row, true);
}

// Loads the line's cells into the dialog and, on OK, writes them back formatted. It returns false
// for a line out of range or a cancelled dialog; an existing line is then left untouched.
bool LItemGrid::EditLine(int line, bool isNew) {
    if (line < 0 || line >= GetItemCount()) return false;
    LItemEntryDialog dialog(profile, IsListViewColumnHidden(kGridListId, kGridDiscount));
    dialog.hideTax = IsListViewColumnHidden(kGridListId, kGridTax);
    dialog.isNew = isNew;
    dialog.createItems = false;
    dialog.quantity = GetItemQty(line);
    GetItemCode(line, dialog.itemCode);
    GetItemDescription(line, dialog.description);
    dialog.unitValue = GetItemUnitValue(line);
    dialog.unitValueDigits = GetItemUnitValueDigits(line);
    if (!hideDiscountColumn) dialog.discount = GetItemDiscount(line);
    char tax[260];
    CellText(line, kGridTax, tax);
    // The dialog counts 0 for the default tax, 1 for no tax and n + 1 for tax n, so the second tax
    // is choice 3. A name no longer among the taxes falls back to the default.
    int choice = 0;
    if (strcmp(tax, kTaxNameNone) == 0) {
        choice = 1;
    } else if (strcmp(tax, kDefaultTaxChoice) != 0) {
        LRecord taxSettings;
        ReadMisc("Tax", taxSettings);
        int found = FindTaxIndexByName(taxSettings, tax);
        if (found > 0) choice = found + 1;
    }
    dialog.taxChoice = choice;
    // Lets the dialog test its values against the sum of all lines, not just this one. The line
    // number is captured by value and holds because no row is added or removed while the dialog
    // runs.
    dialog.lineInRange = [this, line](double quantity, int64_t unit, int digits, double discount, char* message) {
        if (LinesInRangeWithLine(line, quantity, unit, digits, discount)) return true;
        MoneyRangeMessage("金額", message);
        return false;
    };
    if (!dialog.Run(OwnerView())) {
        // Only a line made for this dialog is removed on cancel. The row goes first, as
        // ForgetDeletedLines expects the reduced row count.
        if (isNew) {
            DeleteListViewRow(kGridListId, line);
            int removed[1] = {line};
            ForgetDeletedLines(removed, 1);
            SendChangeMessage();
        }
        return false;
    }
    char text[260];
    FormatNumberGrouped(profile->currencyFormat, text, dialog.quantity);
    ListSetItemText(kGridListId, line, kGridQuantity, text);
    // The quantity column grows to fit the new text plus two character widths, but is never made
    // narrower here.
    int needed = MeasureTextWidth(text) + int(2 * GetCharWidthPx());
    if (GetListViewColumnWidth(kGridListId, kGridQuantity) < needed)
        SetListViewColumnWidth(kGridListId, kGridQuantity, needed);
    ListSetItemText(kGridListId, line, kGridCode, dialog.itemCode);
    ListSetItemText(kGridListId, line, kGridDescription, dialog.description.data ? dialog.description.data : "");
    ListSetItemText(kGridListId, line, kGridUnitPrice, dialog.unitPriceText);
    if (!hideDiscountColumn) {
        FormatPercent(*profile, text, dialog.discount);
        ListSetItemText(kGridListId, line, kGridDiscount, text);
    }
    // A forced tax column overrides whatever the dialog chose. Choice 1 needs no case of its own,
    // since GetTaxNameByIndex uses the same numbering.
    if (taxColumnForced) snprintf(text, sizeof text, "%s", kTaxNameNone);
    else if (dialog.taxChoice == 0) snprintf(text, sizeof text, "%s", kDefaultTaxChoice);
    else GetTaxNameByIndex(*profile, dialog.taxChoice, text);
    ListSetItemText(kGridListId, line, kGridTax, text);
    RecomputeLineTotal(line);
    UpdateStockWarning(line);
    SendChangeMessage();
    return true;
}

void LItemGrid::DeleteSelectedLines() {
    if (GetListViewSelectedCount(kGridListId) <= 0) return;
    if (!ConfirmDelete()) return;
    std::vector<int> lines;
    for (int line = GetItemCount() - 1; line >= 0; line--)
        if (IsListViewRowSelected(kGridListId, line)) lines.push_back(line);
    for (int line : lines) DeleteListViewRow(kGridListId, line);
    ForgetDeletedLines(lines.data(), int(lines.size()));
    SendChangeMessage();
}

void LItemGrid::DeleteLine(int line) {
    if (line < 0 || line >= GetItemCount() || !ConfirmDelete()) return;
    DeleteListViewRow(kGridListId, line);
    ForgetDeletedLines(&line, 1);
    SendChangeMessage();
}

// Besides the rows it drops the loaded quantities, which belonged to the document shown before.
// The fixed discount line is reset by ForgetDeletedLines. An empty grid returns at once without a
// message.
void LItemGrid::RemoveAllLines() {
    int count = GetItemCount();
    if (count == 0) return;
    std::vector<int> lines(count);
    for (int line = count - 1; line >= 0; line--) {
        lines[line] = line;
        DeleteListViewRow(kGridListId, line);
    }
    ForgetDeletedLines(lines.data(), count);
    loadedQuantities.DeleteAll();
    SendChangeMessage();
}

// Answers whether deletion may go ahead. Despite the key's wording, a stored value other than
// empty or "0" means that the question is no longer shown and the answer is yes.
bool LItemGrid::ConfirmDelete() {
    char shown[260];
    LUserSettingsGetString("Settings", "InvoiceDeleteItemShowAgain", "", shown);
    if (shown[0] && strcmp(shown, "0") != 0) {
        LSettingsSetUserString("Settings", "InvoiceDeleteItemShowAgain", "1");
        return true;
    }
    char question[260];
    DocumentWordDeleteQuestion(documentType, question);
    LMessageBox box(OwnerView(), question, "削除する");
    box.style = kMessageBoxWarning;
    LMessageBox::SetText(box.button1, "削除");
    LMessageBox::SetText(box.button2, "キャンセル");
    box.showCheckBox = true;
    LMessageBox::SetText(box.checkBoxText, "今後この通知を表示しない");
    // A cancelled question leaves the setting alone, even if the box was ticked.
    if (box.Run() != 1) return false;
    LSettingsSetUserString("Settings", "InvoiceDeleteItemShowAgain", box.checkBoxState ? "1" : "0");
    return true;
}

// Must run after the rows are gone, because it adds count to the present row count to get the old
// one. The numbers in lines are those from before the deletion, in any order.
void LItemGrid::ForgetDeletedLines(const int* lines, int count) {
    int oldCount = GetItemCount() + count;
    std::vector<int> newLineOfOld(size_t(oldCount), 0);
    for (int i = 0; i < count; i++)
        if (lines[i] >= 0 && lines[i] < oldCount) newLineOfOld[size_t(lines[i])] = -1;
    int next = 0;
    for (int& n : newLineOfOld) n = n < 0 ? -1 : next++;
    if (fixedPercentageDiscountLine >= 0 && fixedPercentageDiscountLine < oldCount)
        fixedPercentageDiscountLine = newLineOfOld[size_t(fixedPercentageDiscountLine)] >= 0
                                          ? newLineOfOld[size_t(fixedPercentageDiscountLine)]
                                          : kNoFixedDiscountLine;
    MoveLineTaxValues(newLineOfOld.data(), oldCount);
}

// Moves each line's three tax values to its new number, and drops them where the new number is
// negative. newLineOfOld needs oldCount entries.
void LItemGrid::MoveLineTaxValues(const int* newLineOfOld, int oldCount) {
    struct Values {
        std::string text[3];
        bool present[3] = {};
    };
    std::vector<Values> kept(static_cast<size_t>(oldCount));
    char key[64];
    for (int line = 0; line < oldCount; line++) {
        for (int k = 0; k < 3; k++) {
            LineKey(key, kLineTaxKeys[k], line);
            if (LStringTreeMap::Node* node = taxValues.Find(key)) {
                kept[size_t(line)].present[k] = true;
                kept[size_t(line)].text[k] = taxValues.Get(key, "");
                taxValues.Remove(node);
            }
        }
    }
    for (int line = 0; line < oldCount; line++) {
        int to = newLineOfOld[line];
        if (to < 0) continue;
        for (int k = 0; k < 3; k++) {
            // A missing value stays missing instead of becoming an empty text, because
            // StoreLinesIn asks whether a line's key exists at all.
            if (!kept[size_t(line)].present[k]) continue;
            LineKey(key, kLineTaxKeys[k], to);
            taxValues.SetText(key, kept[size_t(line)].text[k].c_str());
        }
    }
}

// Reads all lines into snapshots, arranges those in the new order and rebuilds the list from them.
// Selected lines keep their order among themselves, and a drop beyond the last line puts them at
// the end.
void LItemGrid::MoveSelectedLines(int dropLine) {
    if (dropLine < 0) return;
    struct Snapshot {
        int index;
        double quantity;
        char code[260];
        LStringLongTemplate<char> description;
        int64_t value;
        int digits;
        double discount;
        char tax[260];
        bool selected;
    };
    int count = GetItemCount();
    std::vector<Snapshot> lines(static_cast<size_t>(count));
    bool dropOnSelected = false;
    for (int i = 0; i < count; i++) {
        Snapshot& s = lines[size_t(i)];
        s.index = i;
        s.quantity = GetItemQty(i);
        GetItemCode(i, s.code);
        GetItemDescription(i, s.description);
        s.value = GetItemUnitValue(i);
        s.digits = GetItemUnitValueDigits(i);
        s.discount = GetItemDiscount(i);
        GetItemTaxName(i, s.tax);
        s.selected = IsListViewRowSelected(kGridListId, i);
        if (s.selected && i == dropLine) dropOnSelected = true;
    }
    // Dropping the lines onto themselves leaves them where they are.
    if (dropOnSelected) return;
    // These point into lines, which is never resized after this, so the pointers stay valid until
    // the rows are rebuilt.
    std::vector<Snapshot*> order, moved;
    for (Snapshot& s : lines) (s.selected ? moved : order).push_back(&s);
    if (moved.empty()) return;
    if (dropLine < count) {
        size_t at = 0;
        while (at < order.size() && order[at]->index != dropLine) at++;
        // The moved lines go in front of the drop line: with A B C D, dropping A on D leaves B C
        // D, and A is inserted before D to give B C A D.
        order.insert(order.begin() + long(at), moved.begin(), moved.end());
    } else {
        order.insert(order.end(), moved.begin(), moved.end());
    }
    // Remembered before the list is emptied; the number is translated and set again once the rows
    // are back.
    int fixed = fixedPercentageDiscountLine;
    std::vector<int> newLineOfOld(size_t(count), -1);
    for (size_t i = 0; i < order.size(); i++) newLineOfOld[size_t(order[i]->index)] = int(i);
    DeleteAllListViewRows(kGridListId);
    for (Snapshot* s : order) {
        // The price is written with the line's own decimals so that a finer unit price survives
        // the rebuild. Negative digits stand for the currency's.
        char price[260];
        FormatMoney(*profile, s->value, price, " ", s->digits < 0 ? profile->currencyFormat.currencyDecimals : s->digits,
                    false, true, true);
        AddLine(s->code, s->description.data ? s->description.data : "", s->tax, price, s->quantity, s->discount);
    }
    if (fixed >= 0 && fixed < count) SetFixedPercentageDiscountItem(newLineOfOld[size_t(fixed)]);
    MoveLineTaxValues(newLineOfOld.data(), count);
}

// An item's code is its record's id in the Items folder. An empty or null code is answered with
// false before the folder is opened.
bool LItemGrid::ReadItem(const char* code, LRecord& item) {
    if (!code || !*code) return false;
    LRecordTable items;
    items.OpenFolder(profile->dataFolder, "Items");
    return items.OpenRecord(item, code);
}

// Takes code, description, tax and price from the catalogue and keeps the line's quantity and
// discount. An unknown code changes nothing. The change message is left to the caller.
void LItemGrid::FillLineFromItem(int line, const char* itemCode) {
    LRecord item;
    if (!ReadItem(itemCode, item)) return;
    ListSetItemText(kGridListId, line, kGridCode, itemCode);
    char text[260];
    item.GetString("Description", "", text);
    LStringLongTemplate<char> description;
    item.GetLongString("Description", "", description);
    ListSetItemText(kGridListId, line, kGridDescription, description.data ? description.data : "");
    int rate = item.GetInt("TaxRate", 0);
    // An item's TaxRate is 0 for the default, 1 for no tax and n + 1 for tax n, hence the 1 added
    // to DefaultRate below. When the document has a tax index of its own, lines filled from items
    // are set to no tax.
    if (rate == 1 || documentTaxIndex != 0) {
        snprintf(text, sizeof text, "%s", kTaxNameNone);
    } else {
        if (rate == 0) {
            LRecord tax;
            ReadMisc("Tax", tax);
            rate = tax.GetInt("DefaultRate", 0) + 1;
        }
        GetTaxNameByIndex(*profile, rate, text);
    }
    ListSetItemText(kGridListId, line, kGridTax, text);
    int currency = profile->currencyFormat.currencyDecimals;
    int digits = item.GetInt("ValueDigits", -1);
    if (digits < 0) digits = currency;
    FormatMoney(*profile, item.GetInt64("Value", 0), text, " ", digits, false, true, true);
    // A price kept with other decimals than the currency's is read back and written again with the
    // currency's, so the line ends up with an ordinary currency amount.
    if (digits != currency) {
        int64_t amount = profile->currencyFormat.ParseAmount(text);
        FormatMoney(*profile, amount, text, " ", currency, false, true, true);
    }
    ListSetItemText(kGridListId, line, kGridUnitPrice, text);
    RecomputeLineTotal(line);
    UpdateStockWarning(line);
}

// Prices the line through the same routine as a stored document, so the cell agrees with the
// recorded total. Each call writes all lines into the record again.
void LItemGrid::RecomputeLineTotal(int line) {
    if (line < 0 || line >= GetItemCount()) return;
    int power = GetItemUnitValueDigits(line) - profile->currencyFormat.currencyDecimals;
    LRecord& document = SyncRecord();
    // The record may hold this line at another place than the grid, because the fixed discount
    // line is stored last.
    int64_t amount = DocumentGetLineAmount(document, RecordLineOf(line), hideDiscountColumn, power);
    char text[260];
    profile->currencyFormat.FormatAmount(amount, text, " ", false);
    ListSetItemText(kGridListId, line, kGridTotal, text);
}

// Colours a line whose item would fall below its warning quantity. Items not in the catalogue,
// without stock keeping or with no positive warning quantity get no colour.
void LItemGrid::UpdateStockWarning(int line) {
    if (!stockWarnings || line < 0 || line >= GetItemCount()) return;
    LListViewControl* list = GetListView(kGridListId);
    if (!list) return;
    // The old colour goes first, so a warning that no longer applies disappears on each of the
    // early returns below.
    list->resetTextColor(line);
    Invalidate();
    char code[260];
    GetItemCode(line, code);
    LRecord item;
    if (!ReadItem(code, item) || !item.GetBool("ManageInventory", 0)) return;
    double warn = item.GetDouble("WarnQuantity");
    if (warn <= 0) return;
    double loaded = 0;
    for (LLoadedQuantity* node : loadedQuantities)
        if (strcmp(node->itemCode, code) == 0) loaded = node->quantity;
    // The quantity the document was loaded with is not counted again. With 10 in stock, 3 loaded
    // and 5 now on the lines, 2 are newly used and 8 are left; a warning quantity of 9 colours the
    // line, one of 8 does not.
    double inUse = SumQuantityOfCode(code) - loaded;
    double left = item.GetDouble("Quantity") - inUse;
    if (warn > left) {
        ListSetRowTextColor(kGridListId, line, kStockWarningColor);
        Invalidate();
    }
}

// Adds up all lines with exactly this code, so an item spread over several lines is weighed as a
// whole.
double LItemGrid::SumQuantityOfCode(const char* itemCode) {
    double sum = 0;
    for (int line = 0, n = GetItemCount(); line < n; line++) {
        char code[260];
        GetItemCode(line, code);
        if (strcmp(code, itemCode) == 0) sum += GetItemQty(line);
    }
    return sum;
}

// Keeps one entry per code, with the latest quantity replacing the earlier one. New entries belong
// to the list and go with RemoveAllLines.
void LItemGrid::SetLoadedQuantity(const char* itemCode, double quantity) {
    for (LLoadedQuantity* node : loadedQuantities) {
        if (strcmp(node->itemCode, itemCode) == 0) {
            node->quantity = quantity;
            return;
        }
    }
    auto* node = new LLoadedQuantity;
    LTextCopyUtf8(node->itemCode, itemCode, sizeof node->itemCode);
    node->quantity = quantity;
    loadedQuantities.Append(node);
}

void LItemGrid::MoveFixedDiscountLineLast() {
    int count = GetItemCount();
    int fixed = fixedPercentageDiscountLine;
    // Nothing to do without a fixed line or when it is already the last one.
    if (fixed < 0 || fixed >= count - 1) return;
    char price[260], discount[260];
    CellText(fixed, kGridUnitPrice, price);
    CellText(fixed, kGridDiscount, discount);
    DeleteListViewRow(kGridListId, fixed);
    // This also resets fixedPercentageDiscountLine to none and discards the line's tax values, so
    // the number has to be set again at the end.
    ForgetDeletedLines(&fixed, 1);
    AddLine(kDiscountCode, kDiscountCode, kTaxNameNone, price, 1, 0);
    // One row was removed and one added, so the new row is count - 1. AddLine was given no
    // discount and would blank a zero price, so the original texts are written back, and the price
    // serves as the total too.
    ListSetItemText(kGridListId, count - 1, kGridUnitPrice, price);
    ListSetItemText(kGridListId, count - 1, kGridDiscount, discount);
    ListSetItemText(kGridListId, count - 1, kGridTotal, price);
    fixedPercentageDiscountLine = count - 1;
}

// Works upwards and stops at the first line with a code or a description; a quantity or price
// alone does not keep a line. The message is sent once, after the last removal.
void LItemGrid::RemoveTrailingEmptyLines() {
    for (int line = GetItemCount() - 1; line >= 0; line--) {
        char code[260];
        LStringLongTemplate<char> description;
        GetItemCode(line, code);
        GetItemDescription(line, description);
        if (code[0] || (description.data && description.data[0])) break;
        DeleteListViewRow(kGridListId, line);
        ForgetDeletedLines(&line, 1);
    }
    SendChangeMessage();
}

int LItemGrid::RecordLineOf(int line) {
    int fixed = fixedPercentageDiscountLine;
    if (fixed < 0 || fixed >= GetItemCount()) return line;
    if (line == fixed) return GetItemCount() - 1;
    return line > fixed ? line - 1 : line;
}

void LItemGrid::StoreLinesIn(LDocumentRecord& document, int defaultEntry, const char* itemsFolder) {
    int count = GetItemCount();
    struct Texts {
        char quantity[260], code[260], price[260], discount[260];
        std::string description;
    };
    // The posted rows hold pointers into these texts, so the vector gets its full size beforehand
    // and must outlive the call to the rows writer.
    std::vector<Texts> texts(static_cast<size_t>(count));
    LPostedItems items;
    items.rows.resize(size_t(count));
    for (int line = 0; line < count; line++) {
        Texts& t = texts[size_t(line)];
        CellText(line, kGridQuantity, t.quantity);
        CellText(line, kGridCode, t.code);
        CellText(line, kGridUnitPrice, t.price);
        CellText(line, kGridDiscount, t.discount);
        LStringLongTemplate<char> description;
        GetItemDescription(line, description);
        t.description = description.data ? description.data : "";
        LPostedItemRow& row = items.rows[size_t(line)];
        row.tableRow = line;
        row.quantity = t.quantity;
        row.code = t.code;
        row.description = t.description.c_str();
        row.unitValue = t.price;
        row.discount = t.discount;
        CellText(line, kGridTax, row.taxName);
    }
    int fixed = fixedPercentageDiscountLine;
    // -1 tells the rows writer that there is no fixed discount line.
    items.discountRow = fixed >= 0 && fixed < count ? fixed : -1;
    LRecord tax, storedOptions;
    ReadMisc("Tax", tax);
    ReadMisc("Options", storedOptions);
    // The options are copied because the grid's own discount setting has to replace the stored one
    // for this call, without touching the stored record.
    LRecord options;
    options.CopyValuesFrom(storedOptions);
    options.SetInt("DontShowDiscountColumn", hideDiscountColumn ? 1 : 0);
    WebStoreItemRows(items, document, tax, options, profile->currencyFormat, defaultEntry, itemsFolder);
    // Lines loaded with rates of their own keep them.
    char key[64];
    // Runs after the rows writer so that its entries are not overwritten. Only lines with a stored
    // rate that is not zero in both parts are carried over.
    for (int line = 0; line < count; line++) {
        double rate = 0, secondRate = 0;
        bool compound = false;
        LineKey(key, "TaxRate", line);
        if (!taxValues.Find(key) || GetItemTaxRateParts(line, rate, secondRate, compound) >= 0) continue;
        if (rate == 0 && secondRate == 0) continue;
        // The values are read under the grid's line number and written under the record's; key is
        // built anew for the latter.
        int recordLine = RecordLineOf(line);
        DocumentSetItemTaxRate(document.record, recordLine, compound, rate, secondRate);
        char name[260];
        GetItemCombinedTaxName(line, name);
        LineKey(key, "CombinedTaxName", recordLine);
        document.record.SetString(key, name);
    }
}

// Rebuilds the grid's record from the cells and returns a reference to it. The next call replaces
// the contents, so values should be read before anything else recomputes.
LRecord& LItemGrid::SyncRecord() {
    LRecord tax;
    ReadMisc("Tax", tax);
    // The rows writer sets the document's fixed line through the document view: it
    // writes into a plain document, never into the grid's own line state.
    LInvoiceRecord document;
    document.record.SetInt("TaxRate", documentTaxIndex);
    // The default tax applies to unnamed lines only when the document has no tax index of its own.
    int defaultEntry = documentTaxIndex == 0 ? tax.GetInt("DefaultRate", 0) : 0;
    StoreLinesIn(document, defaultEntry, nullptr);
    // Only values that were set are copied, so the document does not gain empty tax fields.
    for (const char* name : {"DefaultTaxName", "DefaultCombinedTaxName", "DefaultTaxRate", "ShippingTaxName",
                             "ShippingCombinedTaxName", "ShippingTaxRate"})
        if (taxValues.Find(name)) document.record.SetString(name, taxValues.Get(name, ""));
    // Cleared first, or the fields of lines deleted since the last call would remain in the
    // record.
    record.Reset();
    record.CopyValuesFrom(document.record);
    return record;
}

// The document must come from the present lines, since RecordLineOf works with the grid's current
// count and fixed line. A missing value shows as 0, and SetItemUnitValue writes both the price and
// the total cell.
void LItemGrid::ShowFixedPercentageDiscount(const LRecord& document) {
    int fixed = fixedPercentageDiscountLine;
    if (fixed < 0 || fixed >= GetItemCount()) return;
    char key[64];
    LineKey(key, "UnitValue", RecordLineOf(fixed));
    SetItemUnitValue(fixed, document.GetInt64(key, 0));
}
