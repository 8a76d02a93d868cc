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
    // The width follows the widest text shown (until the user gives the column a width).
    bool fitsContent = true;
    int dataColumn = -1;    // -1 for the check-box column
    int kind = 0;           // cell editor: LVExtColKind, 0 none
};

// The pull-down cell whose menu is open: its items as the handler filled them.
struct LCocoaOpenedPullDown {
    bool open = false;
    int row = -1;
    int dataColumn = -1;
    std::string title;
    std::vector<std::string> items;
};

class LCocoaListViewManager : public LCocoaOutlineViewManager, public LListViewControl {
public:
    static constexpr const char* kCheckboxColumnId = "LV_CHECKBOX_COLUMN";

    // The manager of view built from columns (ended by a null name). charWidthPt is the
    // window's character width in points.
    LCocoaListViewManager(LCocoaListViewImpl* view, const LVColDynamicGlobal* columns, LWindow* window,
                          double charWidthPt, const char* section = nullptr);
    ~LCocoaListViewManager() override;

    const std::vector<LCocoaListColumn>& ViewColumns() const { return m_viewColumns; }

    LCocoaListViewRowModel* createRow() const;
    LCocoaListViewRowModel* rowAtIndex(int row) const;

    // --- LListViewControl
    uint64_t rowCount() const override { return LCocoaOutlineViewManager::rowCount(); }
    int addRow(const char* const* texts, int count, int image, uint64_t data) override;
    // Interface: a row put in at an index.
    int insertRow(const char* text, int index, int image, uint64_t data) override;
    void setItemText(const char* utf8, int row, int column) override;
    char* getItemText(char (&buffer)[260], int row, int column) const override;
    char* getCommittedItemText(char (&buffer)[260], int row, int column) const override;
    bool getItemLongText(std::string& out, int row, int column) const override;
    // Interface: the value kept with a row.
    void setItemData(uint64_t data, int row, int column) override;
    uint64_t getItemData(int row, int column) const override;
    int findRowWithText(const char* text, int column, int startRow) const override;
    int findRowWithTextPartialMatch(const char* text, int column, int startRow, bool ignoreCase) const override;
    // columns ends with a negative number.
    int findRowWithText(const char* text, const int* columns, int startRow, bool partial, bool ignoreCase) const;
    int findRowWithTextInColumns(const char* text, const int* columns, int startRow, bool partial,
                                 bool ignoreCase) const override {
        return findRowWithText(text, columns, startRow, partial, ignoreCase);
    }
    void deleteRow(int row) override { LCocoaOutlineViewManager::deleteRow(row); }
    void deleteAllRows() override { LCocoaOutlineViewManager::deleteAllRows(); }
    void setHasCheckboxColumn(bool has) override;
    void changeCheckState(int row, bool check) override;
    bool isRowChecked(int row) const override;
    // Interface: check boxes in the first column, and the rows' own colours.
    void showCheck(int row, bool show) override;
    void setBackgroundColor(int row, const LRGBColor& color) override;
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
    LCocoaSortDescriptor sortDescriptorForColumn(int column, bool ascending) const;
    void sortRowsUsingColumn(int column) { sortRowsUsingColumn(column, true); }
    void sortRowsUsingColumn(int column, bool ascending) override;
    int getSortColumn() const override;
    bool isSortAscending() const override;
    // A click on the header of view column: the same column turns the direction over,
    // another sorts ascending; a header that does not sort sends its click command.
    void HeaderClicked(int viewColumn);
    void setLvDragHandler(LListViewDragHandler* handler) override { pDragHandler = handler; }
    void setSelectionChangeCommand(int command) override { LCocoaOutlineViewManager::setSelectionChangeCommand(command); }
    void setCheckStateChangeCommand(int command) override {
        LCocoaOutlineViewManager::setCheckStateChangeCommand(command);
    }
    void setClickCommand(int command) override { LCocoaOutlineViewManager::setClickCommand(command); }
    void setDoubleClickCommand(int command) override { LCocoaOutlineViewManager::setDoubleClickCommand(command); }
    void setRightClickCommand(int command) override { LCocoaOutlineViewManager::setRightClickCommand(command); }
    void setHeaderClickCommand(int command) override { m_headerClickCommand = command; }
    void destroyClickHandler() override { LCocoaOutlineViewManager::destroyClickHandler(); }
    void setDefaultText(const char* utf8) override;
    void setColumnHeaderTitle(const char* utf8, int column) override;
    int ColumnCount() const override { return LCocoaOutlineViewManager::ColumnCount(); }
    void showHideColumn(int column, bool hide) override;
    bool isColumnHidden(int column) const override;

    // --- columns (LCocoaListViewManagerColumns.cpp)
    LListViewSorter* lvSorter() const override { return pSorter; }
    LListViewDragHandler* lvDragHandler() const override { return pDragHandler; }
    bool isColumnSortAscending(int column) const override;
    void sortRows() override { LCocoaOutlineViewManager::sortRows(); }
    void adjustColumns(const LVColDynamicGlobal* columns) override;
    void saveColumnWidths(const char* section) override;
    void loadColumnWidths(const char* section) override;
    void resizeColumns(int count, int stretchViewColumn, int minWidthPixels) override;
    void rearrangeColumns(int count, const int* order) override;
    double getColumnWidth(int column) const override;
    void setColumnWidth(double width, int column) override;
    void showHeader(bool show) override;
    bool isHeaderShown() const { return m_headerShown; }
    void setCheckboxHeaderTitle(const char* utf8) override;
    void setAlternatingRows(bool on) override;
    void setListBackgroundColor(const LRGBColor& color) override;
    bool getCellBounds(int row, int viewColumn, double* x, double* y, double* width, double* height) const override;
    bool getVisibleRect(double* x, double* y, double* width, double* height) const override;
    double backingScale() const override;
    bool viewToContentPoints(double x, double y, double* cx, double* cy) const override;
    void setImages(const unsigned* ids) override { LCocoaOutlineViewManager::setImages(ids); }
    // The data column of a view column; -1 for the check-box column or out of range.
    int dataColumnForView(int viewColumn) const;
    int viewColumnOfData(int column) const;
    // The widths the user gave the columns on screen become the columns' widths.
    void TakeWidthsFromScreen() const;
    // Columns that fit their content widen to the widest text of the rows on screen and
    // their title, in the list's font, taking the room from the stretching columns first.
    void FitColumnsToContent();
    // A column (numbered from 1 in the section) with no stored width, or whose stored
    // width was its fitted one, still fits its content.
    static bool ColumnFitsContent(const char* section, int number);

    // --- cell editors (LCocoaListViewManagerEditors.cpp)
    // The handler learns the list (and forgets it when the list goes).
    void setExtColumnsHandler(LListViewExtColumnHandler* handler) override;
    // Interface: editable columns with the handler that takes the typed label.
    void setEditHandler(LListViewLabelEditHandler* handler) override;
    void editItem(int row, int viewColumn) override;
    void setColumnEditable(int viewColumn, bool editable) override;
    void setDropDownHandler(LListViewDropDownHandler* handler) override;
    void setExtColumns(const LVExtCol* columns) override;
    void setDropDownColumns(const LVDropDownCol* columns) override;
    void showExtControlForRow(int row, int column, bool click) override;
    void clearOpenedPullDown() override;
    bool addOpenedPullDownItem(const char* utf8) override;
    void forgetHandler(const void* handler) override;
    LWindow* ownerWindow() const override { return pWindow; }
    int kindOfViewColumn(int viewColumn) const;
    // A pull-down cell's menu opens: the handler fills it again; the index of the
    // cell's title among the new items (-1 when not there).
    int pullDownWillOpen(int row, int viewColumn);
    const LCocoaOpenedPullDown& openedPullDown() const { return _openedPDL; }
    void pullDownDidClose();
    // An item of the open pull-down was chosen: the cell takes its title.
    void handlePDLItemSelection(int row, int viewColumn, int index, const char* title);
    // A combo cell's list opens: the handler fills it.
    void comboBoxWillPopUp(int row, int viewColumn);
    const LCocoaOpenedPullDown& openedComboBox() const { return _openedComboBox; }
    void comboBoxWillDismiss();
    void handleBeginEditing(int row, int viewColumn, const char* text);
    void handleEditChanging(int row, int viewColumn, const char* text);
    void handleEndEditing(int row, int viewColumn, const char* text);
    void handleCellClick(int row, int viewColumn);

    // --- walks over the selected rows (LCocoaListViewManagerEditors.cpp)
    int beginSelectedRowsIteration() override;
    int selectedRowsIterationCount(int handle) const override;
    int selectedRowsIterationRow(int handle, int index) const override;
    void endSelectedRowsIteration(int handle) override;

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

protected:
    void ForgetNodes(const std::unordered_set<const LCocoaTreeNode*>& gone) override;
    void ReleaseAllRows() override;

private:
    struct SelectedRowsWalk {
        int handle = 0;
        std::vector<LCocoaTreeNode*> nodes;  // null once deleted
        std::vector<LCocoaTreeNode*> start;  // the selection at the start
    };
    // A row's node with a new row model: one kept from an earlier fill when there is one.
    LCocoaTreeNode* NewRowNode();
    void ColumnsChangedOnScreen();
    void SetCellText(int row, int dataColumn, const char* text);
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
    LListViewLabelEditHandler* pEditHandler = nullptr;
    LListViewExtColumnHandler* pExtColumnsHandler = nullptr;
    LListViewDropDownHandler* pDropDownHandler = nullptr;
    LCocoaOpenedPullDown _openedPDL;
    LCocoaOpenedPullDown _openedComboBox;
    bool m_headerShown = true;
    int m_headerClickCommand = -1;
    std::vector<SelectedRowsWalk> m_walks;
    int m_lastWalk = 0;
    int m_walkDepth = 0;
    // The nodes of rows that deleteAllRows took out, owned here until a new row takes one.
    std::vector<LCocoaTreeNode*> m_spareRows;
};
