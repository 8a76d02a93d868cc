#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

void LWindow::SetEndEditCommand(int id, int command) {
    if (m_peer && LControlKindIsTextInput(GetControlKind(id))) m_peer->SetControlCommand(id, 3, command);
}
