/*
 * Edits the look of a business's documents: page border or header and footer rules, block styles,
 * colours and line shading. One TemplateLook carries the data both ways: LoadStyle spreads it over
 * the controls and m_colours, and OnOK gathers it again for TemplateLookStore. OnInit has to fill
 * the lists before its first LoadStyle, which selects among their items. Commands from style
 * controls mark the style as custom, except while m_loading says that LoadStyle itself is setting
 * them. m_count, taken from the loaded look, bounds the colours that can be picked and stored.
 */
#include "app/settings/LTemplateCustomizeOptionsPage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/records/LProfile.h"
#include "app/render/CustomTemplate.h"
#include "app/settings/DocumentOptionsPage.h"
#include "app/settings/LColorSwatch.h"
#include "app/settings/OptionsTabStrip.h"
#include "app/settings/TemplateLook.h"
#include "app/settings/TemplateChoice.h"
#include "framework/gui/LButtonOptions.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/platform/LBitmapContext.h"
#include "framework/platform/LGuiCocoaImage.h"

namespace {

// The position in the list is the value stored in the look, for example 3 for a thick line in
// colour 1, so reordering or inserting items changes what stored styles mean. The null ends the
// list. The same holds for the header and footer lists below.
const char* const kPageBorders[] = {"無し", "細線、色番号1", "細線、色番号2", "太線、色番号1", "太線、色番号2",
                                    "二重細線、色番号1", "二重細線、色番号2", "二重細線、二色", "二重線、色番号1",
                                    "二重線、色番号2", "二重線、二色", nullptr};
const char* const kHeaderRules[] = {"なし", "細線、色番号1", "細線、色番号2", "太線、色番号1", "太線、色番号2",
                                    "二重太線、二色", "二重細線、色番号1", "二重細線、色番号2", "太線の下に細線",
                                    nullptr};
// Positions match the header list; only the last, 8, differs, with the thick line under the thin
// one instead of above it.
const char* const kFooterRules[] = {"なし", "細線、色番号1", "細線、色番号2", "太線、色番号1", "太線、色番号2",
                                    "二重太線、二色", "二重細線、色番号1", "二重細線、色番号2", "細線の下に太線",
                                    nullptr};
// Positions 0 to 10 are the stored block-style values, also in the lists that offer only some of
// them.
const char* const kBlockStyles[] = {"なし",
                                    "ブロックの背景：色番号1",
                                    "ブロックの背景：色番号2",
                                    "ブロックの周りを色番号1で囲む",
                                    "ブロックの周りを色番号2で囲む",
                                    "ブロックの上下に色番号1で二重線",
                                    "ブロックの上下に色番号2で二重線",
                                    "ヘッダの上下に色番号1で二重線",
                                    "ヘッダの上下に色番号2で二重線",
                                    "ブロックの左に色番号1で線を引く",
                                    "ブロックの左に色番号2で線を引く",
                                    nullptr};
// Lists whose items carry values of the full block-style list.
const int kTitleValues[] = {0, 1, 2, 3, 4, 5, 6, 9, 10};
// Offers no style, the frames and the double lines around the block; backgrounds, heading lines
// and left-hand lines are left out. OnInit passes the length as a plain number, which has to
// change with the array.
const int kSlipValues[] = {0, 3, 4, 5, 6};

// Item data holds the real style value, because position and value part where values are skipped:
// position 7 of the title list carries value 9. The list must be empty beforehand, as i is taken
// as the new item's position.
void FillByValue(LWindow& page, int id, const int* values, int count) {
    for (int i = 0; i < count; i++) {
        page.AddPullDownItem(id, kBlockStyles[values[i]]);
        page.SetPullDownItemData(id, i, values[i]);
    }
}

// A value the list does not offer, such as 7 in the title list, leaves the selection as it was.
void SelectByValue(LWindow& page, int id, int value) {
    int index = page.FindPullDownItemByData(id, value);
    if (index >= 0) page.SelectPullDownItem(id, index);
}

// For lists whose position is the value. A position outside the list leaves the selection as it
// was.
void SelectIndex(LWindow& page, int id, int index) {
    if (index >= 0 && index < page.GetPullDownItemCount(id)) page.SelectPullDownItem(id, index);
}

// No selection is reported as a negative position and becomes 0, the "none" item.
int Index(const LWindow& page, int id) { return std::max(0, page.GetPullDownSelection(id)); }

// The counterpart of SelectByValue: returns the item's data rather than its position, and 0 when
// nothing is selected.
int Value(const LWindow& page, int id) {
    int selected = page.GetPullDownSelection(id);
    return selected >= 0 ? int(page.GetPullDownItemData(id, selected)) : 0;
}

}  // namespace

// The three tabs' controls are laid over the same area, each starting at y + 83, and ShowTab tells
// them apart by id alone. A control added here needs an id inside its tab's range.
void LayoutTemplateCustomizePage(LWindow* w, int x, int y, int) {
    LStaticTextStyle style;
    w->CreateStaticTextAtRect(10003, "テンプレートをカスタム化", style, x + 18, y + 14, 160, 21);
    w->CreateSeparator(10002, x + 178, y + 22, 484);
    w->CreateTabView(kCustomizeTabsId, x + 18, y + 43, 644, 357);
    w->CreateRadioButtonGroup();
    w->CreateRadioButton(kCustomizeNoBorderId, "無し", x + 34, y + 83, 612, 21);
    w->CreateRadioButton(kCustomizePageBorderId, "枠線入りページ", x + 34, y + 109, 612, 21);
    w->CreatePullDownListAtRect(kCustomizeBorderListId, x + 356, y + 135, 290, 21);
    w->CreateRadioButton(kCustomizeRulesId, "ヘッダおよびフッタ", x + 34, y + 165, 612, 21);
    w->CreatePullDownListAtRect(kCustomizeHeaderRuleId, x + 350, y + 191, 296, 21);
    w->CreateStaticTextAtRect(10016, "ヘッダ：", style, x + 58, y + 193, 291, 21);
    w->CreateCheckBox(kCustomizeHeaderAboveId, "ヘッダのデザインは文字より上に表示", x + 82, y + 221, 564, 21);
    w->CreatePullDownListAtRect(kCustomizeFooterRuleId, x + 350, y + 247, 296, 21);
    w->CreateStaticTextAtRect(10020, "フッタ：", style, x + 58, y + 249, 291, 21);
    // A group of its own, because the style choice is independent of the border choice above;
    // LoadStyle checks one button in each.
    w->CreateRadioButtonGroup();
    w->CreateRadioButton(kCustomizeOneStyleId, "全ての名称欄に同じスタイルを使う", x + 34, y + 83, 306, 21);
    w->CreatePullDownListAtRect(kCustomizeOneStyleListId, x + 346, y + 83, 300, 21);
    w->CreateRadioButton(kCustomizeEachStyleId, "各名称欄に異なるスタイルを設定する", x + 34, y + 113, 612, 21);
    const struct {
        int label, list;
        const char* text;
    } rows[] = {{10028, kCustomizeTitleStyleId, "請求書の名称："},  {10030, kCustomizeDetailsStyleId, "請求書の詳細："},
                {10032, kCustomizeCompanyStyleId, "会社情報："},    {10034, kCustomizeAddressStyleId, "「請求先」および「送付先」："},
                {10036, kCustomizeHeadingColorId, "項目欄の見出し："}, {10038, kCustomizeSlipStyleId, "送金伝票："}};
    // Rows are 30 apart, so the sixth list starts at y + 139 + 150 = y + 289, clear of the check
    // box at y + 329.
    for (int i = 0; i < 6; i++) {
        w->CreateStaticTextAtRect(rows[i].label, rows[i].text, style, x + 58, y + 141 + 30 * i, 287, 21);
        w->CreatePullDownListAtRect(rows[i].list, x + 346, y + 139 + 30 * i, 300, 21);
    }
    w->CreateCheckBox(kCustomizeLogoInCompanyId, "会社情報のテキストブロックに会社ロゴをリンクする", x + 34, y + 329, 612,
                      21);
    w->CreateStaticTextAtRect(10040, "請求書のスタイル設定に使用できる色を選択：", style, x + 34, y + 83, 612, 21);
    LButtonOptions chip;
    chip.imageMode = int(LButtonImagePosition::ImageWithText);
    for (int k = 1; k <= kCustomizeMaxColors; k++) {
        char caption[16];
        snprintf(caption, sizeof caption, "色%d", k);
        // Colour k has the id 10040 + k, which PaintChip, ShowTab and OnCommand rely on; 10040
        // itself is the caption above the buttons.
        w->CreateButtonEx(10040 + k, caption, chip, x + 34, y + 109 + 32 * (k - 1), 612, 21, false);
    }
    // From here on the ids lie above 10048, the end of the range ShowTab handles, so these
    // controls belong to no tab.
    w->CreateGroupBoxAtRect(10049, "品目一覧", x + 18, y + 410, 644, 56);
    w->CreateCheckBox(kCustomizeShadeId, "品目欄を１行ごとに網掛け", x + 30, y + 436, 618, 21);
    w->CreatePushButton(kCustomizePreviewId, "テンプレートをプレビュー", x + 340, y + 476, 322, 21);
}

LTemplateCustomizeOptionsPage::LTemplateCustomizeOptionsPage(LProfile* business) : LOptionsPage(business) {}

LTemplateCustomizeOptionsPage::~LTemplateCustomizeOptionsPage() = default;

void LTemplateCustomizeOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    m_buttons.SetWindow(this);
    for (int k = 1; k <= kCustomizeMaxColors; k++) m_buttons.SetHoverBorder(10040 + k, false);
    SetCheck(kCustomizeNoBorderId, 1);
    AddPullDownItems(kCustomizeBorderListId, kPageBorders);
    AddPullDownItems(kCustomizeHeaderRuleId, kHeaderRules);
    AddPullDownItems(kCustomizeFooterRuleId, kFooterRules);
    // These lists hold all the block styles, so position and value agree and the index helpers
    // serve them. The three lists filled next skip values and need the item data.
    for (int id : {kCustomizeOneStyleListId, kCustomizeCompanyStyleId, kCustomizeAddressStyleId})
        AddPullDownItems(id, kBlockStyles);
    FillByValue(*this, kCustomizeTitleStyleId, kTitleValues, 9);
    FillByValue(*this, kCustomizeDetailsStyleId, kTitleValues, 9);
    FillByValue(*this, kCustomizeSlipStyleId, kSlipValues, 5);
    const char* const tabs[] = {"枠線", "スタイル", "色", nullptr};
    InsertTabs(kCustomizeTabsId, tabs);
    SetTabSelectedCommand(kCustomizeTabsId, 1008);
    SelectTab(kCustomizeTabsId, 0);
    TemplateEnsureCustom();
    LoadStyle();
}

// k counts from 1, while the arrays start at 0. The bitmap is created on first use and only
// refilled afterwards.
void LTemplateCustomizeOptionsPage::PaintChip(int k) {
    LPixelImage& chip = m_chips[k - 1];
    if (!chip.HasPixels()) {
        int row = int(std::lround(1.23 * GetCharHeightPx()));
        // Half of a text row in height, but at least one pixel: a character height of 16 gives
        // 19.68, rounded to 20, and so a chip 10 high.
        chip.CreateSized(30, std::max(1, row / 2), 0);
    }
    const LRGBColor& c = m_colours[k - 1];
    // Colour channels have 16 bits and the pixel takes the upper 8 of each, with full opacity: red
    // 0xFFFF, green 0x8000 and blue 0 give 0xFFFF8000.
    chip.Fill(0xFF000000u | uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8));
    cairo_surface_t* surface = LPixelImageWrapSurface(chip);
    if (!surface) return;
    LGuiCocoaImage image;
    image.SetFromCGImage(surface, nullptr);
    cairo_surface_destroy(surface);
    SetButtonImage(10040 + k, image);
}

// Overwrites the whole page, so choices made here but not yet stored are lost. Callers use it when
// the stored style should win.
void LTemplateCustomizeOptionsPage::LoadStyle() {
    TemplateLook look;
    TemplateLookRead(business, look);
    m_count = look.colorCount;
    for (int k = 1; k <= m_count; k++) {
        m_colours[k - 1] = look.colors[k - 1];
        PaintChip(k);
    }
    // Setting controls may raise the same commands as a user's click; the flag keeps OnCommand
    // from marking the style as custom for them.
    m_loading = true;
    SetCheck(look.kind == kBorderPage    ? kCustomizePageBorderId
             : look.kind == kBorderRules ? kCustomizeRulesId
                                         : kCustomizeNoBorderId,
             1);
    SelectIndex(*this, kCustomizeBorderListId, look.pageBorder);
    SelectIndex(*this, kCustomizeHeaderRuleId, look.headerRule);
    SelectIndex(*this, kCustomizeFooterRuleId, look.footerRule);
    SetCheck(kCustomizeHeaderAboveId, look.rulesAboveText);
    SetCheck(look.oneStyle ? kCustomizeOneStyleId : kCustomizeEachStyleId, 1);
    SelectIndex(*this, kCustomizeOneStyleListId, look.globalStyle);
    // The blocks are, in order, title, details, company, address, heading colour and slip. OnOK
    // must write them in the same order and with the matching helper.
    SelectByValue(*this, kCustomizeTitleStyleId, look.blocks[0]);
    SelectByValue(*this, kCustomizeDetailsStyleId, look.blocks[1]);
    SelectIndex(*this, kCustomizeCompanyStyleId, look.blocks[2]);
    SelectIndex(*this, kCustomizeAddressStyleId, look.blocks[3]);
    // Rebuilt on each load because its length follows the colour count: 3 colours give 4 items,
    // with "none" at 0 and colour k at position k. It has to be filled before blocks[4] is
    // selected.
    ClearPullDown(kCustomizeHeadingColorId);
    AddPullDownItem(kCustomizeHeadingColorId, "なし");
    for (int k = 1; k <= m_count; k++) {
        char text[32];
        snprintf(text, sizeof text, "色 #%d", k);
        AddPullDownItem(kCustomizeHeadingColorId, text);
    }
    SelectIndex(*this, kCustomizeHeadingColorId, look.blocks[4]);
    SelectByValue(*this, kCustomizeSlipStyleId, look.blocks[5]);
    SetCheck(kCustomizeLogoInCompanyId, look.logoInCompany);
    SetCheck(kCustomizeShadeId, look.shadeLines);
    m_loading = false;
    // The colour count may have changed, and with it the set of buttons belonging to the colour
    // tab.
    ShowTab();
    UpdateControls();
}

void LTemplateCustomizeOptionsPage::ShowTab() {
    // The last range ends at the look's own colour count: with 3 colours it is 10040 to 10043, and
    // the remaining colour buttons fall in no tab.
    const OptionsTabRange tabs[] = {{10009, 10020}, {10021, 10039}, {10040, 10040 + m_count}};
    OptionsShowTab(*this, kCustomizeTabsId, 10009, 10048, tabs, 3);
}

// Only enables and disables. Disabled lists keep their selection, and OnOK stores it along with
// the rest.
void LTemplateCustomizeOptionsPage::UpdateControls() {
    EnableControl(kCustomizeBorderListId, GetCheck(kCustomizePageBorderId));
    bool rules = GetCheck(kCustomizeRulesId);
    // The range ends at 10020, the footer caption, so that the caption follows the lists.
    for (int id = kCustomizeHeaderRuleId; id <= 10020; id++) EnableControl(id, rules);
    EnableControl(kCustomizeOneStyleListId, GetCheck(kCustomizeOneStyleId));
    bool each = GetCheck(kCustomizeEachStyleId);
    for (int id = kCustomizeTitleStyleId; id <= 10038; id++) EnableControl(id, each);
}

// Works on a copy, so a cancelled choice leaves the colour alone. The new colour stays in
// m_colours until OnOK stores it; a number past the loaded count is ignored.
void LTemplateCustomizeOptionsPage::PickColor(int k) {
    if (k < 1 || k > m_count) return;
    LRGBColor colour = m_colours[k - 1];
    if (!ColorSwatchChoose(colour, this)) return;
    m_colours[k - 1] = colour;
    PaintChip(k);
}

void LTemplateCustomizeOptionsPage::OnCommand(int id, int extraDetail) {
    // Switching tabs returns early, as it is no change of style.
    if (id == 1008) {
        ShowTab();
        return;
    }
    if (id == kCustomizePreviewId) {
        if (ConfirmSaveForPreview(business, this)) PostCommandToTarget(2000);
        return;
    }
    // Turns the id into a colour number counted from 1: 10043 gives colour 3.
    if (id >= kCustomizeColorFirstId && id < kCustomizeColorFirstId + kCustomizeMaxColors) PickColor(id - 10040);
    else LOptionsPage::OnCommand(id, extraDetail);
    // The range covers the controls of all three tabs, colour buttons included. The shading box
    // lies outside the tabs and is therefore named separately.
    bool styleControl = (id >= kCustomizeNoBorderId && id <= 10048) || id == kCustomizeShadeId;
    if (styleControl && !m_loading) TemplateStyleMakeCustom(business);
    UpdateControls();
}

void LTemplateCustomizeOptionsPage::OnPageShown() {
    char name[260];
    TemplateStyleName(business, name);
    // Another page may have copied a different template over the style, so a named template is
    // read again. A custom style is not, which keeps the choices made here and not yet stored.
    if (strcmp(name, kCustomTemplateName) != 0) LoadStyle();
}

bool LTemplateCustomizeOptionsPage::OnOK() {
    TemplateLook look;
    look.kind = GetCheck(kCustomizePageBorderId) ? kBorderPage
                : GetCheck(kCustomizeRulesId)    ? kBorderRules
                                                 : kBorderNone;
    look.pageBorder = Index(*this, kCustomizeBorderListId);
    look.headerRule = Index(*this, kCustomizeHeaderRuleId);
    look.footerRule = Index(*this, kCustomizeFooterRuleId);
    look.rulesAboveText = GetCheck(kCustomizeHeaderAboveId);
    look.oneStyle = GetCheck(kCustomizeOneStyleId);
    look.globalStyle = Index(*this, kCustomizeOneStyleListId);
    // Lists with skipped values are read through their item data, the others by position. For the
    // heading colour, the position is the colour number, with 0 for none.
    const int blocks[] = {Value(*this, kCustomizeTitleStyleId),   Value(*this, kCustomizeDetailsStyleId),
                          Index(*this, kCustomizeCompanyStyleId), Index(*this, kCustomizeAddressStyleId),
                          Index(*this, kCustomizeHeadingColorId), Value(*this, kCustomizeSlipStyleId)};
    std::copy(std::begin(blocks), std::end(blocks), look.blocks);
    look.logoInCompany = GetCheck(kCustomizeLogoInCompanyId);
    look.shadeLines = GetCheck(kCustomizeShadeId);
    look.colorCount = m_count;
    // Copies only the colours that LoadStyle filled in, matching the count set above.
    std::copy(m_colours, m_colours + m_count, look.colors);
    // A style that is no one's own was not changed here: the page shows it again.
    if (!TemplateLookStore(business, look)) LoadStyle();
    return true;
}
