/*
 * Keeps a list's flags, watermark and manager, and turns the display's row rectangles into integer
 * bounds. A manager is replaced or dropped through DetachManager, which marks its asynchronous
 * work invalid before deleting it. Both bounds queries run a queued reload before they ask the
 * display, so the geometry matches the manager's current rows.
 */
#include "framework/cocoa/LCocoaListViewImpl.h"

#include <cairo.h>

#include "framework/platform/LGuiCocoaImage.h"

#include "framework/cocoa/LCocoaListViewManager.h"
#include "framework/cocoa/LCocoaOutlineViewDisplay.h"
#include "framework/platform/LRectangle.h"

LCocoaListViewImpl::~LCocoaListViewImpl() {
    DetachManager();
    if (m_backgroundImage) cairo_surface_destroy(m_backgroundImage);
}

void LCocoaListViewImpl::setBackgroundImage(const LGuiCocoaImage* image) {
    if (m_backgroundImage) cairo_surface_destroy(m_backgroundImage);
    m_backgroundImage = image && image->GetSurface() ? cairo_surface_reference(image->GetSurface()) : nullptr;
    if (Display()) Display()->Redraw();
}

void LCocoaListViewImpl::setDefaultSettingsAndFlags(const LListFlags& flags) {
    m_flags = flags;
    editable = flags.editable;
    sortableHeader = flags.sortableHeader;
    // Both flags are turned round: SetSelectionMode takes whether several rows may be selected and
    // whether the selection may be empty.
    SetSelectionMode(!flags.singleSelection, !flags.selectionRequired);
}

void LCocoaListViewImpl::setManager(std::unique_ptr<LCocoaListViewManager> manager) {
    DetachManager();
    _manager = std::move(manager);
}

void LCocoaListViewImpl::DetachManager() {
    if (!_manager) return;
    _manager->setAsyncValid(false);
    _manager.reset();
}

LRectangle LCocoaListViewImpl::getRowBounds(int row) {
    LRectangle out;
    if (!_manager || row < 0) return out;
    _manager->ReloadAndRestoreSelectionsNow(true);
    double x, y, w, h;
    if (!Display() || !Display()->GetRowRect(row, -1, &x, &y, &w, &h)) return out;
    // The display answers in points, so each edge is scaled and then cut to a whole pixel: y 24.5
    // at scale 2 gives top 49. getCellBounds leaves this scaling out.
    double s = Display()->GetBackingScale();
    out.left = int(x * s);
    out.top = int(y * s);
    out.right = int((x + w) * s);
    out.bottom = int((y + h) * s);
    return out;
}

LRectangle LCocoaListViewImpl::getCellBounds(int row, int viewColumn) {
    LRectangle out;
    if (!_manager || row < 0 || uint64_t(row) >= _manager->rowCount()) return out;
    _manager->ReloadAndRestoreSelectionsNow(true);
    double x, y, w, h;
    if (!Display() || !Display()->GetRowRect(row, viewColumn, &x, &y, &w, &h)) return out;
    out.left = int(x);
    out.top = int(y);
    out.right = int(x + w);
    out.bottom = int(y + h);
    return out;
}
