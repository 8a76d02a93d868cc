#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/render/DocumentTail.h"
#include "app/render/ItemTableLayout.h"
#include "app/render/PageDrawing.h"
#include "app/render/PdfPageFrame.h"
#include "tests/app/render/RecordingLayoutCanvas.h"

namespace {

const ReportColumn kColumns[] = {{"数", 5, 1, false}, {"品名", 10, 0, true}, {nullptr, 0, 0, false}};

// Page number (1-based) of the recorded operation at index.
int PageOf(const RecordingLayoutCanvas& canvas, const RecordedOp* op) {
    int page = 0;
    for (size_t i = 0; i < canvas.Count() && &canvas[i] != op; i++) page += canvas[i].kind == kRecBeginPage;
    return page;
}

int TextCount(const RecordingLayoutCanvas& canvas, const char* text) {
    int n = 0;
    for (size_t i = 0; i < canvas.Count(); i++) n += canvas[i].kind == kRecText && strcmp(canvas[i].text, text) == 0;
    return n;
}

struct Flow {
    Flow() {
        box.top = 50;
        box.side = 50;
        box.contentWidth = 495;
        box.bottom = 400;
        box.contentHeight = 350;
        ReportTableReset(table, nullptr, kColumns);
        table.framed = true;
        snprintf(table.title, sizeof table.title, "請求書番号7");
    }
    // Draws the table from the box's top; returns the page counter afterwards.
    uint64_t Draw(int following, int reserve) {
        PdfLayoutComputeColumnPositions(&canvas, table, 50, 50, geometry, nullptr, false);
        PdfLayoutBeginPage(&canvas, true);
        int y = box.top;
        uint64_t page = 1;
        PdfLayoutDrawItemTable(&canvas, table, y, box, geometry, page, following, reserve, true, nullptr, false);
        PdfLayoutEndPage(&canvas, nullptr);
        endY = y;
        return page;
    }
    RecordingLayoutCanvas canvas;
    PdfPageBox box;
    ReportTable table;
    ColumnGeometry geometry[kMaxColumnGeometry];
    int endY = 0;
};

TEST(TableFlow, LastRowMovesWithWhatFollowsUnlessAlone) {
    // Without a template the rows are 13 units high and 20 apart; the second row starts
    // at y = 107 with 293 units below it.
    struct Case {
        int rows, following;
        int pageOfLast;
    } cases[] = {
        {2, 200, 1},  // the summary fits under the last row
        {2, 290, 2},  // it does not: the last row goes with it
        {1, 290, 1},  // an only row stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows * 1000 + c.following);
        Flow f;
        ReportAddRow(f.table, 2, kRowNormal, 0, 0, false, "1", "first");
        if (c.rows == 2) ReportAddRow(f.table, 2, kRowNormal, 0, 0, false, "2", "last");
        uint64_t page = f.Draw(c.following, 0);
        const RecordedOp* last = f.canvas.FindText(c.rows == 2 ? "last" : "first");
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(PageOf(f.canvas, last), c.pageOfLast);
        EXPECT_EQ(page, uint64_t(c.pageOfLast));
        // The heading is on every page; the page left has a numbered footer.
        EXPECT_EQ(TextCount(f.canvas, "品名"), c.pageOfLast);
        EXPECT_EQ(TextCount(f.canvas, "請求書番号7 ページ 1"), c.pageOfLast - 1);
        EXPECT_EQ(f.canvas.OpenPages(), 0);
    }
}

TEST(TableFlow, TallRowIsSplitUnderRepeatedHeading) {
    Flow f;
    ReportAddRow(f.table, 2, kRowNormal, 0, 0, false, "1", "one");
    std::string tall;
    for (int i = 0; i < 60; i++) tall += "line" + std::to_string(i) + "\n";
    tall.pop_back();
    ReportAddRow(f.table, 2, kRowNormal, 0, 0, false, "2", tall.c_str());
    ReportAddRow(f.table, 2, kRowNormal, 0, 0, false, "3", "three");
    uint64_t page = f.Draw(0, 0);
    // 60 lines of 13 units need three pages of 350 units.
    EXPECT_EQ(page, 3u);
    EXPECT_EQ(TextCount(f.canvas, "品名"), 3);
    std::string drawn;
    int parts = 0;
    for (size_t i = 0; i < f.canvas.Count(); i++) {
        const RecordedOp& op = f.canvas[i];
        if (op.kind != kRecText || strncmp(op.text, "line", 4) != 0) continue;
        parts++;
        drawn += op.text;
        // Every part stays inside the page's content box.
        EXPECT_LE(op.y + 13 * (1 + std::count(op.text, op.text + strlen(op.text), '\n')), 400) << op.text;
    }
    EXPECT_EQ(parts, 3);
    std::string expected = tall;
    expected.erase(std::remove(expected.begin(), expected.end(), '\n'), expected.end());
    drawn.erase(std::remove(drawn.begin(), drawn.end(), '\n'), drawn.end());
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(PageOf(f.canvas, f.canvas.FindText("three")), 3);
}

TEST(TableFlow, PageWithoutRoomStillEnds) {
    // A box whose bottom is above its top, and a row taller than any page: each page
    // still takes something, so the drawing ends.
    for (int bottom : {50, 0, -100}) {
        SCOPED_TRACE(bottom);
        Flow f;
        f.box.bottom = bottom;
        for (int i = 0; i < 5; i++) ReportAddRow(f.table, 2, kRowNormal, 0, 0, false, "1", "row");
        uint64_t page = f.Draw(100, 100);
        EXPECT_LE(page, 6u);
        EXPECT_EQ(TextCount(f.canvas, "row"), 5);
        EXPECT_EQ(f.canvas.OpenPages(), 0);
    }
}

TEST(TableFlow, MeasuredHeightMatchesDrawnRows) {
    Flow f;
    f.table.framed = false;
    for (int i = 0; i < 4; i++) ReportAddRow(f.table, 2, kRowNormal, 0, 0, false, "1", "row");
    PdfLayoutComputeColumnPositions(&f.canvas, f.table, 50, 50, f.geometry, nullptr, false);
    // Two lines for an unframed table, then a line, the row and no grid line per row.
    EXPECT_EQ(PdfLayoutMeasureTableHeight(&f.canvas, f.table, f.geometry, nullptr, false), 2 * 13 + 4 * (13 + 13));
    // Columns: 7-unit digits, padding one digit, the expandable column takes the rest.
    EXPECT_EQ(f.geometry[0].left, 50);
    EXPECT_EQ(f.geometry[0].textLeft, 57);
    EXPECT_EQ(f.geometry[0].textRight, 57 + 35);
    EXPECT_EQ(f.geometry[1].left, f.geometry[0].right);
    EXPECT_EQ(f.geometry[1].right, 595 - 50);
}

// Ever less room between the insets: the padding halves first, then the description
// gives up room down to ten digits, then the amounts down to their contents, and the
// table always ends inside the room.
TEST(TableFlow, ColumnsWiderThanTheRoomGiveItUpInOrder) {
    RecordingLayoutCanvas canvas;
    const ReportColumn columns[] = {
        {"数量", 4, 1, false}, {"品名", 14, 0, true}, {"単価", 9, 1, false}, {"合計", 14, 1, false}, {}};
    ReportTable table;
    ReportTableReset(table, nullptr, columns);
    ReportAddRow(table, 4, kRowNormal, 0, 0, false, "3", "業務用ステンレス製ラック", "¥5,000", "¥15,000");
    const int digit = 7, page = int(canvas.PageWidth());
    auto width = [](const ColumnGeometry& g) { return g.textRight - g.textLeft; };
    for (int room = 41 * digit + 8 * digit; room >= 10 * digit; room -= 5) {
        SCOPED_TRACE(room);
        ColumnGeometry g[kMaxColumnGeometry];
        int inset = (page - room) / 2;
        PdfLayoutComputeColumnPositions(&canvas, table, inset, page - inset - room, g, nullptr, false);
        EXPECT_LE(g[3].right, inset + room);
        int padding = g[0].textLeft - g[0].left;
        if (padding > digit / 2) {
            EXPECT_EQ(width(g[1]), 14 * digit);
        }
        if (width(g[1]) > 10 * digit) {
            EXPECT_EQ(width(g[2]), 9 * digit);
            EXPECT_EQ(width(g[3]), 14 * digit);
        }
        for (int i = 1; i < 4; i++) EXPECT_EQ(g[i].left, g[i - 1].right);
    }
}

// A report's centred count column is a number as much as its right-aligned amounts: in
// too little room the code and name columns wrap first, and "2,497" never becomes
// "2,49" over "7".
TEST(TableFlow, ACentredCountKeepsItsLineWhileTextsWrap) {
    RecordingLayoutCanvas canvas;
    const ReportColumn columns[] = {{"品目コード", 10, 0, false}, {"品名", 8, 0, true}, {"数量", 3, 2, false},
                                    {"価格", 14, 1, false}, {"売上価格", 14, 1, false}, {}};
    ReportTable table;
    ReportTableReset(table, nullptr, columns);
    ReportAddRow(table, 5, kRowNormal, 0, 0, false, "RACK-1800-SUS-6", "業務用ステンレス製ラック", "2,497",
                 "¥1,997,999,998,002", "¥1,997,999,998,002");
    ReportAddRow(table, 5, kRowNormal, 0, 0, false, "FD", "弁当", "28", "¥27,636", "¥27,636");
    const int page = int(canvas.PageWidth());
    const int count = MeasureTextWidth(&canvas, "2,497");
    const int amount = MeasureTextWidth(&canvas, "¥1,997,999,998,002");
    for (int room : {page - 2 * 54, 400, 360}) {
        SCOPED_TRACE(room);
        ColumnGeometry g[kMaxColumnGeometry];
        int inset = (page - room) / 2;
        // As a report lays out: each column first as wide as its content.
        ReportColumn fitted[kMaxColumnGeometry] = {};
        PdfLayoutFitColumnsToContent(&canvas, table, fitted, nullptr, false);
        PdfLayoutComputeColumnPositions(&canvas, table, fitted, inset, page - inset - room, g, nullptr, false);
        EXPECT_LE(g[4].right, inset + room);
        EXPECT_GT(g[2].textRight - g[2].textLeft, count) << "the count keeps its line";
        EXPECT_GT(g[4].textRight - g[4].textLeft, amount);
        EXPECT_LT(g[1].textRight - g[1].textLeft, MeasureTextWidth(&canvas, "業務用ステンレス製ラック"))
            << "the name wraps";
    }
}

TEST(TableFlow, WideningKeepsCapsButNeverBreaksANumber) {
    RecordingLayoutCanvas canvas;
    const int kinds[] = {0, 1, 8, 9};
    struct Case {
        const char *quantity, *code, *total;
        int widths[3];
    } cases[] = {
        // Grown to the caps; a code wraps past its cap; a column never narrower than it was.
        {"123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "1234567890", {10, 14, 14}},
        // Numbers wider than their caps keep one line: their widths in digits, and two.
        {"1234567890123456", "A", "12345678901234567890123456789", {18, 14, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        ReportColumn columns[] = {
            {"数量", 4, 1, false}, {"品目コード", 14, 0, false}, {"合計", 14, 1, false}, {nullptr, 0, 0, false}};
        ReportTable table;
        ReportTableReset(table, nullptr, columns);
        ReportAddRow(table, 3, kRowNormal, 0, 0, false, c.quantity, c.code, c.total);
        PdfLayoutComputeItemColumns(&canvas, table, columns, kinds, nullptr, false);
        for (int i = 0; i < 3; i++) EXPECT_EQ(columns[i].width, c.widths[i]) << columns[i].title;
    }
}

TEST(PageFooter, NumberOrNothing) {
    RecordingLayoutCanvas canvas;
    PdfPageBox box;
    box.side = 54;
    box.top = 54;
    box.contentWidth = 487;
    ReportTable table;
    snprintf(table.title, sizeof table.title, "請求書番号42");
    uint64_t page = 0;
    PdfLayoutDrawPageFooter(&canvas, table, page, box, nullptr);
    EXPECT_EQ(canvas.CountOf(kRecText), 0);
    EXPECT_EQ(page, 1u);
    PdfLayoutDrawPageFooter(&canvas, table, page, box, nullptr);
    const RecordedOp* text = canvas.FindText("請求書番号42 ページ 1");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->align, 2);
    EXPECT_EQ(text->x, 54);
    EXPECT_EQ(text->y, 842 - 18);
    EXPECT_EQ(page, 2u);
}

}  // namespace
