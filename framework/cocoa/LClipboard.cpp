/*
 * Answers whether the clipboard offers a kind of data and fetches its text through GTK's wait
 * calls. The clipboard is looked up anew on each request, and a missing display counts as an empty
 * clipboard. The wait calls run the main loop until the answer comes, so other events can be
 * dispatched before they return.
 */
#include "framework/cocoa/LClipboard.h"

#include <gtk/gtk.h>

#include <cstring>

namespace {

GtkClipboard* Clipboard() {
    GdkDisplay* display = gdk_display_get_default();
    return display ? gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD) : nullptr;
}

const char* const kUtf8Targets[] = {"UTF8_STRING", "text/plain;charset=utf-8"};

void TakeUpToNul(const char* bytes, size_t length, LLongString& out) {
    // Seven bytes holding abc, a NUL and def give a length of 3; without a NUL the whole length is
    // appended.
    const void* nul = memchr(bytes, 0, length);
    if (nul) length = static_cast<size_t>(static_cast<const char*>(nul) - bytes);
    out.Append(bytes, length);
}

}  // namespace

bool LClipboardHasFlavor(const char* type) {
    GtkClipboard* clipboard = Clipboard();
    if (!clipboard || !type) return false;
    return gtk_clipboard_wait_is_target_available(clipboard, gdk_atom_intern(type, FALSE));
}

bool LClipboardHasText() {
    GtkClipboard* clipboard = Clipboard();
    return clipboard && gtk_clipboard_wait_is_text_available(clipboard);
}

void LClipboardGetText(LLongString& out) {
    out.Empty();
    GtkClipboard* clipboard = Clipboard();
    if (!clipboard) return;
    // The first form that arrives ends the search, even at length 0. A form that is not offered,
    // or whose transfer fails (no data or a negative length), leads on to the next.
    for (const char* target : kUtf8Targets) {
        GdkAtom atom = gdk_atom_intern(target, FALSE);
        if (!gtk_clipboard_wait_is_target_available(clipboard, atom)) continue;
        GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard, atom);
        if (!data) continue;
        int length = gtk_selection_data_get_length(data);
        if (length >= 0) {
            TakeUpToNul(reinterpret_cast<const char*>(gtk_selection_data_get_data(data)), static_cast<size_t>(length),
                        out);
            gtk_selection_data_free(data);
            return;
        }
        gtk_selection_data_free(data);
    }
    // Other text forms (Latin-1 STRING, compound text): GTK converts them to UTF-8.
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    if (text) TakeUpToNul(text, strlen(text), out);
    g_free(text);
}
