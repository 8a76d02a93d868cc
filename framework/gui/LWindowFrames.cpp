// Frames the page dialogs set: a control's frame without corrections, the client size,
// and the bottom button row of wizards.
#include <algorithm>

#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

namespace {
int Round(float v) { return int(v + 0.5f); }
constexpr int kCommandFinish = LFourCharCode("fin!");
constexpr int kCommandBack = LFourCharCode("Back");
}  // namespace

void LWindow::SetControlFrame(int id, int x, int y, int width, int height) {
    if (!m_peer) return;
    if (m_isTopLevel) y -= m_peer->GetContentTopInset();
    m_peer->MoveControl(id, x, y, width, height);
}

void LWindow::SetClientSize(int width, int height, bool) {
    if (!m_peer) return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    m_peer->LeaveFullScreen();
    // The toolkit's sizes already leave the window manager's title bar out; what the
    // window adds around its client area (a menu bar) is kept.
    int windowWidth = 0, windowHeight = 0, clientWidth = 0, clientHeight = 0, x = 0, y = 0;
    m_peer->GetWindowSizePixels(&windowWidth, &windowHeight);
    m_peer->GetClientSizePixels(&clientWidth, &clientHeight);
    m_peer->GetWindowPosPixels(&x, &y);
    int newWidth = width + std::max(0, windowWidth - clientWidth);
    int newHeight = height + std::max(0, windowHeight - clientHeight);
    // A window still leaving full screen takes the frame once it has left.
    if (m_peer->SetFrameOnExitingFullScreen(x, y, newWidth, newHeight)) return;
    m_peer->SetWindowRectPixels(x, y, newWidth, newHeight);
}

void LWindow::LayoutDialogButtons(int x, int y, int width, int height) {
    float cw = GetCharWidthPx(), ch = GetCharHeightPx(), s = GetBackingScale();
    int m = Round(2 * cw);
    int b = Round(1.23f * ch);
    int rowTop = y + height - b - Round(0.94f * ch);
    int left = x + m;
    if (HasControl(kCommandHelp)) {
        MoveControl(kCommandHelp, left, rowTop, b, b);
        left += b;
    }
    int right = x + width - m;
    int w12 = Round(12 * cw);
    int w = std::max({GetButtonWidth(kCommandOK), GetButtonWidth(kCommandFinish), w12});
    MoveControl(kCommandOK, right - w, rowTop, w, b);
    MoveControl(kCommandFinish, right - w, rowTop, w, b);
    int gap = Round(1.25f * cw);
    // Back's place is kept without a Back button, so Cancel stands where it always does.
    int backWidth = std::max(GetButtonWidth(kCommandBack), w12);
    int backX = right - w - gap - backWidth;
    MoveControl(kCommandBack, backX, rowTop, backWidth, b);
    int cancelWidth = std::max(GetButtonWidth(kCommandCancel), int(s * 96));
    MoveControl(kCommandCancel, backX - gap - cancelWidth, rowTop, cancelWidth, b);
}
