/*
 * Lets the user pick or type one customer name in a combo box filled from a comma-separated list.
 * The proposed name is shown first, and the caller's buffer is written only when OK finds text in
 * the box, so cancelling leaves the proposal as it was.
 */
#include "app/editors/LSelectCustomerDialog.h"

#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LStaticTextStyle.h"

namespace {

void Layout(LWindow* window, int x, int y, int withButtons) {
    window->CreateStaticTextAtRect(LSelectCustomerDialog::kLabelId, "取引先：", LStaticTextStyle(), x + 18, y + 16,
                                   222, 21);
    window->CreateComboBoxAtRect(LSelectCustomerDialog::kNameId, x + 240, y + 14, 222);
    window->CreateSeparator(9501, x + 18, y + 46, 444);
    if (!withButtons) return;
    window->CreateHelpButton(x + 18, y + 62);
    window->CreateCancelButton(x + 248, y + 62, 100);
    window->CreateOkButton(x + 362, y + 62, 100);
}

}  // namespace

void LSelectCustomerDialog::OnInit() {
    SetComboText(kNameId, m_name);
    LCommaTokenizer names;
    // The tokenizer undoes the quoting of names that hold commas; empty fields are not offered.
    for (names.Begin(m_names.GetText()); !names.IsEnd(); names.Next())
        if (*names.GetField()) AddComboItem(kNameId, names.GetField());
    // Set again after the list is filled, so the proposed name stands in the box whatever adding
    // items did to its text.
    SetComboText(kNameId, m_name);
}

bool LSelectCustomerDialog::OnOK() {
    char text[260];
    GetComboText(kNameId, text);
    if (!text[0]) {
        ShowBubbleTip(kNameId, "取引先を入力してください。");
        return false;
    }
    LTextCopyUtf8(m_name, text, 260);
    return true;
}

void LSelectCustomerDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "customerselect"); }

bool ShowSelectCustomerDialog(LViewHandle parent, char* name260, const char* names) {
    LSelectCustomerDialog dialog(name260, names);
    LDialogGenData desc;
    desc.Init("取引先を選択", 480, 99, Layout, false);
    return dialog.DoModal(parent, desc);
}
