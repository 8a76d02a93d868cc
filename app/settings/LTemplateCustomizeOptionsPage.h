#pragma once
// The template customise page ("カスタム化"): page border or header and footer rules,
// the caption blocks' styles, the logo in the company block, shaded item lines and the
// style's colours (eight at most are shown; further ones are written back unchanged).
// The first change makes the style the user's own "カスタム"; OK then writes the values
// into the style and the shared "カスタム" alike. Main thread.
#include "app/settings/LOptionsPage.h"
#include "framework/gui/LCoolButtonContainer.h"
#include "framework/platform/LPixelImage.h"
#include "app/settings/TemplateLook.h"
#include "framework/platform/LRGBColor.h"

enum : int {
    kCustomizeTabsId = 10005,
    kCustomizeNoBorderId = 10010,
    kCustomizePageBorderId = 10011,
    kCustomizeBorderListId = 10012,
    kCustomizeRulesId = 10013,
    kCustomizeHeaderRuleId = 10015,
    kCustomizeHeaderAboveId = 10018,
    kCustomizeFooterRuleId = 10019,
    kCustomizeOneStyleId = 10023,
    kCustomizeOneStyleListId = 10024,
    kCustomizeEachStyleId = 10025,
    kCustomizeTitleStyleId = 10027,
    kCustomizeDetailsStyleId = 10029,
    kCustomizeCompanyStyleId = 10031,
    kCustomizeAddressStyleId = 10033,
    kCustomizeHeadingColorId = 10035,
    kCustomizeSlipStyleId = 10037,
    kCustomizeLogoInCompanyId = 10039,
    kCustomizeColorFirstId = 10041,  // colour k is 10040 + k
    kCustomizeShadeId = 10050,
    kCustomizePreviewId = 10051,
    kCustomizeMaxColors = kTemplateLookColors,
};

void LayoutTemplateCustomizePage(LWindow* window, int x, int y, int withButtons);

class LTemplateCustomizeOptionsPage : public LOptionsPage {
public:
    explicit LTemplateCustomizeOptionsPage(LProfile* business);
    ~LTemplateCustomizeOptionsPage() override;

    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnPageShown() override;


private:
    void LoadStyle();
    void ShowTab();
    void PaintChip(int k);
    void PickColor(int k);

    LCoolButtonContainer m_buttons;
    int m_count = 0;  // shown, at most eight
    LRGBColor m_colours[kCustomizeMaxColors];
    LPixelImage m_chips[kCustomizeMaxColors];
    bool m_loading = false;
};
