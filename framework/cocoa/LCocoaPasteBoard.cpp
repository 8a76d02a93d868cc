/*
 * Turns the clipboard's owner-change signal into a call on the main window. Each signal raises a
 * change count, and the check compares it with the count last reported, so repeating the check
 * without a new signal does nothing.
 */
#include "framework/cocoa/LCocoaPasteBoard.h"

#include <gtk/gtk.h>

#include "framework/gui/LMainWindow.h"

LCocoaPasteBoard::LCocoaPasteBoard(LMainWindow* mainWindow) : m_mainWindow(mainWindow) {}

LCocoaPasteBoard::~LCocoaPasteBoard() {
    m_mainWindow = nullptr;
    // The handler carries this object as its data, so it must be disconnected first. GTK owns the
    // clipboard, which is not released here.
    if (m_clipboard && m_handler) g_signal_handler_disconnect(m_clipboard, m_handler);
}

bool LCocoaPasteBoard::ScheduleEventMonitorHandle() {
    if (m_handler) return true;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return false;
    m_clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
    // The X server reports every new owner (XFixes), so no polling is needed.
    m_handler = g_signal_connect(m_clipboard, "owner-change", G_CALLBACK(OnOwnerChange), this);
    return m_handler != 0;
}

void LCocoaPasteBoard::OnOwnerChange(GtkClipboard*, void*, void* self) {
    LCocoaPasteBoard* board = static_cast<LCocoaPasteBoard*>(self);
    board->m_changeCount++;
    board->CheckForChangesInPasteboard();
}

void LCocoaPasteBoard::CheckForChangesInPasteboard() {
    if (m_changeCount == m_lastChangeCount) return;
    m_lastChangeCount = m_changeCount;
    if (m_mainWindow) m_mainWindow->OnPasteboardChanged();
}
