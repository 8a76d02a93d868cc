#pragma once
// One child aligned inside the wrapper's cell; the wrapper takes the child's size unless
// it keeps its own width or height.
#include "framework/gui/LGUILayoutItemTemplate.h"

// The kinds below start stretching both ways and centred.
template <class W>
void LGUILayoutSetKindDefaults(LGUILayoutItemTemplate<W>& item) {
    item.stretchX = item.stretchY = 100;
    item.hAlign = item.vAlign = 1;
}

// A stretching child, or one exactly the cell's size, takes the cell; any other keeps its
// size and moves by its alignment. Never clamped to the cell.
template <class W>
void LGUILayoutPlaceAligned(LGUILayoutItemTemplate<W>* child, W* w, int x, int y, int width, int height) {
    if (!child || !child->visible) return;
    int cw = width, ch = height;
    if (!child->stretchX && child->minWidth != width) {
        cw = child->minWidth;
        if (child->hAlign == 1) x += (width - cw) >> 1;
        if (child->hAlign == 2) x += width - cw;
    }
    if (!child->stretchY && child->minHeight != height) {
        ch = child->minHeight;
        if (child->vAlign == 1) y += (height - ch) >> 1;
        if (child->vAlign == 2) y += height - ch;
    }
    child->Place(w, x, y, cw, ch);
}

template <class W>
class LGUILayoutWrapperTemplate : public LGUILayoutItemTemplate<W> {
public:
    using Item = LGUILayoutItemTemplate<W>;
    LGUILayoutWrapperTemplate() { LGUILayoutSetKindDefaults(*this); }
    ~LGUILayoutWrapperTemplate() override { delete child; }

    // Keeps the first item given; a later one is deleted. Returns the item held.
    virtual Item* SetChild(Item* item) {
        LGUILayoutKeepFirst(child, item);
        return child;
    }

    void MeasureDefault() override { Measure(kLGUILayoutNoClass); }
    void Measure(double c) override { MeasureChild(c); }
    void FitToWidth(int width) override {
        if (!child || !child->visible) return;
        child->FitToWidth(width);
        if (!fixedHeight) this->minHeight = child->minHeight;
    }
    void Place(W* w, int x, int y, int width, int height) override {
        LGUILayoutPlaceAligned(child, w, x, y, width, height);
    }
    void SetVisible(W* w, bool show) override {
        if (child) child->SetVisible(w, show);
    }
    bool IsShown(W* w) override { return child && child->IsShown(w); }
    Item* FindItem(int id) override { return child ? FindIn(child, id) : nullptr; }
    void CollectItemsWithId(int id, LVector<Item*>& out) override {
        if (child) child->CollectItemsWithId(id, out);
    }
    void CollectControlIds(LVector<int>& out) override {
        if (child) child->CollectControlIds(out);
    }
    Item* Clone() const override {
        auto* copy = new LGUILayoutWrapperTemplate();
        CopyWrapperInto(*copy);
        return copy;
    }

    Item* child = nullptr;
    bool fixedWidth = false;
    bool fixedHeight = false;

protected:
    static Item* FindIn(Item* item, int id) { return item->GetControlId() == id ? item : item->FindItem(id); }
    void MeasureChild(double c) {
        if (!child) return;
        if (!child->visible) {
            this->minWidth = this->minHeight = 0;
            return;
        }
        child->Measure(c);
        if (!fixedWidth) this->minWidth = child->minWidth;
        if (!fixedHeight) this->minHeight = child->minHeight;
        this->lowerWidthClass = child->lowerWidthClass;
    }
    void CopyWrapperInto(LGUILayoutWrapperTemplate& copy) const {
        copy.CopyCommonPart(*this);
        copy.fixedWidth = fixedWidth;
        copy.fixedHeight = fixedHeight;
        if (child) copy.SetChild(child->Clone());
    }
};
