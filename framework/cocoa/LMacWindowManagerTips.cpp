// The window's bubble tip on the GTK back-end.
#include <gtk/gtk.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/cocoa/LCocoaTooltipImpl.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LWindow.h"

// The tip is made on first use and then reused. Its parent is set again on each call, so it
// follows the window's current GtkWindow.
LCocoaTooltipImpl* LMacWindowManager::BubbleTip() {
    if (!m_bubbleTip) m_bubbleTip = new LCocoaTooltipImpl("", true);
    m_bubbleTip->SetParentWindow(GetGtkWindow());
    return m_bubbleTip;
}

// An unknown id hides the tip. In a window that is not visible the text and control id are still
// recorded, but the tip stays hidden.
void LMacWindowManager::ShowBubbleTipAtControl(int id, const char* utf8) {
    LCocoaView* view = LCocoaFindControlView(m_contentView, id);
    if (!view) {
        HideBubbleTip();
        return;
    }
    LCocoaTooltipImpl* tip = BubbleTip();
    tip->SetText(utf8);
    m_bubbleTipControl = id;
    if (!IsVisible()) {
        tip->Hide();
        return;
    }
    // The entry of an up/down input is what the user looks at.
    LCocoaControlImpl* control = LCocoaControlImpl::FromView(view);
    tip->MoveToControl(control ? control->FocusWidget() : view->Widget());
    tip->Show();
}

// Setting the control to 0 makes GetBubbleTipControl report that the tip belongs to no control.
void LMacWindowManager::ShowBubbleTipAtPixel(const char* utf8, int x, int y) {
    LCocoaTooltipImpl* tip = BubbleTip();
    tip->SetText(utf8);
    m_bubbleTipControl = 0;
    if (!IsVisible()) {
        tip->Hide();
        return;
    }
    tip->MoveToScreenPixel(x, y);
    tip->Show();
}

void LMacWindowManager::HideBubbleTip() {
    if (m_bubbleTip) m_bubbleTip->Hide();
}

// Hiding keeps the last control id, so a nonzero answer does not mean the tip is on screen;
// IsBubbleTipShown tells that.
int LMacWindowManager::GetBubbleTipControl() const { return m_bubbleTip ? m_bubbleTipControl : 0; }

bool LMacWindowManager::IsBubbleTipShown() const { return m_bubbleTip && m_bubbleTip->IsShown(); }
