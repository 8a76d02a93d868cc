#pragma once
// One cell of a row of a list or tree view: its text, the images it shows (indexes
// into the manager's image list; -1 none) and a 64-bit value of the caller's.
#include <cstdint>
#include <string>

struct LCocoaOutlineViewItemModel {
    bool canShowImage = false;
    bool hasText = false;
    std::string text;
    int image = -1;
    int selectedImage = -1;
    uint64_t data = 0;

    void SetText(const char* utf8) {
        hasText = utf8 != nullptr;
        text = utf8 ? utf8 : "";
    }
};
