#pragma once
// A nested table whose items stack top to bottom, each in a row of its own.
#include "framework/gui/LGUILayoutRootTableTemplate.h"

template <class W>
class LGUILayoutColumnTableTemplate : public LGUILayoutSubTableTemplate<W> {
public:
    using Item = LGUILayoutItemTemplate<W>;
    using Root = LGUILayoutRootTableTemplate<W>;
    explicit LGUILayoutColumnTableTemplate(W* owner = nullptr) : LGUILayoutSubTableTemplate<W>(owner) {}

    void BeginRow() override { Root::BeginRow(); }
    void EndRow() override { Root::EndRow(); }
    Item* AddItem(Item* item) override {
        BeginRow();
        Item* added = Root::AddItem(item);
        EndRow();
        return added;
    }
    Item* Clone() const override {
        auto* copy = new LGUILayoutColumnTableTemplate(this->window);
        this->CopyTableInto(*copy);
        return copy;
    }
};
