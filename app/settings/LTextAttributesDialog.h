#pragma once
// The text attributes dialog ("文字属性"): font family, size step, bold, italic, colour
// and alignment of one group of template texts. "保存" changes the caller's attributes
// in place and makes the business's style the user's own "カスタム"; "キャンセル" changes
// nothing. Main thread.
#include <memory>

#include "app/render/TemplateRecord.h"
#include "app/settings/LColorSwatch.h"
#include "framework/gui/LDialog.h"

class LProfile;
class LGuiFont;

enum : int {
    kTextSizeId = 104,
    kTextBoldId = 108,
    kTextItalicId = 109,
    kTextColorId = 112,
    kTextLeftId = 116,
    kTextCentreId = 117,
    kTextRightId = 118,
    kTextFontId = 1000,
};

void LayoutTextAttributesDialog(LWindow* window, int x, int y, int withButtons);

class LTextAttributesDialog : public LDialog {
public:
    // colorEditable 0: black is saved whatever the swatch shows.
    LTextAttributesDialog(LProfile* business, TemplateTextAttributes* attributes, int colorEditable);
    ~LTextAttributesDialog() override;

    // Runs the dialog over ownerView; true when the user saved.
    bool Run(LViewHandle ownerView);

    void OnInit() override;
    void OnDestroy() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    // The dialog being run (null when none), for tests that answer it.
    static LTextAttributesDialog* Current();

private:
    void PressAlignment(int id);

    LProfile* m_business;
    TemplateTextAttributes* m_attributes;
    int m_colorEditable;
    LColorSwatchButton m_swatch;
    std::unique_ptr<LGuiFont> m_boldFont;
    std::unique_ptr<LGuiFont> m_italicFont;
};

// The invoice titles page's runner: the dialog with colours editable.
bool RunTextAttributesDialog(LWindow* parent, LProfile* business, TemplateTextAttributes& group);
