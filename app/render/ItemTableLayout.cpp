/*
 * Sizes, places and draws a document's table on a paged canvas. Column widths are counted in
 * digits until the position step turns them into canvas units, giving up room by stages when the
 * page is too narrow. The resulting geometry is shared by the height measurement and the drawer,
 * which walks the rows, splits or moves those that do not fit and starts new pages itself. Widths
 * therefore have to be settled first, positions second, and measuring or drawing last. Text is
 * measured in the canvas's current font, so a font is set before measuring and the caller's one is
 * restored afterwards.
 */
#include "app/render/ItemTableLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/render/DocumentTail.h"
#include "app/render/ItemColumns.h"
#include "app/render/PageDrawing.h"
#include "app/render/TemplateRecord.h"

namespace {

constexpr const char* kDigits = "1234567890";

bool UsesHeadingGroup(const TemplateRecord* templ) {
    return templ && templ->GetInt("UseGlobalTextAttributes", 0) == 0;
}

int ColumnCount(const ReportTable& table) {
    return table.columns ? std::min(ReportColumnCount(table.columns), kMaxColumnGeometry) : 0;
}

// A cell's text with the row's indents: "   " before the first cell, after the last.
void CellText(const ReportRow* row, int index, int columns, LStringLongTemplate<char>& out) {
    out.Empty();
    if (index == 0)
        for (int i = 0; i < row->indentBefore; i++) out.Append("   ");
    out.Append(ReportCellText(row, index));
    if (index == columns - 1)
        for (int i = 0; i < row->padAfter; i++) out.Append("   ");
}

int ColumnTextWidth(const ColumnGeometry& g) { return g.textRight - g.textLeft; }

// A zero-length axis line; the canvas strokes it in the current stroke colour.
void Line(LayoutCanvas* canvas, int x1, int y1, int x2, int y2) {
    canvas->StrokeRect(float(x1), float(y1), float(x2 - x1), float(y2 - y1));
}

int TallestTitle(LayoutCanvas* canvas, const ReportTable& table, const ColumnGeometry* geometry, int n) {
    int tallest = 0;
    for (int i = 0; i < n; i++)
        tallest = std::max(tallest, MeasureTextHeight(canvas, table.columns[i].title, ColumnTextWidth(geometry[i])));
    return tallest;
}

bool AnyTitle(const ReportTable& table, int n) {
    for (int i = 0; i < n; i++)
        if (table.columns[i].title && *table.columns[i].title) return true;
    return false;
}

}  // namespace

// When a text is cut at a line break, that break would open the next piece with a blank line. One
// break is removed, one character for "\n" or two for "\r\n"; further ones stay.
void DropLeadingLineBreak(LStringLongTemplate<char>& rest) {
    const char* text = rest.GetText();
    uint64_t skip = text[0] == '\n' ? 1 : (text[0] == '\r' && text[1] == '\n') ? 2 : 0;
    if (skip == 0) return;
    LStringLongTemplate<char> tail(text + skip);
    tail.MoveTo(rest);
}

// With a body size of 10, larger is 10, normal 9 and total 9 in bold; a small receipt takes one
// off each. The heading has its own template text or else copies total.
TableFonts::TableFonts(LayoutCanvas* canvas, const TemplateRecord* templ, bool small) {
    TemplateTextAttributes body;
    TemplateReadBodyText(body, templ);
    LayoutFont base = TemplateFont(body);
    float s = base.size - (small ? 1 : 0);
    larger = base;
    larger.size = s;
    normal = base;
    normal.size = s - 1;
    total = normal;
    total.weight = 700;
    rowColour = templ ? LGuiColorAlpha{body.color, 255} : LGuiColorAlpha::FromBytes(0, 0, 0);
    if (UsesHeadingGroup(templ)) {
        TemplateTextAttributes group;
        TemplateReadTableHeadingText(*templ, group);
        heading = TemplateFont(group);
        if (small) heading.size -= 1;
        headingColour = LGuiColorAlpha{group.color, 255};
    } else {
        heading = total;
        headingColour = rowColour;
    }
    LayoutFont previous = canvas->GetFont();
    canvas->SetFont(total);
    // One digit's height in the total font sets the row spacing. halfLine rounds down: 13 gives 6,
    // so two halves may be one unit short of lineH.
    lineH = std::max(1, MeasureTextHeight(canvas, "0", int(canvas->PageWidth())));
    canvas->SetFont(previous);
    halfLine = lineH / 2;
}

const LayoutFont& TableFonts::ForRow(int style) const {
    return style == kRowLarger ? larger : style == kRowTotal ? total : normal;
}

void PdfLayoutComputeItemColumns(LayoutCanvas* canvas, const ReportTable& table, ReportColumn* columns,
                                 const int* kinds, const TemplateRecord* templ, bool small) {
    // Caps in digits, indexed by kind and not by print position.
    static const int kCaps[9] = {10, 14, 15, 12, 10, 14, 14, 14, 13};
    TableFonts fonts(canvas, templ, small);
    LayoutFont previous = canvas->GetFont();
    int widest[9] = {};
    // One font serves to measure the rows, whatever style each has; the widths in digits are later
    // multiplied by the digit width of this same font.
    canvas->SetFont(fonts.larger);
    int rowDigit = std::max(1, MeasureTextWidth(canvas, kDigits) / 10);
    for (const ReportRow* row = table.rows; row; row = row->next) {
        int i = 0;
        for (const ReportCell* cell = row->cells; cell && i < kMaxPrintedKinds && kinds[i] != kColumnEnd;
             cell = cell->next, i++) {
            int kind = kinds[i];
            // Descriptions wrap between words; only a caption kept on one line counts.
            if (kind < 0 || kind > 8 || (kind == kColumnDescription && !row->oneLine)) continue;
            widest[kind] = std::max(widest[kind], MeasureTextWidth(canvas, cell->text.GetText()));
        }
    }
    LayoutFont titleFont = fonts.larger;
    titleFont.weight = 700;
    canvas->SetFont(UsesHeadingGroup(templ) ? fonts.heading : titleFont);
    int digit = std::max(1, MeasureTextWidth(canvas, kDigits) / 10);
    for (int i = 0; i < kMaxPrintedKinds && kinds[i] != kColumnEnd && columns[i].title; i++) {
        int kind = kinds[i];
        if (kind < 0 || kind > 8) continue;
        int w = std::max(widest[kind], MeasureTextWidth(canvas, columns[i].title));
        int chars = std::min(w / digit + 3, kCaps[kind]);
        // A number broken over two lines reads as two numbers: a quantity or an amount
        // keeps its widest cell on one line past the cap, and the description, which
        // wraps between words, gives up the room first.
        bool number = kind == kColumnQuantity || kind == kColumnUnitPrice || kind == kColumnTaxAmount ||
                      kind == kColumnTotal;
        bool oneLine = number || kind == kColumnDescription;
        // With both digit widths at 6, a total 100 units wide gives 100 / 6 + 3 = 19, cut to its
        // cap of 13, only 78 units. That would wrap, so it becomes 100 / 6 + 2 = 18, or 108 units;
        // the 2 makes up for the rounded-down division and leaves some room.
        if (oneLine && chars * rowDigit <= widest[kind]) chars = widest[kind] / rowDigit + 2;
        columns[i].width = std::max(columns[i].width, chars);
    }
    canvas->SetFont(previous);
}

namespace {

// A description column gives up room down to this many digit widths before the other
// columns give up any.
constexpr int kMinDescriptionDigits = 10;

// Each column's widest one-line cell (in its row's font) or title (in the heading
// font), plus one unit against rounding: below it the column's text wraps. kept gets
// the widest cell of the rows kept on one line (plus the unit), 0 without such cells.
void MeasureContent(LayoutCanvas* canvas, const ReportTable& table, const TableFonts& fonts, int n,
                    int64_t* content, int64_t* titles = nullptr, int64_t* kept = nullptr) {
    LayoutFont previous = canvas->GetFont();
    canvas->SetFont(fonts.heading);
    for (int i = 0; i < n; i++) content[i] = MeasureTextWidth(canvas, table.columns[i].title);
    if (titles)
        for (int i = 0; i < n; i++) titles[i] = content[i] + 1;
    LStringLongTemplate<char> text;
    for (const ReportRow* row = table.rows; row; row = row->next) {
        if (row->style == kRowHidden) continue;
        canvas->SetFont(fonts.ForRow(row->style));
        for (int i = 0; i < n; i++) {
            CellText(row, i, n, text);
            int64_t width = MeasureTextWidth(canvas, text.GetText());
            content[i] = std::max(content[i], width);
            if (kept && row->oneLine && text.GetText()[0]) kept[i] = std::max(kept[i], width + 1);
        }
    }
    for (int i = 0; i < n; i++) content[i] += 1;
    canvas->SetFont(previous);
}

// Takes up to need units from the chosen columns, never below their floors, each in
// proportion to what it can give; returns what was taken.
int64_t ShrinkColumns(int64_t* widths, const int64_t* floors, const bool* chosen, int n, int64_t need) {
    int64_t slack = 0;
    for (int i = 0; i < n; i++)
        if (chosen[i] && widths[i] > floors[i]) slack += widths[i] - floors[i];
    if (slack <= 0 || need <= 0) return 0;
    int64_t take = std::min(need, slack), taken = 0;
    for (int i = 0; i < n; i++) {
        if (!chosen[i] || widths[i] <= floors[i]) continue;
        int64_t give = widths[i] - floors[i];
        // Slack of 30 and 10 with 20 to take: the first gives 20 * 30 / 40 = 15, then slack is 10
        // and the second gives 5 * 10 / 10 = 5. What remains to take stays at or below the
        // remaining slack, so no width drops under its floor.
        int64_t share = (take - taken) * give / slack;  // the last column takes the remainder
        slack -= give;
        widths[i] -= share;
        taken += share;
    }
    return taken;
}

// True when every cell of the column under its title is a plain number ("2,497", "-3",
// "10%"): a count centred in a report reads as wrongly broken as an amount.
bool NumberColumn(const ReportTable& table, int index, int n) {
    LStringLongTemplate<char> text;
    // A column without a digit, such as one of blanks or dashes, is not a number column, and
    // neither is one with a currency sign or a letter in a cell.
    bool any = false;
    for (const ReportRow* row = table.rows; row; row = row->next) {
        if (row->style == kRowHidden) continue;
        CellText(row, index, n, text);
        for (const char* p = text.GetText(); *p; p++) {
            if (*p >= '0' && *p <= '9') any = true;
            else if (!strchr(" ,.-+()%", *p)) return false;
        }
    }
    return any;
}

int DigitWidth(LayoutCanvas* canvas, const TableFonts& fonts) {
    LayoutFont previous = canvas->GetFont();
    canvas->SetFont(fonts.larger);
    int digit = MeasureTextWidth(canvas, kDigits) / 10;
    canvas->SetFont(previous);
    return digit;
}

}  // namespace

void PdfLayoutFitColumnsToContent(LayoutCanvas* canvas, const ReportTable& table, ReportColumn* columns,
                                  const TemplateRecord* templ, bool small) {
    int n = ColumnCount(table);
    if (n == 0) return;
    TableFonts fonts(canvas, templ, small);
    int digit = std::max(1, DigitWidth(canvas, fonts));
    int64_t content[kMaxColumnGeometry] = {};
    MeasureContent(canvas, table, fonts, n, content);
    for (int i = 0; i < n; i++) {
        columns[i] = table.columns[i];
        // Rounded up to whole digits: 50 units at 6 a digit give 55 / 6 = 9, or 54 units. The cap
        // of 1000 bounds a column with a very long cell before the value is narrowed to int.
        columns[i].width = int(std::min<int64_t>((content[i] + digit - 1) / digit, 1000));
    }
}

void PdfLayoutComputeColumnPositions(LayoutCanvas* canvas, const ReportTable& table, int leftInset, int rightInset,
                                     ColumnGeometry* geometry, const TemplateRecord* templ, bool small) {
    PdfLayoutComputeColumnPositions(canvas, table, table.columns, leftInset, rightInset, geometry, templ, small);
}

// Widths come from columns, while the number of columns and the cell texts come from table. Each
// column is padding, text, padding, and the next begins where it ends. Spare room goes to the
// expandable columns; without one the table ends short of the right inset. With no columns
// geometry is left as it was.
void PdfLayoutComputeColumnPositions(LayoutCanvas* canvas, const ReportTable& table, const ReportColumn* columns,
                                     int leftInset, int rightInset, ColumnGeometry* geometry,
                                     const TemplateRecord* templ, bool small) {
    int n = ColumnCount(table);
    if (n == 0) return;
    TableFonts fonts(canvas, templ, small);
    int digit = DigitWidth(canvas, fonts);
    int64_t widths[kMaxColumnGeometry];
    int64_t sum = 0, expandableWidth = 0;
    for (int i = 0; i < n; i++) {
        widths[i] = int64_t(digit) * columns[i].width;
        sum += widths[i];
        if (columns[i].expandable) expandableWidth += columns[i].width;
    }
    int64_t available = int64_t(canvas->PageWidth()) - leftInset - rightInset;
    // With digits of 6 and widths of 4, 14 and 9 the text takes 162 and the padding 2 * 6 * 3 =
    // 36, so 300 available units leave 102 free. A negative result is the amount by which the
    // table is too wide.
    int64_t free = available - (2 * int64_t(digit) * n + sum);
    int64_t padding = digit;
    bool distribute = free >= 0;
    if (!distribute) {
        // Columns wider than the page give up room, so that none leaves it: half the
        // padding; the description, down to its minimum; the other columns down to
        // their contents; the padding; the text columns down to their titles, then
        // further; at last all columns alike, their texts wrapping inside their cells.
        int64_t content[kMaxColumnGeometry] = {}, titles[kMaxColumnGeometry] = {}, floors[kMaxColumnGeometry] = {},
                kept[kMaxColumnGeometry] = {};
        bool descriptions[kMaxColumnGeometry] = {}, others[kMaxColumnGeometry] = {}, all[kMaxColumnGeometry] = {};
        MeasureContent(canvas, table, fonts, n, content, titles, kept);
        int64_t over = -free;
        auto shrinkPadding = [&](int64_t floor) {
            if (over <= 0 || padding <= floor) return;
            int64_t before = padding;
            // Each unit of padding saves 2 * n, so the cut is rounded up: 20 units over with 3
            // columns asks for 25 / 6 = 4. From 6 with a floor of 3 it gets 3, leaving 20 - 18 =
            // 2. over may end below zero, which the later steps take as done.
            padding = std::max(padding - (over + 2 * n - 1) / (2 * n), floor);
            over -= 2 * n * (before - padding);
        };
        shrinkPadding(digit / 2);
        for (int i = 0; i < n; i++) {
            descriptions[i] = columns[i].expandable;
            others[i] = !descriptions[i];
            all[i] = true;
            // The outer min keeps a floor from exceeding a column that is already narrower. A
            // caption kept on one line raises the floor above ten digits when it needs more.
            floors[i] = std::min<int64_t>(widths[i], std::max(int64_t(digit) * kMinDescriptionDigits, kept[i]));
        }
        over -= ShrinkColumns(widths, floors, descriptions, n, over);
        // Floors are recomputed from the widths left by the step before; content includes the
        // heading, so this step makes no text wrap.
        for (int i = 0; i < n; i++) floors[i] = std::min(widths[i], content[i]);
        over -= ShrinkColumns(widths, floors, others, n, over);
        shrinkPadding((digit + n - 1) / n);
        // Texts wrap before amounts (the right-aligned columns) do, and their cells
        // before their titles.
        for (int i = 0; i < n; i++) {
            floors[i] = std::min<int64_t>(widths[i], std::max({titles[i], int64_t(digit), kept[i]}));
            // From here others means the text columns, descriptions included; a centred or
            // left-aligned column of plain numbers is left out.
            others[i] = columns[i].alignment != 1 && !NumberColumn(table, i, n);
        }
        over -= ShrinkColumns(widths, floors, others, n, over);
        // Last floor: one digit width and at least one unit, to keep a column from vanishing. Text
        // columns go down to it before the amounts go below their contents.
        for (int i = 0; i < n; i++) floors[i] = std::min<int64_t>(widths[i], std::max(1, digit));
        over -= ShrinkColumns(widths, floors, others, n, over);
        over -= ShrinkColumns(widths, floors, all, n, over);
        shrinkPadding(0);
    }
    int x = leftInset;
    for (int i = 0; i < n; i++) {
        const ReportColumn& column = columns[i];
        int64_t textWidth = widths[i];
        if (column.expandable && distribute && expandableWidth > 0) {
            // Shared by width in digits, each share taken off before the next is worked out, so
            // the last expandable column gets the rounding remainder. Free 101 with widths 14 and
            // 30: 101 * 14 / 44 = 32, then 69 * 30 / 30 = 69.
            int64_t share = free * column.width / expandableWidth;
            textWidth += share;
            free -= share;
            expandableWidth -= column.width;
        }
        ColumnGeometry& g = geometry[i];
        g.left = x;
        g.textLeft = x + int(padding);
        g.textRight = g.textLeft + int(textWidth);
        g.right = g.textRight + int(padding);
        x = g.right;
    }
}

namespace {

// Tallest of the given cell texts, each wrapped in its column in the row's font.
int TallestCell(LayoutCanvas* canvas, const LStringLongTemplate<char>* texts, const ColumnGeometry* geometry, int n) {
    int tallest = 0;
    for (int i = 0; i < n; i++)
        tallest = std::max(tallest, MeasureTextHeight(canvas, texts[i].GetText(), ColumnTextWidth(geometry[i])));
    return tallest;
}

void RowTexts(const ReportRow* row, int n, LStringLongTemplate<char>* texts) {
    for (int i = 0; i < n; i++) CellText(row, i, n, texts[i]);
}

}  // namespace

int PdfLayoutMeasureTableHeight(LayoutCanvas* canvas, const ReportTable& table, const ColumnGeometry* geometry,
                                const TemplateRecord* templ, bool small) {
    int n = ColumnCount(table);
    TableFonts fonts(canvas, templ, small);
    LayoutFont previous = canvas->GetFont();
    int hLine = templ && templ->GetInt("TableHorizontalColor", 0) != 0 ? 1 : 0;
    int height = table.framed ? fonts.lineH : 2 * fonts.lineH;
    if (table.framed && AnyTitle(table, n)) {
        canvas->SetFont(fonts.total);
        height += TallestTitle(canvas, table, geometry, n) + 2 * fonts.halfLine;
    }
    LStringLongTemplate<char> texts[kMaxColumnGeometry];
    for (const ReportRow* row = table.rows; row; row = row->next) {
        if (row->style == kRowHidden) continue;
        canvas->SetFont(fonts.ForRow(row->style));
        RowTexts(row, n, texts);
        height += fonts.lineH + hLine + TallestCell(canvas, texts, geometry, n);
    }
    canvas->SetFont(previous);
    return height;
}

// Takes the last two printed columns, so geometry has to be in the order of kinds. With fewer than
// two, out stays as it was.
void PickDeliveryColumnPair(ColumnGeometry out[2], const ColumnGeometry* geometry, const int* kinds) {
    int count = PrintedKindCount(kinds);
    if (count < 2) return;
    out[0] = geometry[count - 2];
    out[1] = geometry[count - 1];
}

namespace {

// One call of the table drawer: what stays the same across its pages.
struct TableDrawer {
    LayoutCanvas* canvas;
    const ReportTable& table;
    const PdfPageBox& box;
    const ColumnGeometry* geometry;
    const TemplateRecord* templ;
    uint64_t& pageNumber;
    TableFonts fonts;
    // The constructor leaves the fields from here on at their defaults; PdfLayoutDrawItemTable
    // sets column count, limit, heading and grid before the first StartPage, which needs them.
    int n = 0;
    int limit = 0;
    bool closeFrame = false;
    bool headingShown = false;
    bool headingFilled = false;
    int headingH = 0;
    int headingPad = 0;
    bool hLines = true, vLines = true;
    LGuiColorAlpha hColour = LGuiColorAlpha::FromBytes(0, 0, 0), vColour = LGuiColorAlpha::FromBytes(0, 0, 0);
    // Top of the table on the current page; StartPage moves it, so a page's frame has to be drawn
    // before the next StartPage.
    int tableTop = 0;

    TableDrawer(LayoutCanvas* c, const ReportTable& t, const PdfPageBox& b, const ColumnGeometry* g,
                const TemplateRecord* tr, uint64_t& page, bool small)
        : canvas(c), table(t), box(b), geometry(g), templ(tr), pageNumber(page), fonts(c, tr, small) {}

    int Left() const { return geometry[0].left; }
    int Right() const {
        int right = geometry[0].right;
        for (int i = 1; i < n; i++) right = std::max(right, geometry[i].right);
        return right;
    }

    void ReadGrid() {
        if (!templ) return;
        // A missing colour reads as -1 and keeps black lines, 0 switches them off and a positive
        // value is looked up as a colour.
        int h = templ->GetInt("TableHorizontalColor", -1), v = templ->GetInt("TableVerticalColor", -1);
        hLines = h != 0;
        vLines = v != 0;
        if (h > 0) hColour = LGuiColorAlpha{TemplateGetColor(templ, h), 255};
        if (v > 0) vColour = LGuiColorAlpha{TemplateGetColor(templ, v), 255};
    }

    void FrameLines(int bottom) {
        if (hLines) {
            canvas->SetStrokeColor(hColour);
            Line(canvas, Left(), tableTop, Right(), tableTop);
            Line(canvas, Left(), bottom, Right(), bottom);
        }
        if (vLines) {
            canvas->SetStrokeColor(vColour);
            for (int i = 0; i < n; i++) Line(canvas, geometry[i].left, tableTop, geometry[i].left, bottom);
            Line(canvas, Right(), tableTop, Right(), bottom);
        }
        // Back to black, because the cell underlines are stroked in whatever colour is current.
        canvas->SetStrokeColor(LGuiColorAlpha::FromBytes(0, 0, 0));
    }

    // Takes y as the table's top and returns it at the place where rows begin: half a line, the
    // heading with its padding, half a line. Without a heading it moves by the first half line
    // only. The fill comes before separators, titles and rules, which it would otherwise cover.
    void StartPage(int& y) {
        tableTop = y;
        y += fonts.halfLine;
        if (!headingShown) return;
        int fill = templ ? templ->GetInt("ItemTableHeaderColor", 0) : 0;
        if (fill != 0)
            canvas->FillRect(LGuiColorAlpha{TemplateGetColor(templ, fill), 255}, Left(), tableTop, Right() - Left(),
                             fonts.lineH + headingH);
        int separators = templ ? templ->GetInt("TableHeaderSeparators", 0) : 0;
        if (separators != 0) {
            PdfLayoutSetStrokeColorRgb(canvas, TemplateGetColor(templ, separators));
            int bottom = tableTop + fonts.lineH + headingH - 1;
            for (int i = 0; i < n; i++) Line(canvas, geometry[i].left, tableTop, geometry[i].left, bottom);
            Line(canvas, Right(), tableTop, Right(), bottom);
            canvas->SetStrokeColor(LGuiColorAlpha::FromBytes(0, 0, 0));
        }
        canvas->SetFont(fonts.heading);
        canvas->SetTextColor(fonts.headingColour);
        for (int i = 0; i < n; i++) {
            const ReportColumn& column = table.columns[i];
            const ColumnGeometry& g = geometry[i];
            if (fill != 0)
                LayoutDrawBandText(canvas, column.title, g.textLeft, y + headingPad / 2, ColumnTextWidth(g),
                                         headingH, column.alignment);
            else
                PdfLayoutDrawText(canvas, column.title, g.textLeft, y + headingPad / 2, ColumnTextWidth(g), headingH,
                                  column.alignment);
        }
        y += headingH + fonts.halfLine;
        if (hLines) {
            canvas->SetStrokeColor(hColour);
            Line(canvas, Left(), tableTop, Right(), tableTop);
            Line(canvas, Left(), y, Right(), y);
            canvas->SetStrokeColor(LGuiColorAlpha::FromBytes(0, 0, 0));
        }
    }

    // Ends the page and opens the next with y below the repeated heading. Frame and footer belong
    // to the old page, so they come before PdfLayoutEndPage; a small receipt gets neither and
    // restarts at 0. StartPage can change font and text colour, so the row loop sets its own
    // again.
    void BreakPage(int& y) {
        if (!box.small && table.framed && closeFrame) FrameLines(limit);
        if (!box.small) PdfLayoutDrawPageFooter(canvas, table, pageNumber, box, templ);
        PdfLayoutEndPage(canvas, templ);
        PdfLayoutBeginPage(canvas, false);
        y = box.small ? 0 : box.top;
        StartPage(y);
    }
};

}  // namespace

void PdfLayoutDrawItemTable(LayoutCanvas* canvas, const ReportTable& table, int& y, const PdfPageBox& box,
                            const ColumnGeometry* geometry, uint64_t& pageNumber, int followingHeight,
                            int reserveBelow, bool closeFrame, const TemplateRecord* templ, bool small) {
    int n = ColumnCount(table);
    if (n == 0) return;
    LayoutFont previous = canvas->GetFont();
    TableDrawer d(canvas, table, box, geometry, templ, pageNumber, small);
    d.n = n;
    d.closeFrame = closeFrame;
    d.limit = box.small ? int(canvas->PageHeight()) : box.bottom;
    d.ReadGrid();
    const int lineH = d.fonts.lineH, S = d.fonts.halfLine, B = d.limit;
    const int fifth = InchToUnits(canvas, 0.2);
    const int following = table.trailing ? 0 : followingHeight;
    // Room to keep under the last row: the reserved area, a fifth of an inch and the height of
    // what follows, which counts as 0 for a trailing table.
    const int R = reserveBelow + fifth + following;
    d.headingShown = table.framed && AnyTitle(table, n);
    if (d.headingShown) {
        d.headingPad = templ ? templ->GetInt("HeaderVerticalPadding", 0) : 0;
        canvas->SetFont(d.fonts.heading);
        d.headingH = TallestTitle(canvas, table, geometry, n) + d.headingPad;
    }
    bool shade = !box.small && table.shadeRows && (!templ || templ->GetInt("ShadeAlternateLines", 0) == 1);
    int dataRows = 0;
    for (const ReportRow* row = table.rows; row; row = row->next)
        if (row->style != kRowHidden) dataRows++;

    d.StartPage(y);
    // Nothing of the table has been drawn on this page yet: a break here would only
    // start another page that can hold no more, so the row is drawn instead.
    bool freshPage = true;
    bool shaded = false;
    int seen = 0;
    LStringLongTemplate<char> rest[kMaxColumnGeometry], part[kMaxColumnGeometry];
    for (const ReportRow* row = table.rows; row; row = row->next) {
        if (row->style == kRowHidden) continue;
        bool last = ++seen == dataRows;
        RowTexts(row, n, rest);
        const LayoutFont& font = d.fonts.ForRow(row->style);
        // Each pass draws the row, or the piece of it that fits, on the current page. Passes that
        // break the page come back here with y under the new heading, and the texts in rest are
        // measured again.
        for (;;) {
            y += S;
            canvas->SetFont(font);
            int rowH = TallestCell(canvas, rest, geometry, n);
            int h = B - y;
            int reserve = 0;
            if (last) {
                reserve = R;
                // If the full reserve does not fit under the last row, reserveBelow is given up.
                // Space 100, row 30, reserveBelow 60, fifth 14, following 20: 100 is less than 94
                // + 30, so the reserve becomes 34 and the row stays, as 100 covers 64.
                if (h < R + rowH) reserve = table.trailing ? 0 : fifth + following;
            }
            // Less than a line and a half left asks for a new page. Otherwise a row moves only if
            // it fits by itself but not with its reserve, in a table of several rows that is not
            // trailing; a row taller than the space is split instead.
            bool moveRow = h < lineH + S || (rowH < h && h < rowH + reserve && dataRows > 1 && !table.trailing);
            if (moveRow && !freshPage) {
                d.BreakPage(y);
                freshPage = true;
                continue;
            }
            canvas->SetFont(font);
            // Only sends the texts through the splitter; when they fit in h after all, rest ends
            // empty and the row is finished in this pass.
            bool split = h + lineH < rowH + reserve + S;
            bool remains = false;
            int drawnH = rowH;
            if (split) {
                drawnH = 0;
                for (int i = 0; i < n; i++) {
                    PdfLayoutSplitTextToFit(canvas, rest[i], ColumnTextWidth(geometry[i]), std::max(0, h), part[i]);
                    // Only after something was taken: otherwise the break still belongs to the
                    // text, which may be put back whole.
                    if (!part[i].IsEmpty()) DropLeadingLineBreak(rest[i]);
                    drawnH = std::max(drawnH, MeasureTextHeight(canvas, part[i].GetText(), ColumnTextWidth(geometry[i])));
                    if (!rest[i].IsEmpty()) remains = true;
                }
                if (drawnH == 0 && remains) {
                    if (!freshPage) {
                        // Nothing fits: put the texts back and go on on the next page.
                        for (int i = 0; i < n; i++) {
                            part[i].AppendString(rest[i]);
                            part[i].MoveTo(rest[i]);
                        }
                        d.BreakPage(y);
                        freshPage = true;
                        continue;
                    }
                    // Even a page just begun is too short, so the text is drawn whole and runs
                    // past the limit; another break would repeat without end.
                    for (int i = 0; i < n; i++) {
                        part[i].AppendString(rest[i]);
                        rest[i].Empty();
                    }
                    remains = false;
                    drawnH = TallestCell(canvas, part, geometry, n);
                }
            } else {
                for (int i = 0; i < n; i++) {
                    rest[i].MoveTo(part[i]);
                    rest[i].Empty();
                }
            }
            if (shade && shaded)
                canvas->FillRect(LGuiColorAlpha{LRGBColor{0xE000, 0xE000, 0xE000}, 255}, d.Left() + 1, y - S,
                                 d.Right() - d.Left() - 1, drawnH + lineH);
            canvas->SetTextColor(d.fonts.rowColour);
            for (int i = 0; i < n; i++) {
                const ColumnGeometry& g = geometry[i];
                int alignment = table.columns[i].alignment;
                if (shade && shaded)
                    LayoutDrawBandText(canvas, part[i].GetText(), g.textLeft, y, ColumnTextWidth(g), drawnH,
                                             alignment);
                else
                    PdfLayoutDrawText(canvas, part[i].GetText(), g.textLeft, y, ColumnTextWidth(g), drawnH, alignment);
                const ReportCell* cell = ReportRowCell(row, i);
                // A piece without text gets no lines, so a cell finished on an earlier page is not
                // underlined again.
                if (box.small || !cell || part[i].IsEmpty()) continue;
                // Placed from the row's tallest cell and not from this one, so the underlines of a
                // row are level.
                if (cell->flags & kCellUnderline) Line(canvas, g.textLeft, y + drawnH + 2, g.textRight, y + drawnH + 2);
                if (cell->flags & kCellDoubleUnderline) {
                    Line(canvas, g.textLeft, y + drawnH + 2, g.textRight, y + drawnH + 2);
                    Line(canvas, g.textLeft, y + drawnH + 4, g.textRight, y + drawnH + 4);
                }
                if (cell->flags & kCellLineAbove) Line(canvas, g.textLeft, y - 2, g.textRight, y - 2);
            }
            freshPage = false;
            if (remains) {
                d.BreakPage(y);
                freshPage = true;
                continue;
            }
            if (!box.small && row->underlineLastColumn)
                Line(canvas, geometry[n - 1].left, y + drawnH + 2, geometry[n - 1].right, y + drawnH + 2);
            y += drawnH + S;
            if (d.hLines) {
                canvas->SetStrokeColor(d.hColour);
                Line(canvas, d.Left(), y, d.Right(), y);
                canvas->SetStrokeColor(LGuiColorAlpha::FromBytes(0, 0, 0));
                y += 1;
            }
            // Switched once per finished row, so the pieces of a split row share one shade.
            shaded = !shaded;
            break;
        }
    }
    if (table.framed && !box.small) {
        // The frame is stretched down to leave just R under it: limit 800, R 120 and rows ending
        // at 300 give 680. Rows ending at 750 are already past that, and the frame closes there. y
        // moves to the same place even when the frame is not drawn.
        int X = R < B - y ? B - R : y;
        if (closeFrame) d.FrameLines(X);
        y = X;
    }
    canvas->SetFont(previous);
    canvas->SetTextColor(LGuiColorAlpha::FromBytes(0, 0, 0));
}
