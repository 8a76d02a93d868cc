#pragma once
// The root of a dialog's layout. An ordinary dialog starts from its widest arrangement
// and steps down only when its content does not fit; a responsive one starts from the
// class of the width it is given.
#include "framework/gui/LGUILayoutRootTableTemplate.h"

template <class W>
class LGUILayoutDialogRootTemplate : public LGUILayoutRootTableTemplate<W> {
public:
    explicit LGUILayoutDialogRootTemplate(W* owner = nullptr) : LGUILayoutRootTableTemplate<W>(owner) {}

    void SetResponsive(bool responsive) { this->subclassValue = responsive ? 1 : 0; }
    bool IsResponsive() const { return this->subclassValue == 1; }
    bool HasRows() const { return this->firstRow || this->currentRow; }

    double GetWidthClass(W* window, int width) const override {
        return IsResponsive() ? LGUILayoutRootTableTemplate<W>::GetWidthClass(window, width) : kLGUILayoutNoClass;
    }
    LGUILayoutItemTemplate<W>* Clone() const override {
        auto* copy = new LGUILayoutDialogRootTemplate(this->window);
        this->CopyTableInto(*copy);
        return copy;
    }
};
