/*
 * Ties each framework view to one GTK widget and keeps the view tree in step with GTK's container
 * tree. A view holds its own reference to its widget and stores itself on it, so either one leads
 * to the other. Frame, hidden and enabled state live in the view and are pushed to GTK when set,
 * while questions such as IsShown are answered from the view's own fields. Associations are a
 * short list searched by key address.
 */
#include "framework/cocoa/LCocoaView.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace {
const char kViewDataKey[] = "LCocoaView";
}

LCocoaView::LCocoaView(LCocoaViewKind kind, GtkWidget* widget) : m_kind(kind), m_widget(widget) {
    g_object_ref_sink(m_widget);
    g_object_set_data(G_OBJECT(m_widget), kViewDataKey, this);
}

LCocoaView::~LCocoaView() {
    // Clearing m_superview first means that a child under deletion no longer sees this
    // half-destroyed parent.
    for (LCocoaView* child : m_subviews) {
        child->m_superview = nullptr;
        delete child;
    }
    // Someone else may still hold the widget, so the back pointer goes before our reference does.
    g_object_set_data(G_OBJECT(m_widget), kViewDataKey, nullptr);
    if (GtkWidget* parent = gtk_widget_get_parent(m_widget)) gtk_container_remove(GTK_CONTAINER(parent), m_widget);
    g_object_unref(m_widget);
}

LCocoaView* LCocoaView::FromWidget(GtkWidget* widget) {
    return widget ? static_cast<LCocoaView*>(g_object_get_data(G_OBJECT(widget), kViewDataKey)) : nullptr;
}

// The frame is stored first because LayoutSubviews overrides may read Frame().
void LCocoaView::SetFrame(const LCocoaRect& frame) {
    m_frame = frame;
    LayoutSubviews();
    gtk_widget_queue_resize(m_widget);
}

void LCocoaView::SetHidden(bool hidden) {
    m_hidden = hidden;
    gtk_widget_set_visible(m_widget, !hidden);
}

void LCocoaView::SetEnabled(bool enabled) {
    m_enabled = enabled;
    gtk_widget_set_sensitive(m_widget, enabled);
}

// The view must not sit in another superview: GTK refuses a widget that already has a parent.
void LCocoaView::AddSubview(LCocoaView* view) {
    view->m_superview = this;
    m_subviews.push_back(view);
    if (GTK_IS_CONTAINER(m_widget)) gtk_container_add(GTK_CONTAINER(m_widget), view->m_widget);
    gtk_widget_set_visible(view->m_widget, !view->m_hidden);
}

// The widget outlives its removal from the container through the reference taken in the
// constructor. Ownership of the view passes to the caller; a view not listed here is left alone.
void LCocoaView::RemoveSubview(LCocoaView* view) {
    auto found = std::find(m_subviews.begin(), m_subviews.end(), view);
    if (found == m_subviews.end()) return;
    m_subviews.erase(found);
    view->m_superview = nullptr;
    if (GtkWidget* parent = gtk_widget_get_parent(view->m_widget)) gtk_container_remove(GTK_CONTAINER(parent), view->m_widget);
}

void LCocoaView::AddSubviewBehind(LCocoaView* view) {
    view->m_superview = this;
    m_subviews.insert(m_subviews.begin(), view);
    LCocoaViewContainerAddFirst(m_widget, view->m_widget);
    gtk_widget_set_visible(view->m_widget, !view->m_hidden);
}

bool LCocoaView::IsShown() const {
    if (!IsInSuperview()) return false;
    for (const LCocoaView* v = this; v; v = v->m_superview)
        if (v->m_hidden) return false;
    return true;
}

LCocoaView::Association* LCocoaView::FindAssociation(const void* key) {
    for (Association& a : m_associations)
        if (a.key == key) return &a;
    return nullptr;
}

const LCocoaView::Association* LCocoaView::FindAssociation(const void* key) const {
    for (const Association& a : m_associations)
        if (a.key == key) return &a;
    return nullptr;
}

// A stored 0 still counts as an association: HasAssociation tells it apart from a key that was not
// set.
void LCocoaView::SetAssociatedValue(const void* key, uint64_t value) {
    if (Association* a = FindAssociation(key)) *a = {key, value, nullptr};
    else m_associations.push_back({key, value, nullptr});
}

uint64_t LCocoaView::GetAssociatedValue(const void* key) const {
    const Association* a = FindAssociation(key);
    return a ? a->value : 0;
}

bool LCocoaView::HasAssociation(const void* key) const { return FindAssociation(key) != nullptr; }

void LCocoaView::RemoveAssociation(const void* key) {
    m_associations.erase(std::remove_if(m_associations.begin(), m_associations.end(),
                                        [key](const Association& a) { return a.key == key; }),
                         m_associations.end());
}

// The view is borrowed, not owned, so remove the entry before deleting that view.
void LCocoaView::SetAssociatedView(const void* key, LCocoaView* view) {
    if (!view) {
        RemoveAssociation(key);
        return;
    }
    if (Association* a = FindAssociation(key)) *a = {key, 0, view};
    else m_associations.push_back({key, 0, view});
}

LCocoaView* LCocoaView::GetAssociatedView(const void* key) const {
    const Association* a = FindAssociation(key);
    return a ? a->view : nullptr;
}

void LCocoaViewInvalidateTree(LCocoaView* view) {
    if (!view) return;
    gtk_widget_queue_draw(view->Widget());
    // A copy: a redraw request must not see the list change under it.
    std::vector<LCocoaView*> subviews = view->Subviews();
    for (LCocoaView* child : subviews) LCocoaViewInvalidateTree(child);
}
