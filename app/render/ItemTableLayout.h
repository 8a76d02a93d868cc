#pragma once
// Report tables on document pages: column widths from their contents, column positions
// across the page, the height a table will take, and the drawing that flows over pages
// (heading repeated, frame closed, page footer, rows carried or split).
#include <cstdint>

#include "app/render/LayoutCanvas.h"
#include "app/render/PdfPageFrame.h"
#include "app/render/ReportTable.h"

class TemplateRecord;

// Columns touch: a column's left is the previous column's right; the text lies between
// textLeft and textRight.
struct ColumnGeometry {
    int left = 0;
    int textLeft = 0;
    int right = 0;
    int textRight = 0;
};
inline constexpr int kMaxColumnGeometry = 32;

// Widens the printed item columns (descriptors in kinds' order) to their contents.
void PdfLayoutComputeItemColumns(LayoutCanvas* canvas, const ReportTable& table, ReportColumn* columns,
                                 const int* kinds, const TemplateRecord* templ, bool small);
// geometry holds kMaxColumnGeometry entries; only the first 32 columns are laid out.
// Columns wider than the room between the insets give it up in this order: half their
// padding, the expandable ones down to ten digit widths, the others down to their
// contents, the padding, the columns that are not right-aligned (amounts are) down to
// their titles and then further, at last all of them alike; their texts wrap inside
// their cells.
void PdfLayoutComputeColumnPositions(LayoutCanvas* canvas, const ReportTable& table, int leftInset, int rightInset,
                                     ColumnGeometry* geometry, const TemplateRecord* templ, bool small);
// The same with the table's columns described by columns instead.
void PdfLayoutComputeColumnPositions(LayoutCanvas* canvas, const ReportTable& table, const ReportColumn* columns,
                                     int leftInset, int rightInset, ColumnGeometry* geometry,
                                     const TemplateRecord* templ, bool small);
// Copies the table's columns into columns (kMaxColumnGeometry entries), each as wide as
// its widest one-line cell or title in the table's fonts: wide characters take their
// room, and a name keeps to one line where the page allows.
void PdfLayoutFitColumnsToContent(LayoutCanvas* canvas, const ReportTable& table, ReportColumn* columns,
                                  const TemplateRecord* templ, bool small);
int PdfLayoutMeasureTableHeight(LayoutCanvas* canvas, const ReportTable& table, const ColumnGeometry* geometry,
                                const TemplateRecord* templ, bool small);
// The last two printed columns' geometry; kinds must print at least two.
void PickDeliveryColumnPair(ColumnGeometry out[2], const ColumnGeometry* geometry, const int* kinds);
// Draws from y and leaves y under the table. Every page it starts gets the heading again;
// a page that can hold nothing still takes one row (or part of one), so the number of
// pages stays bounded whatever the fonts and margins.
void PdfLayoutDrawItemTable(LayoutCanvas* canvas, const ReportTable& table, int& y, const PdfPageBox& box,
                            const ColumnGeometry* geometry, uint64_t& pageNumber, int followingHeight,
                            int reserveBelow, bool closeFrame, const TemplateRecord* templ, bool small);

// A text cut at a line break continues without an empty first line.
void DropLeadingLineBreak(LStringLongTemplate<char>& rest);

// The fonts and line metrics a table is laid out in.
struct TableFonts {
    TableFonts(LayoutCanvas* canvas, const TemplateRecord* templ, bool small);
    const LayoutFont& ForRow(int style) const;
    LayoutFont larger, total, normal, heading;
    LGuiColorAlpha rowColour, headingColour;
    int lineH = 0;
    int halfLine = 0;
};
