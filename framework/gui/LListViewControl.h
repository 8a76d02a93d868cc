#pragma once
// A list view as the window layer drives it (the back-end's list manager). Rows are
// positions among the list's rows, data columns positions in its column table; numbers
// out of range do nothing or answer the neutral value (-1, 0, false, empty). Main thread.
#include <cstdint>
#include <string>

#include "framework/platform/LRGBColor.h"

class LWindow;
class LListViewSorter;
class LListViewDragHandler;
class LListViewDropDownHandler;
class LListViewExtColumnHandler;
class LListViewLabelEditHandler;
struct LVColDynamicGlobal;
struct LVExtCol;
struct LVDropDownCol;

class LListViewControl {
public:
    virtual ~LListViewControl() = default;

    virtual uint64_t rowCount() const = 0;
    // Appends a row: texts[0..count) into the first columns, data on each cell set,
    // the image (list position; negative none) on column 0. The view reloads at the end
    // of this turn of the main loop. The new row's number.
    virtual int addRow(const char* const* texts, int count, int image, uint64_t data) = 0;
    virtual int insertRow(const char* text, int index, int image, uint64_t data) = 0;
    virtual void setItemText(const char* utf8, int row, int column) = 0;
    // At most 259 bytes of whole characters and a NUL; empty when missing.
    virtual char* getItemText(char (&buffer)[260], int row, int column) const = 0;
    virtual bool getItemLongText(std::string& out, int row, int column) const = 0;
    // The cell's text as stored, never what a live cell editor holds (getItemText
    // answers the editor's text first).
    virtual char* getCommittedItemText(char (&buffer)[260], int row, int column) const {
        return getItemText(buffer, row, column);
    }
    virtual void setItemData(uint64_t data, int row, int column) = 0;
    virtual uint64_t getItemData(int row, int column) const = 0;
    virtual int findRowWithText(const char* text, int column, int startRow) const = 0;
    virtual int findRowWithTextPartialMatch(const char* text, int column, int startRow, bool ignoreCase) const = 0;
    virtual void deleteRow(int row) = 0;
    virtual void deleteAllRows() = 0;

    virtual void setHasCheckboxColumn(bool has) = 0;
    virtual void changeCheckState(int row, bool check) = 0;
    virtual bool isRowChecked(int row) const = 0;
    virtual void showCheck(int row, bool show) = 0;
    virtual void setBackgroundColor(int row, const LRGBColor& color) = 0;
    virtual bool isBackgroundColorSet(int row) const = 0;
    virtual void setTextColor(int row, const LRGBColor& color) = 0;
    virtual void resetTextColor(int row) = 0;
    virtual bool isTextColorSet(int row) const = 0;

    // --- selection
    virtual int FirstSelectedRow() const = 0;
    virtual int SelectedRowCount() const = 0;
    virtual bool IsRowSelected(int row) const = 0;
    // Makes row the only selected row (-1: none) and, when scroll, brings it into view.
    virtual void SelectOnlyRow(int row, bool scroll) = 0;
    virtual void ScrollRowToVisible(int row) = 0;
    virtual void SetMultipleSelection(bool multiple) = 0;
    virtual void ReloadAndRestoreSelectionsNow(bool onlyIfQueued) = 0;

    // --- sorting and handlers
    virtual void setLvSorter(LListViewSorter* sorter) = 0;
    virtual void sortRowsUsingColumn(int column, bool ascending) = 0;
    virtual int getSortColumn() const = 0;
    virtual bool isSortAscending() const = 0;
    virtual void setLvDragHandler(LListViewDragHandler* handler) = 0;

    // --- commands
    virtual void setSelectionChangeCommand(int command) = 0;
    virtual void setCheckStateChangeCommand(int command) = 0;
    virtual void setClickCommand(int command) = 0;
    virtual void setDoubleClickCommand(int command) = 0;
    virtual void setRightClickCommand(int command) = 0;
    // A list whose header does not sort sends this command on a header click, with the
    // clicked data column as its extra detail (-1: none).
    virtual void setHeaderClickCommand(int command) {}
    virtual void destroyClickHandler() = 0;

    // --- look
    virtual void setDefaultText(const char* utf8) = 0;
    virtual void setColumnHeaderTitle(const char* utf8, int column) = 0;
    virtual int ColumnCount() const = 0;
    virtual void showHideColumn(int column, bool hide) = 0;
    virtual bool isColumnHidden(int column) const = 0;

    // --- handlers kept by pointer (the window owns them)
    virtual LListViewSorter* lvSorter() const { return nullptr; }
    virtual LListViewDragHandler* lvDragHandler() const { return nullptr; }
    // The column's remembered direction (ascending until sorted otherwise).
    virtual bool isColumnSortAscending(int column) const { return true; }
    // Sorts again by the current sort column and direction.
    virtual void sortRows() {}

    // --- columns (widths in points; view columns count the check-box column)
    virtual void adjustColumns(const LVColDynamicGlobal* columns) {}
    virtual void saveColumnWidths(const char* section) {}
    virtual void loadColumnWidths(const char* section) {}
    virtual void resizeColumns(int count, int stretchViewColumn, int minWidthPixels) {}
    virtual void rearrangeColumns(int count, const int* order) {}
    virtual double getColumnWidth(int column) const { return 0; }
    virtual void setColumnWidth(double width, int column) {}
    virtual void showHeader(bool show) {}
    virtual void setCheckboxHeaderTitle(const char* utf8) {}
    virtual void setAlternatingRows(bool on) {}
    virtual void setListBackgroundColor(const LRGBColor& color) {}
    // The cell's rectangle in points of the list view; false without the row or column.
    virtual bool getCellBounds(int row, int viewColumn, double* x, double* y, double* width, double* height) const {
        return false;
    }
    // The part of the list view that is visible, in points of the list view.
    virtual bool getVisibleRect(double* x, double* y, double* width, double* height) const { return false; }
    virtual double backingScale() const { return 1.0; }
    // A point of the list view (points) in its window's content view (points).
    virtual bool viewToContentPoints(double x, double y, double* cx, double* cy) const { return false; }
    virtual void setImages(const unsigned* ids) {}
    // columns ends with a negative number.
    virtual int findRowWithTextInColumns(const char* text, const int* columns, int startRow, bool partial,
                                         bool ignoreCase) const {
        return -1;
    }

    // --- cell editors
    virtual void setExtColumnsHandler(LListViewExtColumnHandler* handler) {}
    virtual void setEditHandler(LListViewLabelEditHandler* handler) {}
    // Starts editing a cell's text (view column) when both are in range.
    virtual void editItem(int row, int viewColumn) {}
    virtual void setColumnEditable(int viewColumn, bool editable) {}
    virtual void setDropDownHandler(LListViewDropDownHandler* handler) {}
    virtual void setExtColumns(const LVExtCol* columns) {}
    virtual void setDropDownColumns(const LVDropDownCol* columns) {}
    virtual void showExtControlForRow(int row, int column, bool click) {}
    // The pull-down cell whose menu is open: emptied / given one more item.
    virtual void clearOpenedPullDown() {}
    virtual bool addOpenedPullDownItem(const char* utf8) { return false; }
    // The list whose cell has its pull-down or combo list open (one at a time in the
    // program), or null; and the window that owns a list.
    static LListViewControl*& OpenedCellList() {
        static LListViewControl* opened = nullptr;
        return opened;
    }
    virtual LWindow* ownerWindow() const { return nullptr; }
    // A handler object is going away: the list forgets it.
    virtual void forgetHandler(const void* handler) {}

    // --- walking the rows selected at one moment, by identity
    // A new walk over the rows selected now; its handle (0: nothing selected).
    virtual int beginSelectedRowsIteration() { return 0; }
    virtual int selectedRowsIterationCount(int handle) const { return 0; }
    // The current row of the walk's index-th node (-1 when it was deleted).
    virtual int selectedRowsIterationRow(int handle, int index) const { return -1; }
    // Ends the walk: one selection command when the selection differs from its start.
    virtual void endSelectedRowsIteration(int handle) {}
};
