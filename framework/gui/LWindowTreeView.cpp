// Tree views of a window, addressed by control id.
#include "framework/gui/LTreeViewControl.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

// Null flags count as 0, and without a peer nothing is created.
void LWindow::CreateTreeView(int id, const uint32_t* flags) {
    if (m_peer) m_peer->CreateTreeView(id, flags ? *flags : 0);
}

void LWindow::AttachTreeViewManager(int id) {
    if (m_peer) m_peer->AttachTreeViewManager(id);
}

// Null without a peer, so the methods below test only the tree and need not look at the peer.
LTreeViewControl* LWindow::GetTreeView(int id) const { return m_peer ? m_peer->GetTreeViewControl(id) : nullptr; }

// The item to follow comes before the parent here, but the control takes the parent first;
// swapping them would still compile, as both have the same type. Null is returned when the id has
// no tree.
LTreeViewItem LWindow::AddTreeViewItem(int id, const char* utf8, int image, uint64_t data, LTreeViewItem after,
                                       LTreeViewItem parent) {
    LTreeViewControl* tree = GetTreeView(id);
    return tree ? tree->addItem(utf8, parent, after, image, data) : nullptr;
}

// Needs no item to follow, since the new one goes first under its parent.
LTreeViewItem LWindow::AddTreeViewItemFirst(int id, const char* utf8, int image, uint64_t data, LTreeViewItem parent) {
    LTreeViewControl* tree = GetTreeView(id);
    return tree ? tree->addItemFirst(utf8, parent, image, data) : nullptr;
}

// Null when the id has no tree, so a caller tests the item before using it.
LTreeViewItem LWindow::GetTreeViewSelectedItem(int id) const {
    LTreeViewControl* tree = GetTreeView(id);
    return tree ? tree->getSelectedItem() : nullptr;
}

// Without a tree the call does nothing, as with the two setters below.
void LWindow::SelectTreeViewItem(int id, LTreeViewItem item) {
    if (LTreeViewControl* tree = GetTreeView(id)) tree->selectItem(item);
}

void LWindow::SetTreeViewItemText(int id, LTreeViewItem item, const char* utf8) {
    if (LTreeViewControl* tree = GetTreeView(id)) tree->setItemText(item, utf8);
}

void LWindow::SetTreeViewSelectionCommand(int id, int command) {
    if (LTreeViewControl* tree = GetTreeView(id)) tree->setSelectionChangeCommand(command);
}
