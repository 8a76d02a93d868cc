/*
 * Maps drag flavour names to ids and back, and uses those ids to match what a drag offers against
 * what a target accepts. It also turns dropped file URIs into paths and drag positions into window
 * pixels. Ids rest on one registry and counter shared by the whole process, so a number holds only
 * within the current run.
 */
#include "framework/gui/LDragFlavor.h"

#include <glib.h>

#include <cstring>

#include "framework/core/LStringIntList.h"
#include "framework/gui/LDropTarget.h"
#include "framework/gui/LWindow.h"

const char* const kDragFileFlavourName = "text/uri-list";

namespace {

// Lives for the whole run, as the ids handed out must stay valid.
LStringIntList& Registry() {
    static LStringIntList* registry = new LStringIntList;
    return *registry;
}
int g_lastId = 0;

}  // namespace

uint32_t LDragFlavorIdForName(const char* name) {
    if (!name) return 0;
    // Tested before the registry, so the file flavour never uses up a number. The match is
    // case-sensitive.
    if (strcmp(name, kDragFileFlavourName) == 0) return kDropFlavourFiles;
    if (LStringIntNode* node = Registry().Find(name)) return static_cast<uint32_t>(node->value);
    Registry().Set(name, ++g_lastId);
    return static_cast<uint32_t>(g_lastId);
}

const char* LDragFlavorNameForId(uint32_t id) {
    if (id == 0) return "";
    if (id == kDropFlavourFiles) return kDragFileFlavourName;
    for (LStringIntNode* node = Registry().head; node; node = node->next)
        if (static_cast<uint32_t>(node->value) == id) return node->name.GetText();
    return "";
}

bool LDragCollectFileURL(LStringList& files, const char* uri) {
    if (!uri || g_ascii_strncasecmp(uri, "file:", 5) != 0) return false;
    char* path = g_filename_from_uri(uri, nullptr, nullptr);
    if (!path) return false;
    // At most 259 bytes, which leaves room for the terminating zero in a 260-byte path buffer.
    bool fits = strlen(path) < 260;
    if (fits) files.Add(path);
    g_free(path);
    return fits;
}

LDragPoint LDragLocationToPixels(double xPt, double yPt, double backingScale, int topInsetPx) {
    if (backingScale > 1) {
        xPt *= backingScale;
        yPt *= backingScale;
    }
    LDragPoint point;
    point.x = static_cast<int>(xPt);
    // The inset is already in pixels, so it is added after scaling: y 10.4 at scale 2 with inset
    // 30 gives 50.8, cut to 50.
    point.y = static_cast<int>(yPt + topInsetPx);
    return point;
}

void LDragGetLocation(LDragPoint& out, const LDropTarget& target, double xPt, double yPt) {
    LWindow* window = target.GetWindow();
    if (!window) {
        out = LDragPoint();
        return;
    }
    int inset = window->IsTopLevel() ? LWindowGetContentTopInset(window->GetViewHandle()) : 0;
    out = LDragLocationToPixels(xPt, yPt, window->GetBackingScale(), inset);
}

// Clears the last result first, so a failed search leaves item and flavour at 0. Names are
// registered as they are looked up, even those the target refuses.
bool LDropTarget::FindAcceptedFlavour(LDragPasteboard* pasteboard) {
    m_foundFlavour = 0;
    m_foundItem = 0;
    if (!pasteboard) return false;
    int count = pasteboard->GetItemCount();
    for (int item = 1; item <= count; item++) {
        LStringList names;
        // An unreadable item ends the whole search; later items are not tried.
        if (!pasteboard->GetItemFlavours(item, names)) return false;
        for (uint64_t i = 0; i < names.GetCount(); i++) {
            uint32_t id = LDragFlavorIdForName(names.Get(i));
            if (CanAcceptFlavour(id)) {
                m_foundItem = static_cast<uint64_t>(item);
                m_foundFlavour = id;
                return true;
            }
        }
    }
    return false;
}
