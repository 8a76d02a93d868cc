// The customer statements dialog's final arrangement: a layout table in character units
// that takes the dialog's width, so the output choices share one line when the dialog is
// wide enough and flow onto more when it is not.
#include "app/editors/StatementDialogs.h"

#include <algorithm>

#include "framework/gui/LGUILayoutGroupTemplate.h"
#include "framework/gui/LGUILayoutTextTemplate.h"

namespace {

using Item = LGUILayoutItemTemplate<LWindow>;
using Control = LGUILayoutControlTemplate<LWindow>;
using Table = LGUILayoutRootTableTemplate<LWindow>;

int Round(float v) { return int(v + 0.5f); }

// A table of its own in one cell of table, indented by indent pixels; only the list
// takes spare height, so the tables keep theirs.
Table* AddIndented(Table* table, LWindow* w, int indent) {
    auto* row = table->AddItemCopy(w);
    row->stretchY = 0;
    row->AddItem(new Item(indent, 0, 0, 0));
    auto* inner = new Table(w);
    inner->stretchY = 0;
    row->AddItem(inner);
    return inner;
}

// Two rows of the table with a gap between them.
void AddOneAboveTheOther(Table* table, Item* upper, Item* lower) {
    table->AddItem(upper);
    table->EndRow();
    table->AddGap();
    table->AddItem(lower);
    table->EndRow();
}

}  // namespace

void LCustomerStatementsDialog::BuildLayoutTable() {
    const float cw = GetCharWidthPx(), ch = GetCharHeightPx();
    const int line = Round(1.23f * ch), indent = Round(3 * cw);
    // A control of its base width that takes the width available and keeps one line.
    auto control = [&](int id, float widthChars) { return new Control(id, Round(widthChars * cw), line, 100, 0); };
    // One column: the content between its side margins, then the standard button row,
    // which brings margins of its own.
    layout.Reset(this);
    layout.AddItem(new Item(0, Round(0.94f * ch), 100, 0));
    layout.EndRow();
    auto* framed = layout.AddItemCopy(this);
    framed->AddItem(new Item(Round(2 * cw), 0, 0, 100));
    Table* inset = new Table(this);
    framed->AddItem(inset);
    framed->AddItem(new Item(Round(2 * cw), 0, 0, 100));

    auto* filter = inset->AddGroupTable(102);
    filter->Reset(this);
    filter->AddItem(control(103, 20));
    filter->EndRow();
    filter->AddGap();
    // The list takes any height the dialog has to spare; moved, its columns keep the
    // widths the user gave them.
    const Item listSize(Round(20 * cw), Round(12 * ch), 100, 100);
    filter->AddItem(new LGUILayoutTextTemplate<LWindow>(listSize, 104, this, "CustomerFilterListSortSettings"));
    filter->EndRow();
    filter->CloseOpenRow();

    inset->AddGap();
    inset->BeginRow();
    inset->AddItem(control(105, 20));
    inset->EndRow();
    inset->AddGap();
    AddOneAboveTheOther(AddIndented(inset, this, indent), control(108, 17), control(109, 17));

    inset->AddGap();
    auto* period = inset->AddGroupTable(110);
    period->Reset(this);
    AddOneAboveTheOther(period, control(112, 25), control(113, 25));
    period->AddGap();
    Table* dates = AddIndented(period, this, indent);
    const int pickerHeight = Round(1.41f * ch);
    // Label and picker of the start, then of the end; each line ends in a filler.
    for (int labelId : {116, 118}) {
        if (labelId == 118) dates->AddGap();
        dates->AddItem(new LGUILayoutLabelTemplate<LWindow>(labelId, Round(16 * cw), line, 0, 0));
        dates->AddItem(new Control(labelId - 1, Round(24 * cw), pickerHeight, 0, 0));
        dates->AddItem(new Item(0, 0, 100, 0));
        dates->EndRow();
    }
    period->CloseOpenRow();
    period->stretchY = 0;

    inset->AddGap();
    auto* outputs = new LGUILayoutGroupTemplate<LWindow>(Round(1.25f * cw), Round(0.59f * ch));
    outputs->stretchY = 0;
    // Equal widths and no stretch keep the lines in columns.
    for (int id = 120; id <= 124; id++) outputs->AddItem(new Control(id, Round(17 * cw), line, 0, 0));
    inset->BeginRow();
    inset->AddItem(outputs);
    inset->EndRow();
    layout.AddButtonRow(true, true, true, -1, -1, -1, -1);
}

void LCustomerStatementsDialog::ArrangeToSize(int width, int height) { ArrangeControls(0, 0, width, height); }

void LCustomerStatementsDialog::ArrangeAtOpening() {
    BuildLayoutTable();
    int width = 0, height = 0;
    GetClientSizePixels(&width, &height);
    // A larger font than the first rectangles allowed for makes the dialog taller, never
    // cut off at the buttons.
    layout.MeasureToFit(this, width);
    if (layout.minHeight > height) {
        height = layout.minHeight;
        SetClientSize(width, height, false);
    }
    ArrangeToSize(width, height);
}
