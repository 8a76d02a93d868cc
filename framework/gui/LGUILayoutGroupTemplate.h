/*
 * Breaks a list of owned children into lines and places each line from left to right, growing the
 * children that stretch into the spare room. Measure finds the least size, FitToWidth builds the
 * lines for one width, and Place only reads those lines. FitToWidth therefore has to run before
 * Place, and again once children are added or their visible flag changes.
 */
#pragma once
// Children that flow like words: as many per line as the width allows.
#include <algorithm>

#include "framework/gui/LGUILayoutItemTemplate.h"

// One line as FitToWidth leaves it: the index of its first visible child, its width with gaps, its
// tallest child, the sum of the children's stretchX and the smallest stretchY. The last starts at
// the unlimited mark so that the first child's value replaces it.
struct LGUILayoutGroupLine {
    int first = 0;
    int width = 0;
    int height = 0;
    int stretchX = 0;
    int stretchY = kLGUILayoutUnlimited;
};

template <class W>
class LGUILayoutGroupTemplate : public LGUILayoutItemTemplate<W> {
public:
    using Item = LGUILayoutItemTemplate<W>;
    LGUILayoutGroupTemplate(int horizontalGap = 0, int verticalGap = 0) : hGap(horizontalGap), vGap(verticalGap) {
        this->stretchX = this->stretchY = 100;
    }
    ~LGUILayoutGroupTemplate() override {
        for (size_t i = 0; i < children.count; ++i) delete children.items[i];
    }
    virtual Item* AddItem(Item* item) {
        // A null is replaced by an empty item, which still counts as a visible child and so takes
        // a gap.
        if (!item) item = new Item(0, 0, 0, 0);
        item->measuresOnPlace = false;
        children.Add(item);
        return item;
    }

    void Measure(double c) override {
        this->minWidth = this->minHeight = 0;
        for (size_t i = 0; i < children.count; ++i) {
            Item* child = children.items[i];
            if (!child->visible) continue;
            child->Measure(c);
            // The widest child sets the least width, since each child can stand on a line of its
            // own. The height is provisional until FitToWidth adds up the lines.
            this->minWidth = std::max(this->minWidth, child->minWidth);
            this->minHeight = std::max(this->minHeight, child->minHeight);
        }
    }
    void MeasureDefault() override { Measure(kLGUILayoutNoClass); }

    void FitToWidth(int width) override {
        lines.SetCount(0);
        this->minHeight = 0;
        LGUILayoutGroupLine line;
        bool any = false;
        auto close = [&] {
            this->minHeight += line.height;
            lines.Add(line);
        };
        for (size_t i = 0; i < children.count; ++i) {
            Item* child = children.items[i];
            if (!child->visible) continue;
            child->FitToWidth(width);
            int grown = line.width + child->minWidth + (any ? hGap : 0);
            // With widths 40, 50 and 30, a gap of 10 and a width of 100, the second child makes
            // exactly 100 and stays; the third would make 140 and opens a new line of 30. The test
            // of any keeps a first child that is too wide from closing an empty line.
            if (any && grown > width) {
                close();
                line = LGUILayoutGroupLine();
                line.first = int(i);
                grown = child->minWidth;
            }
            if (!any) line.first = int(i);
            any = true;
            line.width = grown;
            line.height = std::max(line.height, child->minHeight);
            line.stretchX += child->stretchX;
            line.stretchY = std::min(line.stretchY, child->stretchY);
        }
        // The loop closes a line only when the next one opens, so the last is closed here. Without
        // a visible child there are no lines and the size is 0.
        if (any) close();
        int widest = 0;
        for (size_t k = 0; k < lines.count; ++k) widest = std::max(widest, lines.items[k].width);
        if (lines.count > 1) this->minHeight += int(lines.count - 1) * vGap;
        // Now the widest line, which can be more than the given width when a single child is wider
        // than that.
        this->minWidth = widest;
    }

    void Place(W* w, int x, int y, int width, int height) override {
        int top = y;
        int spareHeight = std::max(0, height - this->minHeight);
        for (size_t k = 0; k < lines.count; ++k) {
            const LGUILayoutGroupLine& line = lines.items[k];
            // A line runs up to the first child of the next one; hidden children in between are
            // skipped below.
            int end = (k + 1 < lines.count) ? lines.items[k + 1].first : int(children.count);
            int lineHeight = line.height;
            // The line's stretchY is the smallest of its children's, so one child with 0 keeps the
            // line at its own height.
            if (line.stretchY > 0 && line.stretchY != kLGUILayoutUnlimited && this->stretchY > 0)
                lineHeight += int(int64_t(line.stretchY) * spareHeight / this->stretchY);
            int spare = std::max(0, width - line.width);
            int left = x;
            for (int i = line.first; i < end; ++i) {
                Item* child = children.items[i];
                if (!child->visible) continue;
                int childW = child->minWidth;
                // Spare width is shared by stretchX: with 100 and 300 and 80 pixels to spare, the
                // children get 20 and 60 more. The 64-bit product cannot overflow, and the
                // division drops any remainder.
                if (child->stretchX > 0 && line.stretchX > 0) childW += int(int64_t(child->stretchX) * spare / line.stretchX);
                int childH = child->minHeight;
                // A child that stretches fills the line's height; another keeps its own and is
                // aligned by vAlign.
                if (child->stretchY > 0) childH = std::max(childH, lineHeight);
                int childY = top + (childH < lineHeight ? LGUILayoutAlignOffset(child->vAlign, lineHeight, childH) : 0);
                child->Place(w, left, childY, childW, childH);
                left += childW + hGap;
            }
            top += lineHeight + vGap;
        }
    }
    void SetVisible(W* w, bool show) override {
        // Children whose visible flag is off are passed over, so showing the group does not bring
        // up their controls.
        for (size_t i = 0; i < children.count; ++i)
            if (children.items[i]->visible) children.items[i]->SetVisible(w, show);
    }
    bool IsShown(W* w) override {
        for (size_t i = 0; i < children.count; ++i)
            if (children.items[i]->IsShown(w)) return true;
        return false;
    }
    Item* FindItem(int id) override {
        for (size_t i = 0; i < children.count; ++i) {
            Item* child = children.items[i];
            if (child->GetControlId() == id) return child;
            if (Item* found = child->FindItem(id)) return found;
        }
        return nullptr;
    }
    void CollectItemsWithId(int id, LVector<Item*>& out) override {
        for (size_t i = 0; i < children.count; ++i) children.items[i]->CollectItemsWithId(id, out);
    }
    void CollectControlIds(LVector<int>& out) override {
        for (size_t i = 0; i < children.count; ++i) children.items[i]->CollectControlIds(out);
    }

    Item* Clone() const override {
        auto* copy = new LGUILayoutGroupTemplate(hGap, vGap);
        copy->CopyCommonPart(*this);
        // The lines are not copied, so the clone places nothing until FitToWidth has run on it.
        for (size_t i = 0; i < children.count; ++i) copy->AddItem(children.items[i]->Clone());
        return copy;
    }

    LVector<Item*> children;
    LVector<LGUILayoutGroupLine> lines;
    int hGap, vGap;
};
