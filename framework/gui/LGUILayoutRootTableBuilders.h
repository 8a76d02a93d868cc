/*
 * Each builder creates items, appends them to the table's row list through AddItem and returns a
 * pointer that the caller can go on adjusting or filling. Some open and close a row of their own,
 * while AppendItems, AppendControlItem and AddControlPair add to the row that is open, or start
 * one. Stretch values passed here matter later, because Measure gives a column or row the smallest
 * weight found among its items.
 */
#pragma once
// Builders that append common shapes to a table. Sizes come from the owner's character
// unit; without an owner the gaps fall back to fixed sizes.
#include "framework/gui/LGUILayoutControlTableTemplate.h"
#include "framework/gui/LGUILayoutGroupBoxTemplate.h"

// The usual gap between two items.
template <class W>
LGUILayoutItemTemplate<W>* LGUILayoutAddSpacer(LGUILayoutRootTableTemplate<W>& table) {
    W* w = table.window;
    if (!w) return table.AddSpacer(10, 10);
    return table.AddSpacer(LGUILayoutRound(1.25 * w->GetCharWidthPx()), LGUILayoutRound(0.59 * w->GetCharHeightPx()));
}

// Makes three rows with the inner table in the middle cell. The top spacer has a width weight of
// 100 but shares its column with the left spacer's 0, so that column stays at its minimum and the
// inner table's column takes the spare width. Heights work alike: only the middle row has weight.
// Earlier rows of this table are deleted first.
template <class W>
LGUILayoutRootTableTemplate<W>* LGUILayoutRootTableTemplate<W>::AddInsetTable(W* owner, int left, int top, int right,
                                                                             int bottom) {
    Reset(owner);
    AddItem(new Item(0, top, 100, 0));
    EndRow();
    AddItem(new Item(left, 0, 0, 100));
    auto* inner = new LGUILayoutRootTableTemplate<W>(owner);
    AddItem(inner);
    AddItem(new Item(right, 0, 0, 100));
    EndRow();
    AddItem(new Item(0, bottom, 100, 0));
    EndRow();
    return inner;
}

// The width weight of 100 keeps this spacer from pulling down the weight of a column whose items
// have 100 or less.
template <class W>
LGUILayoutItemTemplate<W>* LGUILayoutRootTableTemplate<W>::AddGap() {
    BeginRow();
    Item* gap = AddItem(new Item(0, window ? LGUILayoutRound(0.59 * window->GetCharHeightPx()) : 0, 100, 0));
    EndRow();
    return gap;
}

// Stops at the first null entry, so the result can be below count. Gaps go between items, not
// before the first. Without a window nothing is appended and the items remain the caller's.
template <class W>
// Interface: layout builders: items appended, control pairs and their rows.
int LGUILayoutRootTableTemplate<W>::AppendItems(Item* const* items, int count, bool horizontalGap, bool verticalGap) {
    if (!window) return 0;
    int added = 0;
    for (int i = 0; i < count && items[i]; ++i) {
        if (i > 0 && (horizontalGap || verticalGap))
            AddSpacer(horizontalGap ? LGUILayoutRound(1.25 * window->GetCharWidthPx()) : 0,
                      verticalGap ? LGUILayoutRound(0.59 * window->GetCharHeightPx()) : 0);
        AddItem(items[i]);
        ++added;
    }
    return added;
}

// The size fields come from the given item, which is only read. No row is opened or closed here,
// unlike AddControl.
template <class W>
// Interface: a control appended as an item of the layout.
LGUILayoutItemTemplate<W>* LGUILayoutRootTableTemplate<W>::AppendControlItem(int controlId, const Item& sizes) {
    auto* item = new LGUILayoutControlTemplate<W>(controlId);
    item->CopySizeFields(sizes);
    return AddItem(item);
}

template <class W>
LGUILayoutGroupBoxTemplate<W>* LGUILayoutRootTableTemplate<W>::AddGroupTable(int groupBoxId) {
    auto* box = new LGUILayoutGroupBoxTemplate<W>(groupBoxId);
    BeginRow();
    AddItem(box);
    EndRow();
    return box;
}

// The pair is a table of one row that stacks its items once the width class is at or below
// breakpointClass. The spacer has both a width and a height for this reason: the width parts label
// and control side by side, the height parts them when stacked. Only the second control has a
// width weight, so it takes the spare width.
template <class W>
// Interface: a label and its control as a pair of the layout.
LGUILayoutSubTableTemplate<W>* LGUILayoutRootTableTemplate<W>::AddControlPair(W* owner, int firstId, int firstWidth,
                                                                              int secondId, int secondHeight,
                                                                              double breakpointClass) {
    auto* pair = new LGUILayoutSubTableTemplate<W>(owner, breakpointClass);
    int lineHeight = owner ? LGUILayoutRound(1.23 * owner->GetCharHeightPx()) : 0;
    pair->AddItem(new LGUILayoutControlTemplate<W>(firstId, firstWidth, lineHeight, 0, 0))->vAlign = 1;
    LGUILayoutAddSpacer(*pair);
    Item* second = pair->AddItem(new LGUILayoutControlTemplate<W>(secondId, 0, secondHeight, 100, 0));
    second->hAlign = second->vAlign = 1;
    AddItem(pair);
    return pair;
}

// Gives the control a row to itself; a row still open is closed first by BeginRow.
template <class W>
LGUILayoutItemTemplate<W>* LGUILayoutRootTableTemplate<W>::AddControl(int controlId, int width, int height,
                                                                      int stretchWidth, int stretchHeight) {
    BeginRow();
    Item* item = AddItem(new LGUILayoutControlTemplate<W>(controlId, width, height, stretchWidth, stretchHeight));
    item->hAlign = item->vAlign = 1;
    EndRow();
    return item;
}
