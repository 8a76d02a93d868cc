/*
 * Runs the modal dialog that edits one document line and can carry the changes into the item
 * catalogue. The line's values sit in the object's fields: OnInit shows them, and OnOK reads the
 * controls back into the same fields. In between, a code picked or typed goes through
 * FillFromItem, which replaces description, tax and price from the stored item, while edits of
 * those three reach UpdateSaveCheckBox by a timer. Filling from a stored item also takes a digest
 * of its record, which OnOK compares before overwriting it. The fields must be set before Run, and
 * they count as results when it returns true.
 */
#include "app/editors/LItemEntryDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <strings.h>

#include "app/editors/ColumnTitles.h"
#include "app/editors/EditorLook.h"
#include "app/editors/EditorPickers.h"
#include "app/editors/ItemSheet.h"
#include "app/records/BusinessFormat.h"
#include "app/records/CustomerBalance.h"
#include "app/records/ItemRoutines.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyText.h"
#include "app/records/TaxSettings.h"
#include "app/records/TypedNumbers.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

// The dialog now running. Run sets it and puts the previous one back, so a dialog opened from
// within another does not lose the outer one.
LItemEntryDialog* g_current = nullptr;

constexpr int kFillCodeListTimer = 3;
constexpr int kSaveCheckTimer = 4;
// Comparing the form with the stored item opens its record, so the check box follows an edit after
// this short delay and not within the text command itself.
constexpr unsigned kSaveCheckDelayMs = 100;
// Text changes and ends of edit have separate commands: price and discount are rewritten in their
// standard form when the field is left, never under the cursor while typing.
enum : int {
    kTextChangedCommand = 1001,
    kQuantityChangedCommand = 1002,
    kPriceEditEndCommand = 2001,
    kDiscountEditEndCommand = 2004,
    kQuantityEditEndCommand = 2005,
    kPriceFocusCommand = 2006,
    kCodeTypedCommand = 2101,
};

// What other processes move under the item's lock (stock, last use) is no edit of it.
const char* const kDigestSkip[] = {"Quantity", "LastUsed", nullptr};
constexpr const char* kChangedElsewhere =
    "この記録は他のユーザーによって変更されました。最新の内容を読み込んでから、もう一度変更してください。";

// Creates the controls relative to x and y, with the button row left out when withButtons is 0.
// OnInit later replaces the label texts by the column titles, and with a hidden tax it moves the
// price and discount rows up, so those must stay directly below the tax row.
void EntryLayout(LWindow* w, int x, int y, int withButtons) {
    LStaticTextStyle label;
    w->CreateStaticTextAtRect(kEntryQuantityLabelId, "数量：", label, x + 18, y + 16, 338, 21);
    w->CreateTextInputAtRect(kEntryQuantityId, LEditFlags(), x + 364, y + 14, 346);
    w->CreateStaticTextAtRect(kEntryCodeLabelId, "品目コード：", label, x + 18, y + 48, 346, 21);
    w->CreateComboBoxAtRect(kEntryCodeId, x + 364, y + 46, 160);
    w->CreatePushButton(kEntryItemListId, "", x + 532, y + 46, 40, 21);
    w->SetButtonIcon(kEntryItemListId, kItemListIcon);
    w->CreatePushButton(kEntryItemEditId, "", x + 580, y + 46, 40, 21);
    w->SetButtonIcon(kEntryItemEditId, kItemEditIcon);
    w->CreateStaticTextAtRect(kEntryDescriptionLabelId, "品名：", label, x + 18, y + 81, 346, 21);
    LEditFlags multiLine;
    multiLine.bBorder = true;
    multiLine.bVScroll = true;
    w->CreateEditView(kEntryDescriptionId, &multiLine, x + 364, y + 78, 346, 57);
    w->CreatePullDownListAtRect(kEntryTaxId, x + 364, y + 145, 346, 21);
    w->CreateStaticTextAtRect(kEntryTaxLabelId, "税金：", label, x + 18, y + 147, 345, 21);
    w->CreateStaticTextAtRect(kEntryPriceLabelId, "単価：", label, x + 18, y + 177, 338, 21);
    w->CreateTextInputAtRect(kEntryPriceId, LEditFlags(), x + 364, y + 175, 346);
    w->CreateStaticTextAtRect(kEntryDiscountLabelId, "割引：", label, x + 18, y + 209, 338, 21);
    w->CreateTextInputAtRect(kEntryDiscountId, LEditFlags(), x + 364, y + 207, 346);
    w->CreateStaticTextAtRect(kEntryStockLabelId, "在庫品目： ", label, x + 18, y + 239, 692, 21);
    w->CreateStaticTextAtRect(kEntryReorderLabelId, "発注点： ", label, x + 18, y + 265, 692, 21);
    w->CreateCheckBox(kEntrySaveItemId, "この品目の変更を保存", x + 18, y + 291, 692, 21);
    w->CreateSeparator(9501, x + 18, y + 317, 692);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 333);
    w->CreatePushButton(kCommandCancel, "戻る", x + 496, y + 333, 100, 21);
    w->SetCancelButton(kCommandCancel);
    w->CreatePushButton(kCommandOK, "保存", x + 610, y + 333, 100, 21);
    w->SetDefaultButton(kCommandOK);
}

}  // namespace

// True while the shown description, tax and price come from a code that matched during typing.
// FillFromItem uses it to decide whether a code without a match clears them or leaves them alone.
bool LItemEntryDialog::codeFilledByTyping = false;

// False for a null or empty code, before the table is opened, so callers can pass the text of an
// empty code box as it is.
bool ReadCatalogueItem(LProfile& business, const char* code, LRecord& item) {
    if (!code || !*code) return false;
    LRecordTable items;
    items.OpenFolder(business.dataFolder, "Items");
    return items.OpenRecord(item, code);
}

// The profile is dereferenced here already, so it may not be null, and the pointer is kept and
// used until the dialog ends.
LItemEntryDialog::LItemEntryDialog(LProfile* business, bool hide)
    : LTimerMap(static_cast<LTimerReceiver*>(this)),
      profile(business),
      hideDiscount(hide),
      m_typed(*this, business->currencyFormat) {}

// Stops the timers before the object goes, since they call back into it, and clears the shared
// pointer if it still names this dialog.
LItemEntryDialog::~LItemEntryDialog() {
    KillAllTimers();
    if (g_current == this) g_current = nullptr;
}

LItemEntryDialog* LItemEntryDialog::Current() { return g_current; }

bool LItemEntryDialog::Run(LViewHandle ownerView) {
    LDialogGenData desc;
    desc.Init("品目を追加", 728, 370, EntryLayout, false);
    LItemEntryDialog* previous = g_current;
    g_current = this;
    bool ok = DoModal(ownerView, desc);
    g_current = previous;
    return ok;
}

// A negative digit count stands for the currency's own decimals. With a currency of two decimals,
// a unitValue of 1250 means 12.50 at -1, but 1.250 at 3.
int LItemEntryDialog::PriceDigits() const {
    return unitValueDigits < 0 ? profile->currencyFormat.currencyDecimals : unitValueDigits;
}

void LItemEntryDialog::OnInit() {
    codeListFilled = false;
    SetControlToolTip(kEntryItemListId, "品目一覧を表示する");
    SetControlToolTip(kEntryItemEditId, "品目を編集");
    SetTitle(isNew ? "品目を追加" : "品目を編集");
    SetPlaceholderText(kEntryDescriptionId, "[品名を入力]");
    char text[260], sample[260];
    profile->currencyFormat.FormatAmount(2090, sample, "", false);
    snprintf(text, sizeof text, "例： %s", sample);
    SetPlaceholderText(kEntryPriceId, text);
    SetPlaceholderText(kEntryDiscountId, "15%");

    LRecordTable misc;
    misc.OpenFolder(profile->dataFolder, "Misc");
    LRecord tax, invoice;
    misc.OpenRecord(tax, "Tax");
    misc.OpenRecord(invoice, "Invoice");
    int taxCount = tax.GetInt("TaxSystem", 0);
    // With no taxes set up the list gets one entry and is disabled. FillFromItem tests that state
    // and then leaves the selection alone.
    if (taxCount < 1) {
        AddPullDownItem(kEntryTaxId, kTaxNameNone);
        SetPullDownItemData(kEntryTaxId, 0, 0);
        SelectPullDownItem(kEntryTaxId, 0);
        EnableControl(kEntryTaxId, false);
    } else {
        AddPullDownItem(kEntryTaxId, "デフォルト");
        SetPullDownItemData(kEntryTaxId, 0, 0);
        AddPullDownItem(kEntryTaxId, kTaxNameNone);
        SetPullDownItemData(kEntryTaxId, 1, 1);
        std::vector<std::string> names;
        // Sorting the names separates them from their tax numbers, so each entry's data is looked
        // up again from its name. The data, not the position in the list, is what taxChoice and
        // the item's TaxRate hold.
        for (int n = 1; n <= taxCount; n++) {
            TaxEntryDistinctName(tax, n, text);
            names.push_back(text);
        }
        std::stable_sort(names.begin(), names.end(),
                         [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
        for (const std::string& name : names) {
            int index = AddPullDownItem(kEntryTaxId, name.c_str());
            SetPullDownItemData(kEntryTaxId, index, TaxFindChoiceByShownName(tax, name.c_str()));
        }
        // A taxChoice that no longer matches any entry falls back to the first one, the default.
        int selected = FindPullDownItemByData(kEntryTaxId, taxChoice);
        SelectPullDownItem(kEntryTaxId, selected >= 0 ? selected : 0);
    }

    // The values go in before the commands are wired: setting them is no typing.
    FormatQuantity(*profile, text, quantity);
    SetControlText(kEntryQuantityId, text);
    SetComboText(kEntryCodeId, itemCode);
    SetControlText(kEntryDescriptionId, description.data ? description.data : "");
    FormatMoney(*profile, unitValue, text, "", PriceDigits(), false, true, true);
    SetControlText(kEntryPriceId, text);
    snprintf(text, sizeof text, "%.2f%%", hideDiscount ? 0.0 : discount);
    SetControlText(kEntryDiscountId, text);

    // The selection and dropdown commands share the control's own id; typing has its own command
    // because FillFromItem treats a half-typed code differently from a chosen one.
    SetComboSelectionChangeCommand(kEntryCodeId, kEntryCodeId);
    SetComboBoxDropdownCommand(kEntryCodeId, kEntryCodeId);
    SetComboBoxTextChangeCommand(kEntryCodeId, kCodeTypedCommand);
    SetTextChangeCommand(kEntryDescriptionId, kTextChangedCommand);
    SetEndEditCommand(kEntryDescriptionId, kTextChangedCommand);
    SetTextChangeCommand(kEntryPriceId, kTextChangedCommand);
    SetEndEditCommand(kEntryPriceId, kPriceEditEndCommand);
    SetFocusCommand(kEntryPriceId, kPriceFocusCommand);
    SetPullDownSelectionCommand(kEntryTaxId, kTextChangedCommand);
    // The quantity belongs to the line and not to the item, so a change here refreshes the stock
    // labels and does not start the save check.
    SetTextChangeCommand(kEntryQuantityId, kQuantityChangedCommand);
    SetEndEditCommand(kEntryQuantityId, kQuantityEditEndCommand);
    SetEndEditCommand(kEntryDiscountId, kDiscountEditEndCommand);

    // The labels take the column titles from the invoice settings, so a renamed grid column has
    // the same name here.
    const struct {
        int id;
        int column;
    } labels[] = {{kEntryQuantityLabelId, kGridQuantity},   {kEntryCodeLabelId, kGridCode},
                  {kEntryDescriptionLabelId, kGridDescription}, {kEntryTaxLabelId, kGridTax},
                  {kEntryPriceLabelId, kGridUnitPrice},    {kEntryDiscountLabelId, kGridDiscount}};
    for (const auto& l : labels) {
        if (l.column == kGridDiscount && hideDiscount) continue;
        char title[260], label[300];
        GetItemColumnTitle(invoice, l.column, title);
        snprintf(label, sizeof label, "%s：", title);
        // A long title loses whole characters, never half of one.
        LTextCopyUtf8(text, label, sizeof text);
        SetStaticText(l.id, text);
    }
    if (hideTax) {
        ShowControl(kEntryTaxId, false);
        ShowControl(kEntryTaxLabelId, false);
        // The height of the hidden tax row, as a control plus a gap, each rounded to whole pixels:
        // a character height of 17 gives 21 + 10 = 31. The stock labels below keep their place.
        float ch = GetCharHeightPx();
        int up = int(1.23f * ch + 0.5f) + int(0.59f * ch + 0.5f);
        for (int id : {kEntryPriceId, kEntryPriceLabelId, kEntryDiscountId, kEntryDiscountLabelId})
            MoveControlBy(id, 0, -up);
    }
    if (hideDiscount) {
        discount = 0;
        ShowControl(kEntryDiscountId, false);
        ShowControl(kEntryDiscountLabelId, false);
    }
    // The code list is filled by the timer after OnInit. Until then codeListFilled is false and
    // OnCommand ignores the selection command, so the line's own values are not replaced by the
    // catalogue's.
    SetTimer(kFillCodeListTimer, 0);
    LRecord item;
    if (ReadCatalogueItem(*profile, itemCode, item)) {
        SetStockLabels(item);
        // Remembers the item as it was when the dialog opened; OnOK refuses to overwrite a record
        // whose digest has changed since.
        LRecordDigest(item, kDigestSkip, m_itemDigest);
        m_itemLoaded = true;
    } else {
        ShowControl(kEntryStockLabelId, false);
        ShowControl(kEntryReorderLabelId, false);
    }
    EnableControl(kEntrySaveItemId, false);
    SetButtonText(kCommandOK, "保存");
    SetButtonText(kCommandCancel, "戻る");
}

void LItemEntryDialog::OnDestroy() {
    // Neither timer may fire once the controls are gone, as both handlers read them.
    KillTimer(kFillCodeListTimer);
    KillTimer(kSaveCheckTimer);
    LDialog::OnDestroy();
}

void LItemEntryDialog::UpdateControls() {
    char code[260];
    GetComboText(kEntryCodeId, code);
    EnableControl(kEntryItemListId, EditorPickers().pickItem != nullptr);
    EnableControl(kEntryItemEditId, true);
}

void LItemEntryDialog::OnCommand(int id, int extraDetail) {
    switch (id) {
        case kEntryCodeId:
            if (codeListFilled) FillFromItem(false);
            return;
        case kEntryItemListId:
            PickItem();
            return;
        case kEntryItemEditId: {
            // A code not in the catalogue yet opens the item sheet as a new item with it.
            char code[260];
            GetComboText(kEntryCodeId, code);
            if (!ShowItemDialog(GetViewHandle(), *profile, code)) return;
            // The sheet may have added or changed the item. The refill that follows also renews
            // the digest, so a change saved there is not taken for someone else's in OnOK.
            FillCodeList();
            SetComboText(kEntryCodeId, code);
            FillFromItem(false);
            return;
        }
        case kTextChangedCommand:
            SetTimer(kSaveCheckTimer, kSaveCheckDelayMs);
            return;
        case kQuantityChangedCommand: {
            char code[260];
            GetComboText(kEntryCodeId, code);
            LRecord item;
            if (ReadCatalogueItem(*profile, code, item)) SetStockLabels(item);
            return;
        }
        case kPriceEditEndCommand:
            ReformatPrice();
            SetTimer(kSaveCheckTimer, kSaveCheckDelayMs);
            return;
        case kDiscountEditEndCommand: {
            LTypedValue value;
            // Text that does not read is left as typed. A value that reads is shown with two
            // decimals, so 12.5 becomes 12.50%.
            if (m_typed.Leave(kEntryDiscountId, kLineDiscountRule, value) != LTypedLeft::kRead) return;
            char text[260];
            snprintf(text, sizeof text, "%.2f%%", value.number);
            m_typed.Show(kEntryDiscountId, text);
            return;
        }
        case kQuantityEditEndCommand: {
            // Read as OK reads it; a quantity that reads stays as typed.
            LTypedValue value;
            m_typed.Leave(kEntryQuantityId, kLineQuantityRule, value);
            return;
        }
        case kPriceFocusCommand:
            // Keeps the price as it stood on entry, so that ReformatPrice can tell a real edit
            // from merely passing through the field.
            GetControlTextTrimmed(kEntryPriceId, priceTextAtFocus);
            priceFocusArmed = true;
            return;
        case kCodeTypedCommand:
            FillFromItem(true);
            return;
        default:
            LDialog::OnCommand(id, extraDetail);
    }
}

void LItemEntryDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "selectinvoiceitem"); }

void LItemEntryDialog::OnTimer(int id) {
    if (id == kFillCodeListTimer) FillCodeList();
    else if (id == kSaveCheckTimer) UpdateSaveCheckBox();
}

// Rebuilds the list from the Items table, sorted by byte value, and keeps the text in the box,
// which may be a code that is not in the catalogue. An empty catalogue gets a hint on how new
// codes come about.
void LItemEntryDialog::FillCodeList() {
    char code[260];
    GetComboText(kEntryCodeId, code);
    DeleteAllComboBoxItems(kEntryCodeId);
    std::vector<std::string> ids;
    LRecordTable items;
    items.OpenFolder(profile->dataFolder, "Items");
    LRecord item;
    LRecordEnumerator* walk = items.EnumerateRecords(item);
    while (walk && item.IsBound()) {
        ids.push_back(item.GetId());
        walk->Next(item);
    }
    // The enumerator may be null, and it is released through its own DeleteThis, not by delete.
    if (walk) walk->DeleteThis();
    std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) { return strcmp(a.c_str(), b.c_str()) < 0; });
    for (const std::string& id : ids) AddComboItem(kEntryCodeId, id.c_str());
    SetComboText(kEntryCodeId, code);
    if (ids.empty())
        ShowBubbleTip(kEntryCodeId,
                      "新しい品目コードを作成する場合はここに新しいコードを入力します。\n"
                      "請求書を記録すると、新しい請求品目が自動的に作成され、次回同じ品目を使う際にかかる入力の手間を省くことができます。");
    codeListFilled = true;
}

// Fills description, tax and price from the item named in the code box, replacing what was there.
// typed tells a keystroke from a deliberate choice; an empty code changes nothing.
void LItemEntryDialog::FillFromItem(bool typed) {
    char code[260];
    GetComboText(kEntryCodeId, code);
    if (!code[0]) return;
    if (!typed) codeFilledByTyping = false;
    LRecord item;
    bool found = ReadCatalogueItem(*profile, code, item);
    if (!found) {
        ShowControl(kEntryStockLabelId, false);
        ShowControl(kEntryReorderLabelId, false);
        m_itemLoaded = false;
        // Suppose items AB exists and ABC does not: typing AB fills the fields and sets the flag,
        // and the added C finds nothing, so AB's values are cleared and the flag drops. A further
        // D then returns here, which keeps any description entered by hand for the new code.
        if (!codeFilledByTyping) return;
        typed = false;
    }
    codeFilledByTyping = typed;
    LStringLongTemplate<char> text;
    if (found) item.GetLongString("Description", "", text);
    SetControlText(kEntryDescriptionId, text.data ? text.data : "");
    char name[260] = "";
    if (found) ItemGetTaxName(*profile, code, name);
    // An item without a tax name of its own selects the default entry.
    if (IsControlEnabled(kEntryTaxId)) SelectPullDownItemByTitle(kEntryTaxId, name[0] ? name : "デフォルト");
    char price[260] = "";
    int64_t value = found ? item.GetInt64("Value", 0) : 0;
    // An item with a stored value of 0 leaves the price field empty instead of showing a zero.
    if (value != 0) {
        int digits = item.GetInt("ValueDigits", -1);
        FormatMoney(*profile, value, price, " ", digits < 0 ? profile->currencyFormat.currencyDecimals : digits, false,
                    true, true);
    }
    SetControlText(kEntryPriceId, price);
    // The fields now equal the record, so there is nothing to save until the next edit.
    SetCheck(kEntrySaveItemId, 0);
    EnableControl(kEntrySaveItemId, false);
    if (found) {
        SetStockLabels(item);
        LRecordDigest(item, kDigestSkip, m_itemDigest);
        m_itemLoaded = true;
    }
}

// Shows stock and reorder point for an item whose inventory is managed and hides both otherwise.
// Called again on each quantity change, because the warning depends on the quantity typed.
void LItemEntryDialog::SetStockLabels(const LRecord& item) {
    char text[260], number[260];
    stockLabelWarning = false;
    if (!item.GetBool("ManageInventory", 0)) {
        SetStaticText(kEntryStockLabelId, "在庫品目：");
        SetStaticText(kEntryReorderLabelId, "発注点：");
        SetControlTextColor(kEntryStockLabelId, LRGBColor{});
        ShowControl(kEntryStockLabelId, false);
        ShowControl(kEntryReorderLabelId, false);
        return;
    }
    double stock = item.GetDouble("Quantity"), warn = item.GetDouble("WarnQuantity");
    FormatQuantity(*profile, number, stock);
    snprintf(text, sizeof text, "在庫品目：%s", number);
    SetStaticText(kEntryStockLabelId, text);
    FormatQuantity(*profile, number, warn);
    snprintf(text, sizeof text, "発注点：%s", number);
    SetStaticText(kEntryReorderLabelId, text);
    // A quantity that does not read (yet) counts as none.
    GetControlText(kEntryQuantityId, text);
    LTypedValue typed;
    char refusal[260];
    TypedFieldRead(profile->currencyFormat, kLineQuantityRule, text, typed, refusal);
    // Warns when the stock left after this line falls below the reorder point. With a stock of 10
    // and a point of 3, a quantity of 8 leaves 2 and warns, while 7 leaves exactly 3 and does not.
    stockLabelWarning = warn > stock - typed.number;
    SetControlTextColor(kEntryStockLabelId, stockLabelWarning ? kStockLabelWarningColor : LRGBColor{});
    ShowControl(kEntryStockLabelId, true);
    ShowControl(kEntryReorderLabelId, true);
}

// Not a pure read: with nothing selected it selects the first entry and returns that entry's data.
int LItemEntryDialog::SelectedTaxData() {
    int selected = GetPullDownSelection(kEntryTaxId);
    if (selected < 0) {
        SelectPullDownItem(kEntryTaxId, 0);
        selected = 0;
    }
    return int(GetPullDownItemData(kEntryTaxId, selected));
}

// Enables the save box while description, price or tax differ from the stored item. It does not
// touch the tick, and a code not in the catalogue disables the box.
void LItemEntryDialog::UpdateSaveCheckBox() {
    char code[260];
    GetComboText(kEntryCodeId, code);
    if (!code[0]) return;
    LRecord item;
    if (!ReadCatalogueItem(*profile, code, item)) {
        EnableControl(kEntrySaveItemId, false);
        return;
    }
    LStringLongTemplate<char> typed, stored;
    GetControlTextLong(kEntryDescriptionId, typed);
    item.GetLongString("Description", "", stored);
    char price[260], refusal[260];
    GetControlText(kEntryPriceId, price);
    LTypedValue typedPrice;
    // A price that does not read is a change: OK then refuses it.
    bool priceReads = TypedFieldRead(profile->currencyFormat, kLinePriceRule, price, typedPrice, refusal);
    int digits = typedPrice.digits;
    int64_t value = typedPrice.amount;
    // Both prices are brought to the same number of decimals before comparing. A stored 1250 at
    // two decimals and a typed 12500 at three both become 12500 at three, so they are equal.
    int storedDigits = item.GetInt("ValueDigits", -1);
    if (storedDigits < 0) storedDigits = profile->currencyFormat.currencyDecimals;
    int64_t storedValue = item.GetInt64("Value", 0);
    // The same price at other decimals is no change.
    while (digits < storedDigits) value *= 10, digits++;
    while (storedDigits < digits) storedValue *= 10, storedDigits++;
    bool changed = strcmp(typed.data ? typed.data : "", stored.data ? stored.data : "") != 0 || !priceReads ||
                   value != storedValue ||
                   SelectedTaxData() != item.GetInt("TaxRate", 0);
    EnableControl(kEntrySaveItemId, changed);
}

// Rewrites the price in the standard form when it was really edited. After a rewrite the flag is
// down, so a second end of edit without a new focus command is passed over once and arms the flag
// again.
void LItemEntryDialog::ReformatPrice() {
    char text[260];
    GetControlTextTrimmed(kEntryPriceId, text);
    if (strcmp(text, priceTextAtFocus) == 0 || !priceFocusArmed) {
        priceFocusArmed = true;
        return;
    }
    LTypedValue value;
    if (m_typed.Leave(kEntryPriceId, kLinePriceRule, value) != LTypedLeft::kRead) return;
    // Shown with the decimals typed, so a finer price keeps them.
    FormatMoney(*profile, value.amount, text, "", value.digits, false, true, true);
    m_typed.Show(kEntryPriceId, text);
    priceFocusArmed = false;
}

void LItemEntryDialog::PickItem() {
    auto pick = EditorPickers().pickItem;
    char code[260] = "";
    // A missing picker, a cancelled one and an empty code all leave the line as it is.
    if (!pick || !pick(GetViewHandle(), *profile, code) || !code[0]) return;
    SetComboText(kEntryCodeId, code);
    SetTimer(kFillCodeListTimer, 0);
    FillFromItem(false);
}

// Checks the fields one after another; a false return keeps the dialog open. The object's fields
// are assigned along the way, so after a refusal some already hold new values, and a caller may
// rely on them only after success.
bool LItemEntryDialog::OnOK() {
    const LCurrencyFormat& format = profile->currencyFormat;
    LTypedValue typedQuantity, typedDiscount, typedPrice;
    if (!m_typed.Take(kEntryQuantityId, kLineQuantityRule, typedQuantity)) return false;
    quantity = typedQuantity.number;
    GetComboText(kEntryCodeId, itemCode);
    if (!itemCode[0]) {
        ShowBubbleTip(kEntryCodeId,
                      "品目コードを入力してください。\n新規品目の場合は何らかの覚えやすいコードを作り入力します。\n"
                      "入力情報は自動的に品目一覧に保存されます。");
        return false;
    }
    if (ItemCodeTooLong(itemCode)) {
        ShowBubbleTip(kEntryCodeId, "もう少し短い品目コードを入力してください。");
        return false;
    }
    GetControlTextLong(kEntryDescriptionId, description);
    if (!description.data || !description.data[0]) {
        // A missing description is taken from the catalogue, together with the item's tax and
        // price. For an unknown code FillFromItem finds nothing to fill in, and the refusal below
        // follows.
        FillFromItem(false);
        GetControlTextLong(kEntryDescriptionId, description);
    }
    if (!description.data || !description.data[0]) {
        ShowBubbleTip(kEntryDescriptionId, "品名を入力してください。");
        return false;
    }
    if (!hideDiscount && !m_typed.Take(kEntryDiscountId, kLineDiscountRule, typedDiscount)) return false;
    discount = typedDiscount.number;
    LRecordTable misc;
    misc.OpenFolder(profile->dataFolder, "Misc");
    LRecord tax;
    misc.OpenRecord(tax, "Tax");
    bool taxes = tax.GetInt("TaxSystem", 0) != 0;
    // Without taxes the list's single entry carries 0, which elsewhere means the default tax, so
    // the choice is set to 1, the value for no tax.
    taxChoice = taxes ? SelectedTaxData() : 1;
    if (!m_typed.Take(kEntryPriceId, kLinePriceRule, typedPrice)) return false;
    unitValue = typedPrice.amount;
    // An empty price counts in the currency's decimals, and unitPriceText stays empty, so the line
    // can tell a price left out from a typed zero.
    int digits = typedPrice.empty ? format.currencyDecimals : typedPrice.digits;
    // The line takes the price as read, in the form the grid reads back exactly.
    unitPriceText[0] = 0;
    if (!typedPrice.empty) FormatMoney(*profile, unitValue, unitPriceText, "", digits, false, true, true);
    char message[260];
    // The optional callback judges the values in combination, after each has passed its own rule.
    // It runs before the catalogue is touched, so a refused line changes no item.
    if (lineInRange && !lineInRange(quantity, unitValue, digits, discount, message)) {
        ShowBubbleTip(kEntryQuantityId, message);
        SetDefaultControl(kEntryQuantityId);
        return false;
    }

    LRecordTable items;
    items.OpenFolder(profile->dataFolder, "Items");
    bool exists = items.RecordExists(itemCode);
    // The box can keep its tick after an edit is undone and UpdateSaveCheckBox disables it, so a
    // tick counts only while the box is enabled.
    bool update = exists && GetCheck(kEntrySaveItemId) && IsControlEnabled(kEntrySaveItemId);
    // An existing item is written when the user ticked the box, a new code when createItems allows
    // it. In other cases the values stay with the line alone.
    if (update || (!exists && createItems)) {
        bool changedElsewhere = false;
        const char* loadedDigest = m_itemLoaded ? m_itemDigest : nullptr;
        const char* newDescription = description.data;
        int newTax = taxChoice;
        int64_t newValue = unitValue;
        bool written = items.UpdateRecordWith(itemCode, [&](LRecord& item) {
            // The digest is compared on the record handed over for writing, not on an earlier
            // read, so a change made while the dialog was open is noticed. A new item has nothing
            // to compare.
            if (update && loadedDigest) {
                char now[33];
                LRecordDigest(item, kDigestSkip, now);
                if (strcmp(now, loadedDigest) != 0) {
                    changedElsewhere = true;
                    return false;
                }
            }
            item.SetString("Description", newDescription);
            item.SetInt("TaxRate", newTax);
            item.SetInt64("Value", newValue);
            item.SetInt("ValueDigits", digits);
            return true;
        });
        // Tested before written, so that a conflict gets its own message and not the one for a
        // failed write. The loaded digest stays as it was, so OK keeps refusing until the item is
        // filled in again or the box is unticked.
        if (changedElsewhere) {
            LMessageBoxOK(GetViewHandle(), kChangedElsewhere, "品目");
            return false;
        }
        if (!written) {
            ShowBubbleTip(kEntrySaveItemId, "品目を保存できませんでした。");
            return false;
        }
    }
    return true;
}
