/*
 * Fills, shows and stores the form for one catalogue item. The "id" request parameter ties the
 * steps together: it holds the code of the item being edited, and an empty one means that an item
 * is being added. Load copies the stored item into the control values and empties "id" when there
 * is no readable item, Build lays out the controls around those values, and Submit checks the
 * input and passes it to ItemSave. The digest kept in Load and written by Build lets Submit notice
 * that the record changed in between.
 */
#include "app/webpages/LItemPropPage.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/records/RecordNames.h"
#include "app/records/BusinessFormat.h"
#include "app/records/ItemRules.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyRange.h"
#include "app/records/MoneyText.h"
#include "app/records/StoredDocument.h"
#include "app/records/TaxSettings.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebEditorScripts.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"

namespace {


// AddTopLinks is given no count, so the null entry has to stay last in this list and in the phone
// list, which leaves out the main page.
const LWebTopLink kDesktopLinks[] = {{"main", "メイン", false},
                                     {"itemlist", "品目一覧", false},
                                     {"logoff", "ログオフ", false},
                                     {"help/itemmainweb.html", "ヘルプ", true},
                                     {nullptr, nullptr, false}};
const LWebTopLink kPhoneLinks[] = {{"itemlist", "品目一覧", false},
                                   {"logoff", "ログオフ", false},
                                   {"help/itemmainweb.html", "ヘルプ", true},
                                   {nullptr, nullptr, false}};

// The constructor passes the number of these entries as a plain 3, so a title added here needs
// that number raised too.
const LWebControlTitle kTitles[] = {
    {kItemCodeId, "この品目用の短く覚えやすいコードを入力します"},
    {kItemDescriptionId, "品目の名称を入力してください"},
    {kItemPriceId, "品目の単価を入力してください"},
};

// The money functions are editor.js's, fed the business's format: the price is read
// whole as the server reads it, and a text that does not read is told and left as typed.
constexpr const char* kPageScript =
    "function doOnLoad() {var inputs = document.getElementsByTagName('input');for (var i = 0; i < inputs.length; "
    "i++) {if (inputs[i].value == '変更を保存') inputs[i].disabled = nPrivileges == 3;}"
    "var manage = document.getElementById('%d');var on = manage && !manage.disabled && manage.checked;"
    "for (var id = %d; id <= %d; id++) {var e = document.getElementById(String(id));if (e) e.disabled = !on;}}\n"
    "function doOnChangeValue() {var price = document.getElementById('%d');if (!price) return;"
    "var read = LPriceField(price.value, '%J', '%J');"
    "if (read.refusal || !read.within) alert(read.refusal || LMoneyRangeMessage('%J')); else price.value = read.text;}\n"
    "LAddEventListener(window, 'load', doOnLoad);\n";

// Ties a quantity control to the record field it shows and to the message for a number that is not
// positive.
struct QuantityField {
    int control;
    const char* name;
    const char* error;
};
// The order counts: Submit copies entry i into stock.texts[i], takes index 0 as the stock on hand,
// and uses the index returned by ItemStockRefusal to find the control at fault.
const QuantityField kQuantities[] = {
    {kItemQuantityId, "Quantity", "数量には正の数を入力してください。"},
    {kItemIdealId, "IdealQuantity", "数量には正数を入力してください。"},
    {kItemWarnId, "WarnQuantity", "数量には正の数を入力してください。"},
};


// Fills the tax choices in the order in which TaxRate numbers them, because the drop-down's number
// is loaded from and saved to that field. With two taxes set up, 0 is the default, 1 is no tax,
// and 2 and 3 are the two taxes.
void TaxCaptions(LProfile& business, LStringListTemplate<char>& captions) {
    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);
    int count = tax.GetInt("TaxSystem", 0);
    // Without a tax system there is no default to offer, so number 0 is then the "no tax" entry.
    if (count < 1) {
        captions.Add(kTaxNameNone);
        return;
    }
    captions.Add("デフォルト");
    captions.Add(kTaxNameNone);
    // Tax entries are numbered from 1, unlike the positions in the caption list.
    for (int n = 1; n <= count; n++) {
        char name[kShortTextSize];
        TaxEntryDistinctName(tax, n, name);
        captions.Add(name);
    }
}

}  // namespace

LItemPropPage::LItemPropPage(LWebRequest& webRequest) : LWebRecordEditorPage(webRequest, 0) {
    bool existing = *request.GetParam("id") != 0;
    SetTitle(existing ? "品目を編集" : "新規品目を追加");
    heading.Set(title);
    SetDefaultOkUrl("itemlist");
    // The page script finds the save button by comparing with this exact text, so the two strings
    // must be changed together.
    okCaption = "変更を保存";
    privileges = WebSessionPrivileges(request);
    AddTopLinks(LWebIsMobileBrowser(request.GetHeader("User-Agent")) ? kPhoneLinks : kDesktopLinks);
    SetControlTitles(kTitles, 3);
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LStringLongTemplate<char> data;
    // The script's data, the privilege level and the money format, goes ahead of the functions
    // that use it.
    data.AppendFormat("var nPrivileges = %d;\n", privileges);
    WebEditorAppendMoneyFormat(business.currencyFormat, data);
    // The arguments follow the placeholders in the script: 301 for the check box, 302 and 304 as
    // the ends of the loop over the quantities, 103 for the price, then the three message texts.
    data.AppendFormat(kPageScript, kItemManageId, kItemQuantityId, kItemWarnId, kItemPriceId, kItemPriceRule.notANumber,
                      kItemPriceRule.subject, kItemPriceRule.subject);
    // The finished script is passed as an argument, so that a percent sign in it is not read as a
    // format.
    AppendScriptFormat("%s", data.GetText());
}

void LItemPropPage::Load() {
    const char* id = request.GetParam("id");
    // A new item has nothing to load, so the controls keep their empty values.
    if (!*id) return;
    LProfile business;
    WebOpenSessionBusiness(request, business);
    if (const char* damaged = EditedRecordDamagedMessage(business, LEditedRecord::kItem, id)) {
        // Nothing of it is shown, and the form is no editor of it.
        errorText.SetText(damaged);
        // With "id" empty, Build writes no digest, and what is then submitted is handled as a new
        // item.
        request.parameters.SetText("id", "");
        return;
    }
    LRecordTable items;
    items.OpenFolder(business.dataFolder, "Items");
    LRecord item;
    if (!items.OpenRecord(item, id)) {
        // No such item: the form adds it under the code asked for.
        SetValue(kItemCodeId, id);
        request.parameters.SetText("id", "");
        return;
    }
    const LCurrencyFormat& format = business.currencyFormat;
    SetValue(kItemCodeId, id);
    LStringLongTemplate<char> description;
    item.GetLongString("Description", "", description);
    SetValue(kItemDescriptionId, description.GetText());
    // The -1 stands for a missing field. An item stored with 3 digits is shown with 3 even if the
    // currency has 2, while one without the field takes the currency's 2.
    int digits = item.GetInt("ValueDigits", -1);
    if (digits < 0) digits = format.currencyDecimals;
    char text[kShortTextSize];
    FormatMoney(format, item.GetInt64("Value", 0), text, "", digits, false, true, true);
    SetValue(kItemPriceId, text);
    SetIntValue(kItemTaxId, item.GetInt("TaxRate", 0));
    bool managed = item.GetInt("ManageInventory", 0) != 0;
    for (const QuantityField& field : kQuantities) {
        // The text is emptied for each field, so a quantity that is missing, or any quantity of an
        // item without managed stock, shows as blank and not as 0.
        text[0] = 0;
        if (managed && item.HasValue(field.name)) FormatNumberGrouped(format, text, item.GetDouble(field.name));
        SetValue(field.control, text);
    }
    // Submit takes any non-empty text as checked, so the unchecked state has to be an empty
    // string.
    SetValue(kItemManageId, managed ? "1" : "");
    // The skip list must be the one Submit gives to RecordUnchanged, or the two digests would
    // cover different fields.
    KeepRecordDigest(item, kItemDigestSkip);
}

void LItemPropPage::Build() {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LRecord settings;
    // The labels use the column titles the business chose for its invoices, with the built-in
    // words as defaults.
    WebReadMiscRecord(business, "Invoice", settings);
    IncludeScriptFile("editor.js");
    AddHiddenField("id", request.GetParam("id"));
    WebAddBusinessNameField(*this);
    if (*request.GetParam("id")) WriteDigestField();
    // This local title hides the page's own title inside Build. The label is 8 bytes larger to
    // leave room for the colon after a title of full length.
    char title[kShortTextSize], label[kShortTextSize + 8];
    settings.GetString("ItemcodeColumnTitle", "品目コード", title);
    snprintf(label, sizeof label, "%s：", title);
    AddTextField(kItemCodeId, label, 24);
    settings.GetString("DescriptionColumnTitle", "品名", title);
    snprintf(label, sizeof label, "%s：", title);
    AddTextArea(kItemDescriptionId, label, 2, 0);
    settings.GetString("UnitPriceColumnTitle", "単価", title);
    snprintf(label, sizeof label, "%s：", title);
    AddTextFieldEx(kItemPriceId, label, "onblur=\"doOnChangeValue();\"", 24);
    AddSpacer(1);
    LStringListTemplate<char> captions;
    TaxCaptions(business, captions);
    std::vector<const char*> options;
    // The options only point into captions, so that list has to live until AddDropDown has run.
    // The null added below ends the options.
    for (uint64_t i = 0; i < captions.GetCount(); i++) options.push_back(captions.Get(i));
    options.push_back(nullptr);
    AddDropDown(kItemTaxId, "税金：", options.data(), true, "");
    AddSpacer(1);
    AddCheckBox(kItemManageId, "在庫レベルの管理", true);
    AddTextField(kItemQuantityId, "現在庫：", 24);
    AddTextField(kItemIdealId, "最適在庫：", 24);
    AddTextField(kItemWarnId, "発注点：", 24);
}

// The check box governs the whole id range 302 to 304, so the three quantity ids must stay
// consecutive, with no other control between them.
void LItemPropPage::WriteControlScripts() { ScriptEnableByCheck(kItemQuantityId, kItemWarnId, kItemManageId); }

// The checks run from the top of the form down. The first that fails puts its message on its own
// control and returns false, so one error is shown at a time.
bool LItemPropPage::Submit() {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    const LCurrencyFormat& format = business.currencyFormat;
    char code[kShortTextSize];
    GetValueTrimmed(kItemCodeId, code);
    if (!*code) {
        SetError(kItemCodeId, "品目コードを入力してください。通常、数文字です。");
        return false;
    }
    // Empty when an item is being added; otherwise the code the item had when the form was opened,
    // which may differ from the code now typed.
    const char* oldCode = request.GetParam("id");
    if (const char* refusal = ItemCodeRefusal(business, oldCode, code)) {
        SetError(kItemCodeId, refusal);
        return false;
    }
    if (RecordNameHasControlCharacter(code)) {
        SetError(kItemCodeId, kRecordNameControlMessage);
        return false;
    }
    LStringLongTemplate<char> description;
    // The text is cleaned before the test for empty, so an entry of which nothing is left after
    // cleaning is refused as well.
    ItemCleanDescription(GetValue(kItemDescriptionId), description);
    if (description.IsEmpty()) {
        SetError(kItemDescriptionId, "品名を入力してください。");
        return false;
    }
    int64_t value = 0;
    int digits = 0;
    char message[kShortTextSize];
    // One call both checks the price and delivers it: value and digits are used for the save only
    // when no refusal comes back.
    if (const char* refusal = ItemPriceRefusal(format, GetValue(kItemPriceId), value, digits, message)) {
        SetError(kItemPriceId, refusal);
        return false;
    }
    LItemStock stock;
    for (int i = 0; i < 3; i++) GetValueCopy(kQuantities[i].control, stock.texts[i]);
    stock.manage = *GetValue(kItemManageId) != 0;
    const char* stockMessage = nullptr;
    // A negative result means that all three quantities were accepted; otherwise it is an index
    // into kQuantities.
    int refused = ItemStockRefusal(format, stock, &stockMessage);
    if (refused >= 0) {
        // The general message is recognised by its text and replaced by the field's own wording.
        // Other messages are shown as they come.
        bool notPositive = strcmp(stockMessage, "正数を入力してください。") == 0;
        SetError(kQuantities[refused].control, notPositive ? kQuantities[refused].error : stockMessage);
        return false;
    }

    LRecordTable items;
    items.OpenFolder(business.dataFolder, "Items");
    if (*oldCode) {
        LRecord item;
        // The item may have been deleted or renamed since the form was opened, and then there is
        // no record left to update.
        if (!items.OpenRecord(item, oldCode)) {
            ShowErrorScript(kWebRecordChangedMessage);
            return false;
        }
        if (!RecordUnchanged(item, kItemDigestSkip)) return false;
        // The stock on hand is written only when the form changed it: a recording may
        // have moved it since the form was built.
        stock.quantityEdited = !stock.given[0] || item.GetDoubleOr("Quantity", 0) != stock.values[0] ||
                               !stock.manage;
    }
    // The save request holds pointers to local buffers and to stock, so these have to stay alive
    // until ItemSave returns.
    LItemSave save;
    save.oldCode = oldCode;
    save.code = code;
    save.description = description.GetText();
    save.value = value;
    save.valueDigits = digits;
    save.taxRate = static_cast<int>(GetIntValue(kItemTaxId));
    save.stock = &stock;
    switch (ItemSave(business, save)) {
    case LItemSaveResult::Stored:
        return true;
    case LItemSaveResult::CodeTaken:
        SetError(kItemCodeId, "同じ品目コードの品目が既に存在します。");
        return false;
    case LItemSaveResult::Changed:
        ShowErrorScript(kWebRecordChangedMessage);
        return false;
    // Leaves the switch for the general message below, as no single control is to blame.
    case LItemSaveResult::Failed:
        break;
    }
    ShowErrorScript(LRecordNotSavedText("品目を保存できませんでした。").GetText());
    return false;
}
