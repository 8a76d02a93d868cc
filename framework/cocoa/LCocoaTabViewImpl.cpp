/*
 * Wraps a GtkNotebook and turns its page switches into the change command. GTK reports switches
 * made by clicks, by SelectTab and by adding or removing pages through the same signal, so m_quiet
 * is set around the last two and OnSwitchPage drops what arrives meanwhile.
 */
#include "framework/cocoa/LCocoaTabViewImpl.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LWindow.h"

LCocoaTabViewImpl::LCocoaTabViewImpl(GtkWidget* notebook) : LCocoaControlImpl(LControlKind::TabView, notebook) {}

LCocoaTabViewImpl* LCocoaTabViewImpl::Create(const LControlRequest& request) {
    GtkWidget* notebook = gtk_notebook_new();
    gtk_notebook_set_scrollable(GTK_NOTEBOOK(notebook), TRUE);
    LCocoaTabViewImpl* tabs = new LCocoaTabViewImpl(notebook);
    tabs->SetTag(request.id);
    // Connected after the default handler, which does the switch, so a window handling the command
    // already gets the new tab from GetCurrentTab.
    g_signal_connect_after(notebook, "switch-page", G_CALLBACK(OnSwitchPage), tabs);
    gtk_widget_show(notebook);
    tabs->SetFrame({request.x, request.y, request.width, request.height});
    return tabs;
}

void LCocoaTabViewImpl::InsertTab(const char* utf8Label, int index) {
    LStringLongTemplate<char> label;
    LMakeValidUtf8(label, utf8Label ? utf8Label : "");
    GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_show(page);
    m_quiet = true;
    gtk_notebook_insert_page(GTK_NOTEBOOK(Widget()), page, gtk_label_new(label.GetText() ? label.GetText() : ""),
                             index < 0 ? -1 : index);
    m_quiet = false;
}

void LCocoaTabViewImpl::RemoveTab(int index) {
    if (index < 0 || index >= Count()) return;
    // Removing the current page makes GTK switch to a neighbour; the flag keeps that from being
    // sent as a new selection.
    m_quiet = true;
    gtk_notebook_remove_page(GTK_NOTEBOOK(Widget()), index);
    m_quiet = false;
}

int LCocoaTabViewImpl::Count() const { return gtk_notebook_get_n_pages(GTK_NOTEBOOK(Widget())); }

void LCocoaTabViewImpl::SelectTab(int index) {
    int count = Count();
    if (count == 0) return;
    // With 3 tabs, 7 becomes 2 and -1 becomes 0; GTK itself would take -1 as the last page.
    if (index >= count) index = count - 1;
    if (index < 0) index = 0;
    gtk_notebook_set_current_page(GTK_NOTEBOOK(Widget()), index);
}

int LCocoaTabViewImpl::GetCurrentTab() const { return gtk_notebook_get_current_page(GTK_NOTEBOOK(Widget())); }

void LCocoaTabViewImpl::GetTabLabel(int index, LStringLongTemplate<char>& out) const {
    out.Empty();
    // Past the end GTK returns null and out stays empty; a negative index reads the last tab.
    GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(Widget()), index);
    const char* label = page ? gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(Widget()), page) : nullptr;
    if (label) out = label;
}

int LCocoaTabViewImpl::GetTabHeight() const {
    GtkWidget* notebook = Widget();
    int current = GetCurrentTab();
    GtkWidget* page = current >= 0 ? gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), current) : nullptr;
    if (!page) return 0;
    // A 300-point frame over a 271-point page leaves 29, halved and cut to 14.
    double difference = Frame().height - gtk_widget_get_allocated_height(page);
    return int(difference * 0.5);
}

void LCocoaTabViewImpl::OnSwitchPage(GtkWidget*, GtkWidget*, unsigned, void* self) {
    LCocoaTabViewImpl* tabs = static_cast<LCocoaTabViewImpl*>(self);
    // A change command of 0 also sends nothing.
    if (tabs->m_quiet || tabs->GetChangeCommand() == 0) return;
    LWindow::LWindowSendCommand(LCocoaFindOwnerWindow(tabs), tabs->GetChangeCommand(), 0);
}
