#pragma once
// Stands for an embedded window (a page): placing it lays out the page's content.
#include "framework/gui/LGUILayoutWrapperTemplate.h"

template <class W>
class LGUILayoutWindowTemplate : public LGUILayoutItemTemplate<W> {
public:
    using Item = LGUILayoutItemTemplate<W>;
    LGUILayoutWindowTemplate(W* embedded, int width, int height) : window(embedded) {
        LGUILayoutSetKindDefaults(*this);
        this->minWidth = width;
        this->minHeight = height;
    }

    void Place(W*, int x, int y, int width, int height) override {
        if (window) window->ArrangeScrollableContent(x, y, width, height);
    }
    // Only a page whose window is alive and not going away can be shown or asked.
    void SetVisible(W*, bool show) override {
        if (Live()) window->Show(show);
    }
    bool IsShown(W*) override { return Live() && window->IsVisible(); }
    Item* Clone() const override {
        auto* copy = new LGUILayoutWindowTemplate(window, this->minWidth, this->minHeight);
        copy->CopyCommonPart(*this);
        return copy;
    }

    W* window;  // not owned

private:
    bool Live() const { return window && window->IsAlive() && !window->IsDestroying(); }
};
