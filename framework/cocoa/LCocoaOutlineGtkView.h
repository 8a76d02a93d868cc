#pragma once
// The on-screen list or tree view: a GtkTreeView (in the scroll view with the control
// id) over LCocoaOutlineTreeModel, so the row models are the one copy of the rows.
// Lists run in fixed-height mode, so GTK measures one row, not every row. A reload
// takes the model again once; cells are drawn from the row models as they are drawn.
// Owns its view state object (list or tree). Main thread.
#include <memory>
#include <vector>

#include "framework/cocoa/LCocoaOutlineViewDisplay.h"
#include "framework/cocoa/LCocoaView.h"

class LCocoaOutlineViewImpl;
class LCocoaListViewImpl;
class LCocoaTreeViewImpl;
class LCocoaOutlineViewManager;
class LWindow;
typedef struct _GtkTreeModel GtkTreeModel;
typedef struct _GtkTreeView GtkTreeView;
typedef struct _GtkTreeViewColumn GtkTreeViewColumn;
typedef struct _GtkTreePath GtkTreePath;

class LCocoaOutlineGtkView : public LCocoaView, public LCocoaOutlineViewDisplay {
public:
    // isList: a list view (flat, header shown); else a tree view.
    LCocoaOutlineGtkView(std::unique_ptr<LCocoaOutlineViewImpl> impl, bool isList, bool noHorizontalScroller);
    ~LCocoaOutlineGtkView() override;

    static LCocoaOutlineGtkView* FromView(LCocoaView* view);
    LCocoaOutlineViewImpl* Impl() const { return m_impl.get(); }
    LCocoaListViewImpl* ListImpl() const;
    LCocoaTreeViewImpl* TreeImpl() const;
    GtkTreeView* TreeView() const;
    // The manager was attached to the view state: the view shows its rows from now on.
    void ManagerAttached();

    // --- LCocoaOutlineViewDisplay
    void ReloadData() override;
    bool IsInSync() const override { return m_inSync; }
    void Detach() override;
    void ReloadRow(int row, int column) override;
    void Redraw() override;
    void SelectedRows(std::vector<int>& out) const override;
    bool IsRowSelected(int row) const override;
    void SelectRows(const std::vector<int>& rows, bool extend) override;
    void DeselectRow(int row) override;
    void DeselectAll() override;
    void ExpandNode(LCocoaTreeNode* node) override;
    void CollapseNode(LCocoaTreeNode* node) override;
    void ScrollRowToVisible(int row) override;
    void SetSelectionMode(bool multiple, bool allowEmpty) override;
    void SetEnabled(bool enabled) override;
    bool GetRowRect(int row, int column, double* x, double* y, double* width, double* height) const override;
    double GetBackingScale() const override;
    void ColumnsChanged() override;
    void ColumnWidthsChanged() override;
    double ViewWidth() const override;
    bool VisibleRect(double* x, double* y, double* width, double* height) const override;
    bool VisibleRowRange(int* first, int* last) const override;
    double TextWidth(const char* utf8) const override;
    double ColumnWidthOnScreen(int viewColumn) const override;
    void SetHeaderVisible(bool visible) override;
    bool ViewToContentPoints(double x, double y, double* cx, double* cy) const override;
    void SetAlternatingRows(bool on) override;
    void SetListBackground(const LRGBColor& color) override;

    // The visible row of a path, and the path of a visible row (null when none).
    int RowOfPath(GtkTreePath* path) const;
    GtkTreePath* PathOfRow(int row) const;
    LCocoaTreeNode* NodeOfPath(GtkTreePath* path) const;

private:
    void BuildColumns();
    void ApplyExpansion(LCocoaTreeNode* node);
    void UpdateSortIndicators();
    // The selected rows are read from GTK again at the next question.
    void ForgetSelectedRows();
    LCocoaOutlineViewManager* Manager() const;
    static void OnSelectionChanged(void* selection, void* self);
    static void OnRowExpanded(GtkTreeView*, void* iter, GtkTreePath* path, void* self);
    static void OnRowCollapsed(GtkTreeView*, void* iter, GtkTreePath* path, void* self);
    static void OnToggled(void* renderer, char* path, void* self);
    static void OnHeaderClicked(GtkTreeViewColumn* column, void* self);
    static void OnEdited(void* renderer, char* path, char* text, void* self);
    static int OnKeyPress(void* widget, void* event, void* self);
    static int OnButtonPress(void* widget, void* event, void* self);
    // --- cell editors (LCocoaOutlineGtkViewEditors.cpp)
    // The text renderer of a list's view column, by its editor kind (-1: not a list column).
    struct _GtkCellRenderer* MakeCellRenderer(int viewColumn);
    void EditCell(int row, int viewColumn) override;
    void OpenedPullDownChanged() override;
    bool LiveEditText(int row, int viewColumn, std::string& out) const override;
    static void OnEditingStarted(void* renderer, void* editable, char* path, void* self);
    static void OnCellEdited(void* renderer, char* path, char* text, void* self);
    static void OnEditingCanceled(void* renderer, void* self);
    static void OnComboChanged(void* renderer, char* path, void* iter, void* self);
    static void OnEntryChanged(void* entry, void* self);
    static int OnButtonRelease(void* widget, void* event, void* self);
    void FillOpenedStore();
    void ReportEntryChange();
    void ForgetEditWidget();
public:
    // Ends the editing of a cell at once (before the columns or the view go).
    void EndCellEditing();

private:
    static int OnDrawAfter(void* widget, void* cr, void* self);
    static void OnDragBegin(void* widget, void* context, void* self);
    static void OnDragEnd(void* widget, void* context, void* self);
    // Reports the pointer's moves to a list's drag handler while its rows are dragged.
    static int WatchDrag(void* self);
    static constexpr unsigned kDragWatchMs = 30;
    static void CellData(GtkTreeViewColumn*, void* renderer, GtkTreeModel*, void* iter, void* data);

    std::unique_ptr<LCocoaOutlineViewImpl> m_impl;
    bool m_isList;
    GtkTreeModel* m_model = nullptr;
    bool m_inSync = true;
    bool m_quiet = false;
    bool m_applyingExpansion = false;
    double m_savedScroll = -1;
    // GTK drops the columns and the selection when the window is destroyed, which may
    // come before this view is deleted: the view keeps its own references.
    std::vector<GtkTreeViewColumn*> m_columns;
    // After the list's columns: takes the width left over, so each column keeps its own.
    GtkTreeViewColumn* m_filler = nullptr;
    // Widths given to the columns on screen that GTK has not laid out yet: until it has,
    // a column's width on screen is its old one, not one the user dragged it to.
    bool m_widthsPending = false;
    static void OnSizeAllocated(void* widget, void* allocation, void* self);
    struct _GtkCssProvider* m_background = nullptr;
    // The cell being edited: its renderer's store while a pull-down or combo is open.
    struct _GtkListStore* m_openedStore = nullptr;
    int m_editRow = -1;
    int m_editViewColumn = -1;
    bool m_editBegun = false;
    bool m_selectingTitle = false;
    unsigned m_changeSource = 0;  // the idle report of the text being typed
    unsigned m_dragWatch = 0;     // follows the pointer during a drag of the rows
    int m_dragLastX = 0;
    int m_dragLastY = 0;
    struct _GtkWidget* m_editWidget = nullptr;  // the open cell editor (weak)
    // A press on a clickable cell, reported when released in the same cell.
    int m_pressRow = -1;
    int m_pressViewColumn = -1;
    struct _GtkTreeSelection* m_selection = nullptr;
    // A list's selected rows as GTK last reported them, ascending: each question about
    // the selection of a large list would walk every row. Forgotten at every change of
    // the selection (its "changed" signal) and of the model.
    mutable std::vector<int> m_selectedRows;
    mutable bool m_selectedRowsKnown = false;
};
