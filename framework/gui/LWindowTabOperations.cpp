// Tab views as dialogs with several pages of text use them.
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

// The labels end with a null pointer. They go in from index 0 upwards, so tabs already present are
// not counted.
void LWindow::InsertTabs(int id, const char* const* labels) {
    if (!labels || GetControlKind(id) != LControlKind::TabView) return;
    for (int index = 0; labels[index]; index++) m_peer->InsertTab(id, labels[index], index);
}

void LWindow::RemoveTab(int id, int index) {
    if (GetControlKind(id) != LControlKind::TabView) return;
    // An index outside the present tabs is ignored, so the peer gets only valid ones.
    if (index >= 0 && index < m_peer->GetTabCount(id)) m_peer->RemoveTab(id, index);
}

int LWindow::GetTabCount(int id) const {
    return GetControlKind(id) == LControlKind::TabView ? m_peer->GetTabCount(id) : 0;
}

// Answers 0 for an id that is no tab view, where GetSelectedTab answers -1.
int LWindow::GetCurrentTab(int id) const {
    return GetControlKind(id) == LControlKind::TabView ? m_peer->GetCurrentTab(id) : 0;
}

// A null or empty text clears the control.
void LWindow::SetControlTextSafe(int id, const LStringLongTemplate<char>* text) {
    SetControlText(id, text && !text->IsEmpty() ? text->GetText() : "");
}
