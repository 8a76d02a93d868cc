#pragma once
// The row tree of a list or tree view and everything done to it: row numbers, searches,
// adding and deleting, whole-view reloads that keep the selection (at once or queued to
// one per turn of the main loop), header sorting, the image list, the commands sent to
// the owning window and the drag and drop hooks. Plain C++ over a view object, so it
// runs without a display. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "framework/cocoa/LCocoaSortDescriptor.h"

class LGuiIcon;

class LWindow;
class LDragSource;
class LCocoaListControlClickHandler;
class LCocoaOutlineViewImpl;
class LCocoaOutlineViewRowModel;
class LCocoaTreeNode;
typedef struct _GdkPixbuf GdkPixbuf;

class LCocoaOutlineViewManager {
public:
    LCocoaOutlineViewManager(LCocoaOutlineViewImpl* view, LWindow* window);
    virtual ~LCocoaOutlineViewManager();
    LCocoaOutlineViewManager(const LCocoaOutlineViewManager&) = delete;
    LCocoaOutlineViewManager& operator=(const LCocoaOutlineViewManager&) = delete;

    LCocoaTreeNode* RootNode() const { return rootNode.get(); }
    LWindow* Window() const { return pWindow; }

    // --- rows
    // Hierarchical views count every node below the root, flat ones the top level.
    uint64_t rowCount() const;
    // The rows the view shows (children of collapsed rows not counted).
    int VisibleRowCount() const;
    LCocoaTreeNode* treeNodeOfRow(int row, LCocoaTreeNode* parent = nullptr) const;
    // The first node below parent (depth first, collapsed or not) whose text in column
    // equals text; parent itself (the root for null) when none has it.
    LCocoaTreeNode* treeNodeOfRow(const char* text, int column, LCocoaTreeNode* parent) const;
    int indexOfNode(const LCocoaTreeNode* node) const;
    int searchForTreeNode(LCocoaTreeNode* parent, int fromRow,
                          const std::function<bool(const LCocoaTreeNode*)>& predicate) const;
    // Interface: a node given its row of the model.
    // Wraps model in a node under the parent named by parentText (first column; the
    // root when empty or not found), at index (negative: at the end).
    LCocoaTreeNode* assignRow(std::unique_ptr<LCocoaOutlineViewRowModel> model, const char* parentText, int index);
    // Puts a node made by the caller under parent (null: the root) at index (past the
    // end or negative: at the end).
    void InsertNode(LCocoaTreeNode* node, LCocoaTreeNode* parent, int index);
    // Takes node (and its subtree) out of the tree and deletes it; the view is not reloaded.
    void RemoveNode(LCocoaTreeNode* node);
    void deleteRow(int row);
    void deleteAllRows();
    // In-place editing of cells comes with the cell editors; nothing is being edited yet.
    void endRowEditing() {}
    void endRowEditing(int row) {}

    // --- reloads keeping the selection
    void reloadAndRestoreSelections() { reloadAndRestoreGivenSelections(nullptr); }
    // nodes null: the nodes selected now.
    void reloadAndRestoreGivenSelections(const std::vector<LCocoaTreeNode*>* nodes);
    // One reload at the end of this turn of the main loop, however many are queued.
    void queueReloadAndRestoreSelections(const std::vector<LCocoaTreeNode*>* nodes);
    void ReloadAndRestoreSelectionsNow(bool onlyIfQueued = false);
    bool IsReloadQueued() const { return bReloadQueued; }
    void setAsyncValid(bool valid) { bAsyncValid = valid; }
    // The nodes of the selected rows, in row order.
    std::vector<LCocoaTreeNode*> SelectedNodes() const;

    // --- sorting
    // Sorts the tree again by the remembered descriptor.
    void sortRows();
    // A click on the header asked for descriptor: sorts when the header is sortable.
    void outlineViewSortDescriptorsDidChange(const LCocoaSortDescriptor& descriptor);
    const LCocoaSortDescriptor& CurrentSortDescriptor() const { return arrSortDesc; }
    bool HasViewSortDescriptor() const { return m_viewSorted; }

    // --- columns
    int ColumnCount() const { return int(arrColumnIDs.size()); }
    int ColumnAlignment(int column) const;

    // --- the image list (rows refer to images by position)
    int AppendImage(GdkPixbuf* image);
    GdkPixbuf* ImageAt(int index) const;
    int ImageCount() const { return int(arrImages.size()); }
    // Loads each named image ("%d" of the id; the list ends at 0) and appends those that
    // load; the list is not cleared first.
    void setImages(const unsigned* ids);
    // Interface: the icons the rows draw from.
    // Appends each icon's image the list does not already hold (the same image object).
    void setIcons(const LGuiIcon* icons, int nIcons);
    // Appends the icon's image and returns its position; -1 for a null or empty icon.
    int setIcon(const LGuiIcon* icon);

    // --- commands
    void setSelectionChangeCommand(int command) { _selectionChangeCommand = command; }
    void setCheckStateChangeCommand(int command) { _checkStateChangeCommand = command; }
    void setClickCommand(int command);
    void setDoubleClickCommand(int command);
    void setRightClickCommand(int command);
    int clickCommand() const { return m_clickCommand; }
    void destroyClickHandler();
    // Delivers command to the owning window at once (below 0: only its control update).
    void SendCommand(int command);
    // Test seam: tests without a window see the commands here instead.
    void SetCommandSinkForTesting(std::function<void(int)> sink) { m_commandSink = std::move(sink); }

    // --- drag and drop
    LDragSource* dragSource() const { return pDragSource; }
    void setEditHandler(void* handler) { _editHandler = handler; }
    // The pasteboard type a dragged row offers; null when rows cannot be dragged.
    virtual const char* pasteboardTypeForItem(const LCocoaTreeNode* node) const;
    virtual void draggingSessionWillBegin(const std::vector<LCocoaTreeNode*>& nodes);
    virtual void draggingSessionEnded(double screenX, double screenY);

    // --- notifications from the view
    virtual void outlineViewSelectionDidChange();
    virtual void outlineViewItemDidExpand(LCocoaTreeNode* node);
    virtual void outlineViewItemDidCollapse(LCocoaTreeNode* node);
    // A user's click on the check box of the row of node.
    virtual void handleCheckboxClick(LCocoaTreeNode* node, bool checked);

    // Rows of the given nodes that are still shown, ascending, in one pass over the rows.
    std::vector<int> RowsOfNodes(const std::vector<LCocoaTreeNode*>& nodes) const;

protected:
    // The sort of the whole tree by descriptor, keeping the selected rows selected.
    void SortTree(const LCocoaSortDescriptor& descriptor);
    // Before the rows change: an on-screen view lets them go until the next reload,
    // and (keepSelection) the selection is kept by node meanwhile.
    void WillChangeRows(bool keepSelection = true);
    bool IsFlat() const { return m_nestedNodes == 0; }
    virtual void ForgetNodes(const std::unordered_set<const LCocoaTreeNode*>& gone);
    // Takes every row out of the tree for deleteAllRows, which has already forgotten
    // the nodes it remembered; deleted here.
    virtual void ReleaseAllRows();
    void EnsureClickHandler();

    LWindow* pWindow;
    LCocoaOutlineViewImpl* outlineView;
    std::unique_ptr<LCocoaTreeNode> rootNode;
    std::vector<std::string> arrColumnIDs;
    std::vector<GdkPixbuf*> arrImages;
    // What each image was made from (an icon's surface, or the pixbuf itself), so an
    // icon already in the list is recognised.
    std::vector<const void*> arrImageSources;
    LCocoaSortDescriptor arrSortDesc;
    std::string nszColumn0ID;
    std::vector<int> dictAlign;  // by column position: 0 left, 1 right, 2 centre
    std::vector<LCocoaTreeNode*> draggedNodes;
    bool draggingSession = false;
    bool bIgnoreSelectionChangeNotification = false;
    bool bReceivedSelectionChangeNotification = false;
    std::unique_ptr<LCocoaListControlClickHandler> clickHandler;
    LDragSource* pDragSource = nullptr;
    bool bReloadQueued = false;
    bool m_queuedHasNodes = false;
    std::vector<LCocoaTreeNode*> arrSelectedRowsQueued;
    std::vector<LCocoaTreeNode*> m_detachedSelection;
    bool bAsyncValid = true;
    int _selectionChangeCommand = -1;
    int _checkStateChangeCommand = -1;
    int _dragStartCommand = -1;
    void* _editHandler = nullptr;

private:
    static int RunQueuedReload(void* self);
    int VisibleCountBelow(const LCocoaTreeNode* node) const;

    unsigned m_idleSource = 0;
    bool m_viewSorted = false;
    int m_clickCommand = -1;
    int m_doubleClickCommand = -1;
    int m_rightClickCommand = -1;
    size_t m_nestedNodes = 0;  // nodes whose parent is not the root
    std::function<void(int)> m_commandSink;
};
