/*
 * Finds windows, command targets and controls in a tree of views, using values attached to the
 * views. The static methods turn a null object into a no-op or an empty result and otherwise pass
 * on to the view, which holds the association; the free functions combine them with walks up the
 * superviews or down the subviews.
 */
#include "framework/cocoa/LAssociatedData.h"

#include "framework/cocoa/LCocoaView.h"

// All four hold 0, so only their addresses tell them apart, and each needs storage of its own.
const char kLAssociationWindow = 0;
const char kLAssociationRouting = 0;
const char kLAssociationOwner = 0;
const char kLAssociationDefaultData = 0;

void LAssociatedData::SetData(uint64_t value, LCocoaView* object, const void* key) {
    if (object) object->SetAssociatedValue(key, value);
}

uint64_t LAssociatedData::GetDataForObject(LCocoaView* object, const void* key) {
    return object ? object->GetAssociatedValue(key) : 0;
}

void LAssociatedData::SetDataDirect(LCocoaView* value, LCocoaView* object, const void* key) {
    if (object) object->SetAssociatedView(key, value);
}

LCocoaView* LAssociatedData::GetDataDirect(LCocoaView* object, const void* key) {
    return object ? object->GetAssociatedView(key) : nullptr;
}

LWindow* LCocoaViewWindow(LCocoaView* view) {
    return reinterpret_cast<LWindow*>(LAssociatedData::GetDataForObject(view, &kLAssociationWindow));
}

LCocoaView* LCocoaFindControlView(LCocoaView* container, int id) {
    if (!container) return nullptr;
    // Order decides between equal tags: a match inside an earlier group is returned before a later
    // direct subview is tested.
    for (LCocoaView* view : container->Subviews()) {
        if (view->Tag() == id) return view;
        if (view->Kind() == LCocoaViewKind::RadioButtonGroup || view->Kind() == LCocoaViewKind::InputUpDown)
            for (LCocoaView* inner : view->Subviews())
                if (inner->Tag() == id) return inner;
    }
    return nullptr;
}

LWindow* LCocoaFindOwnerWindow(LCocoaView* view) {
    for (LCocoaView* v = view ? view->Superview() : nullptr; v; v = v->Superview())
        if (LWindow* window = LCocoaViewWindow(v)) return window;
    return nullptr;
}

LCocoaView* LCocoaFindCommandTarget(LCocoaView* view) {
    if (!view) return nullptr;
    // An explicit routing view wins before any superview is looked at.
    if (LCocoaView* routing = LAssociatedData::GetDataDirect(view, &kLAssociationRouting)) return routing;
    for (LCocoaView* v = view->Superview(); v; v = v->Superview()) {
        if (LCocoaViewWindow(v)) return v;
        // The content view of a window whose handler went: the action is dropped there,
        // never handed to the window around it.
        if (v->IsWindowView()) return nullptr;
    }
    return nullptr;
}
