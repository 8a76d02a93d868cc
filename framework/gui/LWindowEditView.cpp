// The window's edit views: creation at a rectangle and the focus question that
// covers them and the text inputs.
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

void LWindow::CreateEditView(int id, const LEditFlags* flags, int x, int y, int width, int height) {
    LControlRequest request = LControlRequestMake(LControlKind::EditView, id, "", x, y, width, height);
    if (flags) request.edit = *flags;
    CreateControlFromRequest(request, false);
}

bool LWindow::HasFocus(int id) const {
    // The focused widget names the control whose view holds it: a text input's entry,
    // or the text view inside an edit view's scroll view.
    return m_peer && HasControl(id) && m_peer->GetFocusedControl() == id;
}
