/*
 * Turns key presses into window commands, and gives access to views, tool tips and control
 * commands through the peer. A key is looked up in the caller's table first and among the built-in
 * keys after that, so a table can override a standard key. The result tells the caller whether the
 * key was used. Most of the other methods are thin calls to m_peer that do nothing, or return
 * null, false or 0, when there is no peer.
 */
#include "framework/core/LKey.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LEventView.h"
#include "framework/gui/LMainMenu.h"
#include "framework/gui/LToolBar.h"
#include "framework/gui/LWindowPeer.h"

namespace {
constexpr uint32_t kKeyHelp = kKeyCommand | kKeyShift | '/';
constexpr int kCommandQuitKey = LFourCharCode("quit");

// Returns 0 for a key without a standard command, which HandleStandardMenuCommand takes as not
// handled unless one of its special cases applies.
int StandardCommand(uint32_t key) {
    switch (key) {
    case kKeyCommand | ',': return LFourCharCode("pref");
    case kKeyCommand | 'H': return LFourCharCode("hide");
    case kKeyCommand | 'M': return LFourCharCode("mini");
    case kKeyCommand | 'Q': return LFourCharCode("quit");
    case kKeyCommand | kKeyOption | 'H': return LFourCharCode("hido");
    case kKeyCommand | kKeyOption | 'M': return LFourCharCode("mina");
    // Sends the same command as Escape, but without the condition that the window is modal.
    case kKeyCommand | 'W': return kCommandCancel;
    default: return 0;
    }
}

bool FindCommand(uint32_t key, const LKeyToCommandMap* table, size_t count, int* command) {
    // A null table matches nothing. If a key occurs twice, the first row wins. Without a match,
    // *command keeps its value.
    for (size_t i = 0; table && i < count; i++)
        if (table[i].key.code == key) {
            *command = table[i].command;
            return true;
        }
    return false;
}
}  // namespace

bool LWindow::HandleStandardMenuCommand(uint32_t key, const LKeyToCommandMap* table, size_t count) {
    int command = 0;
    if (!FindCommand(key, table, count, &command)) {
        command = StandardCommand(key);
        if (key == kKeyEscape) {
            // Escape cancels modal windows only; elsewhere false leaves the key to the caller.
            if (!IsModal()) return false;
            command = kCommandCancel;
        } else if (key == kKeyHelp) {
            OnHelp();
            return true;
        } else if (key == kKeyDelete) {
            // Delete and Command-Delete stand in for each other. The exact key has already been
            // missed in the table, so a table that lists just one of them answers both.
            if (!FindCommand(kKeyDelete | kKeyCommand, table, count, &command)) return false;
        } else if (key == (kKeyDelete | kKeyCommand)) {
            if (!FindCommand(kKeyDelete, table, count, &command)) return false;
        }
        if (!command) return false;
        // The quit is the program's, whichever window has the keys: the window that owns
        // the menu bar decides, as for its menu item. Posted: the quit may close this
        // window, whose key press is still being handled.
        LWindow* application = LMainMenuGetOwner();
        // Reached only when the table had no row for the pressed key; a quit command found there
        // directly goes to this window instead. If this window owns the menu bar, or nobody does,
        // it also handles the quit itself.
        if (command == kCommandQuitKey && application && application != this) {
            application->PostCommand(command);
            return true;
        }
    }
    SendCommandToSelf(command);
    return true;
}

LEventView* LWindow::GetContentEventView() const { return m_peer ? m_peer->GetContentEventView() : nullptr; }

LEventView* LWindow::GetControlEventView(int id) const { return m_peer ? m_peer->GetControlEventView(id) : nullptr; }

bool LWindow::AddPaintControlView(int id, bool withScrollers) {
    return m_peer && m_peer->AddPaintControlView(id, withScrollers);
}

LNativeScrollView* LWindow::GetNativeScrollView(int id) const {
    return m_peer ? m_peer->GetNativeScrollView(id) : nullptr;
}

void LWindow::SetControlToolTips(const LKeyToCommandMap* keys, size_t keyCount, const ToolTipEntry* tips,
                                 size_t count) {
    // Entries without a text are skipped below, so a table may hold commands that have no tip.
    if (!m_peer || !tips) return;
    for (size_t i = 0; i < count; i++)
        if (tips[i].text) LToolBar::SetItemToolTip(this, nullptr, tips[i].command, tips[i].text, 0, keys, keyCount);
}

void LWindow::HideToolTip() {
    if (!m_peer) return;
    m_peer->HideToolTip();
    // The window's bubble tip too.
    m_peer->HideBubbleTip();
}

// An embedded view has no title bar of its own and reports 0.
int LWindow::GetTitleBarHeight() const { return m_peer && m_isTopLevel ? m_peer->GetTitleBarHeight() : 0; }

bool LWindow::GetViewRectInWindow(const LEventView* view, int* x, int* y, int* width, int* height) const {
    double px, py, pw, ph;
    // On failure the four results are left unwritten, so the caller must check the return value
    // before using them.
    if (!view || !view->GetRectInWindowPoints(&px, &py, &pw, &ph)) return false;
    // The view reports points and the caller gets pixels. Positions are rounded and sizes are cut:
    // at a scale of 1.5, an x of 13 gives 20 and a width of 13 gives 19. y also gains the top
    // inset of the content.
    double scale = GetBackingScale();
    *x = int(px * scale + 0.5);
    *y = int(py * scale + 0.5) + LWindowGetContentTopInset(GetViewHandle());
    *width = int(pw * scale);
    *height = int(ph * scale);
    return true;
}

void LWindow::SetPasteCommand(int id, int command) {
    // The middle argument selects which command of the control is set: 0 for paste here, 1 for
    // click and 2 for focus in the two methods below.
    if (m_peer) m_peer->SetControlCommand(id, 0, command);
}

void LWindow::SetClickCommand(int id, int command) {
    if (m_peer) m_peer->SetControlCommand(id, 1, command);
}

void LWindow::SetFocusCommand(int id, int command) {
    if (m_peer) m_peer->SetControlCommand(id, 2, command);
}

void LWindow::LoseEditControlFocus() {
    if (m_peer) m_peer->LoseEditControlFocus();
}
