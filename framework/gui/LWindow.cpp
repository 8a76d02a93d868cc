/*
 * Drives a window's life and passes its requests to a native peer. The peer exists from
 * CreateCocoaWindow until ForgetPeer; outside that span most calls do nothing or give defaults.
 * After creation comes either CompleteCreation or RunModal, which calls it and then loops until
 * the window is ended. EndDialog, Destroy and that loop work together through m_modal,
 * m_modalEnded and m_destroying, while file-level counters track the runs of all windows.
 */
#include "framework/gui/LWindow.h"

#include <algorithm>

#include "framework/core/LMainLoop.h"
#include "framework/gui/LMainMenuModal.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/gui/LWindowPeer.h"
#include "framework/gui/LWindowRegistry.h"

LWindow::LWindow() {
    float scale = LWindowBackend::Get() ? LWindowBackend::Get()->GetMainScreenBackingScale() : 1.0f;
    m_charWidthPx *= scale;
    m_charHeightPx *= scale;
}

LWindow::~LWindow() {
    // Owners destroy the native side first; a window deleted alive must not leave its
    // handle pointing at freed memory.
    if (m_peer) Destroy();
}

bool LWindow::CreateCocoaWindow(int widthPx, int heightPx, unsigned styleMask, bool isPanel, LViewHandle parentView) {
    LWindowBackend* backend = LWindowBackend::Get();
    if (!backend || m_peer) return false;
    LWindow* parent = FromViewHandle(parentView);
    m_isPanel = isPanel;
    LWindowPeer* peer = backend->CreateWindowPeer(this, widthPx, heightPx, styleMask, isPanel,
                                                  parent ? parent->m_peer : nullptr);
    if (!peer) return false;
    m_peer = peer;
    m_parent = parent;
    m_isTopLevel = true;
    // Registered only once the peer and parent are set, so a lookup by handle finds a window that
    // already has its native side.
    m_viewHandle.store(LWindowRegistry::Add(this), std::memory_order_release);
    return true;
}

void LWindow::CompleteCreation(int placementMode, bool show) {
    // Cleared first to show whether OnInit places the window itself: centring or SetWindowRect
    // changes it, and the requested mode is then skipped.
    m_placement = kPlacementNone;
    OnInit();
    PostCommand(kCommandWindowReady);
    if (m_placement == kPlacementNone) {
        if (placementMode == kPlacementCentreOnScreen) CenterOnScreen();
        else if (placementMode == kPlacementCentreOnParent) CenterOnParent();
    }
    UpdateControls();
    // OnInit or UpdateControls may have ended the window, which must not then be shown.
    if (!IsAlive()) return;
    m_created = true;
    if (!IsVisible()) Show(show);
}

namespace {
int g_modalRuns = 0;
LViewHandle g_afterRunsView = 0;
int g_afterRunsCommand = 0;

void PostWaitingCommand() {
    LViewHandle view = g_afterRunsView;
    // Cleared before posting, so a waiting command goes out once.
    g_afterRunsView = 0;
    if (view) LWindow::LWindowPostCommand(view, g_afterRunsCommand, 0);
}
}  // namespace

bool LWindow::ModalRunsOnStack() { return g_modalRuns > 0; }

void LWindow::PostWhenModalRunsReturn(LViewHandle view, int command) {
    // There is one slot for all windows: a later call replaces a command that is still waiting.
    g_afterRunsView = view;
    g_afterRunsCommand = command;
    if (g_modalRuns == 0) PostWaitingCommand();
}

bool LWindow::RunModal(LWindow* parent, int placementMode) {
    if (m_peer) {
        if (parent && parent->m_peer) {
            // Set before CompleteCreation, because centring on the parent reads m_parent.
            m_parent = parent;
            m_peer->SetParentPeer(parent->m_peer);
        }
        m_peer->SetModalLevel(true);
    }
    CompleteCreation(placementMode, true);
    if (parent && parent->IsAlive() && (!parent->IsActive() || !parent->IsVisible())) parent->Show(true);
    if (m_peer) m_peer->SetCloseWindowByEsc(true);
    int result = kCommandCancel;
    // A window destroyed during CompleteCreation has no peer here, so it never enters the loop and
    // the call returns false.
    if (m_peer && !m_destroying) {
        m_modal = true;
        m_modalEnded = false;
        m_peer->BeginModalRun();
        LMainMenuBeginModal();
        // A nested run of the one main loop that ends when this window is ended, not
        // when an inner or outer run ends.
        g_modalRuns++;
        while (!m_modalEnded) LMainLoopIterate(true);
        g_modalRuns--;
        // Destroy may have run inside the loop and dropped the peer.
        if (m_peer) m_peer->EndModalRun();
        LMainMenuEndModal();
        m_modal = false;
        result = m_modalResult;
    }
    if (m_peer && m_parent) m_peer->SetParentPeer(nullptr);
    Destroy();
    // Posted, so it runs after this run's caller has returned as well.
    if (g_modalRuns == 0) PostWaitingCommand();
    return result == kCommandOK;
}

// During a modal run this only records the result and stops the loop; RunModal destroys the window
// after the loop returns. Until then m_destroying makes IsAlive false, so OnCommand no longer
// updates the controls.
void LWindow::EndDialog(int code) {
    m_destroying = true;
    if (!m_modal) {
        Destroy();
        return;
    }
    m_modalResult = code;
    m_modalEnded = true;
    m_modal = false;
}

void LWindow::Destroy() {
    m_created = false;
    if (!m_peer) {
        m_destroying = false;
        return;
    }
    m_peer->ResignFirstResponder();
    OnDestroy();
    // Saved because ForgetPeer clears m_parent, and the owner is enabled again only after this
    // window has closed.
    LWindow* owner = m_parent;
    ForgetPeer();
    m_destroying = false;
    // The run this window belonged to must not spin on: it ended with the window.
    if (m_modal) {
        m_modalEnded = true;
        m_modal = false;
    }
    if (owner && owner->IsAlive()) owner->m_peer->SetEnabled(true);
}

// Needs a peer. The handle is withdrawn first, so lookups stop finding the window, and m_peer is
// cleared before CloseWindow, so a call to Destroy made while closing returns at once.
void LWindow::ForgetPeer() {
    LWindowRegistry::Remove(m_viewHandle.exchange(0, std::memory_order_acq_rel));
    LWindowPeer* peer = m_peer;
    m_peer = nullptr;
    m_parent = nullptr;
    peer->CloseWindow();
}

bool LWindow::IsAlive() const { return m_peer && m_peer->IsContentViewInWindow() && !m_destroying; }

void LWindow::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kCommandHelp:
        OnHelp();
        return;
    case kCommandCancel:
        // OnCancel and OnOK can refuse by returning false; the window then stays open and its
        // controls are updated below.
        if (OnCancel()) EndDialog(kCommandCancel);
        break;
    case kCommandOK:
        if (m_peer) m_peer->ResignFirstResponder();
        if (OnOK()) EndDialog(kCommandOK);
        break;
    case kCommandWindowReady:
        OnWindowReady();
        break;
    default:
        break;
    }
    // The handlers above may have ended or hidden the window.
    if (IsAlive() && IsVisible()) UpdateControls();
}

void LWindow::PostCommandToTarget(int id) {
    if (LWindow* target = m_peer ? m_peer->FindCommandTarget() : nullptr)
        LWindowPostCommand(target->GetViewHandle(), id, 0);
}

void LWindow::Show(bool show) {
    if (m_peer) m_peer->Show(show);
}

bool LWindow::IsVisible() const { return m_peer && m_peer->IsVisible(); }

bool LWindow::IsActive() const { return m_peer && m_peer->IsActive(); }

void LWindow::SetTitle(const char* utf8) {
    if (m_peer) m_peer->SetTitle(utf8);
}

void LWindow::Invalidate() {
    if (m_peer) m_peer->Invalidate();
}

float LWindow::GetBackingScale() const {
    if (m_peer) return m_peer->GetBackingScale();
    return LWindowBackend::Get() ? LWindowBackend::Get()->GetMainScreenBackingScale() : 1.0f;
}

void LWindow::CenterOnScreen() {
    if (!m_peer) return;
    m_placement = kPlacementCentreOnScreen;
    m_peer->CenterOnScreen();
}

void LWindow::CenterOnParent() {
    if (!m_peer) return;
    if (!m_parent || !m_parent->m_peer) {
        CenterOnScreen();
        return;
    }
    m_placement = kPlacementCentreOnParent;
    m_peer->CenterOnPeer(m_parent->m_peer);
}

void LWindow::GetWindowSizePixels(int* width, int* height) const {
    *width = *height = 0;
    if (m_peer) m_peer->GetWindowSizePixels(width, height);
}

void LWindow::GetClientSizePixels(int* width, int* height) const {
    *width = *height = 0;
    if (m_peer) m_peer->GetClientSizePixels(width, height);
}

void LWindow::SetWindowRect(int x, int y, int width, int height, bool keepOnScreen) {
    if (!m_peer) return;
    m_placement = kPlacementExplicit;
    if (keepOnScreen) {
        int left, top, right, bottom;
        m_peer->GetScreenWorkArea(&left, &top, &right, &bottom);
        if (right > left && bottom > top) {
            // Shrinks the size to the range, then moves the origin. For a range of 0 to 1000,
            // origin 900 and size 300 give min(1200, 1000) - 300 = 700; size 1200 becomes 1000 at
            // origin 0.
            auto keep = [](int* origin, int* size, int low, int high) {
                *size = std::min(*size, high - low);
                *origin = std::min(std::max(*origin, low) + *size, high) - *size;
            };
            keep(&x, &width, left, right);
            keep(&y, &height, top, bottom);
        }
    }
    m_peer->SetWindowRectPixels(x, y, width, height);
}

void LWindow::GetWindowPosPixels(int* x, int* y) const {
    *x = *y = 0;
    if (m_peer) m_peer->GetWindowPosPixels(x, y);
}

void LWindow::GetScreenWorkArea(int* left, int* top, int* right, int* bottom) const {
    *left = *top = *right = *bottom = 0;
    if (m_peer) {
        m_peer->GetScreenWorkArea(left, top, right, bottom);
        return;
    }
    // Before creation and after closing, the main screen stands in for the window's own.
    if (LWindowBackend* backend = LWindowBackend::Get()) backend->GetMainScreenWorkArea(left, top, right, bottom);
}

void LWindow::SetMinSize(int width, int height) {
    if (m_peer) m_peer->SetMinSizePixels(width, height);
}

void LWindow::SetResizableHandler(LResizable* handler) {
    if (m_peer) m_peer->SetResizableHandler(handler);
}

void LWindow::SetCharacterCell(float widthPx, float heightPx, float widthPt, float heightPt) {
    m_charWidthPx = widthPx;
    m_charHeightPx = heightPx;
    m_charWidthPt = widthPt;
    m_charHeightPt = heightPt;
}

int LWindowGetContentTopInset(LViewHandle view) {
    LWindow* window = LWindow::FromViewHandle(view);
    return window && window->GetWindowManager() ? window->GetWindowManager()->GetContentTopInset() : 0;
}

namespace {
LOpenHelpTopicFn g_openHelpTopic = nullptr;
}  // namespace

void LSetOpenHelpTopic(LOpenHelpTopicFn opener) { g_openHelpTopic = opener; }

void LWindowOpenHelpTopic(LViewHandle view, const char* topic) {
    // Until an opener is set, help requests do nothing.
    if (g_openHelpTopic) g_openHelpTopic(view, topic);
}

void LWindow::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "index"); }
