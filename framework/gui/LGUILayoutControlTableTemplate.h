/*
 * Two variants of the root table. The first keeps a control's id in subclassValue and moves that
 * control to the table's rectangle before the rows are placed over it; the second wraps each added
 * item in a row of its own.
 */
#pragma once
#include "framework/gui/LGUILayoutRootTableTemplate.h"

// A table laid over a control (a group box) that takes the whole cell.
template <class W>
class LGUILayoutControlTableTemplate : public LGUILayoutRootTableTemplate<W> {
public:
    LGUILayoutControlTableTemplate(W* owner, int id) : LGUILayoutRootTableTemplate<W>(owner) { this->subclassValue = id; }
    int GetControlId() const override { return this->subclassValue; }
    void Place(W* w, int x, int y, int width, int height) override {
        if (w) w->MoveControl(this->subclassValue, x, y, width, height);
        // The rows get the same rectangle as the control, with no inset for a frame.
        LGUILayoutRootTableTemplate<W>::Place(w, x, y, width, height);
    }
    LGUILayoutItemTemplate<W>* Clone() const override {
        auto* copy = new LGUILayoutControlTableTemplate(this->window, this->subclassValue);
        this->CopyTableInto(*copy);
        return copy;
    }
};

// Every item added stands on its own line.
template <class W>
class LGUILayoutVerticalTemplate : public LGUILayoutRootTableTemplate<W> {
public:
    using LGUILayoutRootTableTemplate<W>::LGUILayoutRootTableTemplate;
    LGUILayoutItemTemplate<W>* AddItem(LGUILayoutItemTemplate<W>* item) override {
        // A row the caller left open is closed first, so that the new item does not end up beside
        // its items.
        this->CloseOpenRow();
        this->BeginRow();
        item = LGUILayoutRootTableTemplate<W>::AddItem(item);
        this->EndRow();
        return item;
    }
    LGUILayoutItemTemplate<W>* Clone() const override {
        auto* copy = new LGUILayoutVerticalTemplate(this->window);
        this->CopyTableInto(*copy);
        return copy;
    }
};
