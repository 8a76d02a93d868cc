/*
 * Maps tree flags to view settings, and tells a manager its asynchronous work is no longer valid
 * before letting it go.
 */
#include "framework/cocoa/LCocoaTreeViewImpl.h"

#include "framework/cocoa/LCocoaTreeViewManager.h"

LCocoaTreeViewImpl::~LCocoaTreeViewImpl() {
    if (m_manager) m_manager->setAsyncValid(false);
    m_manager.reset();
}

void LCocoaTreeViewImpl::setDefaultSettingsAndFlags(LTreeFlags flags) {
    editable = (flags & kTreeFlagEditable) != 0;
    // A tree view is hierarchical whatever the flags say.
    hierarchical = true;
    hasCheckboxes = (flags & kTreeFlagCheckBoxes) != 0;
}

void LCocoaTreeViewImpl::setManager(std::unique_ptr<LCocoaTreeViewManager> manager) {
    if (m_manager) m_manager->setAsyncValid(false);
    m_manager = std::move(manager);
}
