/*
 * Asks where the messages of several documents go and leaves the answer in the dialog's public
 * fields. Run describes the window and hands CreateEmailMultiControls over as its layout; OnInit
 * sets the starting choice, and EnableChoices greys out whatever the chosen target doesn't use.
 * OnOK copies the controls into the fields and refuses to close over an unusable address list.
 */
#include "app/editors/LEmailMultiDialog.h"

#include <cstdio>

#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/net/LEmailAddressCursor.h"

void CreateEmailMultiControls(LWindow* w, int x, int y, int withButtons) {
    using D = LEmailMultiDialog;
    w->CreateGroupBoxAtRect(D::kGroupId, "電子メールを送信：", x + 18, y + 14, 444, 206);
    // A group is begun before each pair of buttons, so the target choice and the missing-address
    // choice are each checked independently.
    w->CreateRadioButtonGroup();
    w->CreateRadioButton(D::kAllToOneId, "全てをこの電子メールアドレスに送信", x + 30, y + 40, 418, 21);
    w->CreateTextInputAtRect(D::kAddressId, LEditFlags(), x + 50, y + 66, 398);
    w->CreateRadioButton(D::kToCustomersId, "取引先の電子メールアドレスに送信", x + 30, y + 98, 418, 21);
    w->CreateGroupBoxAtRect(D::kMissingGroupId, "取引先の電子メールアドレスが未記入の場合：", x + 50, y + 124, 398, 82);
    w->CreateRadioButtonGroup();
    w->CreateRadioButton(D::kPromptId, "電子メールアドレスのプロンプトを表示", x + 62, y + 150, 372, 21);
    w->CreateRadioButton(D::kSkipId, "取引先をスキップ", x + 62, y + 176, 372, 21);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 230);
    w->CreatePushButton(kCommandCancel, "キャンセル", x + 248, y + 230, 100, 21);
    w->SetCancelButton(kCommandCancel);
    w->CreatePushButton(kCommandOK, "OK", x + 362, y + 230, 100, 21);
    w->SetDefaultButton(kCommandOK);
}

bool LEmailMultiDialog::Run(LViewHandle parent) {
    LDialogGenData description;
    description.Init("複数にメールを送信", 480, 267, CreateEmailMultiControls, false);
    return DoModal(parent, description);
}

void LEmailMultiDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "emailmulti"); }

void LEmailMultiDialog::OnInit() {
    SetCheck(kAllToOneId, 1);
    SetCheck(kPromptId, 1);
    EnableChoices();
}

void LEmailMultiDialog::EnableChoices() {
    bool one = GetCheck(kAllToOneId);
    // The address field belongs to the first target and the prompt and skip buttons to the second,
    // so exactly one side is usable at a time.
    EnableControl(kAddressId, one);
    EnableControl(kPromptId, !one);
    EnableControl(kSkipId, !one);
}

void LEmailMultiDialog::OnCommand(int id, int extraDetail) {
    if (id == kAllToOneId || id == kToCustomersId) {
        EnableChoices();
        return;
    }
    LDialog::OnCommand(id, extraDetail);
}

bool LEmailMultiDialog::OnOK() {
    // Disabled buttons are read too: OK on the starting choice gives allToOne true and also
    // promptWhenMissing true. The missing-address pair therefore means something only beside
    // toCustomers.
    allToOne = GetCheck(kAllToOneId);
    toCustomers = GetCheck(kToCustomersId);
    promptWhenMissing = GetCheck(kPromptId);
    skipWhenMissing = GetCheck(kSkipId);
    GetControlTextTrimmed(kAddressId, address);
    // An address left in the disabled field isn't checked when each customer's own address is
    // used. Returning false keeps the dialog open with the bubble at the field.
    if (allToOne && !LEmailIsValidAddressList(address)) {
        ShowBubbleTip(kAddressId, "電子メールアドレスを入力してください");
        return false;
    }
    return true;
}
