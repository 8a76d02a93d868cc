#include "app/render/ReportTable.h"

ReportTable::~ReportTable() { ReportFreeRows(*this); }

void ReportTableReset(ReportTable& table, LProfile* business, const ReportColumn* columns) {
    ReportFreeRows(table);
    table.trailing = false;
    table.framed = false;
    table.shadeRows = false;
    table.title[0] = 0;
    table.subtitle[0] = 0;
    table.business = business;
    table.columns = columns;
    table.sortColumn = -1;
    table.rowCount = 0;
}

ReportRow* ReportAddRowTexts(ReportTable& table, int count, int style, int indentBefore, int padAfter,
                             bool underline, const char* const* texts) {
    ReportRow* row = new ReportRow;
    row->style = style;
    row->indentBefore = indentBefore;
    row->padAfter = padAfter;
    row->underlineLastColumn = underline;
    row->table = &table;
    for (int i = 0; i < count; i++) ReportRowAddCell(row, texts[i]);
    ReportRow** tail = &table.rows;
    if (table.rows && table.lastAdded && !table.lastAdded->next) tail = &table.lastAdded->next;
    while (*tail) tail = &(*tail)->next;
    *tail = row;
    table.lastAdded = row;
    return row;
}

void ReportRowSetCellStyle(ReportRow* row, int index, int style) {
    if (!row || index < 0) return;
    ReportCell* cell = row->cells;
    for (; cell && index > 0; index--) cell = cell->next;
    if (cell) cell->flags = style;
}

ReportCell* ReportRowAddCell(ReportRow* row, const char* text) {
    if (!row) return nullptr;
    ReportCell* cell = new ReportCell;
    cell->text.SetText(text ? text : "");
    int index = 0;
    ReportCell** tail = &row->cells;
    while (*tail) {
        tail = &(*tail)->next;
        index++;
    }
    *tail = cell;
    if (row->table && index == row->table->sortColumn) row->sortText = cell->text.GetText();
    return cell;
}

void ReportFreeRows(ReportTable& table) {
    ReportRow* row = table.rows;
    while (row) {
        ReportCell* cell = row->cells;
        while (cell) {
            ReportCell* nextCell = cell->next;
            delete cell;
            cell = nextCell;
        }
        ReportRow* next = row->next;
        delete row;
        row = next;
    }
    table.rows = nullptr;
    table.lastAdded = nullptr;
}

int ReportRowCount(const ReportTable& table) {
    int n = 0;
    for (const ReportRow* row = table.rows; row; row = row->next) n++;
    return n;
}

int ReportCellCount(const ReportRow* row) {
    int n = 0;
    for (const ReportCell* cell = row ? row->cells : nullptr; cell; cell = cell->next) n++;
    return n;
}

const ReportCell* ReportRowCell(const ReportRow* row, int index) {
    const ReportCell* cell = row ? row->cells : nullptr;
    for (; cell && index > 0; index--) cell = cell->next;
    return index == 0 ? cell : nullptr;
}

const char* ReportCellText(const ReportRow* row, int index) {
    const ReportCell* cell = ReportRowCell(row, index);
    return cell ? cell->text.GetText() : "";
}

const ReportRow* ReportTableRow(const ReportTable& table, int index) {
    const ReportRow* row = table.rows;
    for (; row && index > 0; index--) row = row->next;
    return index == 0 ? row : nullptr;
}

int ReportColumnCount(const ReportColumn* columns) {
    int n = 0;
    while (columns && columns[n].title) n++;
    return n;
}
