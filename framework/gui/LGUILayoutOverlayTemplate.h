/*
 * Stacks children in one rectangle: Measure and FitToWidth take the largest sizes among the
 * visible children, and Place hands the same rectangle to each of them. The overlay owns its
 * children from AddChild until its destructor runs. The derived class adds an index, current, that
 * picks the one child to show; its Place and SetVisible refresh that index from what the window
 * really shows before they hide anything. Clone in both classes goes through CopyOverlayInto,
 * which rebuilds the list child by child.
 */
#pragma once
// Children that share one cell, each given the whole of it.
#include <cstdint>

#include "framework/gui/LGUILayoutWrapperTemplate.h"

template <class W>
class LGUILayoutOverlayTemplate : public LGUILayoutItemTemplate<W> {
public:
    using Item = LGUILayoutItemTemplate<W>;
    LGUILayoutOverlayTemplate() { LGUILayoutSetKindDefaults(*this); }
    ~LGUILayoutOverlayTemplate() override {
        for (size_t k = 0; k < children.count; ++k) delete children.items[k];
    }

    // A null item becomes an empty spacer. Returns the item added.
    virtual Item* AddChild(Item* item) {
        if (!item) item = new Item(0, 0, 0, 0);
        // When the list cannot grow, the item is deleted here, so the caller gives up ownership in
        // either case and must not use the item after a null result.
        if (!children.SetCount(children.count + 1)) {
            delete item;
            return nullptr;
        }
        // A table with this flag set measures itself again inside Place. A child is measured
        // through its overlay, so the flag is cleared.
        item->measuresOnPlace = false;
        children.items[children.count - 1] = item;
        return item;
    }

    void MeasureDefault() override { Measure(kLGUILayoutNoClass); }
    // Children overlap, so sizes are not added up: 80 by 20 and 50 by 60 give 80 by 60. With no
    // visible child both minimums stay 0.
    void Measure(double c) override {
        this->minWidth = this->minHeight = 0;
        for (size_t k = 0; k < children.count; ++k) {
            Item* child = children.items[k];
            if (!child->visible) continue;
            child->Measure(c);
            this->minWidth = std::max(this->minWidth, child->minWidth);
            this->minHeight = std::max(this->minHeight, child->minHeight);
        }
    }
    // No child shares the width with another, so each visible one is fitted to all of it. The
    // minimum width found by Measure is left alone.
    void FitToWidth(int width) override {
        this->minHeight = 0;
        for (size_t k = 0; k < children.count; ++k) {
            Item* child = children.items[k];
            if (!child->visible) continue;
            child->FitToWidth(width);
            this->minHeight = std::max(this->minHeight, child->minHeight);
        }
    }
    void Place(W* w, int x, int y, int width, int height) override {
        for (size_t k = 0; k < children.count; ++k)
            if (children.items[k]->visible) children.items[k]->Place(w, x, y, width, height);
    }
    void SetVisible(W* w, bool show) override {
        for (size_t k = 0; k < children.count; ++k) children.items[k]->SetVisible(w, show);
    }
    bool IsShown(W* w) override {
        for (size_t k = 0; k < children.count; ++k)
            if (children.items[k]->IsShown(w)) return true;
        return false;
    }
    // Depth first: a child is compared before its contents, and its contents are searched before
    // the next child. With duplicate ids the first in that order wins.
    Item* FindItem(int id) override {
        for (size_t k = 0; k < children.count; ++k) {
            Item* child = children.items[k];
            if (child->GetControlId() == id) return child;
            if (Item* found = child->FindItem(id)) return found;
        }
        return nullptr;
    }
    void CollectItemsWithId(int id, LVector<Item*>& out) override {
        for (size_t k = 0; k < children.count; ++k) children.items[k]->CollectItemsWithId(id, out);
    }
    void CollectControlIds(LVector<int>& out) override {
        for (size_t k = 0; k < children.count; ++k) children.items[k]->CollectControlIds(out);
    }
    Item* Clone() const override {
        auto* copy = new LGUILayoutOverlayTemplate();
        CopyOverlayInto(*copy);
        return copy;
    }

    LVector<Item*> children;

protected:
    // Clones are added in list order, so an index into the children means the same child in the
    // copy. The copy should start out empty.
    void CopyOverlayInto(LGUILayoutOverlayTemplate& copy) const {
        copy.CopyCommonPart(*this);
        for (size_t k = 0; k < children.count; ++k) copy.AddChild(children.items[k]->Clone());
    }
};

// Keeps exactly one child shown: the first one its owner has shown (say, the selected
// page), hiding the others whenever more than one turns up shown.
template <class W>
class LGUILayoutOneOfTemplate : public LGUILayoutOverlayTemplate<W> {
public:
    using Item = LGUILayoutItemTemplate<W>;

    // Children are placed before they are asked whether they are shown. If children 1 and 2 of
    // three are shown, current becomes 1, the count reaches 2 and child 2 is hidden. If none is
    // shown, current keeps its value and nothing is switched on.
    void Place(W* w, int x, int y, int width, int height) override {
        int shown = 0;
        bool found = false;
        for (size_t k = 0; k < this->children.count; ++k) {
            Item* child = this->children.items[k];
            if (!child->visible) continue;
            child->Place(w, x, y, width, height);
            if (!child->IsShown(w)) continue;
            ++shown;
            if (!found) current = int64_t(k);
            found = true;
        }
        if (shown > 1) ShowOnlyCurrent(w);
    }
    // The shown child is noted before anything is hidden, so hiding the group and showing it again
    // brings back the same child. A second hide finds nothing shown and leaves the index as it
    // was.
    void SetVisible(W* w, bool show) override {
        for (size_t k = 0; k < this->children.count; ++k)
            if (this->children.items[k]->IsShown(w)) {
                current = int64_t(k);
                break;
            }
        if (show) {
            ShowOnlyCurrent(w);
        } else {
            for (size_t k = 0; k < this->children.count; ++k) this->children.items[k]->SetVisible(w, false);
        }
    }
    Item* Clone() const override {
        auto* copy = new LGUILayoutOneOfTemplate();
        this->CopyOverlayInto(*copy);
        copy->current = current;
        return copy;
    }

    // Index into children of the child to show. It starts at the first child and survives while
    // the whole group is hidden.
    int64_t current = 0;

private:
    void ShowOnlyCurrent(W* w) {
        for (size_t k = 0; k < this->children.count; ++k) this->children.items[k]->SetVisible(w, int64_t(k) == current);
    }
};
