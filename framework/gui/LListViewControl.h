#pragma once
// A list view as the window layer drives it (the back-end's list manager). Rows are
// positions among the list's rows, data columns positions in its column table; numbers
// out of range do nothing or answer the neutral value (-1, 0, false, empty). Main thread.
#include <cstdint>
#include <string>

#include "framework/platform/LRGBColor.h"

class LListViewSorter;
class LListViewDragHandler;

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
    virtual void setItemData(uint64_t data, int row, int column) = 0;
    virtual uint64_t getItemData(int row, int column) const = 0;
    virtual void setItemImage(int image, int row, int column) = 0;
    virtual int getItemImage(int row, int column) const = 0;
    virtual int findRowWithText(const char* text, int column, int startRow) const = 0;
    virtual int findRowWithTextPartialMatch(const char* text, int column, int startRow, bool ignoreCase) const = 0;
    virtual int findRowWithData(uint64_t data, int column, int startRow) const = 0;
    virtual void deleteRow(int row) = 0;
    virtual void deleteAllRows() = 0;
    virtual void deleteRowWithText(const char* text) = 0;

    virtual void setHasCheckboxColumn(bool has) = 0;
    virtual bool hasCheckboxColumn() const = 0;
    virtual void changeCheckState(int row, bool check) = 0;
    virtual bool isRowChecked(int row) const = 0;
    virtual void showCheck(int row, bool show) = 0;
    virtual void setBackgroundColor(int row, const LRGBColor& color) = 0;
    virtual void resetBackgroundColor(int row) = 0;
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
    virtual void destroyClickHandler() = 0;

    // --- look
    virtual void setDefaultText(const char* utf8) = 0;
    virtual void setColumnHeaderTitle(const char* utf8, int column) = 0;
    virtual int ColumnCount() const = 0;
    virtual void showHideColumn(int column, bool hide) = 0;
    virtual bool isColumnHidden(int column) const = 0;
};
