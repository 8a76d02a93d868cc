#pragma once
// One page of the preferences dialog: an embedded window built from its own
// description the first time it is shown. Only pages that were built take part in
// OK, Cancel, help and destruction. Main thread.
#include <memory>

#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEmbeddedWindow.h"
#include "framework/gui/LTreeViewControl.h"

class LPreferencesPage : public LEmbeddedWindow {
public:
    LPreferencesPage() : LEmbeddedWindow(false, true) {}
    ~LPreferencesPage() override = default;

    // Subclasses that override OnInit call this one (it marks the page built).
    void OnInit() override { initialised = true; }
    // A page without a topic of its own opens the help index: forwarding to the
    // dialog, which asks the page again, would never end.
    void OnHelp() override;
    virtual void OnPageShown() {}
    virtual void OnPageHidden(int newPageIndex) {}

    bool initialised = false;
    bool isChild = false;
    bool hasChildren = false;
    int pageIndex = 0;
    int parentIndex = -1;
    LTreeViewItem listItem = nullptr;
    LTreeViewItem parentListItem = nullptr;
    char name[260] = {};
    std::unique_ptr<LDialogGenData> description;
};
