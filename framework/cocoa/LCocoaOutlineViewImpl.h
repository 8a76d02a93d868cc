#pragma once
// The shared view state of list and tree views: the owning window, the creation
// flags, the update brackets and the selection. With a display (the GtkTreeView side)
// selection and drawing are the display's; without one the view keeps the selection
// itself. Row numbers are visible rows, -1 none. Main thread.
#include <cstdint>
#include <vector>

class LWindow;
class LCocoaOutlineViewDisplay;
class LCocoaOutlineViewManager;
class LCocoaTreeNode;

class LCocoaOutlineViewImpl {
public:
    explicit LCocoaOutlineViewImpl(LWindow* window);
    virtual ~LCocoaOutlineViewImpl();
    LCocoaOutlineViewImpl(const LCocoaOutlineViewImpl&) = delete;
    LCocoaOutlineViewImpl& operator=(const LCocoaOutlineViewImpl&) = delete;

    void setID(int id) { m_tag = id; }
    int tag() const { return m_tag; }
    LCocoaOutlineViewManager* Manager() const { return m_manager; }
    void SetManagerLink(LCocoaOutlineViewManager* manager) { m_manager = manager; }
    LCocoaOutlineViewDisplay* Display() const { return m_display; }
    void SetDisplay(LCocoaOutlineViewDisplay* display) { m_display = display; }

    // --- selection
    int firstSelectedRow() const;
    void selectedRowIndexes(std::vector<int>& out) const;
    int numberOfSelectedRows() const;
    bool isRowSelected(int row) const;
    // rows ascending; extend keeps the current selection.
    void selectRowIndexes(const std::vector<int>& rows, bool extend);
    void deselectRow(int row);
    void deselectAll();
    void SetSelectionMode(bool multiple, bool allowEmpty);
    bool AllowsMultipleSelection() const { return m_multipleSelection; }
    bool AllowsEmptySelection() const { return m_emptySelection; }

    // --- drawing and scrolling
    // A whole-view reload (the selection is cleared; the manager restores it).
    void reloadData();
    void reloadDataForRow(int row, int column);
    void expandItem(LCocoaTreeNode* node);
    void collapseItem(LCocoaTreeNode* node);
    void scrollRowToVisible(int row);
    bool isEnabled() const { return m_enabled; }
    // Test seam: the tests count the whole-view reloads through it (a measure of batching).
    uint64_t ReloadCount() const { return m_reloads; }

    LWindow* pWindow = nullptr;
    bool editable = false;
    bool singleRowSelection = false;
    bool sortableHeader = false;
    bool hierarchical = false;
    bool hasCheckboxes = false;

private:
    bool IsDetached() const;
    void SelectionChanged();

    int m_tag = 0;
    bool m_enabled = true;
    bool m_multipleSelection = true;
    bool m_emptySelection = true;
    uint64_t m_reloads = 0;
    LCocoaOutlineViewManager* m_manager = nullptr;
    LCocoaOutlineViewDisplay* m_display = nullptr;
    std::vector<int> m_selection;  // without a display, ascending
};
