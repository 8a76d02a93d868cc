#include "framework/cocoa/LCocoaListViewImpl.h"

#include "framework/cocoa/LCocoaListViewManager.h"
#include "framework/cocoa/LCocoaOutlineViewDisplay.h"
#include "framework/platform/LRectangle.h"

LCocoaListViewImpl::~LCocoaListViewImpl() {
    DetachManager();
}

void LCocoaListViewImpl::setDefaultSettingsAndFlags(const LListFlags& flags) {
    m_flags = flags;
    editable = flags.editable;
    sortableHeader = flags.sortableHeader;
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
