/*
 * Asks a modal question through an installed function or, while none is set, through a small
 * dialog built here. LTaskMessageBox replaces missing texts, creates the dialog's window and turns
 * the way it ended into 1 or 2, while OnInit sizes the window to the measured text. The pointer
 * set by LSetTaskMessageBox is the one state that lasts between calls.
 */
#include "framework/gui/LTaskMessageBox.h"

#include <algorithm>

#include "framework/gui/LDialog.h"
#include "framework/gui/LStaticTextStyle.h"

namespace {
LTaskMessageBoxFn g_messageBox = nullptr;

constexpr int kMessageTextId = 201;
constexpr int kInformativeTextId = 202;

int Round(float v) { return int(v + 0.5f); }

// The first button is the dialog's OK, the second its Cancel, so Return and Escape
// answer as the buttons do.
class StandInMessageBox : public LDialog {
public:
    StandInMessageBox(const char* informative, const char* message, const char* first, const char* second)
        : m_informative(informative), m_message(message), m_first(first), m_second(second) {}

    void OnInit() override {
        int w = Round(50 * GetCharWidthPx()), m = Round(1.25f * GetCharWidthPx()), r = Round(1.23f * GetCharHeightPx());
        int textWidth = w - 2 * m;
        // The informative text may wrap and gets at least one row; the message gets exactly one
        // row.
        int infoHeight = std::max(r, MeasureTextHeight(m_informative, textWidth));
        CreateStaticTextAtRect(kMessageTextId, m_message, LStaticTextStyle(), 0, 0, 8, 8);
        CreateStaticTextAtRect(kInformativeTextId, m_informative, LStaticTextStyle(), 0, 0, 8, 8);
        CreateOkButtonWithText(m_first, 0, 0, 96);
        if (m_second) CreateButton(kCommandCancel, m_second);
        SetDefaultButton(kCommandOK);
        if (m_second) SetCancelButton(kCommandCancel);
        // With characters 8 wide and 16 high, m is 10 and r is 20, so the informative text starts
        // at 10 + 20 + 5 = 35.
        int h = m + r + m / 2 + infoHeight + GetButtonRowHeight();
        int x, y;
        GetWindowPosPixels(&x, &y);
        SetWindowRect(x, y, w, h);
        MoveControl(kMessageTextId, m, m, textWidth, r);
        MoveControl(kInformativeTextId, m, m + r + m / 2, textWidth, infoHeight);
        LayoutButtonRow(0, 0, w, h);
    }

private:
    const char* m_informative;
    const char* m_message;
    const char* m_first;
    const char* m_second;
};
}  // namespace

int LTaskMessageBox(LWindow* owner, const char* informative, const char* message, int style, const char* first,
                    const char* second) {
    if (g_messageBox) return g_messageBox(owner, informative, message, style, first, second);
    // The box keeps bare pointers to the texts, which works because it ends before this call
    // returns.
    StandInMessageBox box(informative ? informative : "", message ? message : "", first ? first : "OK", second);
    // A window that can't be created answers 2, as if the second button had been chosen.
    if (!box.CreateCocoaWindow(1, 1, kWindowStyleTitled, false, owner ? owner->GetViewHandle() : 0)) return 2;
    return box.RunModal(owner, owner ? kPlacementCentreOnParent : kPlacementCentreOnScreen) ? 1 : 2;
}

void LSetTaskMessageBox(LTaskMessageBoxFn fn) { g_messageBox = fn; }
