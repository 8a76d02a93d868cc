/*
 * Routes plain mouse and key records to the handlers attached to a view and keeps the button, drag
 * and hover state needed to pair presses, releases, enters and leaves. While the mouse is
 * captured, releases, moves and drags go to the capture holder instead of the view's own handler;
 * presses, enters, exits and the wheel do not. The dragged view is shared by all views, so that
 * one view's drag silences hover calls in the others. Keys go to the paint control if the view has
 * one, otherwise to the key handler by way of the shared current key record.
 */
#include "framework/gui/LEventView.h"

#include <cmath>
#include <initializer_list>

#include "framework/core/LKeyboard.h"
#include "framework/gui/LKeyHandler.h"
#include "framework/gui/LMouseHandler.h"
#include "framework/gui/LPaintControl.h"

namespace {
// Not owned; the destructor clears it so that it cannot point to a view that is gone.
LEventView* g_draggedView = nullptr;

// The character a painted control gets for a key: the layout's character for the key
// with the key's Shift and Caps Lock.
uint32_t PaintControlCharacter(const LKey& key) {
    uint32_t modifiers = (((key.code & kKeyShift) || key.needsShift) ? kClassicShift : 0) |
                         (key.capsLock ? kClassicCapsLock : 0);
    // Key code 0 is a real key on the Mac, the A key, so a zero cannot be used directly here. It
    // falls through to the search by character, and 'A' is tried with code 0 further down.
    if (key.GetVirtualKey()) return LKeyboardTranslateKeyCode(key.GetVirtualKey(), modifiers);
    uint16_t character = uint16_t(key.code & kKeyCharMask);
    const LKeyboardLayout* layout = LKeyboardGetLayout();
    uint32_t keyCode = 0;
    if (layout && layout->FindKeyCode(character, &keyCode)) return LKeyboardTranslateKeyCode(keyCode, modifiers);
    if (key.code == 'A') return LKeyboardTranslateKeyCode(0, modifiers);
    if (key.capsLock || key.needsShift) return character;
    // Letters are held in upper case: 'Q' becomes 'q' here, while '5' stays as it is.
    return character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
}
}  // namespace

int LWheelDelta(double delta, bool precise) {
    // Rounding outwards keeps a slight turn from being lost: 0.2 gives 1, or 8 for wheel lines,
    // and -0.2 gives -1 or -8. Zero stays zero.
    int rounded = int(delta < 0 ? std::floor(delta) : std::ceil(delta));
    return precise ? rounded : rounded * 8;
}

LEventView::~LEventView() {
    if (g_draggedView == this) g_draggedView = nullptr;
    if (LMouseCaptureView() == this) LMouseCaptureRelease();
    if (m_mouseHandler) m_mouseHandler->Detach();
    m_keyHandler = nullptr;
}

LEventView* LEventView::DraggedView() { return g_draggedView; }

void LEventView::SetMouseHandler(LMouseHandler* handler) {
    if (handler == m_mouseHandler) return;
    m_mouseHandler = handler;
    // The new handler has not been told of the pointer yet. If the pointer already rests in the
    // view, an Enter is made up and sent through HandleMouse, so the enabled and drag checks still
    // apply.
    m_mouseIn = false;
    if (handler && IsPointerInside()) {
        LMouseEvent enter;
        enter.kind = LMouseEventKind::Enter;
        HandleMouse(enter);
    }
}

bool LEventView::SetKeyHandler(LKeyHandler* handler) {
    // Setting the same handler again or clearing it succeeds; replacing one takes a clear first.
    if (handler != m_keyHandler && handler && m_keyHandler) return false;
    m_keyHandler = handler;
    return true;
}

bool LEventView::IsActive() const { return m_mouseHandler && IsViewEnabled(); }

void LEventView::DeliverUp(LMouseHandler* handler, const LMouseEvent& event) {
    if (!event.positionValid) return;
    // Control turns a left release into a right one, matching the rule for presses in HandleMouse.
    if (event.modifiers & kKeyControl) handler->OnRButtonUp(event.x, event.y);
    else handler->OnLButtonUp(event.x, event.y);
}

bool LEventView::HandleMouse(const LMouseEvent& event) {
    LMouseHandler* holder = LMouseCaptureHolder();
    LMouseHandler* handler = m_mouseHandler;
    bool valid = event.positionValid;
    switch (event.kind) {
    case LMouseEventKind::LeftDown:
        // A new press ends any drag still on record, even if this view then refuses the press.
        g_draggedView = nullptr;
        if (!IsActive()) return false;
        m_mouseDown = true;
        if (!valid) return true;
        // A third press counts as a single click again.
        if (event.modifiers & kKeyControl) handler->OnRButtonDown(event.x, event.y);
        else if (event.clickCount == 2) handler->OnLButtonDoubleClick(event.x, event.y);
        else handler->OnLButtonDown(event.x, event.y);
        return true;
    case LMouseEventKind::RightDown:
        g_draggedView = nullptr;
        if (!IsActive()) return false;
        m_mouseDown = true;
        if (valid) handler->OnRButtonDown(event.x, event.y);
        return true;
    case LMouseEventKind::LeftUp:
        // The holder gets the release even when this view saw no press or is disabled.
        if (holder) {
            g_draggedView = nullptr;
            m_mouseDown = false;
            DeliverUp(holder, event);
            return true;
        }
        // A release whose press was not taken by this view is refused.
        if (!m_mouseDown || !IsActive()) return false;
        m_mouseDown = false;
        DeliverUp(handler, event);
        if (m_mouseDragging) {
            g_draggedView = nullptr;
            m_mouseDragging = false;
            // Pays out the leave that Exit held back during the drag, after the release has been
            // delivered.
            if (!m_mouseIn) handler->OnMouseLeave();
        }
        return true;
    case LMouseEventKind::RightUp:
        if (holder) {
            m_mouseDown = false;
            if (valid) holder->OnRButtonUp(event.x, event.y);
            return true;
        }
        if (!m_mouseDown || !IsActive()) return false;
        m_mouseDown = false;
        if (valid) handler->OnRButtonUp(event.x, event.y);
        return true;
    case LMouseEventKind::Move:
        // Moves over a window blocked by a modal dialog are swallowed, unless the window belongs
        // to that dialog.
        if (event.modalBlocked && !event.ownedByModal) return true;
        if (holder) {
            if (valid) holder->OnMouseMove(event.x, event.y);
            return true;
        }
        if (!IsActive()) return false;
        if (valid) handler->OnMouseMove(event.x, event.y);
        return true;
    case LMouseEventKind::Drag:
        if (holder) {
            g_draggedView = this;
            if (valid) holder->OnMouseMove(event.x, event.y);
            return true;
        }
        if (!m_mouseDown || !IsActive()) return false;
        m_mouseDragging = true;
        g_draggedView = this;
        if (valid) handler->OnMouseMove(event.x, event.y);
        return true;
    case LMouseEventKind::Enter:
        if (event.modalBlocked) return true;
        if (!IsActive()) return false;
        // Recorded even when another view's drag keeps the handler from being told.
        m_mouseIn = true;
        if (g_draggedView && g_draggedView != this) return true;
        handler->OnMouseEnter();
        return true;
    case LMouseEventKind::Exit:
        if (event.modalBlocked) return true;
        if (!IsActive()) return false;
        m_mouseIn = false;
        if (g_draggedView && g_draggedView != this) return true;
        // During a drag only m_mouseIn changes; LeftUp reads it to decide whether a leave is due.
        if (!m_mouseDragging) handler->OnMouseLeave();
        return true;
    case LMouseEventKind::Wheel:
        if (!IsActive() || !valid) return false;
        // One axis per event: when both deltas are set, the vertical one wins and the horizontal
        // one is dropped.
        if (event.deltaY != 0) handler->OnMouseWheelY(event.x, event.y, LWheelDelta(event.deltaY, event.precise));
        else if (event.deltaX != 0) handler->OnMouseWheelX(event.x, event.y, LWheelDelta(event.deltaX, event.precise));
        return true;
    }
    return false;
}

bool LEventView::HandleKeyDown(const LKey& key, bool repeat) {
    if (LPaintControl* control = GetPaintControl()) {
        if (repeat) return control->OnKeyRepeat(key);
        if (control->OnKeyDown(key)) return true;
        if (key.code & kKeyCommand) return false;
        uint32_t character = PaintControlCharacter(key);
        // The control takes characters up to 255; 233 passes, 8364 is refused.
        if (character > 255) return false;
        return control->OnChar(character);
    }
    if (!m_keyHandler || !IsViewEnabled()) return false;
    LKey& current = LKeyboardCurrentKey();
    current = key;
    if (repeat ? m_keyHandler->OnKeyRepeat(key) : m_keyHandler->OnKeyDown(key)) return true;
    // Reads the shared record, not the argument, so a change the handler made to it in OnKeyDown
    // counts for the character too.
    if (current.code & kKeyCommand) return false;
    return m_keyHandler->OnChar(current.GetCharacter());
}

bool LEventView::HandleKeyUp(const LKey& key, bool repeat) {
    if (LPaintControl* control = GetPaintControl()) return control->OnKeyUp(key);
    if (!m_keyHandler || !IsViewEnabled()) return false;
    LKey plain = key;
    plain.code &= ~kKeyModifierMask;
    if (plain.code) {
        LKey& current = LKeyboardCurrentKey();
        // The released key leaves the shared record but held modifiers stay, while the handler
        // gets the key without modifiers.
        current.code = key.code & kKeyModifierMask;
    }
    return repeat ? m_keyHandler->OnKeyRepeat(plain) : m_keyHandler->OnKeyUp(plain);
}

bool LEventView::HandleModifiersChanged(uint32_t newModifiers, bool capsLock) {
    if (!m_keyHandler || !IsViewEnabled()) return false;
    LKey& current = LKeyboardCurrentKey();
    if (capsLock) current.capsLock = true;
    uint32_t previous = current.code & kKeyModifierMask;
    newModifiers &= kKeyModifierMask;
    // Updated before the handler is called, so it sees the new state. If Command and Shift change
    // together, Command alone is reported, and the next call already counts Shift as known.
    current.code = (current.code & ~kKeyModifierMask) | newModifiers;
    for (uint32_t bit : {kKeyCommand, kKeyShift, kKeyOption, kKeyControl}) {
        if ((previous & bit) == (newModifiers & bit)) continue;
        LKey modifier = LKey::FromPacked(bit);
        return (newModifiers & bit) ? m_keyHandler->OnKeyDown(modifier) : m_keyHandler->OnKeyUp(modifier);
    }
    return false;
}
