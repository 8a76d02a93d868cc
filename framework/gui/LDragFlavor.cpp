#include "framework/gui/LDragFlavor.h"

#include <glib.h>

#include <cstring>

bool LDragCollectFileURL(LStringList& files, const char* uri) {
    if (!uri || g_ascii_strncasecmp(uri, "file:", 5) != 0) return false;
    char* path = g_filename_from_uri(uri, nullptr, nullptr);
    if (!path) return false;
    bool fits = strlen(path) < 260;
    if (fits) files.Add(path);
    g_free(path);
    return fits;
}
