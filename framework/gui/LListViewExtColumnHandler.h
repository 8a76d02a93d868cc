#pragma once
// Told about the cell editors of a list (pull-downs, combo boxes, edited texts,
// clickable cells). It serves as the list's drop-down handler too, so its OnFillList
// also answers pull-down cells: a combo cell passes (list, row, column), a pull-down
// cell (list, column, row). Owned by the window.
#include "framework/gui/LListViewDropDownHandler.h"

struct LVExtCol;

class LListViewExtColumnHandler : public LListViewDropDownHandler {
public:
    LListViewExtColumnHandler() = default;
    ~LListViewExtColumnHandler() override = default;

    void OnFillList(int listId, int row, int column) override {}
    void OnItemChosen(int listId, int row, int column, int index, const char* title) override {}
    // window: the list's owning window.
    virtual void OnEndEdit(int listId, int row, int column, const char* text, LWindow* window) {}
    virtual void OnCellClick(int row, int column) {}
    virtual void OnBeginEdit(int listId, int column, int row) {}
    virtual void OnEditChange(int listId, int row, int column, const char* text) {}

    // Becomes the list's extended-column handler and gives the columns their editors.
    static void Attach(LListViewExtColumnHandler* handler, LWindow* window, int id, const LVExtCol* columns);
    // The pull-down and combo columns of the array become pull-down columns answered by
    // the same handler.
    static void AttachDropDownColumns(LListViewExtColumnHandler* handler, LWindow* window, int id,
                                      const LVExtCol* columns);
    // Opens a cell's editor from code (a clickable cell reports the click when click).
    static void ShowExtControl(LWindow* window, int listId, int row, int column, bool click);
};
