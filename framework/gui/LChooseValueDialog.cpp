/*
 * Runs a modal dialog that asks for one value and writes it back into the caller's buffer.
 * SetParameters must come first, because DoModal, OnInit and OnOK all read what it stored.
 * MakeControls puts both list controls on the same spot, and OnInit fills and shows the one that
 * matches the editable flag. The parameters are kept as pointers, not copied, so the strings and
 * the item array must stay alive until the dialog has closed.
 */
#include "framework/gui/LChooseValueDialog.h"

#include "framework/core/LUtf.h"
#include "framework/gui/LDialogGenData.h"

namespace {
constexpr char kDefaultTitle[] = "文字を入力してください";
constexpr char kDefaultLabel[] = "ここに文字を入力してください：";

// The fields are 364 wide, which leaves 18 on either side of the 400 wide dialog. OK ends at 282 +
// 100 = 382, level with their right edge at 18 + 364.
void MakeControls(LWindow* window, int x, int y, int withButtons) {
    window->CreateStaticTextAtRect(LChooseValueDialog::kLabelId, kDefaultLabel, LStaticTextStyle(), x + 18, y + 14,
                                   364, 21);
    window->CreatePullDownListAtRect(LChooseValueDialog::kPullDownId, x + 18, y + 40, 364, 21);
    window->CreateComboBoxAtRect(LChooseValueDialog::kComboBoxId, x + 18, y + 40, 364);
    window->CreateSeparator(kControlIdButtonSeparator, x + 18, y + 72, 364);
    if (!withButtons) return;
    window->CreateHelpButton(x + 18, y + 88);
    window->CreatePushButton(kCommandOK, "OK", x + 282, y + 88, 100, 21);
    window->SetDefaultButton(kCommandOK);
    window->CreatePushButton(kCommandCancel, "キャンセル", x + 168, y + 88, 100, 21);
    window->SetCancelButton(kCommandCancel);
}
}  // namespace

void LChooseValueDialog::SetParameters(char* buffer, const char* recentSection, const char* const* items,
                                       const char* title, const char* label, bool editable, const char* helpTopic) {
    m_buffer = buffer;
    m_recentSection = recentSection;
    m_items = items;
    m_title = title ? title : "";
    m_label = label;
    m_editable = editable;
    m_helpTopic = helpTopic;
}

bool LChooseValueDialog::DoModal(LViewHandle parentView) {
    // Refusing here is what lets OnOK write to the buffer without a test of its own.
    if (!m_buffer) return false;
    LDialogGenData desc;
    desc.Init(kDefaultTitle, 400, 125, MakeControls, false);
    return LDialog::DoModal(parentView, desc);
}

void LChooseValueDialog::OnInit() {
    SetTitle(m_title);
    SetStaticText(kLabelId, m_label ? m_label : m_title);
    // These items matter only without a recent section, since a section takes precedence in both
    // branches below.
    const char* const* items = m_items ? m_items : m_defaultItems;
    const char* preset = m_buffer ? m_buffer : "";
    if (m_editable) {
        if (m_recentSection) LoadComboRecent(kComboBoxId, m_recentSection);
        else AddComboItems(kComboBoxId, items);
        if (*preset) {
            int index = FindComboItem(kComboBoxId, preset);
            // A value the list does not hold is still the value to start from.
            if (index >= 0) SelectComboItem(kComboBoxId, index);
            else SetComboText(kComboBoxId, preset);
        }
    } else {
        if (m_recentSection) LoadPullDownRecent(kPullDownId, m_recentSection);
        else AddPullDownItems(kPullDownId, items);
        int index = FindPullDownItem(kPullDownId, preset);
        // A pull-down list cannot show a text it does not hold, so an unknown preset leaves the
        // selection as filling the list left it.
        if (index >= 0) SelectPullDownItem(kPullDownId, index);
    }
    ShowControl(kComboBoxId, m_editable);
    ShowControl(kPullDownId, !m_editable);
    SetDefaultControl(m_editable ? kComboBoxId : kPullDownId);
}

bool LChooseValueDialog::OnOK() {
    char value[260];
    if (m_editable) {
        if (m_recentSection) SaveComboRecent(kComboBoxId, m_recentSection);
        GetComboText(kComboBoxId, value);
    } else {
        if (m_recentSection) SavePullDownRecent(kPullDownId, m_recentSection);
        GetPullDownText(kPullDownId, value);
    }
    // The buffer is written only here, so leaving the dialog without OK keeps the caller's old
    // value.
    LTextCopyUtf8(m_buffer, value, 260);
    return true;
}

void LChooseValueDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), m_helpTopic ? m_helpTopic : "index"); }
