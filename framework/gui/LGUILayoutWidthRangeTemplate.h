#pragma once
// A wrapper whose child takes part only while the width class lies in (minClass,
// maxClass]; outside it the item is empty and, when it manages visibility, hidden.
#include "framework/gui/LGUILayoutWrapperTemplate.h"

template <class W>
class LGUILayoutWidthRangeTemplate : public LGUILayoutWrapperTemplate<W> {
public:
    using Item = LGUILayoutItemTemplate<W>;
    LGUILayoutWidthRangeTemplate(double minimumClass, double maximumClass, bool managesVisibility)
        : maxClass(maximumClass), minClass(minimumClass), manageVisibility(managesVisibility) {}

    void Measure(double c) override {
        // An empty range never measures and keeps its previous size.
        if (!this->child || minClass >= maxClass) return;
        active = (maxClass >= c && c > minClass);
        this->MeasureChild(c);
        if (active) {
            this->stretchX = this->child->stretchX;
            this->stretchY = this->child->stretchY;
            // A child without a narrower arrangement of its own (its class not below c)
            // still leaves this one: at minClass the range drops out.
            double childLower = this->child->lowerWidthClass;
            this->lowerWidthClass = childLower < c ? std::max(minClass, childLower) : minClass;
        } else {
            this->minWidth = this->minHeight = 0;
            this->stretchX = inactiveStretchX;
            this->stretchY = inactiveStretchY;
            this->lowerWidthClass = c > maxClass ? maxClass : c;
        }
    }
    void FitToWidth(int width) override {
        if (active) LGUILayoutWrapperTemplate<W>::FitToWidth(width);
    }
    void Place(W* w, int x, int y, int width, int height) override {
        if (manageVisibility && this->child) this->child->SetVisible(w, active);
        if (active) LGUILayoutPlaceAligned(this->child, w, x, y, width, height);
    }
    void SetVisible(W* w, bool show) override {
        if (active) LGUILayoutWrapperTemplate<W>::SetVisible(w, show);
    }
    Item* Clone() const override {
        auto* copy = new LGUILayoutWidthRangeTemplate(minClass, maxClass, manageVisibility);
        this->CopyWrapperInto(*copy);
        copy->active = active;
        copy->inactiveStretchX = inactiveStretchX;
        copy->inactiveStretchY = inactiveStretchY;
        return copy;
    }

    double maxClass, minClass;
    bool active = false;
    bool manageVisibility;
    int inactiveStretchX = 0, inactiveStretchY = 0;
};
