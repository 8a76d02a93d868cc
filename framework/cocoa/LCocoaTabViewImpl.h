#pragma once
// A tab strip over a page area (GtkNotebook). Tabs carry labels and, here, empty
// pages. A new selection, by the user or the program, sends the change command once;
// the first tab becoming current as it is inserted sends nothing.
#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/core/LStringLongTemplate.h"

class LCocoaTabViewImpl : public LCocoaControlImpl {
public:
    static LCocoaTabViewImpl* Create(const LControlRequest& request);

    void InsertTab(const char* utf8Label, int index);
    void RemoveTab(int index);
    int Count() const;
    // At or past the end: the last tab; nothing without tabs.
    void SelectTab(int index);
    int GetCurrentTab() const;
    void GetTabLabel(int index, LStringLongTemplate<char>& out) const;
    // (frame height - page area height) x 0.5, points, truncated.
    int GetTabHeight() const;

private:
    explicit LCocoaTabViewImpl(GtkWidget* notebook);
    static void OnSwitchPage(GtkWidget*, GtkWidget*, unsigned, void* self);
    bool m_quiet = false;
};
