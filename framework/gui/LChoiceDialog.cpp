/*
 * Builds the question's controls, measures them and runs the dialog modally. OnInit creates the
 * controls, then Place stacks them from top to bottom, either moving them or only adding up the
 * height; ArrangeControls repeats that stacking for a new client width. OnCommand turns an
 * answer's control id back into its table entry and stores the command, which the run returns.
 * checkState is refreshed from the check box while the dialog is still alive.
 */
#include "framework/gui/LChoiceDialog.h"

#include <algorithm>
#include <cstring>

#include "framework/core/LUtf.h"
#include "framework/gui/LGuiFontFromControl.h"
#include "framework/gui/LWindowPeer.h"

namespace {
// Right for zero and above, where the cast cuts down: 9.44 gives 9 and 8.75 gives 9.
int Round(float v) { return int(v + 0.5f); }
}  // namespace

// The text pointers and the table are kept, not copied, so they must stay valid while the dialog
// is used. Null texts become empty ones, so *extraText can be read without a test.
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
    // Holds ArrangeControls back until OnInit has measured the controls, also when the same object
    // runs again.
    m_placed = false;
    const float s = GetBackingScale();
    const bool stored = storedWidth > 0 && storedHeight > 0;
    const int width = stored ? Round(storedWidth * GetCharWidthPx()) : int(400 * s);
    const int height = stored ? Round(storedHeight * GetCharHeightPx()) : int(400 * s);
    if (!CreateCocoaWindow(width, height, kWindowStyleTitled | kWindowStyleClosable | kWindowStyleResizable, GetPanel(),
                           0))
        return -1;
    SetResizableWindow(this);
    SetResizableHandler(this);
    return RunModal(FromViewHandle(parentView), kPlacementCentreOnScreen) ? chosenCommand : -1;
}

namespace {
// The client width beyond the content: the left margin, and a wider one at the right.
int SideMargins(float charWidth) { return 2 * Round(2 * charWidth) + 2 * Round(1.25f * charWidth); }
}  // namespace

void LChoiceDialog::OnInit() {
    if (!allowCancel) showCancel = false;
    const float w = GetCharWidthPx(), s = GetBackingScale();
    SetTitle(caption);
    CreateStaticTextAtRect(kMessageId, message, LStaticTextStyle(), 0, -300, 500, 30);
    LGuiFontFromControl::CreateFromControl(messageFont, this, 0, nullptr, 2, 0, 0, 1.3f * s, 0);
    SetControlFont(kMessageId, messageFont);
    if (*extraText) CreateStaticTextAtRect(kExtraTextId, extraText, LStaticTextStyle(), 0, -300, 500, 30);

    const int minWidth = Round(50 * w) + 2 * Round(2 * w);
    int widest = 0;
    // Stays on the first answer when no button carries defaultCommand.
    int defaultId = kFirstAnswerId;
    const int answers = std::min(buttonCount, kMaxAnswers);
    for (int i = 0; i < answers; ++i) {
        CreateCommandLinkButton(kFirstAnswerId + i, buttons[i].title, buttons[i].note ? buttons[i].note : "");
        int bw = 0, bh = 0;
        GetCommandLinkButtonSize(kFirstAnswerId + i, &bw, &bh);
        widest = std::max(widest, bw);
        m_answerHeights[i] = bh;
        if (buttons[i].command == defaultCommand) defaultId = kFirstAnswerId + i;
    }
    int rowWidth = 0, checkWidth = 0;
    m_checkHeight = 0;
    if (showCheckBox) {
        checkWidth = std::min(MeasureTextWidth(checkText), 300);
        m_checkHeight = MeasureTextHeight(checkText, checkWidth);
        rowWidth = checkWidth + Round(1.25f * w);
    }
    m_cancelWidth = 0;
    if (showCancel) {
        CreatePushButton(kCommandCancel, closable ? "閉じる" : "キャンセル", 0, -300, 96, 21);
        SetCancelButton(kCommandCancel);
        m_cancelWidth = std::max(GetWindowManager()->GetControlNaturalWidth(kCommandCancel), int(96 * s));
        rowWidth += m_cancelWidth + Round(1.25f * w);
    }
    if (showCheckBox || showCancel) CreateHiddenView(kSeparatorId);
    // Made even when not shown, because OnOK and OnCancel read it in either case.
    CreateCheckBoxUnplaced(kCheckBoxId, checkText);
    SetCheck(kCheckBoxId, checkState ? 1 : 0);
    ShowControl(kCheckBoxId, showCheckBox);

    // The answers may narrow to 25 characters (their texts wrap); the bottom row not at all.
    m_minContentWidth = std::max(Round(25 * w), rowWidth);
    // With w = 7 the floor is 350 + 28 = 378; a widest answer of 410 wins, and the side margins
    // add 28 + 18 = 46, so W is 456.
    const int cw = std::max(minWidth, std::min(std::max(widest, rowWidth), 100000));
    const int W = cw + SideMargins(w);
    const int H = Place(cw, true);
    // Set before the size calls below, so that a resize they cause is laid out. The minimum height
    // is measured at the narrowest width, where the texts wrap most, with move false so nothing
    // shifts.
    m_placed = true;
    SetMinSize(m_minContentWidth + SideMargins(w), Place(m_minContentWidth, false));
    int x0 = 0, y0 = 0;
    GetWindowPosPixels(&x0, &y0);
    SetWindowRect(x0, y0, W, H);
    CenterOnScreen();
    LayoutButtonRow(0, 0, W, H);
    SetDefaultButton(defaultId);
    GetWindowManager()->SetClosable(closable);
}

int LChoiceDialog::Place(int cw, bool move) {
    const float w = GetCharWidthPx(), h = GetCharHeightPx();
    const int left = Round(2 * w);
    int y = Round(0.94f * h);
    // y advances the same way whether or not controls are moved. At h = 16 the message starts at
    // 15 and is followed by 18 pixels, each answer by 9.
    const int mh = MeasureTextHeightInControlFont(kMessageId, message, cw);
    if (move) MoveControl(kMessageId, left, y, cw, mh);
    y += mh + 2 * Round(0.59f * h);
    if (*extraText) {
        const int eh = MeasureTextHeight(extraText, cw);
        if (move) MoveControl(kExtraTextId, left, y, cw, eh);
        y += eh + Round(0.59f * h);
    }
    const int answers = std::min(buttonCount, kMaxAnswers);
    for (int i = 0; i < answers; ++i) {
        if (move) MoveControl(kFirstAnswerId + i, left, y, cw, m_answerHeights[i]);
        y += m_answerHeights[i] + Round(0.59f * h);
    }
    if (showCheckBox || showCancel) y += Round(0.59f * h) + 1;
    // Cancel's width is kept free to the right of the check text.
    if (showCheckBox && move)
        MoveControl(kCheckBoxId, left, y, cw - (showCancel ? m_cancelWidth : 0), m_checkHeight);
    int rowHeight = showCheckBox ? m_checkHeight : 0;
    if (showCancel) rowHeight = std::max(rowHeight, Round(1.23f * h));
    return y + rowHeight + Round(0.94f * h) + GetButtonRowHeight();
}

void LChoiceDialog::ArrangeControls(int x, int y, int width, int height) {
    if (!m_placed) return;
    // Takes the margins off again, the reverse of OnInit's sum: 456 less 46 gives 410. Below the
    // minimum the content keeps its width.
    Place(std::max(m_minContentWidth, width - SideMargins(GetCharWidthPx())), true);
    LayoutButtonRow(0, 0, width, height);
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
        // Read before the dialog ends, while the control still exists.
        if (showCheckBox) checkState = GetCheck(kCheckBoxId);
        EndDialog(kCommandOK);
        return;
    }
    LDialog::OnCommand(id, extraDetail);
    // The base handling may have closed the dialog, so the check box is read only while the window
    // is alive.
    if (showCheckBox && IsAlive()) checkState = GetCheck(kCheckBoxId);
}
