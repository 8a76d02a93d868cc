/*
 * Builds the two-page sheet that edits one stocked or sold item and stores it through ItemSave.
 * ShowItemDialog copies the caller's code into a local buffer, and both pages point at that
 * buffer, so it is the one state they share. Each page fills its controls in OnInit, checks a
 * number when its box is left, and saves its own half of the record in OnOK. The item page writes
 * the code it stored back into the buffer, and the stock page then uses the buffer as its key. The
 * item must therefore be stored before the stock page saves.
 */
#include "app/editors/ItemSheet.h"

#include <cstdio>
#include <cstring>

#include "app/editors/ColumnTitles.h"
#include "app/records/BusinessFormat.h"
#include "app/records/ItemRules.h"
#include "app/records/LProfile.h"
#include "app/records/RecordChanged.h"
#include "app/records/StoredDocument.h"
#include "app/records/TaxSettings.h"
#include "app/records/TypedNumbers.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LPropertySheet.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecordTable.h"

namespace {

// End-edit commands sent when a box loses the focus. The stock boxes use three numbers in a row
// from kStockLeftCommand, 1006 to 1008, one for each index of kStockIds, so a new command here
// must stay clear of that range.
constexpr int kPriceLeftCommand = 1005;
constexpr int kStockLeftCommand = 1006;
constexpr int kManageToggled = kItemManageId;
// The order is shared: the index selects the end-edit command, the slot in LItemStock::texts and
// the box that ItemStockRefusal names by its result. Quantity must stay first, because OnOK
// compares texts[0] with quantityAtLoad.
constexpr int kStockIds[3] = {kItemQuantityId, kItemIdealId, kItemWarnId};

// Returns false for a null or empty code without opening the table, so a new item counts as not
// found. Callers use the result to tell a stored item from one that only has defaults to show.
bool ReadItem(LProfile& business, const char* code, LRecord& item) {
    if (!code || !*code) return false;
    LRecordTable items;
    items.OpenFolder(business.dataFolder, "Items");
    return items.OpenRecord(item, code);
}

// The digits go with the value, so a price keeps the number of decimals it was typed or stored
// with instead of being forced to the currency's own.
void ShowPrice(LWindow& page, LProfile& business, int64_t value, int digits) {
    char text[260];
    FormatMoney(business, value, text, " ", digits, false, true, true);
    page.SetControlText(kItemPriceId, text);
}

// A code already in use is a matter of one field, so it is shown as a tip at the code box. On the
// stock page that control does not exist, but there the old and new code are the same. The other
// failures concern the whole record and get a message box.
void ReportSaveFailure(LWindow& page, LItemSaveResult result) {
    if (result == LItemSaveResult::CodeTaken) page.ShowBubbleTip(kItemCodeId, "同じ品目コードの品目が既に存在します。");
    else if (result == LItemSaveResult::Changed) page.MessageBox(kRecordChangedMessage, "品目");
    else page.MessageBox(LRecordNotSavedText("品目を保存できませんでした。").GetText(), "品目");
}

}  // namespace

LItemPage::LItemPage(LProfile* business, char* itemCode)
    : business(business), itemCode(itemCode), m_typed(*this, business->currencyFormat) {}

LItemInventoryPage::LItemInventoryPage(LProfile* business, char* itemCode)
    : business(business), itemCode(itemCode), m_typed(*this, business->currencyFormat) {}

// The control numbers created here are the ones OnInit and OnOK look up, so a control left out of
// the layout would leave those calls without a target. The label texts are only defaults, since
// OnInit replaces four of them with the column titles.
void ItemPageLayout(LWindow* w, int x, int y, int) {
    LStaticTextStyle label;
    LEditFlags box;
    box.bBorder = true;
    box.bVScroll = true;
    w->CreateStaticTextAtRect(kItemCodeLabelId, "品目コード：", label, x + 18, y + 16, 300, 21);
    w->CreateTextInputAtRect(kItemCodeId, LEditFlags(), x + 326, y + 14, 308);
    w->CreateStaticTextAtRect(kItemDescriptionLabelId, "品名：", label, x + 18, y + 49, 308, 21);
    w->CreateEditView(kItemDescriptionId, &box, x + 326, y + 46, 308, 76);
    w->CreateStaticTextAtRect(kItemPriceLabelId, "単価（価格またはレート）：", label, x + 18, y + 134, 300, 21);
    w->CreateTextInputAtRect(kItemPriceId, LEditFlags(), x + 326, y + 132, 308);
    w->CreatePullDownListAtRect(kItemTaxId, x + 326, y + 164, 308, 21);
    w->CreateStaticTextAtRect(kItemTaxLabelId, "税金：", label, x + 18, y + 166, 307, 21);
}

void ItemInventoryPageLayout(LWindow* w, int x, int y, int) {
    LStaticTextStyle label;
    w->CreateCheckBox(kItemManageId, "在庫レベルの管理", x + 18, y + 14, 616, 21);
    w->CreateStaticTextAtRect(15603, "実在庫数：", label, x + 18, y + 42, 300, 21);
    w->CreateTextInputAtRect(kItemQuantityId, LEditFlags(), x + 326, y + 40, 308);
    w->CreateStaticTextAtRect(15605, "適正在庫数：", label, x + 18, y + 74, 300, 21);
    w->CreateTextInputAtRect(kItemIdealId, LEditFlags(), x + 326, y + 72, 308);
    w->CreateStaticTextAtRect(15607, "発注点在庫数：", label, x + 18, y + 106, 300, 21);
    w->CreateTextInputAtRect(kItemWarnId, LEditFlags(), x + 326, y + 104, 308);
}

void LItemPage::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "item"); }

void LItemPage::OnInit() {
    SetEndEditCommand(kItemPriceId, kPriceLeftCommand);
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    // The invoice settings are created if absent because the column titles are read from them. The
    // tax record is only opened: without one, TaxSystem reads as 0 and the page offers no tax.
    LRecord invoice, tax;
    misc.OpenOrCreateRecord(invoice, "Invoice");
    misc.OpenRecord(tax, "Tax");
    const struct {
        int id, column;
    } labels[] = {{kItemCodeLabelId, kGridCode},
                  {kItemDescriptionLabelId, kGridDescription},
                  {kItemTaxLabelId, kGridTax},
                  {kItemPriceLabelId, kGridUnitPrice}};
    for (const auto& l : labels) {
        char title[260], text[300], cut[260];
        GetItemColumnTitle(invoice, l.column, title);
        // A title can fill 259 bytes and the full-width colon adds three more in UTF-8, so the
        // label is put together in 300 bytes and then brought down to 260 by LTextCopyUtf8.
        snprintf(text, sizeof text, "%s：", title);
        LTextCopyUtf8(cut, text, sizeof cut);
        SetStaticText(l.id, cut);
    }
    SetPlaceholderText(kItemCodeId, "例： WID2");
    SetPlaceholderText(kItemDescriptionId, "[ここに詳細を記入してください]");
    char sample[260], prompt[300];
    business->currencyFormat.FormatAmount(2090, sample, "", false);
    snprintf(prompt, sizeof prompt, "例： %s", sample);
    SetPlaceholderText(kItemPriceId, prompt);
    // The position in this list is the value stored as TaxRate, so the order must not change.
    // Position 0 is the default, 1 is no tax, and tax n stands at n + 1: a stored 3 selects the
    // second tax. With no taxes set up, the list has a single disabled entry and OnOK stores 0.
    int taxes = tax.GetInt("TaxSystem", 0);
    if (taxes < 1) {
        AddPullDownItem(kItemTaxId, kTaxNameNone);
        EnableControl(kItemTaxId, false);
        EnableControl(kItemTaxLabelId, false);
    } else {
        AddPullDownItem(kItemTaxId, "デフォルト");
        AddPullDownItem(kItemTaxId, kTaxNameNone);
        for (int n = 1; n <= taxes; n++) {
            char name[260];
            GetTaxName(tax, n, name);
            AddPullDownItem(kItemTaxId, name);
        }
    }
    SelectPullDownItem(kItemTaxId, 0);
    if (!itemCode[0]) return;
    SetControlText(kItemCodeId, itemCode);
    LRecord item;
    // If the code is given but its record cannot be opened, the page shows the code with default
    // values and loaded stays false. OnOK then passes an empty old code and no digest, as it does
    // for a new item.
    bool found = ReadItem(*business, itemCode, item);
    LStringLongTemplate<char> description;
    item.GetLongString("Description", "", description);
    SetControlTextLong(kItemDescriptionId, description);
    // A record without ValueDigits gives -1, which stands for the currency's own number of
    // decimals. A stored 0 is a real value and is kept.
    int digits = item.GetInt("ValueDigits", -1);
    if (digits < 0) digits = business->currencyFormat.currencyDecimals;
    ShowPrice(*this, *business, item.GetInt64("Value", 0), digits);
    if (taxes >= 1) SelectPullDownItem(kItemTaxId, item.GetInt("TaxRate", 0));
    if (found) {
        // The digest is taken from the record as read, before the user can change anything, and
        // goes to ItemSave as the state this edit started from.
        LRecordDigest(item, kItemDigestSkip, loadedDigest);
        loaded = true;
    }
}

void LItemPage::OnCommand(int id, int extraDetail) {
    if (id == kPriceLeftCommand) {
        // Only a price that reads is shown again formatted; any other stays as typed.
        LTypedValue value;
        if (m_typed.Leave(kItemPriceId, kItemPriceRule, value) != LTypedLeft::kRead) return;
        ShowPrice(*this, *business, value.amount, value.digits);
        // The text is read back from the box rather than formatted a second time, so m_typed gets
        // exactly what the user now sees there.
        char shown[260];
        GetControlText(kItemPriceId, shown);
        m_typed.Show(kItemPriceId, shown);
        return;
    }
    LPropertyPage::OnCommand(id, extraDetail);
}

// Checks code, description and price in that order and stops at the first refusal, so nothing is
// written until all three pass. ItemSave gets pointers into local buffers, which must live until
// it returns.
bool LItemPage::OnOK() {
    char code[260];
    GetControlTextTrimmed(kItemCodeId, code);
    // A code longer than a record text is refused, never cut.
    LStringLongTemplate<char> typed;
    GetControlTextLong(kItemCodeId, typed);
    // Measures the untrimmed text against the 260-byte buffer: 259 bytes pass, 260 are refused. It
    // runs before the other code checks, so they never judge a shortened code.
    if (strlen(typed.GetText()) >= sizeof code) {
        ShowBubbleTip(kItemCodeId, "もう少し短い品目コードを入力してください。");
        return false;
    }
    // An empty old code tells the rules that this is a new item. With a loaded item, the buffer
    // still holds the code it was opened under, so a changed code box reads as a rename.
    const char* oldCode = loaded ? itemCode : "";
    if (const char* refusal = ItemCodeRefusal(*business, oldCode, code)) {
        ShowBubbleTip(kItemCodeId, refusal);
        return false;
    }
    LStringLongTemplate<char> text, description;
    GetControlTextLong(kItemDescriptionId, text);
    ItemCleanDescription(text.GetText(), description);
    if (description.IsEmpty()) {
        ShowBubbleTip(kItemDescriptionId, "品名を入力してください。");
        return false;
    }
    LTypedValue price;
    if (!m_typed.Take(kItemPriceId, kItemPriceRule, price)) return false;
    int64_t value = price.amount;
    int digits = price.digits;
    LItemSave save;
    save.oldCode = oldCode;
    save.code = code;
    save.description = description.GetText();
    save.value = value;
    save.valueDigits = digits;
    // A disabled list means there are no taxes to choose from, and a list without a selection
    // gives a negative index. Both are stored as 0.
    save.taxRate = IsControlEnabled(kItemTaxId) ? GetPullDownSelection(kItemTaxId) : 0;
    if (save.taxRate < 0) save.taxRate = 0;
    save.loadedDigest = loaded ? loadedDigest : nullptr;
    LRecordRefusalScope refusals;
    LItemSaveResult result = ItemSave(*business, save);
    if (result != LItemSaveResult::Stored) {
        ReportSaveFailure(*this, result);
        return false;
    }
    // Must come after a successful save and before the stock page's OnOK, which finds the record
    // by this buffer. After a rename the old code would no longer lead to the item.
    snprintf(itemCode, 260, "%s", code);
    // A second OK (the stock page refused) starts from what is stored now.
    LRecord item;
    if (ReadItem(*business, code, item)) {
        LRecordDigest(item, kItemDigestSkip, loadedDigest);
        loaded = true;
    }
    return true;
}

void LItemInventoryPage::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "inventory"); }

// A new or unreadable item leaves the boxes empty and the management box unchecked, and
// quantityAtLoad stays an empty string.
void LItemInventoryPage::OnInit() {
    for (int i = 0; i < 3; i++) SetEndEditCommand(kStockIds[i], kStockLeftCommand + i);
    if (!itemCode[0]) return;
    LRecord item;
    if (!ReadItem(*business, itemCode, item)) return;
    bool manage = item.GetInt("ManageInventory", 0) != 0;
    SetCheck(kItemManageId, manage);
    const struct {
        int id;
        const char* key;
    } fields[] = {{kItemQuantityId, "Quantity"}, {kItemIdealId, "IdealQuantity"}, {kItemWarnId, "WarnQuantity"}};
    for (const auto& f : fields) {
        char text[260] = "", probe[260];
        item.GetString(f.key, "", probe);
        // A figure is shown only if stock is managed and the record has text for the key. An unset
        // quantity thus stays blank and differs from a stored 0, which is shown as a number.
        if (manage && probe[0]) FormatNumberGrouped(business->currencyFormat, text, item.GetDoubleOr(f.key, 0));
        SetControlText(f.id, text);
    }
    // Read back from the control after filling it, so the later comparison is between two texts
    // from the same box.
    GetControlText(kItemQuantityId, quantityAtLoad);
}

void LItemInventoryPage::UpdateControls() {
    bool on = GetCheck(kItemManageId);
    // The range covers the three boxes (even numbers) and their labels (odd numbers) together. The
    // check box, 15601, lies outside it and stays usable.
    for (int id = 15602; id <= 15607; id++) EnableControl(id, on);
}

void LItemInventoryPage::OnCommand(int id, int extraDetail) {
    if (id == kManageToggled) {
        UpdateControls();
        return;
    }
    if (id >= kStockLeftCommand && id < kStockLeftCommand + 3) {
        // A figure that reads stays as typed; OK stores it.
        LTypedValue value;
        // The command number gives the box: 1007 - 1006 = 1, which is the ideal quantity.
        m_typed.Leave(kStockIds[id - kStockLeftCommand], kItemQuantityRule, value);
        return;
    }
    LPropertyPage::OnCommand(id, extraDetail);
}

bool LItemInventoryPage::OnOK() {
    LItemStock stock;
    const int* ids = kStockIds;
    for (int i = 0; i < 3; i++) {
        char text[260];
        GetControlTextTrimmed(ids[i], text);
        snprintf(stock.texts[i], sizeof stock.texts[i], "%s", text);
    }
    stock.manage = GetCheck(kItemManageId);
    // Compares texts, not numbers: if the box was filled with 1,200 and now holds 1200, the
    // quantity counts as edited.
    stock.quantityEdited = strcmp(stock.texts[0], quantityAtLoad) != 0;
    const char* message = nullptr;
    // The result is the index of the refused box, or negative if all three are accepted. It is
    // used directly as an index into kStockIds.
    int refused = ItemStockRefusal(business->currencyFormat, stock, &message);
    if (refused >= 0) {
        ShowBubbleTip(ids[refused], message);
        SetDefaultControl(ids[refused]);
        return false;
    }
    LItemSave save;
    // Old and new code are the same, since a rename has already been done by the item page. With
    // withPrice off and stock set, this save carries only the stock half.
    save.oldCode = itemCode;
    save.code = itemCode;
    save.withPrice = false;
    save.stock = &stock;
    LRecordRefusalScope refusals;
    LItemSaveResult result = ItemSave(*business, save);
    if (result != LItemSaveResult::Stored) {
        ReportSaveFailure(*this, result);
        return false;
    }
    return true;
}

bool ShowItemDialog(LViewHandle parent, LProfile& business, char* code) {
    // A damaged record gets no form (an empty one would be saved over it): the user is told.
    if (const char* damaged = EditedRecordDamagedMessage(business, LEditedRecord::kItem, code)) {
        LMessageBoxOK(parent, damaged, "品目");
        return false;
    }
    char buffer[260];
    // The pages work on a copy, so the caller's code changes only after OK. A null code opens an
    // empty form, and the result is then only the returned bool.
    LTextCopyUtf8(buffer, code ? code : "", sizeof buffer);
    LPropertySheet sheet;
    LItemPage itemPage(&business, buffer);
    LItemInventoryPage stockPage(&business, buffer);
    LDialogGenData description;
    description.Init("品目", 652, 194, ItemPageLayout, false);
    sheet.AddPage(&itemPage, description, "品目コード");
    description.Init("在庫", 652, 136, ItemInventoryPageLayout, false);
    sheet.AddPage(&stockPage, description, "在庫");
    bool ok = sheet.Open(parent, "品目", 0);
    if (ok && code) snprintf(code, 260, "%s", buffer);
    return ok;
}
