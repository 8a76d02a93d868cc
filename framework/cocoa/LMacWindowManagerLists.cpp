// List and tree views of a window: each is a GtkTreeView in a scroll view whose tag is
// the control id.
#include <gtk/gtk.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaEditViewImpl.h"
#include "framework/cocoa/LCocoaListViewImpl.h"
#include "framework/cocoa/LCocoaListViewManager.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCocoaTreeViewImpl.h"
#include "framework/cocoa/LCocoaTreeViewManager.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LWindow.h"

// Gives null while the window is closing, for an unknown id and for a control whose view is not a
// scroll view, so callers need one null check. The cast below relies on the kind check.
LCocoaOutlineGtkView* LMacWindowManager::FindOutlineView(int id) const {
    if (m_closing) return nullptr;
    LCocoaView* view = LCocoaFindControlView(m_contentView, id);
    if (!view || view->Kind() != LCocoaViewKind::ScrollView) return nullptr;
    return LCocoaOutlineGtkView::FromView(static_cast<LCustomCocoaScrollView*>(view)->DocumentView());
}

// Builds the view without a manager; InitListViewColumns supplies it afterwards, and
// GetListViewControl has no control to hand out until then.
bool LMacWindowManager::CreateListView(int id, const LListFlags& flags, double x, double y, double width,
                                       double height) {
    if (m_closing) return false;
    auto impl = std::make_unique<LCocoaListViewImpl>(m_window);
    impl->setID(id);
    impl->setDefaultSettingsAndFlags(flags);
    auto* scroll = new LCustomCocoaScrollView(id);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll->Widget()),
                                   flags.noHorizontalScroller ? GTK_POLICY_NEVER : GTK_POLICY_AUTOMATIC,
                                   GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroll->Widget()), GTK_SHADOW_IN);
    scroll->SetFrame({x, y, width, height});
    gtk_widget_show(scroll->Widget());
    m_contentView->AddSubview(scroll);
    // The outline view takes over impl here, so its id and flags are set beforehand and nothing
    // below may use impl.
    auto* list = new LCocoaOutlineGtkView(std::move(impl), true, flags.noHorizontalScroller);
    scroll->SetSubView(list);
    // Both flags are restrictions and are inverted for the call: with neither set, both arguments
    // are true.
    list->SetSelectionMode(!flags.singleSelection, !flags.selectionRequired);
    return true;
}

bool LMacWindowManager::InitListViewColumns(int id, const LVColDynamicGlobal* columns, const char* section) {
    LCocoaOutlineGtkView* view = FindOutlineView(id);
    LCocoaListViewImpl* list = view ? view->ListImpl() : nullptr;
    if (!list) return false;
    // Pixels divided by the backing scale give points: 14 pixels at scale 2 are 7 points. The
    // scale counts as at least 0.5, which rules out division by zero, and without a window the
    // width is 8.
    double charWidthPt = m_window ? m_window->GetCharWidthPx() / std::max(0.5f, GetBackingScale()) : 8.0;
    list->setManager(std::make_unique<LCocoaListViewManager>(list, columns, m_window, charWidthPt, section));
    // The view is told only once the list holds its new manager.
    view->ManagerAttached();
    return true;
}

LListViewControl* LMacWindowManager::GetListViewControl(int id) const {
    LCocoaOutlineGtkView* view = FindOutlineView(id);
    LCocoaListViewImpl* list = view ? view->ListImpl() : nullptr;
    return list ? list->manager() : nullptr;
}

void LMacWindowManager::DetachListViewManager(int id) {
    LCocoaOutlineGtkView* view = FindOutlineView(id);
    LCocoaListViewImpl* list = view ? view->ListImpl() : nullptr;
    if (!list || !list->manager()) return;
    // GTK lets go of the rows (walking the selection) before they go with the manager.
    view->Detach();
    list->DetachManager();
    // The same notice follows a removal, so receiving it does not mean that a manager exists.
    view->ManagerAttached();
}

// As with lists, the tree has no manager until AttachTreeViewManager runs, which finds the view
// again by the id given to the scroll view here.
bool LMacWindowManager::CreateTreeView(int id, uint32_t flags) {
    if (m_closing) return false;
    auto impl = std::make_unique<LCocoaTreeViewImpl>(m_window);
    impl->setID(id);
    impl->setDefaultSettingsAndFlags(flags);
    auto* scroll = new LCustomCocoaScrollView(id);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroll->Widget()), GTK_SHADOW_IN);
    // The placeholder the layout moves to its place.
    scroll->SetFrame({0, -300, 0, 30});
    gtk_widget_show(scroll->Widget());
    m_contentView->AddSubview(scroll);
    auto* tree = new LCocoaOutlineGtkView(std::move(impl), false, false);
    scroll->SetSubView(tree);
    return true;
}

// Returns false when no tree is found under the id, so CreateTreeView has to come first.
bool LMacWindowManager::AttachTreeViewManager(int id) {
    LCocoaOutlineGtkView* view = FindOutlineView(id);
    LCocoaTreeViewImpl* tree = view ? view->TreeImpl() : nullptr;
    if (!tree) return false;
    tree->setManager(std::make_unique<LCocoaTreeViewManager>(tree, m_window));
    view->ManagerAttached();
    return true;
}

LTreeViewControl* LMacWindowManager::GetTreeViewControl(int id) const {
    LCocoaOutlineGtkView* view = FindOutlineView(id);
    LCocoaTreeViewImpl* tree = view ? view->TreeImpl() : nullptr;
    return tree ? tree->manager() : nullptr;
}

// An outline view found under the id ends the search even when it has no manager, and the command
// is then dropped; attach the manager before setting the command. Other ids are tried as an edit
// view.
void LMacWindowManager::SetRightClickCommand(int id, int command) {
    if (m_closing) return;
    if (LCocoaOutlineGtkView* outline = FindOutlineView(id)) {
        if (LCocoaOutlineViewManager* manager = outline->Impl()->Manager()) manager->setRightClickCommand(command);
        return;
    }
    if (LCocoaEditViewImpl* edit = LCocoaEditViewImpl::FromScrollView(LCocoaFindControlView(m_contentView, id)))
        edit->SetRightClickCommand(command);
}
