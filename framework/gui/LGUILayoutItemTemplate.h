#pragma once
// Layout items describe a window's content as rows of cells sized in pixels derived from
// the owner's character unit. Templated over the window so the engine can be driven
// without a display: the window only has to answer GetCharWidthPx/GetCharHeightPx and
// MoveControl/ShowControl/IsControlShown by control id.
#include <algorithm>
#include <cstdint>

#include "framework/core/LVector.h"

constexpr int kLGUILayoutUnlimited = 0x7fffffff;
constexpr double kLGUILayoutNoClass = 2.0;

// Width class of `width` pixels for a character `charWidthPx` wide.
inline double LGUILayoutWidthClass(int width, float charWidthPx) {
    int cw = int(charWidthPx + 0.5f);
    if (cw <= 0) return 0.3;
    int chars = width / cw;
    if (chars < 31) return 0.3;
    if (chars <= 60) return 0.6;
    if (chars <= 100) return 1.0;
    if (chars <= 125) return 1.25;
    return 1.5;
}

inline int LGUILayoutRound(double f) { return int(f + 0.5); }

template <class W>
class LGUILayoutItemTemplate {
public:
    using Item = LGUILayoutItemTemplate<W>;
    LGUILayoutItemTemplate() = default;
    LGUILayoutItemTemplate(int w, int h, int sx, int sy) : minWidth(w), minHeight(h), stretchX(sx), stretchY(sy) {}
    virtual ~LGUILayoutItemTemplate() = default;

    virtual void MeasureDefault() {}
    virtual void Measure(double) { MeasureDefault(); }
    virtual void FitToWidth(int) {}
    virtual void Place(W*, int, int, int, int) {}
    virtual void SetVisible(W*, bool) {}
    virtual bool IsShown(W*) { return false; }
    virtual Item* FindItem(int) { return nullptr; }
    virtual int GetControlId() const { return -1; }
    virtual void CollectItemsWithId(int, LVector<Item*>&) {}
    virtual void CollectControlIds(LVector<int>&) {}
    virtual Item* Clone() const {
        Item* copy = new Item();
        copy->CopyCommonPart(*this);
        return copy;
    }
    virtual double GetWidthClass(W* window, int width) const {
        return LGUILayoutWidthClass(width, window ? window->GetCharWidthPx() : 0.f);
    }

    void CopySizeFields(const Item& from) {
        minWidth = from.minWidth;
        minHeight = from.minHeight;
        stretchX = from.stretchX;
        stretchY = from.stretchY;
        hAlign = from.hAlign;
        vAlign = from.vAlign;
        colSpan = from.colSpan;
        rowSpan = from.rowSpan;
        maxWidth = from.maxWidth;
        maxHeight = from.maxHeight;
    }
    // Everything a clone keeps of the item part (not the link to the next item).
    void CopyCommonPart(const Item& from) {
        CopySizeFields(from);
        lowerWidthClass = from.lowerWidthClass;
        measuresOnPlace = from.measuresOnPlace;
        visible = from.visible;
    }
    void CopyMeasured(const Item& from) {
        minWidth = from.minWidth;
        minHeight = from.minHeight;
        stretchX = from.stretchX;
        stretchY = from.stretchY;
    }
    // The size the item asks for before alignment: its maximum when it stretches.
    int OwnWidth() const { return stretchX ? maxWidth : minWidth; }
    int OwnHeight() const { return stretchY ? maxHeight : minHeight; }
    // Measures from the width's class down to narrower arrangements while the content is
    // wider than `width`, then fits the heights to it.
    void MeasureToFit(W* window, int width) {
        double c = GetWidthClass(window, width);
        for (;;) {
            Measure(c);
            if (minWidth <= width || !(lowerWidthClass < c)) break;
            c = lowerWidthClass;
        }
        FitToWidth(width);
    }

    int minWidth = 0, minHeight = 0;
    int stretchX = 0, stretchY = 0;
    int hAlign = 0, vAlign = 0;
    int colSpan = 1, rowSpan = 1;
    int maxWidth = kLGUILayoutUnlimited, maxHeight = kLGUILayoutUnlimited;
    Item* next = nullptr;
    double lowerWidthClass = kLGUILayoutNoClass;
    bool measuresOnPlace = true;
    bool visible = true;
};

// Puts item into an empty slot of a container and returns true; a null item, or one
// given for a slot already filled, is not taken (the latter is deleted).
template <class W>
bool LGUILayoutKeepFirst(LGUILayoutItemTemplate<W>*& slot, LGUILayoutItemTemplate<W>* item) {
    if (!item) return false;
    if (slot) {
        delete item;
        return false;
    }
    item->measuresOnPlace = false;
    slot = item;
    return true;
}

// Offset of a `size` item inside a `cell`: 2 far edge, 1 centred (extra pixel after), 0 near.
inline int LGUILayoutAlignOffset(int align, int cell, int size) {
    if (align == 2) return cell - size;
    if (align == 1) return (cell - size) >> 1;
    return 0;
}
