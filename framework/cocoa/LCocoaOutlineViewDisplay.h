#pragma once
// The on-screen side of a list or tree view (a GtkTreeView over the row tree). The
// plain view object keeps working without one, holding the selection itself, so the
// rows and their managers can be driven without a display. Main thread.
#include <string>
#include <vector>

#include "framework/platform/LRGBColor.h"

class LCocoaTreeNode;

class LCocoaOutlineViewDisplay {
public:
    virtual ~LCocoaOutlineViewDisplay() = default;
    // The rows changed as a whole: the view takes the row tree again (selection cleared,
    // expansion re-applied from the row models, scroll position kept).
    virtual void ReloadData() = 0;
    // The view shows the row tree as it stands (false between a change of rows and the
    // reload that follows it).
    virtual bool IsInSync() const = 0;
    // The rows are about to change: the view lets the row tree go until ReloadData, so
    // it never reads a row that is not there.
    virtual void Detach() = 0;
    // One cell (or with column -1 one row) is drawn again.
    virtual void ReloadRow(int row, int column) = 0;
    // Draws the visible rows again (their sizes unchanged).
    virtual void Redraw() = 0;
    virtual void SelectedRows(std::vector<int>& out) const = 0;
    virtual bool IsRowSelected(int row) const = 0;
    // rows ascending; extend keeps the current selection.
    virtual void SelectRows(const std::vector<int>& rows, bool extend) = 0;
    virtual void DeselectRow(int row) = 0;
    virtual void DeselectAll() = 0;
    virtual void ExpandNode(LCocoaTreeNode* node) = 0;
    virtual void CollapseNode(LCocoaTreeNode* node) = 0;
    virtual void ScrollRowToVisible(int row) = 0;
    virtual void SetSelectionMode(bool multiple, bool allowEmpty) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Row rectangle in points of the view (x, y, width, height); false without a row.
    virtual bool GetRowRect(int row, int column, double* x, double* y, double* width, double* height) const = 0;
    virtual double GetBackingScale() const = 0;
    // The columns changed (added, renamed, check-box column...).
    virtual void ColumnsChanged() = 0;
    // Only the list columns' widths changed: the columns on screen take them where they
    // are (a column made again makes GTK go over every row).
    virtual void ColumnWidthsChanged() { ColumnsChanged(); }

    // --- list columns and look (lists only; the defaults answer "not on screen")
    // The list view's width in points (its visible width before it is laid out).
    virtual double ViewWidth() const { return 0; }
    // The visible part of the rows in points of the list view.
    virtual bool VisibleRect(double* x, double* y, double* width, double* height) const { return false; }
    // The rows shown at present (first and last); false before the view is laid out.
    virtual bool VisibleRowRange(int* first, int* last) const { return false; }
    // The width in points a cell text takes in the view's font; -1 without a view.
    virtual double TextWidth(const char* utf8) const { return -1; }
    // The width the view column has on screen (the user may have dragged it); -1 when
    // it has not been laid out since the columns were last set.
    virtual double ColumnWidthOnScreen(int viewColumn) const { return -1; }
    virtual void SetHeaderVisible(bool visible) {}
    // A point of the list view (points) in the window's content view (points).
    virtual bool ViewToContentPoints(double x, double y, double* cx, double* cy) const { return false; }
    virtual void SetAlternatingRows(bool on) {}
    virtual void SetListBackground(const LRGBColor& color) {}
    // Starts editing the text of a cell (view column) as the user would.
    virtual void EditCell(int row, int viewColumn) {}
    // The pull-down cell that is open got items again (ClearOpenedList, AddOpenedPullDownItem).
    virtual void OpenedPullDownChanged() {}
    // The text typed so far into the cell's open text editor; false when none is open there.
    virtual bool LiveEditText(int row, int viewColumn, std::string& out) const { return false; }
};
