#include "framework/cocoa/LCocoaListViewImpl.h"

#include "framework/cocoa/LCocoaListViewManager.h"

LCocoaListViewImpl::~LCocoaListViewImpl() { DetachManager(); }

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
