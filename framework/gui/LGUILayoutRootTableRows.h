/*
 * Both builders create more than one item for the same control id and leave it to an alternative
 * item to choose by width class. AddControlPairRow does this for a single control, AddButtonRow
 * for a whole row of dialog buttons. The button row is nested: a table with margins around it,
 * inside that the alternative, and inside that a wide and a narrow one-row table filled by the
 * same loop.
 */
#pragma once
// Builders that need the alternative: a control sized apart in narrow windows, and the
// standard button row of dialogs.
#include "framework/gui/LGUILayoutAlternativeTemplate.h"
#include "framework/gui/LWindowCommands.h"

// Adds to the open row and does not close it. The loop tells the two size sources apart by
// address, so wide and narrow have to be two separate objects; both are only read.
template <class W>
// Interface: a row of label and control pairs.
LGUILayoutAlternativeTemplate<W>* LGUILayoutRootTableTemplate<W>::AddControlPairRow(int controlId, const Item& wide,
                                                                                    const Item& narrow,
                                                                                    double switchClass) {
    auto* pair = new LGUILayoutAlternativeTemplate<W>(switchClass);
    AddItem(pair);
    for (const Item* sizes : {&wide, &narrow}) {
        auto* item = new LGUILayoutControlTemplate<W>(controlId);
        item->CopySizeFields(*sizes);
        if (sizes == &wide)
            pair->SetWideItem(item);
        else
            pair->SetNarrowItem(item);
    }
    return pair;
}

template <class W>
LGUILayoutRootTableTemplate<W>* LGUILayoutRootTableTemplate<W>::AddButtonRow(bool withOK, bool withCancel,
                                                                            bool withHelp, int extraId, int okWidth,
                                                                            int cancelWidth, int extraWidth) {
    // Tested before anything is added, so a table without a window is left unchanged.
    if (!window) return nullptr;
    BeginRow();
    // The button row should reach under the rows above it, so it spans as many columns as the
    // longest row has items: rows of 2 and 3 items give 3. It starts at 1 for a table with no
    // other row.
    int widestRow = 1;
    for (Row* row = firstRow; row; row = row->next) {
        int n = 0;
        for (Item* item = row->first; item; item = item->next) ++n;
        widestRow = std::max(widestRow, n);
    }
    auto* nested = new LGUILayoutRootTableTemplate<W>(window);
    AddItem(nested)->colSpan = widestRow;

    float cw = window->GetCharWidthPx(), ch = window->GetCharHeightPx();
    // Adds a half and cuts off, which rounds to the nearest for sizes of zero and above.
    auto round = [](float v) { return int(v + 0.5f); };
    int margin = round(2 * cw);
    LGUILayoutRootTableTemplate<W>* inset = nested->AddInsetTable(window, margin, round(0.94f * ch), margin,
                                                                 round(0.94f * ch));
    inset->BeginRow();
    auto* alternative = new LGUILayoutAlternativeTemplate<W>(0.3);
    inset->AddItem(alternative);
    auto* wideRow = new LGUILayoutSubTableTemplate<W>();
    wideRow->InitFromOwner(window);
    auto* narrowRow = new LGUILayoutSubTableTemplate<W>();
    narrowRow->InitFromOwner(window);
    alternative->SetWideItem(wideRow);
    alternative->SetNarrowItem(narrowRow);

    int buttonHeight = round(1.23f * ch);
    int defaultWidth = round(12 * cw);
    int gap = round(1.25f * cw);
    auto widthOf = [&](int w) { return w < 0 ? defaultWidth : w; };
    bool extra = extraId > 0;
    // Adds up the fixed parts of the wide row, with a gap counted only where another button
    // follows. For characters 8 wide and 16 high, with help, Cancel and OK at default widths, that
    // is 20 + 106 + 96 = 222. The margins take 32 of the 480, so the flexible spacer gets 226. It
    // is held at 0 when the buttons need more.
    int used = 0;
    if (withHelp) used += buttonHeight;
    if (extra) used += widthOf(extraWidth) + ((withOK || withCancel) ? gap : 0);
    if (withCancel) used += widthOf(cancelWidth) + (withOK ? gap : 0);
    if (withOK) used += widthOf(okWidth);
    int flexible = std::max(0, round(60 * cw) - 2 * margin - used);

    // Each arrangement needs its own items, so the loop builds the buttons twice. Both pointers
    // are cast to the base type so that one list can hold them.
    for (LGUILayoutRootTableTemplate<W>* row : {static_cast<LGUILayoutRootTableTemplate<W>*>(wideRow),
                                                static_cast<LGUILayoutRootTableTemplate<W>*>(narrowRow)}) {
        bool wide = row == wideRow;
        auto centred = [](Item* item) {
            item->hAlign = item->vAlign = 1;
            return item;
        };
        auto spacer = [&](int width, int stretchX) {
            Item* s = row->AddItem(new Item(width, 0, stretchX, 0));
            s->hAlign = s->vAlign = 0;
        };
        if (withHelp) {
            Item* help = centred(row->AddItem(new LGUILayoutControlTemplate<W>(kCommandHelp, buttonHeight,
                                                                               buttonHeight, 0, 0)));
            if (!wide) help->hAlign = 0;
        }
        // The one stretching item of the row: it takes the spare width and pushes the buttons
        // after it to the right. The narrow row asks only for a normal gap here, so its minimum is
        // smaller.
        spacer(wide ? flexible : gap, 100);
        if (extra) {
            centred(row->AddItem(new LGUILayoutControlTemplate<W>(extraId, widthOf(extraWidth), buttonHeight, 0, 0)));
            // The conditions for gaps must match those used when adding up the fixed parts, or the
            // wide row misses its intended width.
            if (withOK || withCancel) spacer(gap, 0);
        }
        if (withCancel) {
            centred(row->AddItem(
                new LGUILayoutControlTemplate<W>(kCommandCancel, widthOf(cancelWidth), buttonHeight, 0, 0)));
            if (withOK) spacer(gap, 0);
        }
        if (withOK)
            centred(row->AddItem(new LGUILayoutControlTemplate<W>(kCommandOK, widthOf(okWidth), buttonHeight, 0, 0)));
    }
    inset->EndRow();
    nested->EndRow();
    EndRow();
    // The caller gets the outer table with the margins, not the one holding the buttons.
    return nested;
}
