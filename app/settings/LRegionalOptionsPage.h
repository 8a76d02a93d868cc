#pragma once
// The regional page ("地域"): the business's country, number symbols, printed date
// format and unit of length, in "Misc"/"Options". Leaving the page shows the other
// pages' lengths in the chosen unit at once; like the rest, the unit is stored only by
// the dialog's OK, and Cancel keeps the stored one. Main thread.
#include "app/settings/LOptionsPage.h"

enum : int {
    kRegionalCountryId = 10001,
    kRegionalDecimalId = 10003,
    kRegionalThousandsId = 10005,
    kRegionalDateFormatId = 10007,
    kRegionalUnitId = 10009,
};

// The 15 printed date formats offered, in their order.
struct RegionalDateFormat {
    int format;
    int order;
    char separator;
};
inline constexpr int kRegionalDateFormatCount = 15;

void LayoutRegionalPage(LWindow* window, int x, int y, int withButtons);

class LRegionalOptionsPage : public LOptionsPage {
public:
    using LOptionsPage::LOptionsPage;

    void OnInit() override;
    bool OnOK() override;
    void OnPageHidden(int newPageIndex) override;

private:
    // Tells the dialog the unit chosen, so the pages show their lengths in it.
    void ApplyChosenUnit();
};
