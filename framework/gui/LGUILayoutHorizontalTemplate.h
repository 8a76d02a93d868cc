/*
 * Keeps the items of one table row as a chain linked through Item::next and passes visibility,
 * measuring and cloning along it. Deleting the row deletes its items, so code that only lends
 * items to a row must set first to null beforehand.
 */
#pragma once
#include "framework/gui/LGUILayoutItemTemplate.h"

// One row: owns its chain of items.
template <class W>
class LGUILayoutHorizontalTemplate {
public:
    using Item = LGUILayoutItemTemplate<W>;
    explicit LGUILayoutHorizontalTemplate(W* owner) : window(owner) {}
    // A copy would share the chain, and both rows would delete the same items.
    LGUILayoutHorizontalTemplate(const LGUILayoutHorizontalTemplate&) = delete;
    LGUILayoutHorizontalTemplate& operator=(const LGUILayoutHorizontalTemplate&) = delete;
    virtual ~LGUILayoutHorizontalTemplate() {
        for (Item* item = first; item;) {
            // Read before the delete, as the link lives in the item.
            Item* after = item->next;
            delete item;
            item = after;
        }
    }
    void Append(Item* item) {
        // Drops any link left from an earlier row; an item has one link and can be in only one row
        // at a time.
        item->next = nullptr;
        if (!first) {
            first = item;
            return;
        }
        Item* last = first;
        while (last->next) last = last->next;
        last->next = item;
    }
    virtual void SetVisible(W* w, bool show) {
        for (Item* item = first; item; item = item->next) item->SetVisible(w, show);
    }
    virtual bool IsShown(W* w) {
        for (Item* item = first; item; item = item->next)
            if (item->IsShown(w)) return true;
        return false;
    }
    virtual void Measure(double widthClass) {
        for (Item* item = first; item; item = item->next)
            if (item->visible) item->Measure(widthClass);
    }
    // The copy's next stays null; whoever keeps the rows links it in.
    virtual LGUILayoutHorizontalTemplate* Clone() const {
        auto* copy = new LGUILayoutHorizontalTemplate(window);
        for (Item* item = first; item; item = item->next) copy->Append(item->Clone());
        return copy;
    }

    LGUILayoutHorizontalTemplate* next = nullptr;
    Item* first = nullptr;
    W* window;
};
