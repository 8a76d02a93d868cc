#pragma once
// What a window's toolbar needs from the back-end: one native toolbar per LToolBar,
// made from the toolbar's item vector and shown above the window's content. Items are
// found by command (the first item of a command). Rectangles are points of the
// window's content view. The GTK back-end registers itself when it initialises;
// without one, toolbars keep their items and preferences but show nothing. Main
// thread only.
#include <cstdint>
#include <vector>

class LWindow;
struct LToolBarItem;

class LToolBarPeer {
public:
    virtual ~LToolBarPeer() = default;
    // The toolbar's own item vector (kept by the toolbar, read when items are made).
    virtual void SetItems(const std::vector<const LToolBarItem*>* items) = 0;
    // Removes every item from the native toolbar.
    virtual void ResetItems() = 0;
    // Makes the native items of the vector, in order; only for a live window.
    virtual void CreateItems() = 0;
    virtual void ShowToolbar(bool show) = 0;
    virtual bool IsToolbarVisible() const = 0;
    virtual void EnableItem(int command, bool enable) = 0;
    virtual bool IsItemEnabled(int command) const = 0;
    // Hiding removes the item; showing puts it back at its table position.
    virtual void ShowItem(int command, bool visible) = 0;
    virtual bool IsItemVisible(int command) const = 0;
    virtual void SetDropDownCommand(int command, int dropDownCommand) = 0;
    // The item's rectangle in content-view points with top 0 and the toolbar's
    // height; false (all zero) when there is no such item.
    virtual bool GetDropDownItemBounds(int command, float* x, float* y, float* width, float* height) const = 0;
    virtual void SelectItem(int command, bool selected) = 0;
    virtual bool IsItemSelected(int command) const = 0;
};

class LToolBarBackend {
public:
    static LToolBarBackend* Get();
    static void Set(LToolBarBackend* backend);
    // The native toolbar of window with identifier (the prefix of its item
    // identifiers); null when window has no native side.
    virtual LToolBarPeer* CreateToolbar(LWindow* window, const char* identifier) = 0;

protected:
    ~LToolBarBackend() = default;
};
