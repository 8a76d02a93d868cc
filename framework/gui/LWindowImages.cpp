// Images of buttons and image controls, given or loaded from the resources.
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"
#include "framework/platform/LGuiIcon.h"

void LWindow::SetControlImage(int id, const LGuiCocoaImage& image) {
    // Buttons are ignored here; they take their images through SetButtonImage, which checks the
    // kind in its own way.
    if (m_peer && GetControlKind(id) == LControlKind::Image) m_peer->SetControlImage(id, image);
}

void LWindow::SetImageResource(int id, int resourceId) {
    LGuiIcon icon;
    icon.LoadById(resourceId);
    SetControlImage(id, icon.image);
}

void LWindow::SetButtonImage(int id, const LGuiCocoaImage& image) {
    if (m_peer && LControlKindIsButton(GetControlKind(id))) m_peer->SetControlImage(id, image);
}

void LWindow::SetButtonIcon(int id, int resourceId) {
    LGuiIcon icon;
    // The icon is loaded before SetButtonImage checks the id, so an id that isn't a button costs a
    // load and changes nothing.
    icon.LoadById(resourceId);
    SetButtonImage(id, icon.image);
}
