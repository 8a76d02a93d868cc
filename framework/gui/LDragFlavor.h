#pragma once
// Drag and drop flavours by 32-bit id. A flavour's name is the target name of the
// drag (a MIME type); files come as "text/uri-list" under the fixed id 'hfs ', every
// other name gets the next number from 1 on first sight. Main thread.
#include <cstdint>

#include "framework/core/LStringListTemplate.h"

class LDropTarget;

extern const char* const kDragFileFlavourName;  // "text/uri-list"

// The id registered for the name, registering it under the next number when new.
uint32_t LDragFlavorIdForName(const char* name);
// Interface: the registered drag flavours by id and name.
// The name registered for the id; "" for 0 or an unknown id.
const char* LDragFlavorNameForId(uint32_t id);

// What a drag offers, item by item. An X11 drag is one item; the list form stays for
// callers (and tests) that offer several.
class LDragPasteboard {
public:
    virtual ~LDragPasteboard() = default;
    virtual int GetItemCount() = 0;
    // The flavour names of item (1-based), in the order offered; false when the item
    // cannot be read.
    virtual bool GetItemFlavours(int item, LStringList& names) = 0;
};

// One dropped URI: a local "file:" URI becomes its path, appended to files. Other
// schemes and paths of 260 bytes or more (cutting would name another file) are
// refused with false.
bool LDragCollectFileURL(LStringList& files, const char* uri);

struct LDragPoint {
    int x = 0;
    int y = 0;
};
// A drag position in content-view points to window pixels: times the backing scale
// when above 1, plus the toolbar band (pixels) of a top-level window, truncated.
LDragPoint LDragLocationToPixels(double xPt, double yPt, double backingScale, int topInsetPx);
// Interface: where a drag stands over a view.
// The same for the target's window; (0, 0) when the target has no window.
void LDragGetLocation(LDragPoint& out, const LDropTarget& target, double xPt, double yPt);
