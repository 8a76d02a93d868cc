/*
 * Edits one business's currency symbol, name, symbol place and digits, and holds the helpers that
 * the currency format dialog uses as well. The combo helpers fill the boxes and keep symbol and
 * name paired; the list helpers build sample amounts whose item index is the value stored.
 * RunCurrencyDigitsConversion rescales the amounts under a cancellable progress task and reports
 * success only when no unfinished change remains. The page saves the symbol when it is hidden and
 * all fields but the digits on OK, the digits going through the conversion.
 */
#include "app/settings/LCurrencyOptionsPage.h"

#include <cstdio>
#include <cstring>

#include "app/records/DataRewrites.h"
#include "app/records/LProfile.h"
#include "app/records/CurrencyChoices.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr const char* kConversionTitle = "通貨のフォーマットを変更";
constexpr const char* kCancelQuestion =
    "金額の桁数変更処理をキャンセルすると既存のデータが破損する可能性があります。変更をキープしキャンセルを中止する場合はここをクリック。";

class LCurrencyDigitsTask : public LCancellableProgressTask {
public:
    explicit LCurrencyDigitsTask(LCurrencyDigitsArgs& args)
        : LCancellableProgressTask(kConversionTitle, kCancelQuestion), m_args(args) {}
    int Run() override {
        // A stop asked for before the start changes no amounts; the 1 makes the caller treat the
        // run as failed.
        if (IsStopRequested()) return 1;
        return ChangeCurrencyDigits(*this, m_args);
    }

private:
    // A reference, not a copy: the arguments have to outlive the task.
    LCurrencyDigitsArgs& m_args;
};

struct OptionsRecord {
    explicit OptionsRecord(const LProfile& business) {
        misc.OpenFolder(business.dataFolder, "Misc");
        misc.OpenOrCreateRecord(record, "Options");
    }
    // The table is declared first, so the record is destroyed before the table it was opened in.
    LRecordTable misc;
    LRecord record;
};

}  // namespace

void FillComboWithCurrent(LWindow* window, int id, const char* const* choices, size_t count, const char* current) {
    window->DeleteAllComboBoxItems(id);
    // The current text goes first and is then skipped in the choices: with € current and $, €, ¥
    // offered, the box lists €, $, ¥. A custom text that is not among the choices is thus listed
    // too.
    if (current && *current) window->AddComboItem(id, current);
    for (size_t i = 0; i < count; i++)
        if (!current || strcmp(choices[i], current) != 0) window->AddComboItem(id, choices[i]);
    window->SetComboText(id, current ? current : "");
}

bool RunCurrencyDigitsConversion(LViewHandle parentView, LProfile& business, int digits) {
    LCurrencyDigitsArgs args;
    args.profile = &business;
    {
        // Both records live in this block only, so they are gone before the task starts changing
        // data.
        OptionsRecord options(business);
        args.currentDigits = options.record.GetInt("CurrencyDigits", 2);
        LRecord company;
        options.misc.OpenOrCreateRecord(company, "Company");
        args.autoStatementMin = company.GetInt64("AutoStatementMin", 500);
    }
    args.newDigits = digits;
    LCurrencyDigitsTask task(args);
    // Both tests have to hold: the task ended with 0 and no unfinished change is left.
    if (task.Execute(parentView) == 0 && !CurrencyDigitsChangePending(business)) return true;
    // The amounts done so far carry their mark: the next run completes the rest.
    LMessageBoxOK(parentView, kCurrencyDigitsCancelled, "通貨フォーマットの変更に失敗しました");
    return false;
}

void LayoutCurrencyPage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    window->CreateStaticTextAtRect(10002, "通貨記号：", style, x + 18, y + 16, 404, 21);
    window->CreateComboBoxAtRect(kCurrencySymbolId, x + 422, y + 14, 240);
    window->CreateStaticTextAtRect(10004, "通貨名：", style, x + 18, y + 48, 404, 21);
    window->CreateComboBoxAtRect(kCurrencyNameId, x + 422, y + 46, 240);
    window->CreateStaticTextAtRect(10006, "通貨記号の表示位置：", style, x + 18, y + 80, 403, 21);
    window->CreatePullDownListAtRect(kCurrencyPositionId, x + 422, y + 78, 240, 21);
    window->CreateStaticTextAtRect(10008, "金額の桁数：", style, x + 18, y + 110, 403, 21);
    window->CreatePullDownListAtRect(kCurrencyDigitsId, x + 422, y + 108, 240, 21);
}

void LCurrencyOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    if (!business) return;
    OptionsRecord options(*business);
    char text[260];
    size_t count = 0;
    options.record.GetString("CurrencySymbol", "$", text);
    const char* const* symbols = CurrencySymbolChoices(count);
    FillComboWithCurrent(this, kCurrencySymbolId, symbols, count, text);
    SetComboBoxTextChangeCommand(kCurrencySymbolId, kCurrencySymbolChanged);
    SetComboSelectionChangeCommand(kCurrencySymbolId, kCurrencySymbolChanged);
    options.record.GetString("CurrencyName", "円", text);
    const char* const* names = CurrencyNameChoices(count);
    FillComboWithCurrent(this, kCurrencyNameId, names, count, text);
    SetComboBoxTextChangeCommand(kCurrencyNameId, kCurrencyNameChanged);
    SetComboSelectionChangeCommand(kCurrencyNameId, kCurrencyNameChanged);
    FillPositionChoices();
    FillDigitsChoices();
}

void FillCurrencyPositionChoices(LWindow* window, int symbolId, int positionId, int storedOrder, int digits) {
    // 600 bytes hold the longest symbol, 259 bytes, plus the longest sample, 6 bytes, and the end
    // mark.
    char symbol[260], text[600];
    window->GetComboText(symbolId, symbol);
    window->ClearPullDown(positionId);
    // The sample amount has the currency's own decimals: a yen amount shows none.
    const char* amount = digits <= 0 ? "18" : digits == 1 ? "18.0" : digits == 2 ? "18.00" : "18.000";
    snprintf(text, sizeof text, "%s%s", symbol, amount);
    window->AddPullDownItem(positionId, text);
    snprintf(text, sizeof text, "%s%s", amount, symbol);
    window->AddPullDownItem(positionId, text);
    // With $ and 2 digits the items are $18.00 and 18.00$, in the order of the stored values 0 and
    // 1; another stored value selects the first.
    window->SelectPullDownItem(positionId, storedOrder == 1 ? 1 : 0);
}

void FillCurrencyDigitsChoices(LWindow* window, int symbolId, int digitsId, int storedDigits) {
    char symbol[260], text[600];
    window->GetComboText(symbolId, symbol);
    window->ClearPullDown(digitsId);
    // The number of decimals grows by one per item, so the index equals the digits and OnOK can
    // use the selection as it is.
    for (const char* sample : {"18", "18.0", "18.00", "18.000"}) {
        snprintf(text, sizeof text, "%s%s", symbol, sample);
        window->AddPullDownItem(digitsId, text);
    }
    // A stored value outside 0 to 3 has no item and shows as 2, the default used when nothing is
    // stored.
    window->SelectPullDownItem(digitsId, storedDigits >= 0 && storedDigits <= 3 ? storedDigits : 2);
}

bool FollowCurrencyPair(LWindow* window, int symbolId, int nameId, bool fromSymbol) {
    char symbol[260], name[260];
    window->GetComboText(symbolId, symbol);
    window->GetComboText(nameId, name);
    // Each lookup also gets the other box's present text. A null result leaves both boxes alone
    // and tells the caller that there is nothing to rebuild.
    const char* found = fromSymbol ? CurrencyNameForSymbol(symbol, name) : CurrencySymbolForName(name, symbol);
    if (!found) return false;
    window->SetComboText(fromSymbol ? nameId : symbolId, found);
    return true;
}

void LCurrencyOptionsPage::FillPositionChoices() {
    // Order and digits come from the record, so rebuilding the list returns its selection to the
    // saved one.
    OptionsRecord options(*business);
    FillCurrencyPositionChoices(this, kCurrencySymbolId, kCurrencyPositionId, options.record.GetInt("CurrencyOrder", 0),
                                options.record.GetInt("CurrencyDigits", 2));
}

void LCurrencyOptionsPage::FillDigitsChoices() {
    OptionsRecord options(*business);
    FillCurrencyDigitsChoices(this, kCurrencySymbolId, kCurrencyDigitsId, options.record.GetInt("CurrencyDigits", 2));
}

void LCurrencyOptionsPage::OnSymbolChanged() {
    if (!FollowCurrencyPair(this, kCurrencySymbolId, kCurrencyNameId, true)) return;
    FillPositionChoices();
    FillDigitsChoices();
}

void LCurrencyOptionsPage::OnNameChanged() {
    if (!FollowCurrencyPair(this, kCurrencySymbolId, kCurrencyNameId, false)) return;
    FillPositionChoices();
    FillDigitsChoices();
}

void LCurrencyOptionsPage::OnCommand(int id, int extraDetail) {
    if (id == kCurrencySymbolChanged) OnSymbolChanged();
    else if (id == kCurrencyNameChanged) OnNameChanged();
    else LOptionsPage::OnCommand(id, extraDetail);
}

void LCurrencyOptionsPage::OnPageHidden(int) {
    if (!business) return;
    char typed[260], symbol[260];
    GetComboText(kCurrencySymbolId, typed);
    LTextCopyUtf8(symbol, typed, 260);
    TrimBlanks(symbol);
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    // Just the symbol is saved at this point; name, place and digits wait for OK.
    misc.UpdateRecordWith("Options", [&](LRecord& options) {
        options.SetString("CurrencySymbol", symbol);
        return true;
    });
    LoadRegionalOptions(*business);
}

bool LCurrencyOptionsPage::OnOK() {
    if (!business) return true;
    char text[260], name[260];
    int stored = 2;
    {
        OptionsRecord options(*business);
        GetComboText(kCurrencySymbolId, text);
        options.record.SetString("CurrencySymbol", text);
        GetComboText(kCurrencyNameId, text);
        LTextCopyUtf8(name, text, 260);
        TrimBlanks(name);
        options.record.SetString("CurrencyName", name);
        options.record.SetInt("CurrencyOrder", GetPullDownSelection(kCurrencyPositionId) == 1 ? 1 : 0);
        // The digits are read but not set here: the conversion needs the old value still in the
        // record as its starting scale.
        stored = options.record.GetInt("CurrencyDigits", 2);
        if (options.record.IsDirty() && !options.misc.WriteRecord(options.record)) {
            MessageBox("通貨の設定を保存できませんでした。", "エラー");
            return false;
        }
    }
    int digits = GetPullDownSelection(kCurrencyDigitsId);
    if (digits < 0) digits = stored;
    // A change that was stopped leaves amounts in two scales: it is finished to the
    // chosen digits even when they equal the stored ones.
    bool pending = CurrencyDigitsChangePending(*business);
    if (digits != stored || pending) {
        // An unfinished change is not put to the user again. For a new one, declining keeps the
        // stored digits, while the symbol, name and place saved above stay.
        if (!pending && !LMessageBoxYesNo(GetViewHandle(), kCurrencyDigitsWarning, "桁数変更の確認", "変更", "変更しない")) {
            LoadRegionalOptions(*business);
            return true;
        }
        // A failed conversion has shown its own message, so OK still succeeds.
        RunCurrencyDigitsConversion(GetViewHandle(), *business, digits);
    }
    LoadRegionalOptions(*business);
    return true;
}
