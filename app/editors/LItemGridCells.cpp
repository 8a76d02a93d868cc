// The grid's cells edited in place, the tax column's pull-down and the header menu of
// the columns (titles and order).
#include <cstdio>
#include <cstring>

#include "app/editors/LColumnOrderDialog.h"
#include "app/editors/LItemGrid.h"
#include "app/editors/TypedFields.h"
#include "app/records/BusinessFormat.h"
#include "app/records/ItemRowChecks.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyRange.h"
#include "app/records/MoneyText.h"
#include "app/records/TaxSettings.h"
#include "app/records/TypedNumbers.h"
#include "app/settings/OptionsDialog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

// Handles edits to single cells, the tax pull-down and the column header menus. SaveLineCells
// takes a snapshot of a line's six editable cells; the commit and choice handlers compare new text
// with it and write it back when an entry is refused. An accepted edit goes through parsing, a
// range check over all lines and formatting, and then the line total, the owner's change message
// and the stock warning follow in that order. Choices made in a header arrive with a negative line
// and end in OnHeaderMenuChoice, which stores titles in Misc/Invoice and the column order in the
// settings.
void LItemGrid::SaveLineCells(int line) {
    // The cells as stored: a cell being typed into already answers the typed text.
    LListViewControl* list = GetListView(kGridListId);
    // The total, column 6, is left out because it is computed and not typed; savedCells has room
    // for just these six.
    for (int column = 0; column < 6; column++) {
        savedCells[column][0] = 0;
        if (list) list->getCommittedItemText(savedCells[column], line, column);
    }
}

void LItemGrid::FillCellPullDown(int, int column, int line) {
    // The fixed-percentage discount line offers no choices, since its cells follow from the other
    // lines.
    if (line == fixedPercentageDiscountLine) return;
    if (column == kGridTax) {
        LRecord tax;
        ReadMisc("Tax", tax);
        int count = tax.GetInt("TaxSystem", 0);
        // Without any tax set up, the line can only be untaxed or the user can go to the settings.
        if (count < 1) {
            AddOpenedPullDownItem(kTaxNameNone);
        } else {
            AddOpenedPullDownItem(kDefaultTaxChoice);
            AddOpenedPullDownItem(kTaxNameNone);
            std::vector<std::string> names;
            for (int n = 1; n <= count; n++) {
                char name[260];
                GetTaxName(tax, n, name);
                names.push_back(name);
            }
            // Sorting by name breaks the link between list position and tax number, so a choice
            // has to be identified by its text. OnPullDownChoice accordingly reads the text and
            // not the index.
            std::stable_sort(names.begin(), names.end(),
                             [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
            for (const std::string& name : names) AddOpenedPullDownItem(name.c_str());
        }
        AddOpenedPullDownItem(kSetTaxRatesChoice);
    }
    // Taken on opening, so that the choice that follows can be compared with the old texts and
    // undone.
    SaveLineCells(line);
}

void LItemGrid::OnCellTextChosen(int list, int line, int column, const char* text) {
    // On the fixed line, or when the text equals the snapshot, the old text is written back and
    // the handler stops: no total is recomputed and no change message goes out.
    if (line == fixedPercentageDiscountLine || strcmp(text, savedCells[column < 6 ? column : 0]) == 0) {
        if (line >= 0 && column < 6) ListSetItemText(kGridListId, line, column, savedCells[column]);
        return;
    }
    if (column == kGridTax) {
        // The settings command is kept out of the cell, because the cell's text is what the totals
        // read as the tax name.
        if (strcmp(text, kSetTaxRatesChoice) != 0) {
            taxSetupArmed = false;
            ListSetItemText(kGridListId, line, column, text);
        }
    } else {
        ListSetItemText(kGridListId, line, column, text);
    }
    OnPullDownChoice(list, line, column, 0, text);
}

// Carries out a choice already made in a pull-down: a tax, an item code or an item description. A
// negative line means the column's header menu. Choices in other columns have no further effect
// here.
void LItemGrid::OnPullDownChoice(int list, int line, int column, int index, const char* text) {
    if (line < 0) {
        OnHeaderMenuChoice(column, text);
        return;
    }
    if (line == fixedPercentageDiscountLine) return;
    if (column == kGridTax) {
        if (strcmp(text, kSetTaxRatesChoice) == 0) {
            // The command is no tax: the line keeps the one it had.
            ListSetItemText(kGridListId, line, column, savedCells[kGridTax]);
            // The settings are not opened from within this handler; it only starts a timer, and
            // only while taxSetupArmed is set. The flag is set again below whatever was chosen.
            if (taxSetupArmed) SetTimer(201, 10);
        } else {
            SetItemTaxName(line, text);
            // Zero rates and an empty combined name replace what the line was loaded with.
            // StoreLinesIn carries over only rates that are not both zero, so from here on the
            // chosen name decides the tax.
            SetItemTaxRate(line, false, 0.0, 0.0);
            SetItemCombinedTaxName(line, "");
            ListSetItemText(kGridListId, line, column, text);
            SendChangeMessage();
            UpdateStockWarning(line);
        }
        taxSetupArmed = true;
        return;
    }
    if (column == kGridCode) {
        FillLineFromItem(line, text);
        SendChangeMessage();
        UpdateStockWarning(line);
        return;
    }
    if (column == kGridDescription) {
        // The pull-down hands over only the description, so the code is found by walking the Items
        // folder. The first exact match wins when several items share a description, and without a
        // match the line stays as it is.
        LRecordTable items;
        items.OpenFolder(profile->dataFolder, "Items");
        LRecord item;
        LRecordEnumerator* walk = items.EnumerateRecords(item);
        char code[260] = "";
        while (walk && item.IsBound() && !code[0]) {
            LStringLongTemplate<char> description;
            item.GetLongString("Description", "", description);
            if (strcmp(description.data ? description.data : "", text) == 0)
                LTextCopyUtf8(code, item.GetId(), sizeof code);
            walk->Next(item);
        }
        if (walk) walk->DeleteThis();
        if (code[0]) {
            FillLineFromItem(line, code);
            SendChangeMessage();
            UpdateStockWarning(line);
        }
    }
}

// Filters out edits that left the text alone, so they cause neither reformatting nor a change
// message. It relies on savedCells holding this very line, so SaveLineCells must have run for it
// before.
void LItemGrid::CommitCellEditIfChanged(int list, int line, int column, const char* text) {
    if (column < 0 || column >= 6 || strcmp(text, savedCells[column]) == 0) return;
    CommitCellEdit(list, line, column, text);
}

// Checks come first and cells are written last: a refused entry gets its saved text back with a
// tip beside the cell, and neither the total nor the owner hears of it. Out-of-range lines and the
// total column are ignored.
void LItemGrid::CommitCellEdit(int, int line, int column, const char* text) {
    if (line < 0 || line >= GetItemCount() || column < 0 || column >= 6) return;
    if (line == fixedPercentageDiscountLine) {
        if (savedCells[column][0]) ListSetItemText(kGridListId, line, column, savedCells[column]);
        return;
    }
    const LCurrencyFormat& format = profile->currencyFormat;
    // Numbers are read the one way every numeric field reads them: full-width forms
    // count, and what is no number, or beyond the range the records keep, is refused
    // instead of being stored as 0 or as far as it reads.
    char typed[260], message[260];
    TypedTextToHalfWidth(text, typed);
    // A column without a rule, such as code or description, counts as readable and is stored as
    // typed. A hidden discount column has no rule either.
    const LTypedRule* rule = column == kGridQuantity                           ? &kGridQuantityRule
                             : column == kGridUnitPrice                        ? &kGridPriceRule
                             : column == kGridDiscount && !hideDiscountColumn ? &kGridDiscountRule
                                                                               : nullptr;
    LTypedValue value;
    bool reads = !rule || TypedFieldRead(format, *rule, typed, value, message);
    // This comes before the check for unreadable numbers, so a quantity typed on a discount line
    // gets the discount message even if it is no number. Quantity edits are refused here whatever
    // was typed.
    if (IsDiscountCode(line)) {
        const char* refused = nullptr;
        if (column == kGridUnitPrice && reads && DiscountLineAmountRefused(kDiscountCode, value.amount))
            refused = kDiscountLineAmountMessage;
        else if (column == kGridQuantity)
            refused = "割引数量は1でなければなりません";
        if (refused) {
            ListSetItemText(kGridListId, line, column, savedCells[column]);
            // Cells are addressed by their data column, but the tip is placed by view column, as
            // the user may have reordered the columns.
            ShowListViewCellTip(kGridListId, line, ViewColumnOf(column), refused);
            return;
        }
    }
    char code[260], cell[260];
    GetItemCode(line, code);
    if (!reads) {
        ListSetItemText(kGridListId, line, column, savedCells[column]);
        ShowListViewCellTip(kGridListId, line, ViewColumnOf(column), message);
        return;
    }
    double number = value.number;
    int64_t amount = value.amount;
    int digits = value.digits;
    // A product or a sum beyond what the records keep is refused while typing, instead
    // of showing a wrapped total until recording refuses it.
    bool amountColumn = column == kGridQuantity || column == kGridUnitPrice || column == kGridDiscount;
    // An emptied price passes -1 as its digits, which the range check reads as the currency's own
    // decimals.
    if (amountColumn && !LinesInRangeWith(line, column, number, amount, value.empty ? -1 : digits)) {
        ListSetItemText(kGridListId, line, column, savedCells[column]);
        MoneyRangeMessage("金額", message);
        ShowListViewCellTip(kGridListId, line, ViewColumnOf(column), message);
        return;
    }
    switch (column) {
        case kGridQuantity: {
            double quantity = number;
            cell[0] = 0;
            // A zero shows as a number only on a line with an item code; on a line without one the
            // cell is left blank.
            if (quantity != 0 || code[0]) FormatNumberGrouped(format, cell, quantity);
            ListSetItemText(kGridListId, line, column, cell);
            break;
        }
        case kGridUnitPrice: {
            // This tip only informs: the amount is still stored below, in the business's currency.
            if (code[0] && !IsValidMoneyText(*profile, typed))
                ShowListViewCellTip(kGridListId, line, ViewColumnOf(column),
                                    "通貨の変更は環境設定画面の「地域」のページで行います。");
            if (value.empty) digits = format.currencyDecimals;
            cell[0] = 0;
            if (amount != 0 || code[0]) FormatMoney(*profile, amount, cell, " ", digits, false, true, true);
            ListSetItemText(kGridListId, line, column, cell);
            break;
        }
        case kGridDiscount: {
            // Hidden discounts count for nothing: the cell keeps what was typed.
            if (hideDiscountColumn) {
                // Returning here skips the recompute and the change message, which is right
                // because a hidden discount enters no total.
                ListSetItemText(kGridListId, line, column, text);
                return;
            }
            double percent = number;
            cell[0] = 0;
            if (percent != 0) FormatPercent(*profile, cell, percent);
            ListSetItemText(kGridListId, line, column, cell);
            break;
        }
        default:
            ListSetItemText(kGridListId, line, column, text);
            break;
    }
    // The total is written before the message because the owner is called synchronously and may
    // read the cells at once.
    RecomputeLineTotal(line);
    SendChangeMessage();
    UpdateStockWarning(line);
}

// Fills in the line's present values, swaps in the one being typed and leaves the sum to
// LinesInRangeWithLine. A hidden discount counts as 0, as it does in the totals.
bool LItemGrid::LinesInRangeWith(int line, int column, double number, int64_t amount, int digits) {
    double quantity = GetItemQty(line);
    int64_t unit = GetItemUnitValue(line);
    int unitDigits = GetItemUnitValueDigits(line);
    double discount = hideDiscountColumn ? 0 : GetItemDiscount(line);
    if (column == kGridQuantity) quantity = number;
    if (column == kGridDiscount && !hideDiscountColumn) discount = number;
    if (column == kGridUnitPrice) {
        unit = amount;
        unitDigits = digits;
    }
    return LinesInRangeWithLine(line, quantity, unit, unitDigits, discount);
}

// Recomputes every line with the candidate values in place of the given line's own and stops at
// the first total or sum that does not fit. With two currency decimals, a price of 1050 at 2
// digits and quantity 3 without discount adds 3150 to the sum.
bool LItemGrid::LinesInRangeWithLine(int line, double quantity, int64_t unit, int digits, double discount) {
    const LCurrencyFormat& format = profile->currencyFormat;
    int64_t sum = 0;
    for (int n = 0; n < GetItemCount(); n++) {
        double q = n == line ? quantity : GetItemQty(n);
        int64_t u = n == line ? unit : GetItemUnitValue(n);
        int d = n == line ? (digits < 0 ? format.currencyDecimals : digits) : GetItemUnitValueDigits(n);
        double off = hideDiscountColumn ? 0 : n == line ? discount : GetItemDiscount(n);
        int64_t total = 0;
        if (!MoneyLineTotal(u, d, q, off, format.currencyDecimals, total) || !MoneyAdd(sum, total, sum)) return false;
    }
    return true;
}

void LItemGrid::OpenTaxSettings(LViewHandle owner) { OpenOptionsDialog(profile, owner, kOptionsTaxPage); }

// Builds the menu in the order stored title, custom title, presets or else the default title, then
// the two commands. The stored and custom titles are added only when the fixed entries lack them,
// and a custom title equal to the stored one appears once.
void LItemGrid::FillHeaderPullDown(int, int column, int) {
    headerMenu.Clear();
    if (column < 0 || column >= kItemColumnCount) return;
    const ItemColumnTitle& t = ItemColumnTitleOf(column);
    char stored[260], custom[260];
    LRecord invoice;
    ReadMisc("Invoice", invoice);
    GetItemColumnTitle(invoice, column, stored);
    LUserSettingsGetString("InvoiceItemListHeaderText", t.customKey, "", custom);
    bool presets = t.presets[0] != nullptr;
    auto offered = [&](const char* title) {
        return presets ? IsPresetColumnTitle(column, title) : strcmp(title, t.defaultTitle) == 0;
    };
    if (stored[0] && !offered(stored)) headerMenu.Add(stored);
    if (custom[0] && !offered(custom) && strcmp(custom, stored) != 0) headerMenu.Add(custom);
    if (presets) {
        for (const char* const* p = t.presets; *p; p++) headerMenu.Add(*p);
    } else {
        headerMenu.Add(t.defaultTitle);
    }
    headerMenu.Add(kRenameColumnChoice);
    headerMenu.Add(kColumnOrderChoice);
}

namespace {

// Counts spaces and control characters, everything below '!', as blank, and an empty text too.
// Reading the bytes as unsigned keeps UTF-8 bytes of 0x80 and above from passing as blanks.
bool OnlyBlanks(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++)
        if (*p >= '!') return false;
    return true;
}

}  // namespace

// The choice is either one of the two commands, recognised by its text, or a title to use as it
// is.
void LItemGrid::OnHeaderMenuChoice(int column, const char* choice) {
    if (column < 0 || column >= kItemColumnCount) return;
    const ItemColumnTitle& t = ItemColumnTitleOf(column);
    LRecordTable misc;
    misc.OpenFolder(profile->dataFolder, "Misc");
    LRecord invoice;
    misc.OpenOrCreateRecord(invoice, "Invoice");
    char stored[260];
    GetItemColumnTitle(invoice, column, stored);
    if (strcmp(choice, kRenameColumnChoice) == 0) {
        char title[260] = "";
        if (!LDialogAskText(title, "新規カラム名を入力", OwnerView(), "新規カラム名を入力：", "editcolumngroupname", "",
                            nullptr) ||
            OnlyBlanks(title)) {
            // A cancelled or blank rename puts the stored title back in the header and leaves
            // without writing anything.
            ListSetColumnTitle(kGridListId, column, stored);
            return;
        }
        invoice.SetString(t.key, title);
        char custom[260];
        LUserSettingsGetString("InvoiceItemListHeaderText", t.customKey, "", custom);
        bool preset = t.presets[0] && IsPresetColumnTitle(column, title);
        // A title of the user's own is also kept in the user settings, so FillHeaderPullDown can
        // still offer it after another title was chosen. Presets need no such copy, as they are
        // always in the menu.
        if (strcmp(title, custom) != 0 && !preset)
            LSettingsSetUserString("InvoiceItemListHeaderText", t.customKey, title);
        ListSetColumnTitle(kGridListId, column, title);
    } else if (strcmp(choice, kColumnOrderChoice) == 0) {
        LColumnOrderDialog dialog(profile, columnOrder, columnCount);
        if (dialog.Run(OwnerView())) {
            // The order is applied to the list before the layout and repaint, and then saved for
            // the next grid.
            ApplyColumnOrder();
            UpdateSize();
            Invalidate();
            SaveItemColumnOrder(columnOrder);
        }
        ListSetColumnTitle(kGridListId, column, stored);
    } else {
        invoice.SetString(t.key, choice);
        ListSetColumnTitle(kGridListId, column, choice);
    }
    if (invoice.IsDirty()) misc.WriteRecord(invoice);
}
