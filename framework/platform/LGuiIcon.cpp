/*
 * Keeps an icon's width in step with its image: loading asks the image for its size afterwards,
 * and clearing empties both.
 */
#include "framework/platform/LGuiIcon.h"

#include <cstdio>

void LGuiIcon::Clear() {
    image.Release();
    width = 0;
}

bool LGuiIcon::Load(const char* name) {
    bool loaded = image.LoadResource(name);
    int height = 0;
    image.GetSize(width, height);
    return loaded;
}

bool LGuiIcon::LoadById(int id) {
    Clear();
    char name[16];
    snprintf(name, sizeof name, "%d", id);
    return Load(name);
}

bool LGuiIcon::LoadResourceById(LGuiIcon& icon, int id) { return icon.LoadById(id); }
