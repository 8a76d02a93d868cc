/*
 * The leaves of a layout: they turn a computed rectangle or a visibility change into a call on the
 * owner window by control id. They do not measure the control, so their sizes stay as they were
 * set. With a null window these calls do nothing.
 */
#pragma once
#include "framework/gui/LGUILayoutItemTemplate.h"

// Stands for one control of the owner window, found by id.
template <class W>
class LGUILayoutControlTemplate : public LGUILayoutItemTemplate<W> {
public:
    using Item = LGUILayoutItemTemplate<W>;
    // Leaves the minimum size and both stretches at 0, so the item asks for no room until they are
    // set.
    explicit LGUILayoutControlTemplate(int id) : controlId(id) {}
    LGUILayoutControlTemplate(int id, int w, int h, int sx, int sy) : Item(w, h, sx, sy), controlId(id) {}

    void Place(W* window, int x, int y, int width, int height) override {
        if (window) window->MoveControl(controlId, x, y, width, height);
    }
    void SetVisible(W* window, bool show) override {
        if (window) window->ShowControl(controlId, show);
    }
    bool IsShown(W* window) override { return window && window->IsControlShown(controlId); }
    int GetControlId() const override { return controlId; }
    void CollectItemsWithId(int id, LVector<Item*>& out) override {
        if (id == controlId) out.Add(this);
    }
    void CollectControlIds(LVector<int>& out) override { out.Add(controlId); }
    Item* Clone() const override {
        auto* copy = new LGUILayoutControlTemplate(controlId);
        copy->CopyCommonPart(*this);
        return copy;
    }

    int controlId;
};

// A label keeps one text line's height, one pixel down, whatever its cell's height.
template <class W>
class LGUILayoutLabelTemplate : public LGUILayoutControlTemplate<W> {
public:
    using LGUILayoutControlTemplate<W>::LGUILayoutControlTemplate;
    void Place(W* window, int x, int y, int width, int) override {
        // The cell's height is ignored: a character height of 16 gives 1.23 * 16 = 19.68, so the
        // label is 20 pixels high.
        if (window)
            window->MoveControl(this->controlId, x, y + 1, width, LGUILayoutRound(1.23 * window->GetCharHeightPx()));
    }
    // Needed besides the base's Clone, which would return a plain control item that fills its
    // cell.
    LGUILayoutItemTemplate<W>* Clone() const override {
        auto* copy = new LGUILayoutLabelTemplate(this->controlId);
        copy->CopyCommonPart(*this);
        return copy;
    }
};
