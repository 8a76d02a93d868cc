#pragma once
// A question with its answers as command-link buttons: a caption, the message in large
// bold type, an optional second text, one button per answer, an optional Cancel (or
// Close) button and an optional "show again" check box. The run answers the command of
// the button pressed, or -1. The user may widen or narrow it: the texts wrap again and
// the controls below them follow.
#include "framework/gui/LResizableDialog.h"
#include "framework/platform/LGuiFont.h"

// One answer: the table ends at the first command of 0 or below. note may be null.
struct LChoiceButton {
    int command;
    const char* title;
    const char* note;
};

class LChoiceDialog : public LResizableDialog {
public:
    LChoiceDialog(LViewHandle parentView, const char* caption, const char* message, const char* extraText,
                  const LChoiceButton* buttons, int defaultCommand, bool closable);

    // Runs centred on the screen at the stored size (in characters) or at its own
    // measure; the chosen command, -1 when cancelled.
    int RunWithStoredSize();
    // Interface: a choice that cannot be refused: the dialog's cancel does nothing.
    // The next run cannot be cancelled (and shows no Cancel button).
    void ClearRunFlag() { allowCancel = false; }

    void OnInit() override;
    bool OnOK() override;
    bool OnCancel() override;
    void OnCommand(int id, int extraDetail) override;
    // Places the controls again for the client width.
    void ArrangeControls(int x, int y, int width, int height) override;
    // The client height that the content needs at content width cw (pixels); with move
    // the controls are placed there.
    int Place(int contentWidth, bool move);

    LViewHandle parentView;
    const char* caption;
    const char* message;
    const char* extraText;
    float storedWidth = 0, storedHeight = 0;
    int buttonCount = 0;
    const LChoiceButton* buttons;
    int chosenCommand = -1;
    int defaultCommand;
    LGuiFont messageFont;
    bool allowCancel = true;
    bool showCancel = true;
    bool showCheckBox = false;
    bool checkState = true;
    char checkText[260];
    bool closable;

    static constexpr int kMessageId = 101;
    static constexpr int kExtraTextId = 102;
    static constexpr int kCheckBoxId = 104;
    static constexpr int kFirstAnswerId = 200;
    static constexpr int kSeparatorId = 9501;

private:
    static constexpr int kMaxAnswers = 64;
    // Measured once the controls exist.
    bool m_placed = false;
    int m_answerHeights[kMaxAnswers] = {};
    int m_minContentWidth = 0;
    int m_cancelWidth = 0;
    int m_checkHeight = 0;
};
