/*
 * Shows the explanation panel for a browser sign-in and keeps it up as a modal session until the
 * base class's Run returns. Execute builds the window, ties it to its parent, runs the session and
 * calls End, which undoes those steps.
 */
#include "app/settings/LDropboxLoginWindow.h"

#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/gui/LWindowPeer.h"

namespace {
constexpr char kSection[] = "DropboxAuthDlg";
constexpr char kTitle[] = "DropBoxログイン";
constexpr int kWidthChars = 80, kHeightChars = 36;
constexpr char kExplanation[] =
    "ブラウザでDropboxにログインし、このアプリケーションへのアクセスを許可してください。\n"
    "許可が終わると、このウィンドウは自動的に閉じます。\n\n"
    "ログインをやめるときは、このウィンドウを閉じてください。";

// Rounds to the nearest pixel for values from zero up: 12.4 gives 12 and 12.5 gives 13.
int R(float v) { return int(v + 0.5f); }
}  // namespace

LDropboxLoginWindow::LDropboxLoginWindow() : LModalProgress(nullptr), m_window(this) { SetWindow(&m_window); }

LDropboxLoginWindow::~LDropboxLoginWindow() {
    if (HasModalSession()) EndModalSession();
    m_window.Destroy();
}

bool LDropboxLoginWindow::Build(LViewHandle parentView) {
    // Without a parent view the panel goes over the window that is modal at the moment, if there
    // is one.
    if (!parentView) {
        LWindowBackend* backend = LWindowBackend::Get();
        LWindow* modal = backend ? backend->GetModalWindow() : nullptr;
        if (modal) parentView = modal->GetViewHandle();
    }
    LWindow* parent = LWindow::FromViewHandle(parentView);
    m_parent = parent ? parent->GetTopLevelWindow() : nullptr;
    LWindow& w = m_window;
    // Created at 1 by 1 because the real size is counted in characters, and the character size is
    // asked of the window itself.
    if (!w.CreateCocoaWindow(1, 1, kWindowStyleTitled | kWindowStyleClosable | kWindowStyleResizable, false,
                             m_parent ? m_parent->GetViewHandle() : 0))
        return false;
    float cw = w.GetCharWidthPx(), ch = w.GetCharHeightPx();
    int width = R(kWidthChars * cw), height = R(kHeightChars * ch);
    w.SetTitle(kTitle);
    w.SetMinSize(width, height);
    w.RestorePlacement(kSection, width, height, width, height, false);
    int margin = R(2 * cw);
    w.CreateStaticTextAtRect(kDropboxLoginTextId, kExplanation, LStaticTextStyle(), 0, 0, 8, 8);
    w.MoveControl(kDropboxLoginTextId, margin, margin, width - 2 * margin, R(6 * ch));
    w.GetWindowManager()->SetModalLevel(true);
    w.GetWindowManager()->SetCloseWindowByEsc(true);
    w.GetWindowManager()->SetEnabled(true);
    // A stored frame stands; the first time the panel is centred on the screen.
    w.CompleteCreation(w.GetPlacement() == kPlacementNone ? kPlacementCentreOnScreen : kPlacementNone, true);
    return w.IsAlive();
}

int LDropboxLoginWindow::Execute(LViewHandle parentView) {
    // A window that cannot be built gives 1, and no session is begun.
    if (!Build(parentView)) return 1;
    if (m_parent && m_parent->IsAlive() && m_window.GetWindowManager())
        m_window.GetWindowManager()->SetParentPeer(m_parent->GetWindowManager());
    BeginModalSession();
    int result = Run();
    End();
    return result;
}

void LDropboxLoginWindow::End() {
    // Without a window manager there is nothing left to take down.
    if (!m_window.GetWindowManager()) return;
    // The frame must be stored while the window still exists, so this comes before Destroy.
    m_window.SavePlacement(kSection);
    m_window.GetWindowManager()->SetParentPeer(nullptr);
    EndModalSession();
    m_window.Destroy();
    SetDone();
}

void LDropboxLoginWindow::ShowMessage(const char* text) {
    LMessageBox box(m_window.GetViewHandle(), text, "ログインに失敗しました");
    box.style = kMessageBoxCritical;
    box.Run();
}
