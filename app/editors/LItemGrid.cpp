// The grid as a window: its list and buttons, their layout and states, its commands,
// timers and header menu, and the document view it answers from the cells.
#include "app/editors/LItemGrid.h"

#include <cstdio>
#include <cstring>

#include "app/editors/DocumentWords.h"
#include "app/editors/EditorLook.h"
#include "app/records/BusinessFormat.h"
#include "app/records/LProfile.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LInterWinMessageHandler.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/gui/LVExtCol.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The list's first titles; the business's titles replace them once timer 1 fired.
const LVColDynamicGlobal kGridColumns[] = {
    {"数量", 8, 2, false}, {"品目コード", 15, 2, false}, {"品名", 18, 0, true}, {"単価 ", 14, 1, false},
    {"割引", 14, 2, false}, {"税金", 12, 0, false},      {"合計 ", 11, 1, false}, {},
};
// Each pair names a column and the kind of editor it opens in place. Columns 1 (the code) and 6
// (the total) have no entry, and -1 ends the table.
const LVExtCol kGridEditors[] = {{0, kLVExtEditText}, {2, kLVExtEditText}, {3, kLVExtEditText},
                                 {4, kLVExtEditText}, {5, kLVExtPullDown}, {-1, 0}};
// OnTimer doesn't test for this id: whatever timer isn't kTaxSetupTimer just refreshes the titles.
constexpr int kTitleTimer = 1;
constexpr int kTaxSetupTimer = 201;
constexpr unsigned kTaxSetupDelayMs = 10;
// The header menu's entries are commands from here on.
constexpr int kHeaderMenuFirst = 6530;
// ShowHeaderMenu stops adding entries at this number and OnCommand accepts ids 6530 to 6549, so
// both must keep using the same bound.
constexpr int kHeaderMenuMax = 20;

}  // namespace

// The grid is its own timer receiver. It keeps the profile pointer and uses it without a null
// check, so the profile must be there for as long as the grid is.
LItemGrid::LItemGrid(LProfile* business, const char* word, bool hideDiscount, bool warnStock, int notify)
    : LTimerMap(static_cast<LTimerReceiver*>(this)),
      profile(business),
      hideDiscountColumn(hideDiscount),
      stockWarnings(warnStock),
      notifyId(notify),
      documentType(word) {
    // Loaded before the window exists, because OnInit applies the order as soon as the list has
    // its columns.
    LoadItemColumnOrder(columnOrder);
    memset(savedCells, 0, sizeof savedCells);
}

// Timers are stopped here as well as in OnDestroy, so that none can call into a grid that is gone,
// even if its window was never destroyed in the usual way.
LItemGrid::~LItemGrid() {
    KillAllTimers();
    loadedQuantities.DeleteAll();
    taxValues.Clear();
}

// The list comes first, since the calls after it address it by id; its columns must exist before
// they can be hidden or put in order.
void LItemGrid::OnInit() {
    LListFlags flags;
    CreateListViewAtRect(kGridListId, flags, 0, 0, 400, 200);
    InitListViewColumnsEx(kGridListId, kGridColumns, nullptr, this, kGridEditors);
    SetListViewMultipleSelection(kGridListId, true);
    ShowListColumn(kGridListId, kGridDiscount, !hideDiscountColumn);
    // A set taxColumnForced hides the tax column from the start; ShowTaxColumn can change that
    // later.
    ShowListColumn(kGridListId, kGridTax, !taxColumnForced);
    ApplyColumnOrder();
    ListSetBackgroundColor(kGridListId, GetPanelBackgroundColor());
    ListSetAlternatingRows(kGridListId);
    LListViewDragHandler::Attach(this, kGridListId);
    char text[260];
    DocumentWordEmptyListText(documentType, text);
    SetListViewDefaultText(kGridListId, text);
    DocumentWordListTip(documentType, text);
    SetControlToolTip(kGridListId, text);
    // Double click, selection, right click and header click all arrive as command ids, so
    // OnCommand is the one place that handles them along with the buttons.
    SetListViewDoubleClickCommand(kGridListId, kGridEditId);
    SetListViewSelectionCommand(kGridListId, kGridSelectionCommand);
    SetRightClickCommand(kGridListId, kGridContextMenuCommand);
    SetListViewHeaderClickCommand(kGridListId, kGridHeaderClickCommand);
    CreateButton(kGridAddId, "品目を追加");
    CreateButton(kGridEditId, "品目を編集");
    CreateButton(kGridDeleteId, "品目を削除");
    CreateButton(kGridDiscountId, "割引を適用...");
    // Created outside the visible area and hidden at once, so it doesn't show up among the
    // buttons, and ArrangeControls leaves it alone.
    CreateTextInputAtRect(kGridQuickCodeId, LEditFlags(), 0, -300, 100);
    ShowControl(kGridQuickCodeId, false);
    SetTimer(kTitleTimer, 0);
}

// The timers and the list's click and drag handlers are taken off while the list still exists,
// before the base class ends the window.
void LItemGrid::OnDestroy() {
    KillAllTimers();
    RemoveListClickHandler(kGridListId);
    LListViewDragHandler::Detach();
    LEmbeddedWindow::OnDestroy();
}

// The button row is laid out from the bottom edge up and the list takes what is left. With H = 300
// and a character height of 16, h is 20 and the gap 9: the list is 300 - 9 - 20 - 6 = 265 high and
// the buttons start at 274.
void LItemGrid::ArrangeControls(int x, int y, int W, int H) {
    float cw = GetCharWidthPx(), ch = GetCharHeightPx();
    int h = int(1.23f * ch + 0.5f);
    int listHeight = H - int(0.59f * ch + 0.5f) - h - 6;
    MoveListViewKeepSelection(kGridListId, 0, 0, W, listHeight > 0 ? listHeight : 0);
    int g = int(1.25f * cw + 0.5f);
    const int buttons[4] = {kGridAddId, kGridEditId, kGridDeleteId, kGridDiscountId};
    // Four equal buttons with three gaps between them. For a row of 800 pixels and a gap of 10,
    // each gets (800 - 30) / 4 = 192. If that is too narrow for even one button, all four take
    // their own widths, and the row may then be wider than its share.
    int w = (int(W * buttonShare) - 3 * g) / 4;
    bool natural = false;
    for (int id : buttons) natural = natural || w < GetButtonWidth(id);
    int bx = 0;
    for (int id : buttons) {
        int bw = natural ? GetButtonWidth(id) : w;
        MoveControl(id, bx, H - h - 6, bw, h);
        bx += bw + g;
    }
}

void LItemGrid::UpdateControls() {
    int selected = GetListViewSelectedCount(kGridListId);
    int first = GetListViewFirstSelectedRow(kGridListId);
    // With nothing selected the count is 0, so the edit button is off whatever IsDiscountCode
    // answers. A discount line can be deleted but not edited.
    EnableControl(kGridEditId, selected == 1 && !IsDiscountCode(first));
    EnableControl(kGridDeleteId, selected > 0);
    char tax[260];
    // The line still shows the choice that leads to the tax settings although taxes are set up by
    // now. The cell goes back to the default tax, so that the choice is not left standing as a tax
    // name.
    if (first >= 0 && TaxCount() > 0 && strcmp(CellText(first, kGridTax, tax), kSetTaxRatesChoice) == 0) {
        // The opened cell list may belong to another list, so it is refilled only if it is this
        // grid's. With two taxes it gets four entries: default, none and the two names.
        LListViewControl* opened = LListViewControl::OpenedCellList();
        if (opened && opened == GetListView(kGridListId)) {
            opened->clearOpenedPullDown();
            AddOpenedPullDownItem(kDefaultTaxChoice);
            AddOpenedPullDownItem(kTaxNameNone);
            LRecord taxSettings;
            ReadMisc("Tax", taxSettings);
            for (int n = 1; n <= TaxCount(); n++) {
                char name[260];
                GetTaxName(taxSettings, n, name);
                AddOpenedPullDownItem(name);
            }
        }
        ListSetItemText(kGridListId, first, kGridTax, kDefaultTaxChoice);
    }
}

void LItemGrid::OnCommand(int id, int extraDetail) {
    switch (id) {
        case kGridAddId:
            AddNewLine();
            return;
        case kGridEditId: {
            int line = GetListViewFirstSelectedRow(kGridListId);
            // A double click sends this command too, so a discount line is turned away here and
            // not just by the button's state.
            if (line >= 0 && !IsDiscountCode(line)) EditLine(line, false);
            return;
        }
        case kGridDeleteId:
            DeleteSelectedLines();
            return;
        case kGridDiscountId:
            ApplyDiscount();
            return;
        case kGridContextMenuCommand:
            ShowContextMenu();
            return;
        case kGridSelectionCommand:
            UpdateControls();
            return;
        case kGridHeaderClickCommand:
            ShowHeaderMenu(extraDetail);
            return;
        default:
            break;
    }
    if (id >= kHeaderMenuFirst && id < kHeaderMenuFirst + kHeaderMenuMax) {
        int index = id - kHeaderMenuFirst;
        // The id gives the place in headerMenu: 6532 is entry 2. An entry without text is ignored.
        // Row -1 tells OnPullDownChoice that the choice was made in the header and not in a cell.
        if (const char* text = headerMenu.Get(uint64_t(index)))
            OnPullDownChoice(kGridListId, -1, m_lastHeaderColumn, index, text);
        return;
    }
    LEmbeddedWindow::OnCommand(id, extraDetail);
}

// The choice comes back as a command that holds just an index. OnCommand looks up its text in
// headerMenu and its column in m_lastHeaderColumn, so both must stay unchanged until then.
void LItemGrid::ShowHeaderMenu(int column) {
    if (column < 0 || column >= kItemColumnCount) return;
    FillHeaderPullDown(kGridListId, column, -1);
    m_lastHeaderColumn = column;
    LPopupMenu menu;
    if (!menu.Create(this, "")) return;
    for (uint64_t i = 0; i < headerMenu.GetCount() && i < uint64_t(kHeaderMenuMax); i++)
        menu.AddItem(kHeaderMenuFirst + int(i), headerMenu.Get(i));
    LPopupMenu::PopupAtMouse(this, &menu, false);
}

// The entries carry the buttons' ids, so a choice runs the same code in OnCommand. A disabled list
// gets no menu, which keeps its lines from being changed this way.
void LItemGrid::ShowContextMenu() {
    if (!IsControlEnabled(kGridListId)) return;
    LPopupMenu menu;
    if (!menu.Create(this, "")) return;
    menu.AddItem(kGridAddId, "品目を追加");
    menu.AddItem(kGridDeleteId, "品目を削除");
    menu.EnableItem(kGridDeleteId, GetListViewSelectedCount(kGridListId) > 0);
    LPopupMenu::PopupAtMouse(this, &menu, false);
}

// The tax timer goes on to SetColumnTitles as well, so the titles are read again after the tax
// settings were open. Without an owner the settings open over view 0 and no command is posted.
void LItemGrid::OnTimer(int id) {
    if (id == kTaxSetupTimer) {
        LWindow* owner = GetParentWindowOfPage();
        OpenTaxSettings(owner ? owner->GetViewHandle() : 0);
        if (owner && owner->IsAlive()) owner->PostCommand(kGridTaxSettingsChangedCommand);
    }
    SetColumnTitles();
}

// The titles come from the "Invoice" record whatever documentType is. A hidden discount column is
// passed over and keeps its first title.
void LItemGrid::SetColumnTitles() {
    LRecord invoice;
    ReadMisc("Invoice", invoice);
    for (int column = 0; column < kItemColumnCount; column++) {
        if (column == kGridDiscount && hideDiscountColumn) continue;
        char title[260];
        GetItemColumnTitle(invoice, column, title);
        ListSetColumnTitle(kGridListId, column, title);
    }
}

void LItemGrid::ApplyColumnOrder() { SetListViewColumnOrder(kGridListId, columnCount, columnOrder); }

// The order is applied again after the column is shown or hidden.
void LItemGrid::ShowDiscountColumn(bool show) {
    ShowListColumn(kGridListId, kGridDiscount, show);
    ApplyColumnOrder();
}

void LItemGrid::ShowTaxColumn(bool show) { ShowListColumn(kGridListId, kGridTax, show); }

// A grid without a parent window answers with its own view, so callers still get a view to open
// dialogs over.
LViewHandle LItemGrid::OwnerView() {
    LWindow* owner = GetParentWindowOfPage();
    return owner ? owner->GetViewHandle() : GetViewHandle();
}

// The message carries no details, just notifyId and zeros, so the owner has to read the grid again
// to learn what changed.
void LItemGrid::SendChangeMessage() {
    LWindow* owner = GetParentWindowOfPage();
    if (owner && owner->IsAlive()) LInterWinSendMessage(owner->GetViewHandle(), notifyId, 0, 0);
}

// The table is opened anew on each call, so a changed setting is seen at the next read. Failure
// isn't reported: callers pass a fresh record and read it with defaults.
void LItemGrid::ReadMisc(const char* id, LRecord& out) {
    LRecordTable misc;
    misc.OpenFolder(profile->dataFolder, "Misc");
    misc.OpenRecord(out, id);
}

// The number stored under "TaxSystem" serves as the count of taxes, whose names are numbered from
// 1; 0 means that none are set up.
int LItemGrid::TaxCount() {
    LRecord tax;
    ReadMisc("Tax", tax);
    return tax.GetInt("TaxSystem", 0);
}

// Returns the buffer it filled, so that a call can stand inside strcmp or a parser. The reference
// to an array makes the compiler refuse a buffer of another size.
char* LItemGrid::CellText(int line, int column, char (&out)[260]) {
    GetListViewItemText(kGridListId, line, column, out);
    return out;
}

// The test for a negative line comes before the cell is read, so callers may pass the -1 of an
// empty selection.
bool LItemGrid::IsDiscountCode(int line) {
    char code[260];
    return line >= 0 && strcmp(CellText(line, kGridCode, code), kDiscountCode) == 0;
}

// Turns columnOrder round: if it starts 1, 0, 2, then column 0 stands at place 1. A column that
// isn't found counts as being at its own number.
int LItemGrid::ViewColumnOf(int column) const {
    for (int i = 0; i < columnCount; i++)
        if (columnOrder[i] == column) return i;
    return column;
}

// --- the document view

int LItemGrid::GetItemCount() { return GetListViewRowCount(kGridListId); }

double LItemGrid::GetItemQty(int line) {
    char text[260];
    return ParseNumber(*profile, CellText(line, kGridQuantity, text));
}

void LItemGrid::GetItemCode(int line, char* out260) {
    char text[260];
    LTextCopyUtf8(out260, CellText(line, kGridCode, text), 260);
}

void LItemGrid::GetItemDescription(int line, LStringLongTemplate<char>& out) {
    GetListViewItemTextLong(kGridListId, line, kGridDescription, &out);
}

// The amount is in units of 10^-digits, but the digits are dropped here. Callers need
// GetItemUnitValueDigits for the same unchanged cell: 12345 with 3 digits is 12.345, with 2 it is
// 123.45.
int64_t LItemGrid::GetItemUnitValue(int line) {
    char text[260];
    if (!*CellText(line, kGridUnitPrice, text)) return 0;
    int digits = 0;
    return ParseMoney(*profile, text, digits);
}

// An empty price has no decimals of its own, so the currency's are returned.
int LItemGrid::GetItemUnitValueDigits(int line) {
    char text[260];
    int digits = profile->currencyFormat.currencyDecimals;
    if (*CellText(line, kGridUnitPrice, text)) ParseMoney(*profile, text, digits);
    return digits;
}

namespace {

void LineKey(char (&key)[64], const char* name, int line) { snprintf(key, sizeof key, "Item%d%s", line + 1, name); }

}  // namespace

int LItemGrid::GetItemTaxRate(int line, char* out260) {
    char key[64];
    LineKey(key, "TaxRate", line);
    LTextCopyUtf8(out260, taxValues.Get(key, "0.00/0.00/0"), 260);
    double rate = 0, secondRate = 0;
    bool compound = false;
    return ParseTaxRateTriple(out260, rate, secondRate, compound);
}

int LItemGrid::GetItemTaxRateParts(int line, double& rate, double& secondRate, bool& compound) {
    char key[64];
    LineKey(key, "TaxRate", line);
    char text[260];
    LTextCopyUtf8(text, taxValues.Get(key, "0.00/0.00/0"), sizeof text);
    return ParseTaxRateTriple(text, rate, secondRate, compound);
}

// Only the exact text "1" means inclusive; a missing value means exclusive.
bool LItemGrid::IsTaxInclusive() { return strcmp(taxValues.Get("IsTaxInclusive", ""), "1") == 0; }

void LItemGrid::GetItemTaxName(int line, char* out260) {
    char text[260];
    LTextCopyUtf8(out260, CellText(line, kGridTax, text), 260);
}

void LItemGrid::GetItemCombinedTaxName(int line, char* out260) {
    char key[64];
    LineKey(key, "CombinedTaxName", line);
    LTextCopyUtf8(out260, taxValues.Get(key, ""), 260);
}

void LItemGrid::GetShippingTaxName(char* out260) { LTextCopyUtf8(out260, taxValues.Get("ShippingTaxName", ""), 260); }

void LItemGrid::GetShippingCombinedTaxName(char* out260) {
    LTextCopyUtf8(out260, taxValues.Get("ShippingCombinedTaxName", ""), 260);
}

int LItemGrid::GetShippingTaxRate(double& rate, double& secondRate, bool& compound) {
    char text[260];
    LTextCopyUtf8(text, taxValues.Get("ShippingTaxRate", "0.00/0.00/0"), sizeof text);
    return ParseTaxRateTriple(text, rate, secondRate, compound);
}

double LItemGrid::GetItemDiscount(int line) {
    char text[260];
    return ParsePercentNumber(profile->currencyFormat, CellText(line, kGridDiscount, text));
}

void LItemGrid::GetDefaultTaxName(char* out260) { LTextCopyUtf8(out260, taxValues.Get("DefaultTaxName", ""), 260); }

void LItemGrid::GetDefaultCombinedTaxName(char* out260) {
    LTextCopyUtf8(out260, taxValues.Get("DefaultCombinedTaxName", ""), 260);
}

int LItemGrid::GetDefaultTaxRate(double& rate, double& secondRate, bool& compound) {
    char text[260];
    LTextCopyUtf8(text, taxValues.Get("DefaultTaxRate", "0.00/0.00/0"), sizeof text);
    return ParseTaxRateTriple(text, rate, secondRate, compound);
}

// The line is ignored and the text is always empty, so callers get a terminated string.
void LItemGrid::GetItemVATPercentage(int, char* out260) { out260[0] = 0; }

// The grid's record holds each line's total under the tax amount's key (the rows
// writer's own record of the line); a grid line has no tax amount of its own.
int64_t LItemGrid::GetItemVATAmount(int) { return 0; }

void LItemGrid::SetFixedPercentageDiscountItem(int line) { fixedPercentageDiscountLine = line; }

int LItemGrid::GetFixedPercentageDiscountItem() { return fixedPercentageDiscountLine; }

// The amount is in the currency's smallest unit: 1234 with two decimals is 12.34. The same text
// goes into the total, with no multiplication by the quantity.
void LItemGrid::SetItemUnitValue(int line, int64_t amount) {
    char text[260];
    FormatMoney(*profile, amount, text, " ", profile->currencyFormat.currencyDecimals, false, true, true);
    ListSetItemText(kGridListId, line, kGridUnitPrice, text);
    ListSetItemText(kGridListId, line, kGridTotal, text);
}

// --- tax values

void LItemGrid::SetItemTaxName(int line, const char* name) {
    // Keys are built from the line's place, not from the line itself, so after lines are moved or
    // deleted the values must be set again or they belong to the wrong lines.
    char key[64];
    LineKey(key, "TaxName", line);
    taxValues.SetText(key, name);
}

// The compound flag comes before the rates here but last in SetDefaultTaxRate. Bool and double
// convert silently, so a call with the wrong order still compiles.
void LItemGrid::SetItemTaxRate(int line, bool compound, double rate, double secondRate) {
    char key[64], first[260], second[260], text[600];
    LineKey(key, "TaxRate", line);
    LDoubleToText(first, rate);
    LDoubleToText(second, secondRate);
    snprintf(text, sizeof text, "%s/%s/%d", first, second, compound ? 1 : 0);
    taxValues.SetText(key, text);
}

void LItemGrid::SetItemCombinedTaxName(int line, const char* name) {
    char key[64];
    LineKey(key, "CombinedTaxName", line);
    taxValues.SetText(key, name);
}

void LItemGrid::SetDefaultTaxName(const char* name) { taxValues.SetText("DefaultTaxName", name); }

void LItemGrid::SetDefaultCombinedTaxName(const char* name) { taxValues.SetText("DefaultCombinedTaxName", name); }

// Writes the same three-part text as SetItemTaxRate, since GetDefaultTaxRate reads it with the
// same parser.
void LItemGrid::SetDefaultTaxRate(double rate, double secondRate, bool compound) {
    char first[260], second[260], text[600];
    LDoubleToText(first, rate);
    LDoubleToText(second, secondRate);
    snprintf(text, sizeof text, "%s/%s/%d", first, second, compound ? 1 : 0);
    taxValues.SetText("DefaultTaxRate", text);
}

void LItemGrid::OnFillList(int listId, int column, int row) { FillCellPullDown(listId, column, row); }

void LItemGrid::OnItemChosen(int listId, int row, int column, int index, const char* title) {
    // The list wrote the chosen text already; the rules start from the text before.
    OnCellTextChosen(listId, row, column, title);
}

void LItemGrid::OnEndEdit(int listId, int row, int column, const char* text, LWindow*) {
    CommitCellEditIfChanged(listId, row, column, text);
}

// The line is deleted at once, whichever cell the second argument names.
void LItemGrid::OnCellClick(int row, int) { DeleteLine(row); }

// Runs before the editor can change the line, so what is saved is the state before the edit that
// OnEndEdit later commits.
void LItemGrid::OnBeginEdit(int, int, int row) { SaveLineCells(row); }

// The dragged row is ignored: the whole selection moves to the drop row.
void LItemGrid::OnDrop(int, int dropRow) { MoveSelectedLines(dropRow); }
