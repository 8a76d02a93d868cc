#pragma once
// Ties framework objects and values to views under fixed keys. A key is the address
// of one of the objects below (any unique address serves). Main thread.
#include <cstdint>

class LCocoaView;
class LWindow;

// A window's content view -> its LWindow (boxed pointer).
extern const char kLAssociationWindow;
// A window's content view -> the view that routes its commands (the parent's view).
extern const char kLAssociationRouting;
// A window's content view -> its owner LWindow (boxed pointer).
extern const char kLAssociationOwner;
// Any view -> a 64-bit value of its own.
extern const char kLAssociationDefaultData;

class LAssociatedData {
public:
    // Nothing for a null object; a value of 0 still makes the association exist.
    static void SetData(uint64_t value, LCocoaView* object, const void* key);
    // 0 for a null object or when nothing is attached.
    static uint64_t GetDataForObject(LCocoaView* object, const void* key);
    // A view itself; null removes the association.
    static void SetDataDirect(LCocoaView* value, LCocoaView* object, const void* key);
    static LCocoaView* GetDataDirect(LCocoaView* object, const void* key);
    static void SetData(uint64_t value, LCocoaView* object) { SetData(value, object, &kLAssociationDefaultData); }
    static uint64_t GetDataForObject(LCocoaView* object) { return GetDataForObject(object, &kLAssociationDefaultData); }
};

// The LWindow a view carries through its window association, or null.
LWindow* LCocoaViewWindow(LCocoaView* view);
// The first direct subview whose tag is id; a radio button group or an up/down input
// is searched one level further. Deeper views are not searched. Null when none.
LCocoaView* LCocoaFindControlView(LCocoaView* container, int id);
// From the view's superview upwards (the view itself is not tested), the first view
// that carries a window gives the window. Null for a top-level content view.
LWindow* LCocoaFindOwnerWindow(LCocoaView* view);
// The view's routing association, else the nearest superview that carries a window.
LCocoaView* LCocoaFindCommandTarget(LCocoaView* view);
