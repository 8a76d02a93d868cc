// The list's geometry and look on screen: its width, visible part, the columns' widths
// as the user left them, the header, and points of the list in its window.
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>

#include "framework/cocoa/LCocoaOutlineGtkView.h"

double LCocoaOutlineGtkView::ViewWidth() const {
    int allocated = gtk_widget_get_allocated_width(Widget());
    if (allocated > 1) return allocated;
    // Not laid out yet: the width its scroll view shows.
    LCocoaView* scroll = Superview();
    return scroll ? scroll->Frame().width : 0;
}

bool LCocoaOutlineGtkView::VisibleRect(double* x, double* y, double* width, double* height) const {
    GdkRectangle r{};
    gtk_tree_view_get_visible_rect(TreeView(), &r);
    if (r.width <= 1) {
        // Not laid out yet: the scroll view's frame is what will show.
        LCocoaView* scroll = Superview();
        if (!scroll) return false;
        *x = 0;
        *y = 0;
        *width = scroll->Frame().width;
        *height = scroll->Frame().height;
        return true;
    }
    *x = r.x;
    *y = r.y;
    *width = r.width;
    *height = r.height;
    return true;
}

bool LCocoaOutlineGtkView::VisibleRowRange(int* first, int* last) const {
    if (!m_isList || !gtk_widget_get_realized(Widget())) return false;
    GtkTreePath *start = nullptr, *end = nullptr;
    if (!gtk_tree_view_get_visible_range(TreeView(), &start, &end)) return false;
    *first = gtk_tree_path_get_indices(start)[0];
    *last = gtk_tree_path_get_indices(end)[0];
    gtk_tree_path_free(start);
    gtk_tree_path_free(end);
    return true;
}

double LCocoaOutlineGtkView::TextWidth(const char* utf8) const {
    PangoLayout* layout = gtk_widget_create_pango_layout(GTK_WIDGET(TreeView()), utf8 ? utf8 : "");
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return width;
}

double LCocoaOutlineGtkView::ColumnWidthOnScreen(int viewColumn) const {
    if (viewColumn < 0 || size_t(viewColumn) >= m_columns.size() || m_widthsPending) return -1;
    GtkTreeViewColumn* column = m_columns[size_t(viewColumn)];
    // A column made since the last layout has no width yet; one laid out has the width
    // the user may have dragged it to.
    if (!gtk_tree_view_column_get_visible(column) || !gtk_widget_get_realized(Widget())) return -1;
    int width = gtk_tree_view_column_get_width(column);
    return width > 0 ? width : -1;
}

void LCocoaOutlineGtkView::SetHeaderVisible(bool visible) { gtk_tree_view_set_headers_visible(TreeView(), visible); }

bool LCocoaOutlineGtkView::ViewToContentPoints(double x, double y, double* cx, double* cy) const {
    LCocoaView* top = const_cast<LCocoaOutlineGtkView*>(this);
    while (top->Superview()) top = top->Superview();
    int wx = 0, wy = 0;
    gtk_tree_view_convert_tree_to_widget_coords(TreeView(), int(x), int(y), &wx, &wy);
    int tx = 0, ty = 0;
    if (top == this || !gtk_widget_translate_coordinates(Widget(), top->Widget(), wx, wy, &tx, &ty)) return false;
    *cx = tx + (x - int(x));
    *cy = ty + (y - int(y));
    return true;
}

void LCocoaOutlineGtkView::SetAlternatingRows(bool on) {
    // GTK 3 themes draw odd rows differently only when the view asks for it.
    GtkStyleContext* style = gtk_widget_get_style_context(Widget());
    if (on) gtk_style_context_add_class(style, "alternating");
    else gtk_style_context_remove_class(style, "alternating");
    g_object_set(TreeView(), "rules-hint", on, nullptr);
    gtk_widget_queue_draw(Widget());
}

void LCocoaOutlineGtkView::SetListBackground(const LRGBColor& color) {
    GtkStyleContext* style = gtk_widget_get_style_context(Widget());
    if (!m_background) {
        m_background = gtk_css_provider_new();
        gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(m_background), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    char css[160];
    snprintf(css, sizeof css, "treeview.view:not(:selected) { background-color: rgb(%d,%d,%d); }", color.red >> 8,
             color.green >> 8, color.blue >> 8);
    gtk_css_provider_load_from_data(m_background, css, -1, nullptr);
    gtk_widget_queue_draw(Widget());
}
