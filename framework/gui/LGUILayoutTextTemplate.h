#pragma once
// The layout item of a list view: places the list (keeping its column widths and its
// selection) and hides the columns that do not fit the width class being laid out.
#include <vector>

#include "framework/core/LUtf.h"
#include "framework/gui/LGUILayoutControlTemplate.h"

template <class W>
class LGUILayoutTextTemplate : public LGUILayoutControlTemplate<W> {
public:
    using Item = LGUILayoutItemTemplate<W>;
    struct Column {
        double minWidthClass = 0;  // hidden at and below this class (2.0: never)
        bool hidden = false;
    };

    // Takes the size fields of from; reference (may be null) is the window the list is
    // moved in; key names where the column widths are kept across a move (may be empty).
    LGUILayoutTextTemplate(const Item& from, int id, W* reference, const char* key)
        : LGUILayoutControlTemplate<W>(id), reference(reference) {
        this->CopySizeFields(from);
        this->next = nullptr;
        this->lowerWidthClass = 2.0;
        this->measuresOnPlace = true;
        this->visible = true;
        LTextCopyUtf8(columnWidthsKey, key ? key : "", sizeof columnWidthsKey);
    }

    void Measure(double widthClass) override {
        this->MeasureDefault();
        for (Column& column : columns)
            column.hidden = widthClass <= column.minWidthClass && column.minWidthClass != 2.0;
    }

    void Place(W* window, int x, int y, int width, int height) override {
        if (window) {
            for (size_t i = 0; i < columns.size(); i++)
                if (columns[i].minWidthClass != 2.0) window->ShowListColumn(this->controlId, int(i), !columns[i].hidden);
        }
        if (!reference) return;
        if (columnWidthsKey[0]) reference->MoveListView(this->controlId, x, y, width, height, columnWidthsKey);
        else reference->MoveListViewKeepSelection(this->controlId, x, y, width, height);
    }

    Item* Clone() const override {
        auto* copy = new LGUILayoutTextTemplate(*this, this->controlId, reference, columnWidthsKey);
        copy->CopyCommonPart(*this);
        copy->columns = columns;
        return copy;
    }

    W* reference = nullptr;
    char columnWidthsKey[260] = {};
    std::vector<Column> columns;
};
