#include "framework/cocoa/LCocoaSortDescriptor.h"

#include <glib.h>

#include <cstring>

std::string LCocoaLocalizedNumericKey(const char* text) {
    // GLib's file-name collation compares digit runs by value under the locale's collation.
    gchar* key = g_utf8_collate_key_for_filename(text ? text : "", -1);
    std::string out(key);
    g_free(key);
    // Texts that collate alike still get one order: their bytes decide.
    out.push_back('\x01');
    out.append(text ? text : "");
    return out;
}
