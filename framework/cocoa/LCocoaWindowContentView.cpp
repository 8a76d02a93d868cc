#include "framework/cocoa/LCocoaWindowContentView.h"

LCocoaWindowContentView::LCocoaWindowContentView()
    : LCocoaView(LCocoaViewKind::WindowContent, LCocoaViewContainerNew()) {
    SetIsWindowView(true);
}
