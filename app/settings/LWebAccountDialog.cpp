/*
 * Shows a web account in a form and hands the edited form to a WebAccountEditor, which does the
 * checking and storing. OnInit loads a WebAccountForm from the editor into the controls; OnOK
 * builds a fresh form from the controls and passes it to Store. The business list is tied to the
 * privilege buttons: each click on one of them goes through UpdateBusinessStates, as does the end
 * of OnInit. Businesses are matched by index throughout, so list row k stands for entry k of the
 * form's flags.
 */
#include "app/settings/LWebAccountDialog.h"

#include <cstdio>
#include <cstring>

#include "framework/gui/LEditFlags.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"

namespace {

LWebAccountDialog* g_current = nullptr;

constexpr int kRowHeight = 21;
constexpr int kLabelWidth = 150;
constexpr int kInputX = 170;
constexpr int kInputWidth = 292;

// One label and its input. y is the input's offset; the label sits two points lower to line up
// with the text inside the box.
struct Row {
    int label;
    const char* text;
    int input;
    bool password;
    int y;
};
constexpr Row kRows[] = {
    {103, "表示名：", kAccountNameId, false, 14},
    {105, "電子メールアドレス：", kAccountEmailId, false, 46},
    {107, "パスワード：", kAccountPasswordId, true, 78},
    {109, "パスワードを再入力：", kAccountRetypeId, true, 110},
};

const LVColDynamicGlobal kBusinessColumns[] = {
    {"会社名", 40, 0, true},
    {},
};

}  // namespace

// The four text rows come from kRows, 32 points apart, and the controls below them have fixed
// offsets, so a further row means moving those too. The radio group is opened before its three
// buttons are created. Without withButtons the function ends before the help, Cancel and OK
// buttons.
void WebAccountDialogLayout(LWindow* window, int x, int y, int withButtons) {
    for (const Row& r : kRows) {
        window->CreateStaticTextAtRect(r.label, r.text, LStaticTextStyle(), x + 18, y + r.y + 2, kLabelWidth,
                                       kRowHeight);
        LEditFlags flags;
        flags.password = r.password;
        window->CreateTextInputAtRect(r.input, flags, x + kInputX, y + r.y, kInputWidth);
    }
    window->CreateCheckBox(kAccountEnabledId, "アカウントを有効にする", x + 18, y + 144, 444, kRowHeight);
    window->CreateGroupBoxAtRect(111, "ユーザー権限", x + 18, y + 174, 444, 56);
    window->CreateRadioButtonGroup();
    window->CreateRadioButton(kAccountAdministratorId, "管理者", x + 30, y + 198, 136, kRowHeight);
    window->CreateRadioButton(kAccountUserId, "ユーザー", x + 170, y + 198, 136, kRowHeight);
    window->CreateRadioButton(kAccountViewOnlyId, "閲覧のみ", x + 310, y + 198, 140, kRowHeight);
    window->CreateGroupBoxAtRect(115, "会社", x + 18, y + 240, 444, 196);
    LListFlags flags;
    flags.noHorizontalScroller = true;
    window->CreateListViewAtRect(kAccountBusinessesId, flags, x + 30, y + 264, 420, 160);
    window->InitListViewColumns(kAccountBusinessesId, kBusinessColumns);
    window->SetListViewCheckboxes(kAccountBusinessesId);
    if (!withButtons) return;
    window->CreateHelpButton(x + 18, y + 456);
    window->CreatePushButton(kCommandCancel, "キャンセル", x + 248, y + 456, 100, kRowHeight);
    window->SetCancelButton(kCommandCancel);
    window->CreatePushButton(kCommandOK, "OK", x + 362, y + 456, 100, kRowHeight);
    window->SetDefaultButton(kCommandOK);
}

// Clears the pointer only if it still names this dialog, so that destroying one dialog does not
// hide another that is running.
LWebAccountDialog::~LWebAccountDialog() {
    if (g_current == this) g_current = nullptr;
}

LWebAccountDialog* LWebAccountDialog::Current() { return g_current; }

// Keeps the previous pointer and restores it after the modal loop, so nested runs unwind in order.
// The pointer is set before DoModal so that it is already valid while the dialog is open.
bool LWebAccountDialog::Run(LViewHandle ownerView) {
    LDialogGenData desc;
    desc.Init("ユーザーアカウント", 480, 492, WebAccountDialogLayout, false);
    LWebAccountDialog* previous = g_current;
    g_current = this;
    bool ok = DoModal(ownerView, desc);
    g_current = previous;
    return ok;
}

// The editor is loaded first because the businesses, the field values and the new-or-edit state
// all come from it. The password boxes are not filled, so an existing account opens with both
// empty.
void LWebAccountDialog::OnInit() {
    WebAccountForm form;
    m_editor.Load(form);
    const LBusinessList& businesses = m_editor.Businesses();
    for (uint64_t k = 0; k < businesses.GetCount(); k++) {
        int row = AddListViewRow(kAccountBusinessesId, businesses.names.Get(k), -1, k);
        // The flags may be fewer than the businesses: with three businesses and two flags, the
        // third row is left unchecked instead of reading past the end.
        SetListViewRowChecked(kAccountBusinessesId, row, k < form.businesses.size() && form.businesses[k]);
    }
    SetPlaceholderText(kAccountNameId, "例：山田 太郎");
    SetPlaceholderText(kAccountEmailId, "例：taro@example.jp");
    SetControlText(kAccountNameId, form.displayName);
    SetControlText(kAccountEmailId, form.email);
    // The address is the account's name in the store: an edit keeps it.
    if (!m_editor.IsNew()) EnableControl(kAccountEmailId, false);
    SetCheck(kAccountEnabledId, form.enabled ? 1 : 0);
    // Privilege codes are 1 for administrator, 2 for user and 3 for view only. Any other value
    // leaves all three buttons off, and OnOK then stores it as 2.
    SetCheck(kAccountAdministratorId, form.privilege == 1 ? 1 : 0);
    SetCheck(kAccountUserId, form.privilege == 2 ? 1 : 0);
    SetCheck(kAccountViewOnlyId, form.privilege == 3 ? 1 : 0);
    // Comes after the rows and the privilege buttons are set, since it reads the one and may tick
    // the other.
    UpdateBusinessStates();
}

// An administrator gets every business, so all rows are ticked and the list is locked. Changing to
// another privilege unlocks the list but leaves the ticks: someone with one of three businesses
// who goes to administrator and back has all three ticked.
void LWebAccountDialog::UpdateBusinessStates() {
    bool administrator = GetCheck(kAccountAdministratorId);
    if (administrator)
        for (int row = 0; row < GetListViewRowCount(kAccountBusinessesId); row++)
            SetListViewRowChecked(kAccountBusinessesId, row, true);
    EnableControl(kAccountBusinessesId, !administrator);
}

void LWebAccountDialog::OnCommand(int id, int extraDetail) {
    if (id == kAccountAdministratorId || id == kAccountUserId || id == kAccountViewOnlyId) {
        UpdateBusinessStates();
        return;
    }
    LDialog::OnCommand(id, extraDetail);
}

// Gathers the controls into a form and lets Store decide. On a refusal Store supplies the control
// and the message for the tip, and returning false keeps the dialog open for correction.
bool LWebAccountDialog::OnOK() {
    WebAccountForm form;
    GetControlText(kAccountNameId, form.displayName);
    GetControlText(kAccountEmailId, form.email);
    GetControlText(kAccountPasswordId, form.password);
    GetControlText(kAccountRetypeId, form.retype);
    form.enabled = GetCheck(kAccountEnabledId);
    // Administrator is tested first, then view only; user is what remains, also when no button is
    // set.
    form.privilege = GetCheck(kAccountAdministratorId) ? 1 : GetCheck(kAccountViewOnlyId) ? 3 : 2;
    // Adds one flag per row in row order, the same indexing OnInit uses to set the ticks.
    for (int row = 0; row < GetListViewRowCount(kAccountBusinessesId); row++)
        form.businesses.push_back(IsListViewRowChecked(kAccountBusinessesId, row));
    int control = 0;
    const char* message = nullptr;
    bool stored = m_editor.Store(form, &control, &message);
    if (!form.password[0] && !form.retype[0]) {
        SetControlText(kAccountPasswordId, "");
        SetControlText(kAccountRetypeId, "");
    }
    // Comes before the result is tested, so the stored and the refused paths both pass through it.
    memset(form.password, 0, sizeof form.password);
    memset(form.retype, 0, sizeof form.retype);
    if (stored) return true;
    ShowBubbleTip(control, message);
    return false;
}

void LWebAccountDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "useraccount"); }
