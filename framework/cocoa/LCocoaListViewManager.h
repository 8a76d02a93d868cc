#pragma once
// The rows, cells, searches, check boxes, colours, sorting and drags of a flat list.
// Columns come from a column table; their widths from the table (in the window's
// character width). Adding rows queues one reload per turn of the main loop: the rows
// are current at once, only the view lags. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "framework/cocoa/LCocoaOutlineViewManager.h"
#include "framework/cocoa/LCocoaOutlineViewRowModel.h"
#include "framework/gui/LListViewControl.h"

class LCocoaListViewImpl;
class LCocoaListViewRowModel;
struct LVColDynamicGlobal;

// A column of the view, in view order.
struct LCocoaListColumn {
    std::string id;
    std::string title;
    int alignment = 0;      // 0 left, 1 right, 2 centre
    double width = 0;       // points
    double minWidth = 0;    // points
    bool resizable = false; // takes a share of free width
    bool editable = false;
    bool isCheckBox = false;
    bool hidden = false;
    int dataColumn = -1;    // -1 for the check-box column
};

class LCocoaListViewManager : public LCocoaOutlineViewManager, public LListViewControl {
public:
    static constexpr const char* kCheckboxColumnId = "LV_CHECKBOX_COLUMN";

    // The manager of view built from columns (ended by a null name). charWidthPt is the
    // window's character width in points.
    LCocoaListViewManager(LCocoaListViewImpl* view, const LVColDynamicGlobal* columns, LWindow* window,
                          double charWidthPt);
    ~LCocoaListViewManager() override;

    LCocoaListViewImpl* listView() const { return m_listView; }
    const std::vector<LCocoaListColumn>& ViewColumns() const { return m_viewColumns; }

    LCocoaListViewRowModel* createRow() const;
    LCocoaListViewRowModel* rowAtIndex(int row) const;

    // --- LListViewControl
    uint64_t rowCount() const override { return LCocoaOutlineViewManager::rowCount(); }
    int addRow(const char* const* texts, int count, int image, uint64_t data) override;
    int insertRow(const char* text, int index, int image, uint64_t data) override;
    void setItemText(const char* utf8, int row, int column) override;
    char* getItemText(char (&buffer)[260], int row, int column) const override;
    bool getItemLongText(std::string& out, int row, int column) const override;
    void setItemData(uint64_t data, int row, int column) override;
    uint64_t getItemData(int row, int column) const override;
    void setItemImage(int image, int row, int column) override;
    int getItemImage(int row, int column) const override;
    int findRowWithText(const char* text, int column, int startRow) const override;
    int findRowWithTextPartialMatch(const char* text, int column, int startRow, bool ignoreCase) const override;
    // columns ends with a negative number.
    int findRowWithText(const char* text, const int* columns, int startRow, bool partial, bool ignoreCase) const;
    int findRowWithData(uint64_t data, int column, int startRow) const override;
    void deleteRow(int row) override { LCocoaOutlineViewManager::deleteRow(row); }
    void deleteAllRows() override { LCocoaOutlineViewManager::deleteAllRows(); }
    void deleteRowWithText(const char* text) override;
    void setHasCheckboxColumn(bool has) override;
    bool hasCheckboxColumn() const override { return _hasCheckboxColumn; }
    void changeCheckState(int row, bool check) override;
    bool isRowChecked(int row) const override;
    void showCheck(int row, bool show) override;
    void setBackgroundColor(int row, const LRGBColor& color) override;
    void resetBackgroundColor(int row) override;
    bool isBackgroundColorSet(int row) const override;
    void setTextColor(int row, const LRGBColor& color) override;
    void resetTextColor(int row) override;
    bool isTextColorSet(int row) const override;
    int FirstSelectedRow() const override;
    int SelectedRowCount() const override;
    bool IsRowSelected(int row) const override;
    void SelectOnlyRow(int row, bool scroll) override;
    void ScrollRowToVisible(int row) override;
    void SetMultipleSelection(bool multiple) override;
    void ReloadAndRestoreSelectionsNow(bool onlyIfQueued) override {
        LCocoaOutlineViewManager::ReloadAndRestoreSelectionsNow(onlyIfQueued);
    }
    void setLvSorter(LListViewSorter* sorter) override;
    LListViewSorter* lvSorter() const { return pSorter; }
    LCocoaSortDescriptor sortDescriptorForColumn(int column, bool ascending) const;
    void sortRowsUsingColumn(int column) { sortRowsUsingColumn(column, true); }
    void sortRowsUsingColumn(int column, bool ascending) override;
    int getSortColumn() const override;
    bool isSortAscending() const override;
    // A click on the header of view column: the same column turns the direction over,
    // another sorts ascending.
    void HeaderClicked(int viewColumn);
    void setLvDragHandler(LListViewDragHandler* handler) override { pDragHandler = handler; }
    LListViewDragHandler* lvDragHandler() const { return pDragHandler; }
    void setSelectionChangeCommand(int command) override { LCocoaOutlineViewManager::setSelectionChangeCommand(command); }
    void setCheckStateChangeCommand(int command) override {
        LCocoaOutlineViewManager::setCheckStateChangeCommand(command);
    }
    void setClickCommand(int command) override { LCocoaOutlineViewManager::setClickCommand(command); }
    void setDoubleClickCommand(int command) override { LCocoaOutlineViewManager::setDoubleClickCommand(command); }
    void setRightClickCommand(int command) override { LCocoaOutlineViewManager::setRightClickCommand(command); }
    void destroyClickHandler() override { LCocoaOutlineViewManager::destroyClickHandler(); }
    void setDefaultText(const char* utf8) override;
    void setColumnHeaderTitle(const char* utf8, int column) override;
    int ColumnCount() const override { return LCocoaOutlineViewManager::ColumnCount(); }
    void showHideColumn(int column, bool hide) override;
    bool isColumnHidden(int column) const override;

    // --- drags of rows (with a drag handler)
    const char* pasteboardTypeForItem(const LCocoaTreeNode* node) const override;
    void draggingSessionWillBegin(const std::vector<LCocoaTreeNode*>& nodes) override;
    // The pointer moved to (x, y) window pixels during this list's drag.
    void draggingSessionMoved(int x, int y);
    // The drag ended over dropRowInView (-1: no row there; above tells whether the
    // point lay above the rows) at (x, y) window pixels.
    void draggingSessionEndedAt(int dropRowInView, bool above, int x, int y);
    // The application-wide record of the list drag in progress (null: none).
    static LCocoaListViewManager* DragInProgress();

private:
    void SetCellImage(LCocoaListViewRowModel* row, int column, int image);
    LCocoaOutlineViewItemModel* CellOf(int row, int column) const;
    void SetRowColour(int row, LCocoaRowColor LCocoaOutlineViewRowModel::*which, const LCocoaRowColor& colour);
    bool IsRowColourSet(int row, LCocoaRowColor LCocoaOutlineViewRowModel::*which) const;

    LCocoaListViewImpl* m_listView;
    std::vector<LCocoaListColumn> m_viewColumns;
    std::vector<LCocoaSortDescriptor> m_prototypes;  // by data column
    LListViewSorter* pSorter = nullptr;
    bool _hasCheckboxColumn = false;
    LListViewDragHandler* pDragHandler = nullptr;
};
