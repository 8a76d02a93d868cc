#include "framework/web/LWebListTable.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "framework/store/LRecordRefusals.h"
#include "framework/web/LWebListTableText.h"
#include "framework/web/LWebParams.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebResponse.h"

namespace {

constexpr const char* kEmptyTableText = "まだ何も入力されていません";

// The row below a table's rows: why records are left out when a table's folder was
// refused during the request (an empty list would say nothing is entered), else, for a
// table without rows, that nothing is entered yet.
void WriteClosingRow(LWebResponse& page, int columns, bool anyRow) {
    const LRecordRefusalScope* refusals = LRecordRefusalScopeCurrent();
    if (refusals && refusals->Refused()) {
        LStringLongTemplate<char> why;
        refusals->Explain(why);
        page.Printf("<tr><td colspan=%d class=hltd style='color:#a00000'>%H</td></tr>", columns, why.GetText());
    } else if (!anyRow) {
        page.Printf("<tr style='height:20px'><td colspan=%d style='text-align:center' class=hltd>%s</td></tr>", columns,
                    kEmptyTableText);
    }
}

// Rows written while sending go out in parts of this size.
constexpr uint64_t kSendPart = 128 * 1024;
// Bytes a cell's tag adds to its HTML, about, for reserving the page.
constexpr uint64_t kCellMarkupGuess = 48;

const char* AlignText(unsigned char align) {
    if (align == kWebAlignLeft) return "left";
    if (align == kWebAlignRight) return "right";
    return "center";
}

// Whether the cell's key is its text as the browser reads it: its HTML has no markup or
// entity and the key is that HTML.
bool KeyIsText(const LWebListRow& row, int index) {
    const char* key = row.CellKey(index);
    const char* html = row.CellText(index);
    uint32_t length = row.CellTextLength(index);
    if (strlen(key) != length || memcmp(key, html, length) != 0) return false;
    return !memchr(html, '<', length) && !memchr(html, '&', length);
}

void CopyCut(char* out260, const char* text) {
    LStringShortTemplate<char> cut(text ? text : "");
    memcpy(out260, cut.GetText(), kShortTextSize);
}

}  // namespace

LWebListTable::~LWebListTable() {
    FreeColumns();
    FreeRows();
}

void LWebListTable::FreeColumns() {
    columnCount = 0;
    while (columns) {
        LWebListColumn* following = columns->next;
        delete columns;
        columns = following;
    }
}

void LWebListTable::FreeRows() {
    lastRow = nullptr;
    rows = nullptr;
    for (size_t at = 0; at < added.size(); at++) {
        if (at + 8 < added.size()) added[at + 8]->PrefetchHead();
        delete added[at];
    }
    added.clear();
    sortedOrder.clear();
    listInAddOrder = true;
}

void LWebListTable::Init() {
    FreeColumns();
    FreeRows();
    sortColumn = 0;
    ascending = true;
    sorting = false;
    topAlign = false;
    rowsWritten = 0;
}

void LWebListTable::SetSortFromRequest(const LWebRequest& request, int defaultColumn, bool defaultAscending) {
    Init();
    sortColumn = int(LWebGetIntParam(request.parameters, "iCol", defaultColumn));
    ascending = LWebGetIntParam(request.parameters, "bAsc", defaultAscending ? 1 : 0) == 1;
    sorting = true;
}

void LWebListTable::AppendColumn(LWebListColumn* column) {
    LWebListColumn** end = &columns;
    while (*end) end = &(*end)->next;
    *end = column;
    columnCount++;
}

void LWebListTable::SetColumns(const LWebListColumnDef* definitions) {
    FreeColumns();
    for (const LWebListColumnDef* column = definitions; column && column->name; column++)
        AddColumn(column->name, column->width, column->align, column->sortable, column->tooltip);
}

void LWebListTable::AddColumn(const char* name, int width, unsigned char align, bool sortable, const char* tooltip) {
    LWebListColumn* column = new LWebListColumn;
    CopyCut(column->name, name);
    CopyCut(column->tooltip, tooltip);
    column->width = width;
    column->align = align;
    column->sortable = sortable;
    AppendColumn(column);
}

void LWebListTable::AddRow(LWebListRow* row) {
    // Rows always keep the order they were added in; sorting happens at write time,
    // stably, so equal keys stay in this order.
    row->next = nullptr;
    if (sorting) {
        row->sortColumn = sortColumn;
        row->ascending = ascending;
    }
    // From the last row added: a walk from the head made a list of n rows cost n^2/2.
    // Sorting relinks the rows but keeps them all, so the walk from it still ends at
    // the tail.
    LWebListRow** end = rows && lastRow ? &lastRow->next : &rows;
    while (*end) end = &(*end)->next;
    *end = row;
    lastRow = row;
    added.push_back(row);
}

int LWebListTable::ColumnCount() const { return columnCount; }

// A style sheet aligning the cells of the table numbered `number` by their columns: one
// rule per column instead of an attribute in each of its cells, which a long list's
// browser reads tens of thousands of times. False when every column is left-aligned.
bool LWebListTable::AppendAlignStyle(LStringLongTemplate<char>& out, int number) const {
    bool any = false;
    for (unsigned char align : {kWebAlignRight, kWebAlignCenter}) {
        bool first = true;
        int index = 1;
        for (const LWebListColumn* column = columns; column; column = column->next, index++) {
            bool centred = column->align == kWebAlignCenter || column->align == kWebAlignCenterPlain;
            if (align == kWebAlignRight ? column->align != kWebAlignRight : !centred) continue;
            if (!any) out.Append("<style>");
            any = true;
            out.AppendFormat("%stable[data-align=\"%d\"]>tbody>tr>td:nth-child(%d)", first ? "" : ",", number, index);
            first = false;
        }
        if (!first) out.AppendFormat("{text-align:%s}", AlignText(align));
    }
    if (any) out.Append("</style>");
    return any;
}

int LWebListTable::WriteHead(LWebResponse& page, int widthPercent, int id) {
    int aligned = 0;
    if (AppendAlignStyle(page.output, page.alignedTables + 1)) aligned = ++page.alignedTables;
    page.Printf("<table style='width:%d%%; text-align:left' class='hltbl'", widthPercent);
    if (sorting) page.Printf(" data-sortcolumn=%d data-asc=%d", sortColumn, ascending ? 1 : 0);
    if (id != -1) page.Printf(" id=%d", id);
    if (linksNumber) page.Printf(" data-links=%d", linksNumber);
    if (aligned) page.Printf(" data-align=%d", aligned);
    page.Write("><thead><tr style='height:25px' class=hlhtr>");
    int written = 0;
    for (const LWebListColumn* column = columns; column; column = column->next) {
        if (column->width <= 0) continue;
        LStringLongTemplate<char> title;
        if (column->tooltip[0]) title.AppendFormat(" title=\"%H\"", column->tooltip);
        if (column->align == kWebAlignCenterPlain)
            page.Printf("<th style='text-align:center; width:%d%%;' class=hlhtd%s>%s</th>", column->width,
                        title.GetText(), column->name);
        else if (column->sortable)
            page.Printf("<th data-sort='true' style='width:%d%%; text-align:%s; cursor:pointer'><span "
                        "class=hlhtd%s>%s</span></th>",
                        column->width, AlignText(column->align), title.GetText(), column->name);
        else
            page.Printf("<th style='width:%d%%; text-align:%s;' class=hlhtd%s>%s</th>", column->width,
                        AlignText(column->align), title.GetText(), column->name);
        written++;
    }
    page.Write("</tr></thead>");
    return written;
}

void LWebListTable::WriteCells(LWebResponse& page, const LWebListRow& row) {
    LStringLongTemplate<char>& out = page.output;
    int cellCount = row.CellCount();
    int index = 0;
    for (LWebListColumn* column = columns; column && index < cellCount; column = column->next, index++) {
        if (!column->cellTailMade || column->cellTailTopAlign != topAlign) {
            // Style and title are the column's own: made once, not per cell. Alignment
            // comes from the table's style sheet (AppendAlignStyle).
            column->cellTail.Empty();
            bool hidden = column->width <= 0;
            if (hidden || topAlign)
                column->cellTail.AppendFormat(" style='%s%s'", topAlign ? "vertical-align:top; " : "",
                                              hidden ? "display:none" : "");
            if (column->tooltip[0]) column->cellTail.AppendFormat(" title=\"%H\"", column->tooltip);
            column->openWithoutKey.SetText("<td");
            column->openWithoutKey.AppendString(column->cellTail);
            column->afterKey.SetText("\"");
            column->afterKey.AppendString(column->cellTail);
            column->cellTailMade = true;
            column->cellTailTopAlign = topAlign;
        }
        // table.js sorts a cell without its own key by its text.
        if (column->sortable && !KeyIsText(row, index)) {
            out.Append("<td data-order=\"", 16);
            WebListAppendHtml(out, row.CellKey(index));
            out.AppendString(column->afterKey);
        } else {
            out.AppendString(column->openWithoutKey);
        }
        if (index == cellCount - 1 && cellCount < columnCount) {
            char colspan[32];
            int n = snprintf(colspan, sizeof colspan, " colspan=%d", columnCount - cellCount + 1);
            out.Append(colspan, uint64_t(n));
        }
        if (column->linkShape.active && row.CellSpan(index).iconLink) {
            uint64_t start = out.GetLength();
            out.Append(" data-m=\"", 9);
            bool written = writingRow >= 0
                               ? WebListAppendLinkHolesAt(column->linkShape, row, index, size_t(writingRow), out)
                               : WebListAppendLinkHoles(column->linkShape, row, index, out);
            if (written) {
                out.Append("\"></td>", 7);
                continue;
            }
            out.Resize(start);
        }
        // One check for room for the three pieces: a long list writes hundreds of
        // thousands of cells.
        uint32_t length = row.CellTextLength(index);
        uint64_t need = out.GetLength() + length + 7;
        if (need > out.GetCapacity()) out.Reserve(need > 2 * out.GetCapacity() ? need : 2 * out.GetCapacity());
        char* at = out.data + out.length;
        *at++ = '>';
        memcpy(at, row.CellText(index), length);
        memcpy(at + length, "</td>", 6);
        out.length += length + 6;
    }
}

void LWebListTable::WriteRow(LWebResponse& page, const LWebListRow& row) {
    page.Write("<tr>");
    WriteCells(page, row);
    page.Write("</tr>");
    rowsWritten++;
}

void LWebListTable::SortRows() {
    // Each row's key read once, not in every comparison: the same order as
    // LWebListRow::Compare (rank, missing cell first, then the keys as the row compares
    // them), stable.
    struct Entry {
        LWebListRow* row;
        const char* key;
        int64_t number;
        bool numbers;
    };
    std::vector<LWebListRow*> listed;
    if (listInAddOrder) {
        listed = added;
    } else {
        listed.reserve(added.size());
        for (LWebListRow* row = rows; row; row = row->next) listed.push_back(row);
    }
    std::vector<Entry> order;
    order.reserve(listed.size());
    for (size_t at = 0; at < listed.size(); at++) {
        WebListPrefetchAhead(listed, at);
        LWebListRow* row = listed[at];
        const char* key = row->CellKey(row->sortColumn);
        order.push_back({row, key, key ? WebTextToNumber(key) : 0, row->ComparesAsNumbers()});
    }
    std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
        if (a.row->rank != b.row->rank) return a.row->rank < b.row->rank;
        if (!a.key || !b.key) return !a.key && b.key;
        int64_t c = a.numbers ? (a.number < b.number ? -1 : (a.number > b.number ? 1 : 0)) : strcasecmp(a.key, b.key);
        return a.row->ascending ? c < 0 : c > 0;
    });
    rows = nullptr;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        it->row->next = rows;
        rows = it->row;
    }
    listInAddOrder = false;
    sortedOrder.clear();
    sortedOrder.reserve(order.size());
    for (const Entry& entry : order) sortedOrder.push_back(entry.row);
}

void LWebListTable::WriteEmptyRow(LWebResponse& page) {
    WriteClosingRow(page, ColumnCount(), rowsWritten != 0);
    page.Write("</tbody></table>");
}

void LWebListTable::WriteBody(LWebResponse& page, int widthPercent, int id, bool alignTop) {
    topAlign = alignTop;
    rowsWritten = 0;
    std::vector<const LWebListRow*> order;
    if (sorting) {
        SortRows();
        order.swap(sortedOrder);
    } else if (listInAddOrder) {
        order.assign(added.begin(), added.end());
    } else {
        for (const LWebListRow* row = rows; row; row = row->next) order.push_back(row);
    }
    FindLinkShapes(page, order);
    std::vector<const LWebListLinkShape*> shapes;
    for (const LWebListColumn* column = columns; column; column = column->next) shapes.push_back(&column->linkShape);
    // Before the table: its rows are shown, and their icons answer, as they arrive.
    linksNumber = 0;
    if (WebListAppendLinkHead(page.output, page.shortLinkTables + 1, shapes)) linksNumber = ++page.shortLinkTables;
    WriteHead(page, widthPercent, id);
    linksNumber = 0;
    page.Write("<tbody>");
    if (sendWhileWriting) {
        page.SendWritten();
        page.output.Reserve(kSendPart * 2);
    } else {
        // The page grows once, not by doubling through its rows.
        uint64_t bytes = page.output.GetLength();
        for (const LWebListRow* row = rows; row; row = row->next)
            bytes += row->TextSize() + uint64_t(row->CellCount()) * kCellMarkupGuess;
        page.output.Reserve(bytes + 1);
    }
    for (size_t at = 0; at < order.size(); at++) {
        WebListPrefetchAhead(order, at);
        writingRow = int64_t(at);
        WriteRow(page, *order[at]);
        if (sendWhileWriting && page.output.GetLength() - page.sentLength >= kSendPart) page.SendWritten();
    }
    writingRow = -1;
    WriteEmptyRow(page);
}

void LWebListTable::FindLinkShapes(const LWebResponse& page, const std::vector<const LWebListRow*>& order) {
    bool scripted = false;
    for (uint64_t i = 0; i < page.includedScripts.GetCount(); i++)
        if (strcmp(page.includedScripts.Get(i), "table.js") == 0) scripted = true;
    std::vector<LWebListLinkShape*> shapes;
    for (LWebListColumn* column = columns; column; column = column->next) {
        column->linkShape = LWebListLinkShape();
        shapes.push_back(&column->linkShape);
    }
    if (scripted && shortLinksFrom > 0) WebListFindLinkShapes(order, shortLinksFrom, shapes);
}

void WebWriteScrollTable(LWebListTable& table, LWebResponse& page, int widthPercent, int id,
                         const char* rowAttributes) {
    page.Printf("<div style='overflow: auto; height: %d; border: 1px solid #963; padding-bottom: 8px;'>",
                table.scrollHeight);
    for (LWebListColumn* column = table.columns; column; column = column->next) column->linkShape = LWebListLinkShape();
    int headerCells = id != 0 ? table.WriteHead(page, widthPercent, id) : table.WriteHeadNoId(page, widthPercent);
    table.topAlign = false;
    page.Write("<tbody>");
    bool odd = true;
    int written = 0;
    for (const LWebListRow* row = table.rows; row; row = row->next, odd = !odd, written++) {
        if (rowAttributes && *rowAttributes) page.Printf("<tr class=%s %s>", odd ? "tr1" : "tr0", rowAttributes);
        else page.Printf("<tr class=%s>", odd ? "tr1" : "tr0");
        table.WriteCells(page, *row);
        page.Write("</tr>");
    }
    WriteClosingRow(page, headerCells, written != 0);
    page.Write("</tbody></table></div>");
}
