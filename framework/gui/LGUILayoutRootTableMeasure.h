/*
 * Turns the row list into geometry in three steps. Measure picks the arrangement for a width class
 * and works out minimum sizes, weights and the next lower class worth trying; FitToWidth
 * recomputes row heights for a known width; Place spreads the final size and positions the items.
 * The steps share the boundary arrays: entry k is where column or row k starts, and the last entry
 * is the total. A collapsed table frees these arrays and stacks its items instead.
 */
#pragma once
// Measuring and placing a table. Shares of spare space are multiplied before dividing,
// in 64 bits, so a weight of half the total gets exactly half.

template <class W>
void LGUILayoutRootTableTemplate<W>::Measure(double c) {
    // A row still open is not in the list yet and would be missed; in the one-row table EndRow
    // does nothing, and its row is listed already.
    if (currentRow) EndRow();
    if (hasBreakpoint) collapsed = (c <= breakpoint);
    // Collects the largest class below c at which the layout would change. A value equal to c
    // means none was found yet. With c at 0.5 and items reporting 0.2 and 0.3, the result is 0.3.
    double lower = c;
    for (Row* row = firstRow; row; row = row->next) {
        row->Measure(c);
        for (Item* item = row->first; item; item = item->next)
            if (item->lowerWidthClass < c) lower = (lower == c) ? item->lowerWidthClass : std::max(lower, item->lowerWidthClass);
    }
    if (hasBreakpoint && !collapsed) lower = (lower == c) ? breakpoint : std::max(lower, breakpoint);

    // Columns are counted by summing spans along a row. A row span may reach past the last row: a
    // span of 2 in row index 2 gives 4 rows.
    columnCount = 0;
    rowCount = 0;
    int r = 0;
    for (Row* row = firstRow; row; row = row->next, ++r) {
        int spanSum = 0, rowSpanMax = 0;
        for (Item* item = row->first; item; item = item->next) {
            spanSum += item->colSpan;
            rowSpanMax = std::max(rowSpanMax, item->rowSpan);
        }
        columnCount = std::max(columnCount, spanSum);
        if (!row->first)
            rowCount += 1;
        else
            rowCount = std::max(rowCount, r + rowSpanMax);
    }

    // The attribute list grows but does not shrink here, so settings of columns beyond the present
    // count are kept.
    if (columnAttributes.count < size_t(columnCount)) columnAttributes.SetCount(size_t(columnCount));
    double largest = 0;
    for (int k = 0; k < columnCount; ++k) {
        LGUILayoutTableColumnAttributes& a = columnAttributes.items[k];
        if (!a.hasMinWidthClass) continue;
        a.visible = (a.minWidthClass <= c);
        if (a.visible) largest = std::max(largest, a.minWidthClass);
    }
    // A column is still visible when c equals its threshold, so the next class to try must lie
    // just under it. A threshold of 0.4 gives 0.3999, at which the column drops out.
    if (largest > 0 && (lower == c || lower < largest)) lower = largest - 0.0001;

    auto shows = [&](Item* item, int column) { return item->visible && ColumnVisible(column); };

    // Stacked arrangement: the widest minimum sets the width and the heights add up. The column
    // and row arrays are freed, so code that reads them has to test collapsed first.
    if (collapsed) {
        for (LArray<int>* a : {&colMin, &colStretch, &colPos, &rowMin, &rowStretch, &rowPos}) a->Free();
        int width = 0, height = 0, widest = 0;
        ForEachItem([&](Item* item, int, int column) {
            if (!shows(item, column)) return;
            width = std::max(width, item->minWidth);
            height += item->minHeight;
            widest = std::max(widest, item->OwnWidth());
        });
        this->minWidth = width;
        this->minHeight = height;
        this->stretchX = 100;
        this->stretchY = 0;
        this->maxWidth = (widest == 0 || widest == kLGUILayoutUnlimited) ? kLGUILayoutUnlimited : widest;
        this->lowerWidthClass = lower;
        measured = true;
        return;
    }

    // One entry more than there are columns or rows, for the closing boundary. The passes below
    // add to the minimum arrays without setting them first, so they count on starting from zero.
    for (LArray<int>* a : {&colMin, &colStretch, &colPos}) a->Allocate(size_t(columnCount) + 1);
    for (LArray<int>* a : {&rowMin, &rowStretch, &rowPos}) a->Allocate(size_t(rowCount) + 1);
    LArray<int> colWeight, colMax, rowWeight, rowMax;
    colWeight.Allocate(size_t(columnCount) + 1);
    colMax.Allocate(size_t(columnCount) + 1);
    rowWeight.Allocate(size_t(rowCount) + 1);
    rowMax.Allocate(size_t(rowCount) + 1);
    // Unlimited marks a column or row in which no item has been seen. It also lets the first
    // std::min take the item's weight as it is.
    for (int k = 0; k < columnCount; ++k) colWeight[k] = kLGUILayoutUnlimited;
    for (int k = 0; k < rowCount; ++k) rowWeight[k] = kLGUILayoutUnlimited;

    // The smallest weight in a column wins, so one fixed item keeps the column fixed. The largest
    // own size becomes its maximum. A spanning item counts for the column and row it starts in.
    ForEachItem([&](Item* item, int row, int column) {
        if (column >= columnCount) return;
        if (!ColumnVisible(column)) {
            colWeight[column] = 0;
            return;
        }
        if (!item->visible) return;
        rowWeight[row] = std::min(rowWeight[row], item->stretchY);
        colWeight[column] = std::min(colWeight[column], item->stretchX);
        rowMax[row] = std::max(rowMax[row], item->OwnHeight());
        colMax[column] = std::max(colMax[column], item->OwnWidth());
    });

    // Entries still marked unlimited had no item and are skipped. Sums are kept in 64 bits and
    // clamped, and one unlimited maximum makes the whole table unlimited.
    auto total = [](LArray<int>& weight, LArray<int>& maxima, int n, int& stretch, int& maxSize) {
        int64_t sum = 0, maxSum = 0;
        bool unlimited = false;
        for (int k = 0; k < n; ++k) {
            if (weight[k] == kLGUILayoutUnlimited) continue;
            sum += weight[k];
            if (maxima[k] == kLGUILayoutUnlimited) unlimited = true;
            maxSum += maxima[k];
        }
        stretch = int(std::min<int64_t>(sum, kLGUILayoutUnlimited));
        maxSize = (unlimited || maxSum >= kLGUILayoutUnlimited) ? kLGUILayoutUnlimited : int(maxSum);
    };
    total(rowWeight, rowMax, rowCount, this->stretchY, this->maxHeight);
    total(colWeight, colMax, columnCount, this->stretchX, this->maxWidth);

    // Items of span 1 settle the sizes first, then spanning items add only what is still lacking.
    // With columns of 40 and 30, an item across both that needs 90 lacks 20, and its last column
    // grows to 50. Every later boundary moves along, which leaves the columns after it at their
    // width.
    for (int pass = 0; pass < 2; ++pass) {
        ForEachItem([&](Item* item, int row, int column) {
            if (!shows(item, column)) return;
            int j = column + item->colSpan;
            if ((pass == 1 || item->colSpan == 1) && j <= columnCount) {
                int need = item->minWidth - (colMin[j] - colMin[column]);
                if (need > 0)
                    for (int k = j; k <= columnCount; ++k) colMin[k] += need;
            }
            int rj = row + item->rowSpan;
            if ((pass == 1 || item->rowSpan == 1) && rj <= rowCount) {
                int need = item->minHeight - (rowMin[rj] - rowMin[row]);
                if (need > 0)
                    for (int k = rj; k <= rowCount; ++k) rowMin[k] += need;
            }
        });
    }
    // Running sums of the weights, so that the spread can work on boundaries directly.
    for (int k = 0; k < columnCount; ++k)
        colStretch[k + 1] = colStretch[k] + (colWeight[k] == kLGUILayoutUnlimited ? 0 : colWeight[k]);
    for (int k = 0; k < rowCount; ++k)
        rowStretch[k + 1] = rowStretch[k] + (rowWeight[k] == kLGUILayoutUnlimited ? 0 : rowWeight[k]);
    this->minWidth = colMin[columnCount];
    this->minHeight = rowMin[rowCount];
    this->lowerWidthClass = lower;
    measured = true;
}

// Positions with `size` spread over the weights; the minimum positions when nothing is spare.
inline void LGUILayoutSpread(int* pos, const int* minPos, const int* stretch, int n, int size, int minSize,
                             int totalStretch) {
    // Boundaries are rounded, not widths, so no pixel is lost when the total equals the last
    // running sum. A spare 10 over weights 1, 1, 1 moves the boundaries by 3, 6 and 10, giving
    // shares of 3, 3 and 4.
    for (int k = 0; k <= n; ++k) {
        pos[k] = minPos[k];
        if (size > minSize && totalStretch > 0)
            pos[k] += int(int64_t(size - minSize) * stretch[k] / totalStretch);
    }
}

// Needs a finished Measure. Column positions are computed for the width, each shown item is fitted
// to its cell, and the row minimums are rebuilt from zero because heights may change with the
// width. A collapsed table keeps the heights it measured.
template <class W>
void LGUILayoutRootTableTemplate<W>::FitToWidth(int width) {
    if (!measured || collapsed) return;
    LGUILayoutSpread(colPos.Get(), colMin.Get(), colStretch.Get(), columnCount, width, this->minWidth, this->stretchX);
    for (int k = 0; k <= rowCount; ++k) rowMin[k] = 0;
    ForEachItem([&](Item* item, int row, int column) {
        if (!item->visible || !ColumnVisible(column) || column + item->colSpan > columnCount) return;
        item->FitToWidth(colPos[column + item->colSpan] - colPos[column]);
        int rj = row + item->rowSpan;
        if (rj > rowCount) return;
        int need = item->minHeight - (rowMin[rj] - rowMin[row]);
        if (need > 0)
            for (int k = rj; k <= rowCount; ++k) rowMin[k] += need;
    });
    this->minHeight = rowMin[rowCount];
}

// An item narrower than the table keeps its own width and is aligned; others get the full width.
// Each one starts where the previous one ended, by its minimum height.
template <class W>
void LGUILayoutRootTableTemplate<W>::PlaceCollapsed(W* w, int x, int y, int width) {
    int top = y;
    ForEachItem([&](Item* item, int, int column) {
        if (!item->visible || !ColumnVisible(column)) return;
        int own = item->OwnWidth();
        int itemX = x, itemW = width;
        if (own < width) {
            itemW = own;
            itemX += LGUILayoutAlignOffset(item->hAlign, width, own);
        }
        item->Place(w, itemX, top, itemW, item->minHeight);
        top += item->minHeight;
    });
}

// Column positions are spread again here, since the final width may differ from the one given to
// FitToWidth.
template <class W>
void LGUILayoutRootTableTemplate<W>::Place(W* w, int x, int y, int width, int height) {
    if (this->measuresOnPlace) this->MeasureToFit(w, width);
    if (!measured) Measure(kLGUILayoutNoClass);
    if (collapsed) {
        PlaceCollapsed(w, x, y, width);
    } else {
        LGUILayoutSpread(colPos.Get(), colMin.Get(), colStretch.Get(), columnCount, width, this->minWidth, this->stretchX);
        LGUILayoutSpread(rowPos.Get(), rowMin.Get(), rowStretch.Get(), rowCount, height, this->minHeight, this->stretchY);
        ForEachItem([&](Item* item, int row, int column) {
            // Returning from the visitor skips just this item, and the walk goes on.
            if (!item->visible || column + item->colSpan > columnCount || row + item->rowSpan > rowCount) return;
            int cellX = x + colPos[column], cellW = colPos[column + item->colSpan] - colPos[column];
            int cellY = y + rowPos[row], cellH = rowPos[row + item->rowSpan] - rowPos[row];
            int own = item->OwnWidth();
            if (own < cellW) {
                cellX += LGUILayoutAlignOffset(item->hAlign, cellW, own);
                cellW = own;
            }
            own = item->OwnHeight();
            if (own < cellH) {
                cellY += LGUILayoutAlignOffset(item->vAlign, cellH, own);
                cellH = own;
            }
            item->Place(w, cellX, cellY, cellW, cellH);
        });
    }
    ForEachItem([&](Item* item, int, int column) {
        if (!item->visible || column < 0 || size_t(column) >= columnAttributes.count) return;
        LGUILayoutTableColumnAttributes& a = columnAttributes.items[column];
        if (!a.hasMinWidthClass && !a.visibilityChanged) return;
        item->SetVisible(w, a.visible);
        a.visibilityChanged = false;
    });
}
