#pragma once
// The view state of a tree view: flags from LTreeFlags and the manager it owns.
#include <memory>

#include "framework/cocoa/LCocoaOutlineViewImpl.h"
#include "framework/gui/LTreeFlags.h"

class LCocoaTreeViewManager;

class LCocoaTreeViewImpl : public LCocoaOutlineViewImpl {
public:
    explicit LCocoaTreeViewImpl(LWindow* window) : LCocoaOutlineViewImpl(window) {}
    ~LCocoaTreeViewImpl() override;

    void setDefaultSettingsAndFlags(LTreeFlags flags);
    LCocoaTreeViewManager* manager() const { return m_manager.get(); }
    void setManager(std::unique_ptr<LCocoaTreeViewManager> manager);

private:
    std::unique_ptr<LCocoaTreeViewManager> m_manager;
};
