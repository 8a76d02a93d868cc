/*
 * Owns up to two items and lets one of them stand for the whole in measuring and placing. Measure
 * chooses by width class, and FitToWidth, Place, SetVisible and FindItem then work on that choice,
 * so measuring has to come first. The two collecting methods go through both items instead.
 * lowerWidthClass tells MeasureToFit which class to try next when the content is too wide.
 */
#pragma once
// Swaps between a wide and a narrow arrangement of the same controls by width class.
#include <algorithm>

#include "framework/gui/LGUILayoutItemTemplate.h"

template <class W>
class LGUILayoutAlternativeTemplate : public LGUILayoutItemTemplate<W> {
public:
    using Item = LGUILayoutItemTemplate<W>;
    explicit LGUILayoutAlternativeTemplate(double switchClass = kLGUILayoutNoClass) : breakpoint(switchClass) {}
    ~LGUILayoutAlternativeTemplate() override {
        delete wide;
        delete narrow;
    }
    // The first item given is kept; a second one is not wanted and is deleted.
    virtual void SetWideItem(Item* item) { LGUILayoutKeepFirst(wide, item); }
    virtual void SetNarrowItem(Item* item) { LGUILayoutKeepFirst(narrow, item); }

    // When only one item was given it is used at any width class; with neither the result is null,
    // which callers check.
    Item* InUse() const {
        if (!wide) return narrow;
        if (!narrow) return wide;
        return useNarrow ? narrow : wide;
    }
    void MeasureDefault() override { Measure(kLGUILayoutNoClass); }
    void Measure(double c) override {
        // The breakpoint itself counts as narrow: with 0.6, classes 0.3 and 0.6 are narrow and 1.0
        // is wide.
        useNarrow = (breakpoint >= c);
        Item* chosen = InUse();
        // Cleared first, so that a missing or hidden choice takes no room.
        this->minWidth = this->minHeight = this->stretchX = this->stretchY = 0;
        if (chosen) {
            chosen->Measure(c);
            if (chosen->visible) this->CopyMeasured(*chosen);
        }
        // A narrow arrangement reports at most c, and reporting c itself ends the search in
        // MeasureToFit. A wide one first offers its own lower class if that lies above the
        // breakpoint: with breakpoint 0.6, c 1.5 and a wide item reporting 1.0, the next tries are
        // 1.0 and then 0.6, where the narrow item takes over.
        if (useNarrow)
            this->lowerWidthClass = std::min(c, narrow ? narrow->lowerWidthClass : c);
        else if (wide && wide->lowerWidthClass < c && wide->lowerWidthClass > breakpoint)
            this->lowerWidthClass = wide->lowerWidthClass;
        else
            this->lowerWidthClass = breakpoint;
        measured = true;
    }
    void FitToWidth(int width) override {
        if (Item* chosen = InUse()) {
            chosen->FitToWidth(width);
            this->minHeight = chosen->visible ? chosen->minHeight : 0;
        }
    }
    void Place(W* w, int x, int y, int width, int height) override {
        // Containers clear measuresOnPlace on the items they take and measure them themselves, so
        // this runs for an outermost item.
        if (this->measuresOnPlace) this->MeasureToFit(w, width);
        Item* chosen = InUse();
        if (chosen && chosen->visible) chosen->Place(w, x, y, width, height);
    }
    void SetVisible(W* w, bool show) override {
        if (Item* chosen = InUse()) chosen->SetVisible(w, show);
    }
    bool IsShown(W* w) override {
        Item* chosen = InUse();
        return chosen && chosen->IsShown(w);
    }
    Item* FindItem(int id) override {
        Item* chosen = InUse();
        if (!chosen) return nullptr;
        // FindItem looks inside an item, so the item's own id is compared here.
        if (chosen->GetControlId() == id) return chosen;
        return chosen->FindItem(id);
    }
    void CollectItemsWithId(int id, LVector<Item*>& out) override {
        for (Item* item : {wide, narrow})
            if (item) item->CollectItemsWithId(id, out);
    }
    void CollectControlIds(LVector<int>& out) override {
        for (Item* item : {wide, narrow})
            if (item) item->CollectControlIds(out);
    }

    Item* Clone() const override {
        auto* copy = new LGUILayoutAlternativeTemplate(breakpoint);
        copy->CopyCommonPart(*this);
        // The common part covers only the base fields; without this line the copy would use the
        // wide item until measured.
        copy->useNarrow = useNarrow;
        if (wide) copy->SetWideItem(wide->Clone());
        if (narrow) copy->SetNarrowItem(narrow->Clone());
        return copy;
    }

    Item* wide = nullptr;
    Item* narrow = nullptr;
    double breakpoint;
    bool useNarrow = false;
    bool measured = false;
};

// The same item under the name the responsive kinds use.
template <class W>
using LGUILayoutBreakpointTemplate = LGUILayoutAlternativeTemplate<W>;
