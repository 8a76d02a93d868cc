#pragma once
// The currency page ("通貨"): symbol, name, the symbol's place and the number of
// decimal digits of amounts, in "Misc"/"Options". A change of digits rescales every
// stored amount under a progress window that can be stopped; a stopped change is
// finished by the next "保存", so the business never keeps amounts in two scales.
// Main thread.
#include "app/settings/LOptionsPage.h"

enum : int {
    kCurrencySymbolId = 10001,
    kCurrencyNameId = 10003,
    kCurrencyPositionId = 10005,
    kCurrencyDigitsId = 10007,
    kCurrencySymbolChanged = 4001,
    kCurrencyNameChanged = 4002,
};

inline constexpr const char* kCurrencyDigitsWarning =
    "金額の桁数を変更すると、作成済み請求書の金額が破損します。続行してもよろしいですか？";
inline constexpr const char* kCurrencyDigitsCancelled = "通貨のフォーマット変更処理がキャンセルされました。";

void LayoutCurrencyPage(LWindow* window, int x, int y, int withButtons);

// Empties combo id, lists current first (when not empty), then the choices other than
// it, and shows current as its text.
void FillComboWithCurrent(LWindow* window, int id, const char* const* choices, size_t count, const char* current);

// Rescales the business's amounts from the stored digits to digits under the progress
// window "通貨のフォーマットを変更" over parentView; true when every record was done.
// A stop shows kCurrencyDigitsCancelled and stores no digits.
bool RunCurrencyDigitsConversion(LViewHandle parentView, LProfile& business, int digits);

// The two sample pull-downs built with the symbol in combo symbolId, the stored choice
// selected.
void FillCurrencyPositionChoices(LWindow* window, int symbolId, int positionId, int storedOrder, int digits);
void FillCurrencyDigitsChoices(LWindow* window, int symbolId, int digitsId, int storedDigits);
// The name follows a known symbol (fromSymbol) or the symbol a known name; true when one
// changed.
bool FollowCurrencyPair(LWindow* window, int symbolId, int nameId, bool fromSymbol);

class LCurrencyOptionsPage : public LOptionsPage {
public:
    using LOptionsPage::LOptionsPage;

    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnPageHidden(int newPageIndex) override;

    void FillPositionChoices();
    void FillDigitsChoices();
    void OnSymbolChanged();
    void OnNameChanged();
};
