#pragma once
// The dialog "通貨を追加/変更": the currency format of one business (symbol, name,
// place, digits, separators). A change of digits rescales every stored amount of that
// business, as the currency page does, so its documents keep their values; the
// company name follows a changed symbol. Main thread.
#include "framework/gui/LDialog.h"

class LProfile;

enum : int {
    kCurrencyFormatSymbolId = 103,
    kCurrencyFormatNameId = 105,
    kCurrencyFormatPositionId = 107,
    kCurrencyFormatDigitsId = 109,
    kCurrencyFormatDecimalId = 111,
    kCurrencyFormatThousandsId = 113,
    kCurrencyFormatSymbolChanged = 2001,
    kCurrencyFormatNameChanged = 2002,
};

void LayoutCurrencyFormatDialog(LWindow* window, int x, int y, int withButtons);

class LCurrencyFormatDialog : public LDialog {
public:
    explicit LCurrencyFormatDialog(LProfile* business) : business(business) {}
    ~LCurrencyFormatDialog() override;

    // True when it ended with OK.
    bool Run(LViewHandle ownerView);

    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    void FillPositionChoices();
    void FillDigitChoices();
    void OnSymbolChanged();
    void OnNameChanged();

    // The dialog being run (null when none), for tests that answer it.
    static LCurrencyFormatDialog* Current();

    LProfile* business;  // not owned
};
