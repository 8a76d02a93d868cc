/*
 * Asks for one line of text and writes it back into the caller's buffer. LDialogAskText describes
 * the window, MakeControls creates its controls at provisional places, and OnInit fills them and
 * builds the layout that ArrangeToSize applies. The buffer is read in OnInit and written in OnOK,
 * so a cancelled dialog leaves it as it was.
 */
#include "framework/gui/LTextEntryDialog.h"

#include <cstdio>

#include "framework/core/LKey.h"

namespace {

constexpr char kDefaultTitle[] = "文字を入力してください";
constexpr char kDefaultLabel[] = "ここに文字を入力してください：";

// Controls at their first places in points from (x, y); the layout moves them.
void MakeControls(LWindow* window, int x, int y, int withButtons) {
    // The 444 points of content and 18 on either side make the 480 of the window's description;
    // the OK button ends at the same right edge, 362 + 100 = 462.
    window->CreateStaticTextAtRect(LTextEntryDialog::kLabelId, kDefaultLabel, LStaticTextStyle(), x + 18, y + 14, 444,
                                   21);
    window->CreateTextInputAtRect(LTextEntryDialog::kTextId, LEditFlags(), x + 18, y + 40, 444);
    window->CreateSeparator(kControlIdButtonSeparator, x + 18, y + 72, 444);
    if (!withButtons) return;
    window->CreateHelpButton(x + 18, y + 88);
    window->CreatePushButton(kCommandOK, "OK", x + 362, y + 88, 100, 21);
    window->SetDefaultButton(kCommandOK);
    window->CreatePushButton(kCommandCancel, "キャンセル", x + 248, y + 88, 100, 21);
    window->SetCancelButton(kCommandCancel);
}

int Round(float v) { return int(v + 0.5f); }

}  // namespace

// The texts are kept as pointers and must outlive the dialog. A null title becomes "" because
// OnInit formats it, while a null label stays null to select the title as label.
LTextEntryDialog::LTextEntryDialog(char* buffer, const char* title, const char* label, const char* helpTopic,
                                   const char* prompt, const char* okCaption)
    : m_buffer(buffer),
      m_title(title ? title : ""),
      m_label(label),
      m_helpTopic(helpTopic),
      m_prompt(prompt),
      m_okCaption(okCaption) {}

void LTextEntryDialog::OnInit() {
    SetTitle(m_title);
    if (m_label) {
        SetStaticText(kLabelId, m_label);
    } else {
        char text[260];
        snprintf(text, sizeof text, "%s:", m_title);
        SetStaticText(kLabelId, text);
    }
    if (m_prompt) SetInputPrompt(kTextId, m_prompt);
    SetControlText(kTextId, m_buffer);
    SetDefaultControl(kTextId);
    // The initial text is selected whole, so that typing replaces it.
    SelectAllText(kTextId);
    if (m_okCaption) SetButtonCaption(kCommandOK, m_okCaption);

    float w = GetCharWidthPx(), h = GetCharHeightPx();
    auto* inset = layout.AddInsetTable(this, Round(2 * w), Round(0.94f * h), Round(2 * w), Round(0.94f * h));
    inset->BeginRow();
    inset->AddItem(new LGUILayoutControlTemplate<LWindow>(kLabelId, Round(5 * w), Round(h), 100, 0));
    inset->AddGap();
    inset->BeginRow();
    inset->AddItem(new LGUILayoutControlTemplate<LWindow>(kTextId, Round(5 * w), Round(1.23f * h), 100, 0));
    // Spare height goes above the buttons, which stay at the bottom.
    inset->AddGap()->stretchY = 100;
    inset->AddButtonRow(true, true, true, -1, -1, -1, -1);
    CenterOnParent();
    int width = 0, height = 0;
    GetClientSizePixels(&width, &height);
    // The rows must be in the inset before this call, which places them for the first time.
    ArrangeToSize(width, height);
}

void LTextEntryDialog::ArrangeToSize(int width, int height) {
    if (!m_helpTopic) ShowControl(kCommandHelp, false);
    ArrangeControls(0, 0, width, height);
    // The separator keeps the standard row's rule, a character height above the
    // buttons, wherever the layout put them.
    int x, y, w, h;
    // Without an OK button there is nothing to measure from, and the separator stays where it is.
    if (!GetControlRect(kCommandOK, &x, &y, &w, &h)) return;
    int margin = Round(2 * GetCharWidthPx());
    // With characters 8 wide the margin is 16, so a width of 480 gives a line of 448; its
    // thickness is 4 pixels at a backing scale of 2.
    MoveControl(kControlIdButtonSeparator, margin, y - Round(GetCharHeightPx()), width - 2 * margin,
                Round(2 * GetBackingScale()));
}

bool LTextEntryDialog::OnOK() {
    // The size is fixed at 260, so a caller with a smaller buffer would be overrun.
    CopyControlText(kTextId, m_buffer, 260);
    return true;
}

bool LTextEntryDialog::OnUnhandledKey(const LKey& key) {
    uint32_t plain = key.code & ~kKeyModifierMask;
    // Both keys count only with no modifier held; other combinations go on to LDialog.
    if ((key.code & kKeyModifierMask) == 0 && (plain == kKeyReturn || plain == LVirtualKey(0x4C))) {
        SendCommandToSelf(kCommandOK);
        return true;
    }
    return LDialog::OnUnhandledKey(key);
}

void LTextEntryDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), m_helpTopic ? m_helpTopic : "index"); }

bool LDialogAskText(char* buffer, const char* title, LViewHandle parentView, const char* label, const char* helpTopic,
                    const char* prompt, const char* okCaption) {
    // OnInit and OnOK use the buffer without a check of their own, so null is refused here.
    if (!buffer) return false;
    LTextEntryDialog dialog(buffer, title, label, helpTopic, prompt, okCaption);
    LDialogGenData desc;
    desc.Init(kDefaultTitle, 480, 125, MakeControls, false);
    return dialog.DoModal(parentView, desc);
}
