// The desktop clipboard read back from our own data provider.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaDragPasteboard.h"

namespace {

TEST(Clipboard, TheDataProviderHandsOverItsBytes) {
    static const char bytes[] = "見積書\0tail";
    LDragSourceDataProvider provider(bytes, sizeof bytes - 1);
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    GtkTargetEntry target = {const_cast<char*>("UTF8_STRING"), 0, 0};
    ASSERT_TRUE(gtk_clipboard_set_with_data(
        clipboard, &target, 1,
        [](GtkClipboard*, GtkSelectionData* data, guint, gpointer p) {
            static_cast<LDragSourceDataProvider*>(p)->Provide(data);
        },
        nullptr, &provider));
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    EXPECT_STREQ(text, "見積書");
    g_free(text);
    gtk_clipboard_clear(clipboard);
}

}  // namespace
