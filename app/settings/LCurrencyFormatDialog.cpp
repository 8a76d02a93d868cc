/*
 * Runs a modal dialog that edits one business's currency format and applies it on OK. The controls
 * are filled from the Options record, and a change of symbol or name pulls its partner along and
 * rebuilds the sample lists. OnOK works in a fixed order: it stores the format, then rescales
 * amounts if the digits changed or an earlier change is unfinished, then puts the new symbol into
 * the company name, and last reloads the regional options. The digits themselves are not written
 * here but handed to the conversion.
 */
#include "app/settings/LCurrencyFormatDialog.h"

#include <cstdio>
#include <cstring>

#include "app/records/DataRewrites.h"
#include "app/records/LProfile.h"
#include "app/records/CurrencyChoices.h"
#include "app/settings/LCurrencyOptionsPage.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LWindowCommands.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Set for the length of Run; a plain pointer that owns nothing.
LCurrencyFormatDialog* g_current = nullptr;

// Opens the record anew at each call, so it gives the stored value and not what the controls hold.
// A missing record gives the default.
int StoredInt(const LProfile& business, const char* key, int defaultValue) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord options;
    return misc.OpenRecord(options, "Options") ? options.GetInt(key, defaultValue) : defaultValue;
}

}  // namespace

void LayoutCurrencyFormatDialog(LWindow* window, int x, int y, int withButtons) {
    LStaticTextStyle style;
    LEditFlags flags;
    window->CreateStaticTextAtRect(104, "通貨記号：", style, x + 18, y + 16, 604, 21);
    window->CreateComboBoxAtRect(kCurrencyFormatSymbolId, x + 622, y + 14, 160);
    window->CreateStaticTextAtRect(106, "通貨名：", style, x + 18, y + 48, 604, 21);
    window->CreateComboBoxAtRect(kCurrencyFormatNameId, x + 622, y + 46, 160);
    window->CreatePullDownListAtRect(kCurrencyFormatPositionId, x + 622, y + 78, 160, 21);
    window->CreateStaticTextAtRect(108, "通貨の表示位置：", style, x + 18, y + 80, 603, 21);
    window->CreatePullDownListAtRect(kCurrencyFormatDigitsId, x + 622, y + 108, 160, 21);
    window->CreateStaticTextAtRect(110, "金額の桁数：", style, x + 18, y + 110, 603, 21);
    window->CreateStaticTextAtRect(112, "小数点記号:", style, x + 18, y + 140, 596, 21);
    window->CreateTextInputAtRect(kCurrencyFormatDecimalId, flags, x + 622, y + 138, 160);
    window->CreateStaticTextAtRect(114, "千単位の区切り記号：", style, x + 18, y + 172, 596, 21);
    window->CreateTextInputAtRect(kCurrencyFormatThousandsId, flags, x + 622, y + 170, 160);
    window->CreateSeparator(9501, x + 18, y + 202, 764);
    // A caller that passes 0 gets the fields alone, without help, cancel and OK.
    if (!withButtons) return;
    window->CreateHelpButton(x + 18, y + 218);
    window->CreatePushButton(kCommandCancel, "キャンセル", x + 568, y + 218, 100, 21);
    window->SetCancelButton(kCommandCancel);
    window->CreatePushButton(kCommandOK, "OK", x + 682, y + 218, 100, 21);
    window->SetDefaultButton(kCommandOK);
}

LCurrencyFormatDialog::~LCurrencyFormatDialog() {
    // Just its own registration is cleared; another dialog may be the current one.
    if (g_current == this) g_current = nullptr;
}

LCurrencyFormatDialog* LCurrencyFormatDialog::Current() { return g_current; }

bool LCurrencyFormatDialog::Run(LViewHandle ownerView) {
    if (!business) return false;
    LDialogGenData desc;
    desc.Init("通貨を追加/変更", 800, 255, LayoutCurrencyFormatDialog, false);
    // The outer dialog is kept and put back, so a dialog run from within another leaves Current
    // right for the outer one.
    LCurrencyFormatDialog* previous = g_current;
    g_current = this;
    bool ok = DoModal(ownerView, desc);
    g_current = previous;
    return ok;
}

void LCurrencyFormatDialog::OnInit() {
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options;
    misc.OpenOrCreateRecord(options, "Options");
    char text[260];
    size_t count = 0;
    options.GetString("CurrencySymbol", "$", text);
    const char* const* symbols = CurrencySymbolChoices(count);
    FillComboWithCurrent(this, kCurrencyFormatSymbolId, symbols, count, text);
    SetComboBoxTextChangeCommand(kCurrencyFormatSymbolId, kCurrencyFormatSymbolChanged);
    SetComboSelectionChangeCommand(kCurrencyFormatSymbolId, kCurrencyFormatSymbolChanged);
    SetComboBoxExtended(kCurrencyFormatNameId, true);
    options.GetString("CurrencyName", "円", text);
    const char* const* names = CurrencyNameChoices(count);
    FillComboWithCurrent(this, kCurrencyFormatNameId, names, count, text);
    SetComboBoxTextChangeCommand(kCurrencyFormatNameId, kCurrencyFormatNameChanged);
    SetComboSelectionChangeCommand(kCurrencyFormatNameId, kCurrencyFormatNameChanged);
    // Both lists build their samples from the symbol box, so they come after it is filled.
    FillPositionChoices();
    FillDigitChoices();
    options.GetString("DecimalSymbol", ".", text);
    SetControlText(kCurrencyFormatDecimalId, text);
    options.GetString("ThousandsSymbol", ",", text);
    SetControlText(kCurrencyFormatThousandsId, text);
}

void LCurrencyFormatDialog::FillPositionChoices() {
    FillCurrencyPositionChoices(this, kCurrencyFormatSymbolId, kCurrencyFormatPositionId,
                                StoredInt(*business, "CurrencyOrder", 0), StoredInt(*business, "CurrencyDigits", 2));
}

void LCurrencyFormatDialog::FillDigitChoices() {
    FillCurrencyDigitsChoices(this, kCurrencyFormatSymbolId, kCurrencyFormatDigitsId,
                              StoredInt(*business, "CurrencyDigits", 2));
}

void LCurrencyFormatDialog::OnSymbolChanged() {
    // The last argument makes the name follow the symbol. Once a partner was found, both lists are
    // rebuilt so that their samples show the new symbol.
    if (!FollowCurrencyPair(this, kCurrencyFormatSymbolId, kCurrencyFormatNameId, true)) return;
    FillPositionChoices();
    FillDigitChoices();
}

void LCurrencyFormatDialog::OnNameChanged() {
    // The other direction: the symbol box takes the partner's text, which the rebuilt samples then
    // show.
    if (!FollowCurrencyPair(this, kCurrencyFormatSymbolId, kCurrencyFormatNameId, false)) return;
    FillPositionChoices();
    FillDigitChoices();
}

void LCurrencyFormatDialog::OnCommand(int id, int extraDetail) {
    if (id == kCurrencyFormatSymbolChanged) OnSymbolChanged();
    else if (id == kCurrencyFormatNameChanged) OnNameChanged();
    else LDialog::OnCommand(id, extraDetail);
}

bool LCurrencyFormatDialog::OnOK() {
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    char oldSymbol[260], symbol[260], name[260], typed[260], text[260];
    int stored = 2;
    {
        LRecord options;
        misc.OpenOrCreateRecord(options, "Options");
        // Taken before the new symbol overwrites it; the company name below is searched for this
        // text.
        options.GetString("CurrencySymbol", "$", oldSymbol);
        GetComboText(kCurrencyFormatSymbolId, symbol);
        GetComboText(kCurrencyFormatNameId, name);
        options.SetString("CurrencySymbol", symbol);
        options.SetString("CurrencyName", name);
        // Item 1 puts the symbol after the amount; item 0 or no selection is stored as 0.
        options.SetInt("CurrencyOrder", GetPullDownSelection(kCurrencyFormatPositionId) == 1 ? 1 : 0);
        stored = options.GetInt("CurrencyDigits", 2);
        GetControlText(kCurrencyFormatDecimalId, typed);
        LTextCopyUtf8(text, typed, 260);
        TrimBlanks(text);
        // An empty decimal mark falls back to a point, while an empty thousands mark below is
        // stored as it is.
        options.SetString("DecimalSymbol", text[0] ? text : ".");
        GetControlText(kCurrencyFormatThousandsId, typed);
        LTextCopyUtf8(text, typed, 260);
        TrimBlanks(text);
        options.SetString("ThousandsSymbol", text);
        // Giving up here comes before the conversion and the company name, so a failed save leaves
        // both untouched.
        if (options.IsDirty() && !misc.WriteRecord(options)) {
            MessageBox("通貨の設定を保存できませんでした。", "エラー");
            return false;
        }
    }
    // The list runs from no decimals to three, so the item index is the number of digits: 18.0 is
    // item 1. With no selection, the stored digits stand.
    int digits = GetPullDownSelection(kCurrencyFormatDigitsId);
    if (digits < 0) digits = stored;
    // With 2 stored and 2 chosen no question is asked, and the conversion runs only if this is
    // true.
    bool pending = CurrencyDigitsChangePending(*business);
    // The same rescaling as the currency page: only the minimum would leave every stored
    // amount of the business in the old scale.
    if ((digits != stored &&
         LMessageBoxYesNo(GetViewHandle(), kCurrencyDigitsWarning, "桁数変更の確認", "変更", "変更しない")) ||
        pending)
        RunCurrencyDigitsConversion(GetViewHandle(), *business, digits);
    // A currency business's name carries its symbol.
    misc.UpdateRecordWith("Company", [&](LRecord& company) {
        char companyName[260];
        company.GetString("Name", "", companyName);
        // With the symbol changed from $ to €, a company called Shop ($) becomes Shop (€).
        ReplaceAllInPlace(companyName, oldSymbol, symbol);
        company.SetString("Name", companyName);
        return true;
    });
    LoadRegionalOptions(*business);
    return true;
}

void LCurrencyFormatDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "changecurrency"); }
