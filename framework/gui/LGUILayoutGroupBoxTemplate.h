/*
 * Puts fixed spacer items around the rows of a root table so that the content stays inside the
 * box's frame, and moves and shows the box control together with the table. Reset works out the
 * gaps from the owner's character size and adds the top spacer row, so it comes before the
 * content; CloseOpenRow adds the bottom spacer row and belongs after it.
 */
#pragma once
#include "framework/gui/LGUILayoutRootTableTemplate.h"

// A table drawn inside a group box: every row indented on both sides, room above for
// the box's title and below for its frame.
template <class W>
class LGUILayoutGroupBoxTemplate : public LGUILayoutRootTableTemplate<W> {
public:
    using Base = LGUILayoutRootTableTemplate<W>;
    using Item = LGUILayoutItemTemplate<W>;
    explicit LGUILayoutGroupBoxTemplate(int id) : controlId(id) {}

    void Reset(W* owner) override {
        if (owner) {
            // Zero means not set yet, and a gap that already has a value is kept. A character 8
            // wide and 16 high gives an indent of 14, a top gap of 21 and a bottom gap of 13.
            if (!indent) indent = LGUILayoutRound(1.75 * owner->GetCharWidthPx());
            if (!topGap) topGap = LGUILayoutRound(1.29 * owner->GetCharHeightPx());
            if (!bottomGap) bottomGap = LGUILayoutRound(0.82 * owner->GetCharHeightPx());
        }
        Base::Reset(owner);
        BeginRow();
        Base::AddItem(new Item(0, topGap, 100, 0));
        EndRow();
    }
    void BeginRow() override {
        Base::BeginRow();
        // The spacer has a fixed width and stretches only in height, so spare width goes to the
        // content.
        Base::AddItem(new Item(indent, 0, 0, 100));
    }
    void EndRow() override {
        // Without an open row there is nothing to append the right indent to.
        if (!this->currentRow) return;
        this->currentRow->Append(new Item(indent, 0, 0, 100));
        Base::EndRow();
    }
    void CloseOpenRow() override {
        Base::CloseOpenRow();
        BeginRow();
        Base::AddItem(new Item(0, bottomGap, 100, 0));
        EndRow();
    }
    int GetControlId() const override { return controlId; }
    void Place(W* w, int x, int y, int width, int height) override {
        if (w) w->MoveControl(controlId, x, y, width, height);
        Base::Place(w, x, y, width, height);
    }
    void SetVisible(W* w, bool show) override {
        if (w) w->ShowControl(controlId, show);
        Base::SetVisible(w, show);
    }
    void CollectControlIds(LVector<int>& out) override {
        out.Add(controlId);
        Base::CollectControlIds(out);
    }

    Item* Clone() const override {
        auto* copy = new LGUILayoutGroupBoxTemplate(controlId);
        // The constructor takes only the id, so the window has to be handed over separately.
        copy->window = this->window;
        this->CopyTableInto(*copy);
        copy->indent = indent;
        copy->topGap = topGap;
        copy->bottomGap = bottomGap;
        return copy;
    }

    int indent = 0, topGap = 0, bottomGap = 0;
    int controlId;
};
