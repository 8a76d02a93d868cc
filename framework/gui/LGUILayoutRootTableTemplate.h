/*
 * Holds rows as a linked list and each row's items as another, and does its work by walking them
 * with ForEachItem. Rows are built with BeginRow, AddItem and EndRow; an open row stays outside
 * the list until it is closed. Adding an item or deleting the rows clears measured, and Place then
 * measures before it positions anything. The derived one-row table lists its row at once and keeps
 * it open. The method bodies for measuring and building come in through the includes at the end,
 * after both classes are complete.
 */
#pragma once
// A table of rows whose columns and rows share spare space by their stretch weights; it
// steps down to narrower arrangements while its content does not fit.
#include <algorithm>

#include "framework/core/LArray.h"
#include "framework/gui/LGUILayoutControlTemplate.h"
#include "framework/gui/LGUILayoutHorizontalTemplate.h"
#include "framework/gui/LGUILayoutTableColumnAttributes.h"

// Named ahead because the table's builders return pointers to them.
template <class W>
class LGUILayoutSubTableTemplate;
template <class W>
class LGUILayoutControlTableTemplate;
template <class W>
class LGUILayoutGroupBoxTemplate;
template <class W>
class LGUILayoutAlternativeTemplate;

// Owns its rows, both the listed ones and one still open, and deletes them in DeleteRows. The
// window is only pointed to and may be null.
template <class W>
class LGUILayoutRootTableTemplate : public LGUILayoutItemTemplate<W> {
public:
    using Item = LGUILayoutItemTemplate<W>;
    using Row = LGUILayoutHorizontalTemplate<W>;

    explicit LGUILayoutRootTableTemplate(W* owner = nullptr) : window(owner) {
        // Starting weights. Measure replaces them with the sums over the columns and rows.
        this->stretchX = this->stretchY = 100;
        this->hAlign = this->vAlign = 1;
    }
    ~LGUILayoutRootTableTemplate() override { DeleteRows(); }

    // ---- building ----
    virtual void Reset(W* owner) {
        window = owner;
        DeleteRows();
    }
    virtual void CloseOpenRow() {
        if (currentRow) EndRow();
    }
    virtual void DeleteRows() {
        // An open row that is already listed is deleted by the loop below; deleting it here too
        // would free it twice.
        if (currentRow && !currentRowInList) delete currentRow;
        currentRow = nullptr;
        currentRowInList = false;
        for (Row* row = firstRow; row;) {
            // The next pointer is read before the row is deleted, as it is gone afterwards.
            Row* after = row->next;
            delete row;
            row = after;
        }
        firstRow = nullptr;
        rowCount = 0;
        measured = false;
    }
    virtual void BeginRow() {
        if (currentRow) EndRow();
        currentRow = new Row(window);
        currentRowInList = false;
        measured = false;
    }
    // A row closed without items is still appended, and Measure counts it as a row. Calling this
    // with no open row does nothing.
    virtual void EndRow() {
        if (!currentRow) return;
        if (!currentRowInList) AppendRow(currentRow);
        currentRow = nullptr;
        currentRowInList = false;
    }
    // Opens a row when needed, and turns a null item into an empty spacer, so the result can be
    // used without a test. Items added to a table are measured by it, hence the cleared flag.
    virtual Item* AddItem(Item* item) {
        if (!currentRow) BeginRow();
        if (!item) item = new Item(0, 0, 0, 0);
        currentRow->Append(item);
        item->measuresOnPlace = false;
        measured = false;
        return item;
    }
    Item* AddSpacer(int width, int height) { return AddItem(new Item(width, height, 0, 0)); }
    LGUILayoutSubTableTemplate<W>* AddItemCopy(W* owner);
    LGUILayoutRootTableTemplate* AddInsetTable(W* owner, int left, int top, int right, int bottom);
    Item* AddGap();
    int AppendItems(Item* const* items, int count, bool horizontalGap, bool verticalGap);
    Item* AppendControlItem(int controlId, const Item& sizes);
    LGUILayoutGroupBoxTemplate<W>* AddGroupTable(int groupBoxId);
    LGUILayoutSubTableTemplate<W>* AddControlPair(W* owner, int firstId, int firstWidth, int secondId, int secondHeight,
                                                  double breakpointClass);
    Item* AddControl(int controlId, int width, int height, int stretchWidth, int stretchHeight);
    // One control sized like `wide` above switchClass and like `narrow` at or below it.
    LGUILayoutAlternativeTemplate<W>* AddControlPairRow(int controlId, const Item& wide, const Item& narrow,
                                                       double switchClass);
    // The standard bottom row: help at the left, then the extra button, Cancel and OK at
    // the right, 60 character widths wide; a width below 0 means the default width.
    // Null without an owner window.
    LGUILayoutRootTableTemplate* AddButtonRow(bool withOK, bool withCancel, bool withHelp, int extraId, int okWidth,
                                              int cancelWidth, int extraWidth);

    // ---- the item's operations ----
    void MeasureDefault() override { Measure(kLGUILayoutNoClass); }
    void Measure(double c) override;
    void FitToWidth(int width) override;
    void Place(W* w, int x, int y, int width, int height) override;
    // Items in a hidden column stay hidden even when the table is shown. Items whose own visible
    // flag is off are left untouched.
    void SetVisible(W* w, bool show) override {
        ForEachItem([&](Item* item, int, int column) {
            if (item->visible) item->SetVisible(w, show && ColumnVisible(column));
        });
    }
    bool IsShown(W* w) override {
        for (Row* row = firstRow; row; row = row->next)
            if (row->IsShown(w)) return true;
        return false;
    }
    // Searches listed rows in order, comparing an item before looking inside it. A row that is
    // open but not yet listed is not searched.
    Item* FindItem(int id) override {
        for (Row* row = firstRow; row; row = row->next)
            for (Item* item = row->first; item; item = item->next) {
                if (item->GetControlId() == id) return item;
                if (Item* found = item->FindItem(id)) return found;
            }
        return nullptr;
    }
    void CollectItemsWithId(int id, LVector<Item*>& out) override {
        ForEachItem([&](Item* item, int, int) { item->CollectItemsWithId(id, out); });
    }
    void CollectControlIds(LVector<int>& out) override {
        ForEachItem([&](Item* item, int, int) { item->CollectControlIds(out); });
    }

    Item* Clone() const override {
        auto* copy = new LGUILayoutRootTableTemplate(window);
        CopyTableInto(*copy);
        return copy;
    }

    // Columns without an attribute entry count as visible, so callers need no range check.
    bool ColumnVisible(int column) const {
        return column < 0 || size_t(column) >= columnAttributes.count || columnAttributes.items[column].visible;
    }

    // Source of the character sizes. It is handed to each new row and shared, not copied, by
    // clones.
    W* window;
    Row* currentRow = nullptr;
    // True when the open row is also in the list, as in the one-row table. It decides whether
    // EndRow appends the row and who deletes it.
    bool currentRowInList = false;
    // Whether the sizes match the present rows. FitToWidth does nothing while this is false.
    bool measured = false;
    int rowCount = 0, columnCount = 0;
    // Boundary arrays with one entry more than the count: minimum offsets, running weight sums and
    // final positions. Columns of 40 and 30 give minimum offsets 0, 40, 70.
    LArray<int> colMin, colStretch, colPos, rowMin, rowStretch, rowPos;
    Row* firstRow = nullptr;
    LVector<LGUILayoutTableColumnAttributes> columnAttributes;
    bool hasBreakpoint = false;
    // With hasBreakpoint set, a width class at or below this value stacks the items.
    double breakpoint = kLGUILayoutNoClass;
    bool collapsed = false;
    int subclassValue = 0;

protected:
    // Rows cloned in order (the open row mapped to its clone), attributes and flags copied.
    void CopyTableInto(LGUILayoutRootTableTemplate& copy) const {
        copy.CopyCommonPart(*this);
        copy.hasBreakpoint = hasBreakpoint;
        copy.breakpoint = breakpoint;
        copy.subclassValue = subclassValue;
        for (Row* row = firstRow; row; row = row->next) {
            Row* clone = row->Clone();
            copy.AppendRow(clone);
            if (row == currentRow) copy.currentRow = clone;
        }
        if (currentRow && !currentRowInList) copy.currentRow = currentRow->Clone();
        copy.currentRowInList = currentRowInList;
        if (columnAttributes.count) {
            copy.columnAttributes.SetCount(columnAttributes.count);
            for (size_t k = 0; k < columnAttributes.count; ++k) copy.columnAttributes.items[k] = columnAttributes.items[k];
        }
    }
    void AppendRow(Row* row) {
        // The row becomes the new end, so a pointer left from elsewhere must be cleared. Finding
        // the end walks the whole list.
        row->next = nullptr;
        if (!firstRow) {
            firstRow = row;
        } else {
            Row* last = firstRow;
            while (last->next) last = last->next;
            last->next = row;
        }
    }
    // Visits every item with its row index and starting column.
    template <class F>
    void ForEachItem(F&& visit) {
        int r = 0;
        for (Row* row = firstRow; row; row = row->next, ++r) {
            int column = 0;
            for (Item* item = row->first; item; item = item->next) {
                visit(item, r, column);
                column += item->colSpan;
            }
        }
    }
    void PlaceCollapsed(W* w, int x, int y, int width);
};

// A table of one row. BeginRow is ignored while that row is open and EndRow does nothing, so
// builders that open and close rows all add to the same one until DeleteRows.
template <class W>
class LGUILayoutSubTableTemplate : public LGUILayoutRootTableTemplate<W> {
public:
    explicit LGUILayoutSubTableTemplate(W* owner = nullptr) : LGUILayoutRootTableTemplate<W>(owner) {}
    LGUILayoutSubTableTemplate(W* owner, double breakpointClass) : LGUILayoutRootTableTemplate<W>(owner) {
        this->hasBreakpoint = true;
        this->breakpoint = breakpointClass;
    }
    // The one row joins the list as soon as it opens.
    void BeginRow() override {
        if (this->currentRow) return;
        this->currentRow = new LGUILayoutHorizontalTemplate<W>(this->window);
        this->AppendRow(this->currentRow);
        // Tells DeleteRows that the list owns this row, and CopyTableInto to point the copy at the
        // matching clone.
        this->currentRowInList = true;
        this->measured = false;
    }
    void EndRow() override {}
    // Back to a new table of owner: no rows, no column attributes, no breakpoint.
    void InitFromOwner(W* owner) {
        this->DeleteRows();
        this->columnAttributes.ResetCount(0);
        this->CopySizeFields(LGUILayoutRootTableTemplate<W>(nullptr));
        this->lowerWidthClass = kLGUILayoutNoClass;
        this->measuresOnPlace = this->visible = true;
        this->hasBreakpoint = false;
        this->breakpoint = kLGUILayoutNoClass;
        this->collapsed = false;
        this->subclassValue = 0;
        this->window = owner;
    }
    LGUILayoutItemTemplate<W>* Clone() const override {
        auto* copy = new LGUILayoutSubTableTemplate(this->window);
        this->CopyTableInto(*copy);
        return copy;
    }
};

// Adds a new, empty one-row table in a row of its own and returns it for filling; no existing item
// is duplicated.
template <class W>
LGUILayoutSubTableTemplate<W>* LGUILayoutRootTableTemplate<W>::AddItemCopy(W* owner) {
    BeginRow();
    auto* sub = new LGUILayoutSubTableTemplate<W>(owner);
    AddItem(sub);
    EndRow();
    return sub;
}

#include "framework/gui/LGUILayoutRootTableMeasure.h"
#include "framework/gui/LGUILayoutRootTableBuilders.h"
#include "framework/gui/LGUILayoutRootTableRows.h"
