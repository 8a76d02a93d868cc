#include "framework/gui/LChoiceDialog.h"

#include <algorithm>
#include <cstring>

#include "framework/core/LUtf.h"
#include "framework/gui/LGuiFontFromControl.h"
#include "framework/gui/LWindowPeer.h"

namespace {
int Round(float v) { return int(v + 0.5f); }
}  // namespace

LChoiceDialog::LChoiceDialog(LViewHandle parentView, const char* caption, const char* message, const char* extraText,
                             const LChoiceButton* buttons, int defaultCommand, bool closable)
    : parentView(parentView),
      caption(caption ? caption : ""),
      message(message ? message : ""),
      extraText(extraText ? extraText : ""),
      buttons(buttons),
      defaultCommand(defaultCommand),
      closable(closable) {
    LTextCopyUtf8(checkText, "このダイアログを今後も表示する", sizeof checkText);
    while (buttons && buttons[buttonCount].command > 0) ++buttonCount;
}

int LChoiceDialog::RunWithStoredSize() {
    if (!allowCancel) showCancel = false;
    chosenCommand = -1;
    bool ok = storedWidth > 0 && storedHeight > 0 ? CreateAndRunModalAtSize(parentView, storedWidth, storedHeight)
                                                  : DoModalWithSize(parentView, 200, 200);
    return ok ? chosenCommand : -1;
}

void LChoiceDialog::OnInit() {
    if (!allowCancel) showCancel = false;
    const float w = GetCharWidthPx(), h = GetCharHeightPx(), s = GetBackingScale();
    SetTitle(caption);
    CreateStaticTextAtRect(kMessageId, message, LStaticTextStyle(), 0, -300, 500, 30);
    LGuiFontFromControl::CreateFromControl(messageFont, this, 0, nullptr, 2, 0, 0, 1.3f * s, 0);
    SetControlFont(kMessageId, messageFont);

    const int minWidth = Round(50 * w) + 2 * Round(2 * w);
    int width = minWidth;
    int defaultId = kFirstAnswerId;
    int heights[64] = {};
    const int answers = std::min(buttonCount, 64);
    for (int i = 0; i < answers; ++i) {
        CreateCommandLinkButton(kFirstAnswerId + i, buttons[i].title, buttons[i].note ? buttons[i].note : "");
        int bw = 0, bh = 0;
        GetCommandLinkButtonSize(kFirstAnswerId + i, &bw, &bh);
        width = std::max(width, bw);
        heights[i] = bh;
        if (buttons[i].command == defaultCommand) defaultId = kFirstAnswerId + i;
    }
    int rowWidth = 0, checkWidth = 0, checkHeight = 0;
    if (showCheckBox) {
        checkWidth = std::min(MeasureTextWidth(checkText), 300);
        checkHeight = MeasureTextHeight(checkText, checkWidth);
        rowWidth = checkWidth + Round(1.25f * w);
    }
    int cancelWidth = 0;
    if (showCancel) {
        CreatePushButton(kCommandCancel, closable ? "閉じる" : "キャンセル", 0, -300, 96, 21);
        SetCancelButton(kCommandCancel);
        cancelWidth = std::max(GetWindowManager()->GetControlNaturalWidth(kCommandCancel), int(96 * s));
        rowWidth += cancelWidth + Round(1.25f * w);
    }
    const int cw = std::max(minWidth, std::min(std::max(width, rowWidth), 100000));
    const int left = Round(2 * w);
    int y = Round(0.94f * h);
    const int mh = MeasureTextHeightInControlFont(kMessageId, message, cw);
    MoveControl(kMessageId, left, y, cw, mh);
    y += mh + 2 * Round(0.59f * h);
    if (*extraText) {
        CreateStaticTextAtRect(kExtraTextId, extraText, LStaticTextStyle(), 0, -300, 500, 30);
        const int eh = MeasureTextHeight(extraText, cw);
        MoveControl(kExtraTextId, left, y, cw, eh);
        y += eh + Round(0.59f * h);
    }
    for (int i = 0; i < answers; ++i) {
        MoveControl(kFirstAnswerId + i, left, y, cw, heights[i]);
        y += heights[i] + Round(0.59f * h);
    }
    if (showCheckBox || showCancel) {
        CreateHiddenView(kSeparatorId);
        y += Round(0.59f * h) + 1;
    }
    CreateCheckBoxUnplaced(kCheckBoxId, checkText);
    SetCheck(kCheckBoxId, checkState ? 1 : 0);
    ShowControl(kCheckBoxId, showCheckBox);
    if (showCheckBox) MoveControl(kCheckBoxId, left, y, cw - (showCancel ? cancelWidth : 0), checkHeight);
    int rowHeight = showCheckBox ? checkHeight : 0;
    if (showCancel) rowHeight = std::max(rowHeight, Round(1.23f * h));

    const int W = cw + 2 * Round(2 * w) + 2 * Round(1.25f * w);
    const int H = y + rowHeight + Round(0.94f * h) + GetButtonRowHeight();
    int x0 = 0, y0 = 0;
    GetWindowPosPixels(&x0, &y0);
    SetWindowRect(x0, y0, W, H);
    CenterOnScreen();
    LayoutButtonRow(0, 0, W, H);
    SetDefaultButton(defaultId);
    GetWindowManager()->SetClosable(closable);
}

bool LChoiceDialog::OnOK() {
    checkState = GetCheck(kCheckBoxId);
    return true;
}

bool LChoiceDialog::OnCancel() {
    if (!allowCancel) return false;
    checkState = GetCheck(kCheckBoxId);
    return true;
}

void LChoiceDialog::OnCommand(int id, int extraDetail) {
    const int answer = id - kFirstAnswerId;
    if (answer >= 0 && answer < buttonCount) {
        chosenCommand = buttons[answer].command;
        if (showCheckBox) checkState = GetCheck(kCheckBoxId);
        EndDialog(kCommandOK);
        return;
    }
    LDialog::OnCommand(id, extraDetail);
    if (showCheckBox && IsAlive()) checkState = GetCheck(kCheckBoxId);
}
