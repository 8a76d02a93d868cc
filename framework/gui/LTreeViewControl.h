#pragma once
// A tree view as the window layer drives it (the back-end's tree manager). Items are
// opaque handles; null names the top level where a parent is expected. Images are
// positions in the view's image list. Main thread.
#include <cstdint>

typedef struct LTreeViewItemOpaque* LTreeViewItem;

class LTreeViewControl {
public:
    virtual ~LTreeViewControl() = default;
    virtual LTreeViewItem addItem(const char* text, LTreeViewItem parent, LTreeViewItem after, int image,
                                  uint64_t data) = 0;
    virtual LTreeViewItem addItemFirst(const char* text, LTreeViewItem parent, int image, uint64_t data) = 0;
    virtual LTreeViewItem getSelectedItem() const = 0;
    virtual void selectItem(LTreeViewItem item) = 0;
    virtual void setItemText(LTreeViewItem item, const char* text) = 0;
    virtual void setSelectionChangeCommand(int command) = 0;
};
