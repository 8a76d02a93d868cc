/*
 * Edits one group of text attributes in the caller's own structure. Run publishes the dialog
 * through a file-level pointer and blocks in DoModal; OnInit copies the attributes into the
 * controls, and OnOK copies the controls back. Until OnOK runs the structure is only read, which
 * is what lets Cancel leave it as it was. The structure must therefore outlive Run. The layout
 * function places the fixed controls in points, while OnInit adds the font list itself because its
 * place depends on the window's character size.
 */
#include "app/settings/LTextAttributesDialog.h"

#include <cmath>
#include <cstring>

#include "app/settings/TemplateChoice.h"
#include "framework/gui/LButtonOptions.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LWindowCommands.h"
#include "framework/platform/LGuiFont.h"

namespace {

// Set by Run for the length of the modal loop and put back afterwards.
LTextAttributesDialog* g_current = nullptr;

// Size steps in list order.
const char* const kSizeSteps[] = {"標準", "縮小", "拡大"};
// Indexed by the size list's selection, so it must keep the order and length of kSizeSteps: index
// 0 is 12, index 1 is 11, index 2 is 13.
constexpr int kSizeOfStep[] = {12, 11, 13};
// Offered first, also when not installed.
const char* const kFirstFamilies[] = {"Arial", "Helvetica", "Times New Roman"};

// Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Near(double value) { return int(std::lround(value)); }

// Makes a button that stays down when pressed. With icon set it shows just its image, which OnInit
// supplies later through SetButtonIcon.
void CreateToggle(LWindow* w, int id, const char* text, int x, int y, int width, bool icon) {
    LButtonOptions options;
    options.checkType = true;
    if (icon) options.imageMode = int(LButtonImagePosition::ImageOnly);
    w->CreateButtonEx(id, text, options, x, y, width, 21, false);
}

}  // namespace

// The font label has no list beside it here; OnInit creates that list. Without withButtons the
// function stops after the separator, so Cancel and OK do not exist and no default or cancel
// button is set.
void LayoutTextAttributesDialog(LWindow* w, int x, int y, int withButtons) {
    LStaticTextStyle style;
    w->CreateStaticTextAtRect(102, "フォント：", style, x + 18, y + 14, 444, 21);
    w->CreatePullDownListAtRect(kTextSizeId, x + 222, y + 56, 240, 21);
    w->CreateStaticTextAtRect(105, "サイズ：", style, x + 18, y + 58, 203, 21);
    w->CreateStaticTextAtRect(107, "デザイン：", style, x + 18, y + 86, 194, 21);
    CreateToggle(w, kTextBoldId, "B", x + 218, y + 86, 80, false);
    CreateToggle(w, kTextItalicId, "I", x + 304, y + 86, 80, false);
    w->CreateStaticTextAtRect(111, "色：", style, x + 18, y + 118, 198, 21);
    w->CreatePaintControl(kTextColorId, float(x + 222), float(y + 118), 240, 34, {});
    w->CreateStaticTextAtRect(114, "配置：", style, x + 18, y + 164, 198, 21);
    CreateToggle(w, kTextLeftId, "", x + 222, y + 164, 76, true);
    CreateToggle(w, kTextCentreId, "", x + 304, y + 164, 76, true);
    CreateToggle(w, kTextRightId, "", x + 386, y + 164, 76, true);
    w->CreateSeparator(9501, x + 18, y + 196, 444);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 212);
    w->CreatePushButton(kCommandCancel, "キャンセル", x + 248, y + 212, 100, 21);
    w->SetCancelButton(kCommandCancel);
    w->CreatePushButton(kCommandOK, "OK", x + 362, y + 212, 100, 21);
    w->SetDefaultButton(kCommandOK);
}

LTextAttributesDialog::LTextAttributesDialog(LProfile* business, TemplateTextAttributes* attributes,
                                             int colorEditable)
    : m_business(business), m_attributes(attributes), m_colorEditable(colorEditable) {}

// Defined here because the header only forward-declares LGuiFont, and unique_ptr needs the
// complete type to delete the two fonts.
LTextAttributesDialog::~LTextAttributesDialog() = default;

LTextAttributesDialog* LTextAttributesDialog::Current() { return g_current; }

// Returns false without opening anything when there are no attributes, so OnInit and OnOK can use
// the pointer unchecked. The previous pointer is restored rather than cleared, so a dialog run
// inside another hands Current back to the outer one.
bool LTextAttributesDialog::Run(LViewHandle ownerView) {
    if (!m_attributes) return false;
    LDialogGenData desc;
    desc.Init("文字属性", 480, 249, LayoutTextAttributesDialog, true);
    LTextAttributesDialog* previous = g_current;
    g_current = this;
    bool ok = DoModal(ownerView, desc);
    g_current = previous;
    return ok;
}

void LTextAttributesDialog::OnInit() {
    LDialog::OnInit();
    float cw = GetCharWidthPx(), ch = GetCharHeightPx();
    // Placed in pixels: points are pixels over the backing scale.
    float pt = GetBackingScale() > 0 ? 1.0f / float(GetBackingScale()) : 1.0f;
    // Each measure is rounded to whole pixels first and then to whole points. With cw 7 and a
    // backing scale of 2, the left edge is 16.33 * 7 = 114.31, so 114 pixels and 57 points; the
    // width is 294 pixels, so 147 points.
    CreatePullDownListAtRect(kTextFontId, Near(Near(16.33f * cw) * pt), Near(Near(0.8f * ch) * pt),
                             Near(Near(42 * cw) * pt), Near(Near(1.23f * ch) * pt));
    FillFontList(kTextFontId);
    SetControlToolTip(kTextFontId, "フォントファミリを変更");
    SetControlToolTip(kTextSizeId, "フォントサイズを変更");
    SetControlToolTip(kTextColorId, "文字色を変更");
    SetControlToolTip(kTextBoldId, "太字に変更");
    SetControlToolTip(kTextItalicId, "斜体に変更");
    SetControlToolTip(kTextLeftId, "文字を左揃え");
    SetControlToolTip(kTextCentreId, "文字を中央揃え");
    SetControlToolTip(kTextRightId, "文字を右揃え ");
    // An installed copy is taken out of the list first, so that a family put at the top below does
    // not appear twice.
    for (const char* family : kFirstFamilies) {
        int at = FindPullDownItem(kTextFontId, family);
        if (at >= 0) DeletePullDownItem(kTextFontId, at);
    }
    // Runs backwards because each insert goes to position 0: Times New Roman, then Helvetica, then
    // Arial, which leaves Arial first.
    for (int i = 2; i >= 0; i--) InsertPullDownItem(kTextFontId, 0, kFirstFamilies[i]);
    int family = FindPullDownItem(kTextFontId, m_attributes->face);
    if (family >= 0) SelectPullDownItem(kTextFontId, family);
    for (const char* step : kSizeSteps) AddPullDownItem(kTextSizeId, step);
    m_swatch.Attach(this, kTextColorId);
    SetButtonIcon(kTextLeftId, 392);
    SetButtonIcon(kTextCentreId, 393);
    SetButtonIcon(kTextRightId, 394);
    m_boldFont = std::make_unique<LGuiFont>(1.23f * ch, 700, 0, false, false, "Times New Roman", false);
    m_italicFont = std::make_unique<LGuiFont>(1.23f * ch, 400, 0, false, true, "Times New Roman", false);
    SetControlFont(kTextBoldId, *m_boldFont);
    SetControlFont(kTextItalicId, *m_italicFont);
    // Only a weight of exactly 700 shows as bold. OnOK writes back 700 or 400, so another weight
    // such as 600 shows as not bold and is saved as 400.
    SetCheck(kTextBoldId, m_attributes->weight == 700);
    SetCheck(kTextItalicId, m_attributes->italic);
    // The stored codes do not follow the buttons' order on screen: 0 is left, 1 is right and 2 is
    // centre. A value other than 1 or 2 shows as left.
    PressAlignment(m_attributes->alignment == 2 ? kTextCentreId : m_attributes->alignment == 1 ? kTextRightId : kTextLeftId);
    m_swatch.SetColor(m_attributes->color);
    int size = m_attributes->fontSize;
    // Sizes between the steps fall to the nearest side: 9 selects the smaller step and 20 the
    // larger. Saving then writes that step's size, 11 or 13.
    SelectPullDownItem(kTextSizeId, size == 12 ? 0 : size > 12 ? 2 : 1);
    SetButtonText(kCommandOK, "保存");
    SetButtonText(kCommandCancel, "戻る");
}

// Sets all three buttons, not just the pressed one, which makes independent toggles act as one
// choice. Clicking the button that is already down puts it down again, so one alignment remains
// chosen.
void LTextAttributesDialog::PressAlignment(int id) {
    for (int button : {kTextLeftId, kTextCentreId, kTextRightId}) SetCheck(button, button == id);
}

void LTextAttributesDialog::OnCommand(int id, int extraDetail) {
    if (id == kTextLeftId || id == kTextCentreId || id == kTextRightId) {
        PressAlignment(id);
        return;
    }
    LDialog::OnCommand(id, extraDetail);
}

bool LTextAttributesDialog::OnOK() {
    TemplateStyleMakeCustom(m_business);
    TemplateTextAttributes& a = *m_attributes;
    char family[260] = "";
    if (GetPullDownSelection(kTextFontId) >= 0) GetPullDownText(kTextFontId, family);
    memcpy(a.face, family, sizeof a.face);
    a.weight = GetCheck(kTextBoldId) ? 700 : 400;
    a.italic = GetCheck(kTextItalicId);
    // With colorEditable 0 the swatch is ignored and a default-constructed colour is stored.
    a.color = m_colorEditable ? m_swatch.GetColor() : LRGBColor{};
    int step = GetPullDownSelection(kTextSizeId);
    // Without a selection the index is negative and the existing size is kept.
    if (step >= 0 && step < 3) a.fontSize = kSizeOfStep[step];
    if (GetCheck(kTextLeftId)) a.alignment = 0;
    else if (GetCheck(kTextCentreId)) a.alignment = 2;
    else if (GetCheck(kTextRightId)) a.alignment = 1;
    return true;
}

// The swatch is detached while the dialog still exists. The fonts go last, after the base class
// teardown, because the bold and italic buttons were given them in OnInit.
void LTextAttributesDialog::OnDestroy() {
    m_swatch.Detach();
    LDialog::OnDestroy();
    m_boldFont.reset();
    m_italicFont.reset();
}

void LTextAttributesDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "textattributes"); }

// The group is edited in place, and Run returns only when the dialog has closed, so the reference
// need not outlive this call. Without a parent the dialog gets owner handle 0.
bool RunTextAttributesDialog(LWindow* parent, LProfile* business, TemplateTextAttributes& group) {
    LTextAttributesDialog dialog(business, &group, 1);
    return dialog.Run(parent ? parent->GetViewHandle() : 0);
}
