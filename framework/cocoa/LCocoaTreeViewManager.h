#pragma once
// The items of a tree view: one column "TVCOLUMN", items as opaque handles (the row
// tree's nodes), images for the normal and the selected state, check boxes. Main thread.
#include <cstdint>
#include <vector>

#include "framework/cocoa/LCocoaOutlineViewManager.h"
#include "framework/gui/LTreeViewControl.h"

class LCocoaTreeViewImpl;
class LCocoaTreeViewRowModel;

// Told when an in-place edit of an item's text ends (the tree does not store the text).
class LTreeViewLabelEditHandler {
public:
    virtual ~LTreeViewLabelEditHandler() = default;
    virtual void OnEndEdit(int treeId, LCocoaTreeNode* item, const char* utf8) = 0;
};

// Rows can be dragged out only while a drag handler is set.
struct LTreeViewDragHandler {
    void* handler = nullptr;
    int value = 0;
    void* object = nullptr;
};

class LCocoaTreeViewManager : public LCocoaOutlineViewManager, public LTreeViewControl {
public:
    static constexpr const char* kColumnId = "TVCOLUMN";
    static constexpr double kMinimumColumnWidth = 200.0;
    static constexpr double kIndentPerLevel = 16.0;

    LCocoaTreeViewManager(LCocoaTreeViewImpl* view, LWindow* window);

    double ColumnMinimumWidth() const { return m_columnMinWidth; }

    LCocoaTreeViewRowModel* createItem(const char* text, int image, uint64_t data) const;
    LCocoaTreeNode* addItem(const char* text, LCocoaTreeNode* parent, LCocoaTreeNode* after, int image, uint64_t data);
    LCocoaTreeNode* addItemFirst(const char* text, LCocoaTreeNode* parent, int image, uint64_t data);
    void setText(const char* text, LCocoaTreeNode* item);
    // At most 259 bytes of whole characters and a NUL; empty for nil or no text.
    char* getText(char (&buffer)[260], LCocoaTreeNode* item) const;
    // Interface: the tree's items: their images, deletion, lookup and walks between siblings.
    void setSelectedImage(int image, LCocoaTreeNode* item);
    int imageForItem(LCocoaTreeNode* item) const;
    void deleteItem(LCocoaTreeNode* item);
    LCocoaTreeNode* getSelectedNode() const;
    void selectNode(LCocoaTreeNode* item);
    int getItemIndex(LCocoaTreeNode* item) const;
    LCocoaTreeNode* getItem(int row) const;
    LCocoaTreeNode* firstChildOfItem(LCocoaTreeNode* item) const;
    LCocoaTreeNode* nextSiblingOfItem(LCocoaTreeNode* item) const;
    LCocoaTreeNode* previousSiblingOfItem(LCocoaTreeNode* item) const;
    LCocoaTreeNode* getRoot() const;
    void expandItem(LCocoaTreeNode* item);
    void collapseItem(LCocoaTreeNode* item);
    void expandAncestors(LCocoaTreeNode* item);
    void ensureVisible(LCocoaTreeNode* item);
    void changeCheckState(int row, bool check);
    bool isRowChecked(int row) const;
    void setEditHandler(LTreeViewLabelEditHandler* handler) { pEditHandler = handler; }
    // An in-place edit of item's text ended with text: the edit handler hears of it.
    void handleEndEditing(LCocoaTreeNode* item, const char* text);
    // Test seam: the tests read the selection kept over a reload through it.
    // The rows whose image differs between the selected and the normal state.
    const std::vector<LCocoaTreeNode*>& RememberedSelection() const { return m_selectedNodes; }

    // --- LTreeViewControl
    LTreeViewItem addItem(const char* text, LTreeViewItem parent, LTreeViewItem after, int image,
                          uint64_t data) override;
    LTreeViewItem addItemFirst(const char* text, LTreeViewItem parent, int image, uint64_t data) override;
    LTreeViewItem getSelectedItem() const override;
    void selectItem(LTreeViewItem item) override;
    void setItemText(LTreeViewItem item, const char* text) override { setText(text, NodeOf(item)); }
    void setSelectionChangeCommand(int command) override { LCocoaOutlineViewManager::setSelectionChangeCommand(command); }

    static LCocoaTreeNode* NodeOf(LTreeViewItem item) { return reinterpret_cast<LCocoaTreeNode*>(item); }
    static LTreeViewItem ItemOf(LCocoaTreeNode* node) { return reinterpret_cast<LTreeViewItem>(node); }

    void outlineViewSelectionDidChange() override;
    const char* pasteboardTypeForItem(const LCocoaTreeNode* node) const override;

protected:
    void ForgetNodes(const std::unordered_set<const LCocoaTreeNode*>& gone) override;

private:
    LCocoaTreeNode* Insert(const char* text, LCocoaTreeNode* parent, int index, int image, uint64_t data);
    void ReloadItem(LCocoaTreeNode* item);

    LTreeViewLabelEditHandler* pEditHandler = nullptr;
    LTreeViewDragHandler* pDragHandler = nullptr;
    std::vector<LCocoaTreeNode*> m_selectedNodes;  // "selectedIndexes", kept as nodes
    double m_columnMinWidth = kMinimumColumnWidth;
};
