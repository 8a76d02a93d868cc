// Filling the outline image list from the program's resources and from icons.
#include <gtk/gtk.h>

#include <cstdio>

#include "framework/cocoa/LCocoaOutlineViewManager.h"
#include "framework/platform/LGuiCocoaImage.h"
#include "framework/platform/LGuiIcon.h"

namespace {
// The rows draw pixbufs: a copy of the image's pixels (the surface stays the icon's).
GdkPixbuf* PixbufOf(const LGuiCocoaImage& image) {
    int width = 0, height = 0;
    image.GetSize(width, height);
    // gdk_pixbuf_get_from_surface needs a surface and a positive size; its result belongs to the
    // caller.
    if (!image.GetSurface() || width <= 0 || height <= 0) return nullptr;
    return gdk_pixbuf_get_from_surface(image.GetSurface(), 0, 0, width, height);
}
}  // namespace

void LCocoaOutlineViewManager::setImages(const unsigned* ids) {
    for (; ids && *ids; ids++) {
        // Room for the ten digits of 4294967295 and the final zero.
        char name[16];
        snprintf(name, sizeof name, "%u", *ids);
        LGuiCocoaImage image;
        // An image that fails to load leaves no gap: if the second of three fails, the third gets
        // the second's position.
        if (!image.LoadNamed(name)) continue;
        GdkPixbuf* pixbuf = PixbufOf(image);
        if (!pixbuf) continue;
        AppendImage(pixbuf);
        // AppendImage holds its own reference, so this one is given back.
        g_object_unref(pixbuf);
    }
}

int LCocoaOutlineViewManager::setIcon(const LGuiIcon* icon) {
    if (!icon) return -1;
    GdkPixbuf* pixbuf = PixbufOf(icon->image);
    if (!pixbuf) return -1;
    int index = AppendImage(pixbuf);
    g_object_unref(pixbuf);
    // The pixbuf is a new copy each time and could not identify the icon later; its surface can.
    arrImageSources[size_t(index)] = icon->image.GetSurface();
    return index;
}

void LCocoaOutlineViewManager::setIcons(const LGuiIcon* icons, int nIcons) {
    for (int i = 0; icons && i < nIcons; i++) {
        const void* source = icons[i].image.GetSurface();
        bool held = false;
        // Icons repeated within one call are caught too, since setIcon records each surface as it
        // goes.
        for (const void* existing : arrImageSources) held = held || (source && existing == source);
        if (!held) setIcon(&icons[i]);
    }
}
