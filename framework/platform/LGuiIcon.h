#pragma once
// An image from the program's resources with its width in points (0 when empty).
#include "framework/platform/LGuiCocoaImage.h"

class LGuiIcon {
public:
    LGuiCocoaImage image;
    int width = 0;

    // Forgets the image without releasing it: for holders whose fields were never set.
    // Here the holder is always initialised, so this only clears the width.
    void Reset() { width = 0; }
    // Releases the image and sets the width to 0.
    void Clear();
    // The resource of that name (tiff, then icns, then png); the width follows the image,
    // 0 when none loaded (a missing resource keeps the old image, as the loader does).
    bool Load(const char* name);
    // The resource named by the decimal id; the icon is emptied first.
    bool LoadById(int id);
    // The same through the icon-list loaders.
    // Interface: an icon loaded by id through the icon-list loaders.
    static bool LoadResourceById(LGuiIcon& icon, int id);
};
