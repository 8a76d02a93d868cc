// Filling the outline image list from the program's resources.
#include <gtk/gtk.h>

#include <cstdio>

#include "framework/cocoa/LCocoaOutlineViewManager.h"
#include "framework/platform/LGuiCocoaImage.h"

namespace {
// The rows draw pixbufs: a copy of the image's pixels (the surface stays the icon's).
GdkPixbuf* PixbufOf(const LGuiCocoaImage& image) {
    int width = 0, height = 0;
    image.GetSize(width, height);
    if (!image.GetSurface() || width <= 0 || height <= 0) return nullptr;
    return gdk_pixbuf_get_from_surface(image.GetSurface(), 0, 0, width, height);
}
}  // namespace

void LCocoaOutlineViewManager::setImages(const unsigned* ids) {
    for (; ids && *ids; ids++) {
        char name[16];
        snprintf(name, sizeof name, "%u", *ids);
        LGuiCocoaImage image;
        if (!image.LoadNamed(name)) continue;
        GdkPixbuf* pixbuf = PixbufOf(image);
        if (!pixbuf) continue;
        AppendImage(pixbuf);
        g_object_unref(pixbuf);
    }
}

