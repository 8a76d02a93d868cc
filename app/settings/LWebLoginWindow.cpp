/*
 * Runs a sign-in under a small modal panel. Execute builds the window, opens a modal session,
 * calls the derived class's Run and then tears everything down in End; closing the panel merely
 * calls SetDone, so Run itself must notice and return. Size, texts, buttons and frame storage come
 * from an LWebLoginLook, so a provider's window needs little more than its look and its Run. Sizes
 * here are worked out in pixels.
 */
#include "app/settings/LDropboxLoginWindow.h"
#include "app/settings/LWebLoginWindow.h"

#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/gui/LWindowPeer.h"

namespace {
constexpr char kDropboxExplanation[] =
    "ブラウザでDropboxにログインし、このアプリケーションへのアクセスを許可してください。\n"
    "許可が終わると、このウィンドウは自動的に閉じます。\n\n"
    "ログインをやめるときは、このウィンドウを閉じてください。";
// 80 by 36 character cells, resizable, with its frame kept under the section name and no Cancel
// button. With cells of 7 by 16 pixels that is 560 by 576.
constexpr LWebLoginLook kDropboxLook = {"DropBoxログイン", "DropboxAuthDlg", 80, 36, false, true, false,
                                        kDropboxExplanation};

// Rounds halves up for the non-negative sizes used here: 15.5 gives 16.
int R(float v) { return int(v + 0.5f); }
}  // namespace

LDropboxLoginWindow::LDropboxLoginWindow() : LWebLoginWindow(kDropboxLook) {}

// The base class gets a null window first because m_window, a member, is not yet constructed at
// that point; it is handed over in the body.
LWebLoginWindow::LWebLoginWindow(const LWebLoginLook& look) : LModalProgress(nullptr), m_look(look), m_window(this) {
    SetWindow(&m_window);
}

// After a completed Execute the session has already been ended by End; the check covers a panel
// destroyed with its session still open.
LWebLoginWindow::~LWebLoginWindow() {
    if (HasModalSession()) EndModalSession();
    m_window.Destroy();
}

// Without a parent the current modal window is used, if there is one. The window starts at 1 by 1
// because the character size and backing scale needed for its real size are read from the window
// itself.
bool LWebLoginWindow::Build(LViewHandle parentView) {
    if (!parentView) {
        LWindowBackend* backend = LWindowBackend::Get();
        LWindow* modal = backend ? backend->GetModalWindow() : nullptr;
        if (modal) parentView = modal->GetViewHandle();
    }
    LWindow* parent = LWindow::FromViewHandle(parentView);
    m_parent = parent ? parent->GetTopLevelWindow() : nullptr;
    LWindow& w = m_window;
    int style = kWindowStyleTitled | kWindowStyleClosable | (m_look.resizable ? kWindowStyleResizable : 0);
    if (!w.CreateCocoaWindow(1, 1, style, false, m_parent ? m_parent->GetViewHandle() : 0)) return false;
    float cw = w.GetCharWidthPx(), ch = w.GetCharHeightPx(), scale = w.GetBackingScale();
    // With inPoints one unit is two points: a width of 200 at scale 2 is 2 * 200 * 2 = 800 pixels.
    // Otherwise the look's numbers are multiplied by the character cell.
    int width = m_look.inPoints ? R(2 * m_look.width * scale) : R(m_look.width * cw);
    int height = m_look.inPoints ? R(2 * m_look.height * scale) : R(m_look.height * ch);
    w.SetTitle(m_look.title);
    if (m_look.resizable) w.SetMinSize(width, height);
    if (m_look.section) {
        w.RestorePlacement(m_look.section, width, height, width, height, false);
    } else {
        // Without a section there is no frame to restore: the position is kept and only the size
        // is set.
        int x, y;
        w.GetWindowPosPixels(&x, &y);
        w.SetWindowRect(x, y, width, height);
    }
    int margin = R(2 * cw), top = m_look.cancelButton ? R(0.94f * ch) : margin;
    // Created at a placeholder size, then moved to its real place, which is computed in pixels
    // from the character size.
    w.CreateStaticTextAtRect(kWebLoginTextId, m_look.explanation, LStaticTextStyle(), 0, 0, 8, 8);
    w.MoveControl(kWebLoginTextId, margin, top, width - 2 * margin, R(6 * ch));
    if (m_look.cancelButton) {
        w.CreateButton(kCommandCancel, "キャンセル");
        w.SetCancelButton(kCommandCancel);
        m_window.LayoutButtonRow(0, 0, width, height);
    }
    w.GetWindowManager()->SetModalLevel(true);
    w.GetWindowManager()->SetCloseWindowByEsc(true);
    w.GetWindowManager()->SetEnabled(true);
    // A stored frame stands; the first time the panel is centred on the screen.
    w.CompleteCreation(!m_look.section || w.GetPlacement() == kPlacementNone ? kPlacementCentreOnScreen : kPlacementNone,
                      true);
    return w.IsAlive();
}

// Returns 1 both when the panel cannot be built and whenever Run itself returns 1. End runs before
// the result is passed on, so the panel is gone when the caller sees it.
int LWebLoginWindow::Execute(LViewHandle parentView) {
    if (!Build(parentView)) return 1;
    if (m_parent && m_parent->IsAlive() && m_window.GetWindowManager())
        m_window.GetWindowManager()->SetParentPeer(m_parent->GetWindowManager());
    BeginModalSession();
    int result = Run();
    End();
    return result;
}

// The frame is saved while the window still exists, and the parent link and modal session are
// undone before the window is destroyed. Once the window manager is gone, a call does nothing.
void LWebLoginWindow::End() {
    if (!m_window.GetWindowManager()) return;
    if (m_look.section) m_window.SavePlacement(m_look.section);
    m_window.GetWindowManager()->SetParentPeer(nullptr);
    EndModalSession();
    m_window.Destroy();
    SetDone();
}

// Uses the panel as the box's owner, so it belongs inside Run, before End destroys the panel.
void LWebLoginWindow::ShowMessage(const char* text) {
    LMessageBox box(m_window.GetViewHandle(), text, "ログインに失敗しました");
    box.style = kMessageBoxCritical;
    box.Run();
}
