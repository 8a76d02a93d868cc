#include "app/webpages/LItemPropPage.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/records/RecordNames.h"
#include "app/records/BusinessFormat.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyRange.h"
#include "app/records/MoneyText.h"
#include "app/records/TaxSettings.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebEditorScripts.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"

namespace {

// Written by the documents that use the item, so no edit of anyone's.
const char* const kRunningValues[] = {"LastUsed", nullptr};

const LWebTopLink kDesktopLinks[] = {{"main", "メイン", false},
                                     {"itemlist", "品目一覧", false},
                                     {"logoff", "ログオフ", false},
                                     {"help/itemmainweb.html", "ヘルプ", true},
                                     {nullptr, nullptr, false}};
const LWebTopLink kPhoneLinks[] = {{"itemlist", "品目一覧", false},
                                   {"logoff", "ログオフ", false},
                                   {"help/itemmainweb.html", "ヘルプ", true},
                                   {nullptr, nullptr, false}};

const LWebControlTitle kTitles[] = {
    {kItemCodeId, "この品目用の短く覚えやすいコードを入力します"},
    {kItemDescriptionId, "品目の名称を入力してください"},
    {kItemPriceId, "品目の単価を入力してください"},
};

// The money functions are editor.js's, fed the business's format. Their reading stops
// at the price limit, so an amount at or beyond it is left as typed for the server to
// judge rather than rewritten as the limit.
constexpr const char* kPageScript =
    "function doOnLoad() {var inputs = document.getElementsByTagName('input');for (var i = 0; i < inputs.length; "
    "i++) {if (inputs[i].value == '変更を保存') inputs[i].disabled = nPrivileges == 3;}"
    "var manage = document.getElementById('%d');var on = manage && !manage.disabled && manage.checked;"
    "for (var id = %d; id <= %d; id++) {var e = document.getElementById(String(id));if (e) e.disabled = !on;}}\n"
    "function doOnChangeValue() {var price = document.getElementById('%d');if (!price) return;"
    "if (!IsCurrency(price.value) && trimAll(price.value) != '') {alert('正しい単価を入力してください。');return;}"
    "var text = trimAll(price.value) == '' ? '0' : price.value;var amount = LLocaleFormatTextToCurrency(text);"
    "if (Math.abs(amount) >= %lld) return;"
    "price.value = LLocaleFormatCurrencyToText(amount, LFormatGetCurrencyExtraDigitsFromText(text));}\n"
    "LAddEventListener(window, 'load', doOnLoad);\n";

struct QuantityField {
    int control;
    const char* name;
    const char* error;
};
const QuantityField kQuantities[] = {
    {kItemQuantityId, "Quantity", "数量には正の数を入力してください。"},
    {kItemIdealId, "IdealQuantity", "数量には正数を入力してください。"},
    {kItemWarnId, "WarnQuantity", "数量には正の数を入力してください。"},
};

// Lone line feeds become CR LF, as the windows keep texts; blanks and control
// characters at either end go.
void CleanDescription(const char* posted, LStringLongTemplate<char>& out) {
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(posted);
    const unsigned char* end = begin + strlen(posted);
    while (begin < end && *begin <= ' ') begin++;
    while (end > begin && end[-1] <= ' ') end--;
    for (const unsigned char* c = begin; c < end; c++) {
        if (*c == '\n' && (c == begin || c[-1] != '\r')) out.AppendChar('\r');
        out.AppendChar(static_cast<char>(*c));
    }
}

void TaxCaptions(LProfile& business, LStringListTemplate<char>& captions) {
    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);
    int count = tax.GetInt("TaxSystem", 0);
    if (count < 1) {
        captions.Add(kTaxNameNone);
        return;
    }
    captions.Add("デフォルト");
    captions.Add(kTaxNameNone);
    for (int n = 1; n <= count; n++) {
        char name[kShortTextSize];
        GetTaxName(tax, n, name);
        captions.Add(name);
    }
}

}  // namespace

LItemPropPage::LItemPropPage(LWebRequest& webRequest) : LWebRecordEditorPage(webRequest, 0) {
    bool existing = *request.GetParam("id") != 0;
    SetTitle(existing ? "品目を編集" : "新規品目を追加");
    heading.Set(title);
    SetDefaultOkUrl("itemlist");
    okCaption = "変更を保存";
    privileges = WebSessionPrivileges(request);
    AddTopLinks(LWebIsMobileBrowser(request.GetHeader("User-Agent")) ? kPhoneLinks : kDesktopLinks);
    SetControlTitles(kTitles, 3);
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LStringLongTemplate<char> data;
    data.AppendFormat("var nPrivileges = %d;\n", privileges);
    WebEditorAppendMoneyFormat(business.currencyFormat, data);
    data.AppendFormat(kPageScript, kItemManageId, kItemQuantityId, kItemWarnId, kItemPriceId,
                      static_cast<long long>(kItemPriceLimit));
    AppendScriptFormat("%s", data.GetText());
}

void LItemPropPage::Load() {
    const char* id = request.GetParam("id");
    if (!*id) return;
    LProfile business;
    WebOpenSessionBusiness(request, business);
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
    int digits = item.GetInt("ValueDigits", -1);
    if (digits < 0) digits = format.currencyDecimals;
    char text[kShortTextSize];
    FormatMoney(format, item.GetInt64("Value", 0), text, "", digits, false, true, true);
    SetValue(kItemPriceId, text);
    SetIntValue(kItemTaxId, item.GetInt("TaxRate", 0));
    bool managed = item.GetInt("ManageInventory", 0) != 0;
    for (const QuantityField& field : kQuantities) {
        text[0] = 0;
        if (managed && item.HasValue(field.name)) FormatNumberGrouped(format, text, item.GetDouble(field.name));
        SetValue(field.control, text);
    }
    SetValue(kItemManageId, managed ? "1" : "");
    KeepRecordDigest(item, kRunningValues);
}

void LItemPropPage::Build() {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LRecord settings;
    WebReadMiscRecord(business, "Invoice", settings);
    IncludeScriptFile("editor.js");
    AddHiddenField("id", request.GetParam("id"));
    AddHiddenField("profile", request.session.GetValue("profile"));
    if (*request.GetParam("id")) WriteDigestField();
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
    for (uint64_t i = 0; i < captions.GetCount(); i++) options.push_back(captions.Get(i));
    options.push_back(nullptr);
    AddDropDown(kItemTaxId, "税金：", options.data(), true, "");
    AddSpacer(1);
    AddCheckBox(kItemManageId, "在庫レベルの管理", true);
    AddTextField(kItemQuantityId, "現在庫：", 24);
    AddTextField(kItemIdealId, "最適在庫：", 24);
    AddTextField(kItemWarnId, "発注点：", 24);
}

void LItemPropPage::WriteControlScripts() { ScriptEnableByCheck(kItemQuantityId, kItemWarnId, kItemManageId); }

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
    if (strlen(code) >= 101) {
        SetError(kItemCodeId, "もう少し短い品目コードを入力してください。");
        return false;
    }
    if (RecordNameHasControlCharacter(code)) {
        SetError(kItemCodeId, kRecordNameControlMessage);
        return false;
    }
    LStringLongTemplate<char> description;
    CleanDescription(GetValue(kItemDescriptionId), description);
    if (description.IsEmpty()) {
        SetError(kItemDescriptionId, "品名を入力してください。");
        return false;
    }
    const char* price = GetValue(kItemPriceId);
    if (!strpbrk(price, "0123456789") || !IsValidMoneyText(format, price)) {
        SetError(kItemPriceId, "金額を正しく入力してください。無料の商品の場合は0を入力します。");
        return false;
    }
    int digits = 0;
    bool withinCap = true;
    int64_t value = ParseMoneyWithinCap(format, price, digits, withinCap);
    if (!withinCap || value > kItemPriceLimit || value < -kItemPriceLimit) {
        char message[kShortTextSize];
        MoneyRangeMessage("品目価格", message);
        SetError(kItemPriceId, message);
        return false;
    }
    double quantities[3] = {};
    bool given[3] = {};
    for (int i = 0; i < 3; i++) {
        char text[kShortTextSize];
        GetValueCopy(kQuantities[i].control, text);
        given[i] = *text != 0;
        if (!given[i]) continue;
        if (!NormalizeNumberText(format, text)) {
            SetError(kQuantities[i].control, kQuantities[i].error);
            return false;
        }
        quantities[i] = ParseNumber(format, GetValue(kQuantities[i].control));
    }
    if (quantities[2] > 0 && quantities[2] > quantities[1]) {
        SetError(kItemWarnId, "最適数量以下でなければなりません。");
        return false;
    }

    LRecordTable items;
    items.OpenFolder(business.dataFolder, "Items");
    LRecord item;
    LStringShortTemplate<char> oldId(request.GetParam("id"));
    if (!oldId.IsEmpty()) {
        if (!items.OpenRecord(item, oldId)) {
            ShowErrorScript(kWebRecordChangedMessage);
            return false;
        }
        if (!RecordUnchanged(item, kRunningValues)) return false;
        if (strcmp(code, oldId) != 0) {
            if (items.RecordExists(code)) {
                SetError(kItemCodeId, "同じ品目コードの品目が既に存在します。");
                return false;
            }
            if (!item.SetId(code)) {
                SetError(kItemCodeId, "もう少し短い品目コードを入力してください。");
                return false;
            }
        }
    } else {
        if (items.RecordExists(code)) {
            SetError(kItemCodeId, "同じ品目コードの品目が既に存在します。");
            return false;
        }
        items.BindRecord(item, code);
    }
    item.SetString("Description", description.GetText());
    item.SetInt64("Value", value);
    item.SetInt("ValueDigits", digits);
    item.SetInt("TaxRate", static_cast<int>(GetIntValue(kItemTaxId)));
    for (int i = 0; i < 3; i++) {
        if (given[i]) item.SetDouble(kQuantities[i].name, quantities[i]);
        else item.RemoveValue(kQuantities[i].name);
    }
    item.SetString("ManageInventory", *GetValue(kItemManageId) ? "1" : "0");
    if (!items.WriteRecord(item)) {
        ShowErrorScript("品目を保存できませんでした。もう一度お試しください。");
        return false;
    }
    return true;
}
