#pragma once
// Builders that append common shapes to a table. Sizes come from the owner's character
// unit; without an owner the gaps fall back to fixed sizes.
#include "framework/gui/LGUILayoutControlTableTemplate.h"
#include "framework/gui/LGUILayoutGroupBoxTemplate.h"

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

template <class W>
LGUILayoutItemTemplate<W>* LGUILayoutRootTableTemplate<W>::AddGap() {
    BeginRow();
    Item* gap = AddItem(new Item(0, window ? LGUILayoutRound(0.59 * window->GetCharHeightPx()) : 0, 100, 0));
    EndRow();
    return gap;
}

template <class W>
LGUILayoutGroupBoxTemplate<W>* LGUILayoutRootTableTemplate<W>::AddGroupTable(int groupBoxId) {
    auto* box = new LGUILayoutGroupBoxTemplate<W>(groupBoxId);
    BeginRow();
    AddItem(box);
    EndRow();
    return box;
}

template <class W>
LGUILayoutItemTemplate<W>* LGUILayoutRootTableTemplate<W>::AddControl(int controlId, int width, int height,
                                                                      int stretchWidth, int stretchHeight) {
    BeginRow();
    Item* item = AddItem(new LGUILayoutControlTemplate<W>(controlId, width, height, stretchWidth, stretchHeight));
    item->hAlign = item->vAlign = 1;
    EndRow();
    return item;
}
