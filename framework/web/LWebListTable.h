#pragma once
// The list of records of a web page as an HTML table. The page declares the columns,
// adds one row per record and writes the table; the server sorts by the column and
// direction the request names, and the written table carries the sort state and keys
// so that table.js re-sorts it on a click without asking the server. The sort is stable:
// rows that compare equal keep the order they were added in. Connection thread only.
#include <vector>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/web/LWebListLinks.h"
#include "framework/web/LWebListRow.h"

class LWebResponse;
struct LWebRequest;

enum : unsigned char {
    kWebAlignLeft = 0,
    kWebAlignCenter = 1,
    kWebAlignRight = 2,
    // Centred under a plain header that is never sortable.
    kWebAlignCenterPlain = 3,
};

// From this many icon links a column writes them short: where a browser's time over the
// rows' links and pictures begins to tell.
constexpr int kWebListShortLinksFrom = 100;

struct LWebListColumn {
    LWebListColumn* next = nullptr;
    char name[kShortTextSize] = {};  // HTML
    int width = 0;                   // percent; 0 hides the column
    unsigned char align = kWebAlignLeft;
    bool sortable = false;
    char tooltip[kShortTextSize] = {};
    // What every cell of the column writes after its key, made once per table write;
    // and the same after "<td" (a cell without a key) and after a key's closing quote.
    LStringLongTemplate<char> cellTail;
    LStringLongTemplate<char> openWithoutKey, afterKey;
    bool cellTailMade = false;
    bool cellTailTopAlign = false;
    // Set by WriteBody when the column's icon links go out short.
    LWebListLinkShape linkShape;
};

struct LWebListColumnDef {
    const char* name;  // null ends a table of definitions
    int width;
    unsigned char align;
    bool sortable;
    const char* tooltip;
};

class LWebListTable {
public:
    LWebListTable() = default;
    ~LWebListTable();
    LWebListTable(const LWebListTable&) = delete;
    LWebListTable& operator=(const LWebListTable&) = delete;

    void Init();
    // Sort column "iCol" and direction "bAsc" (1 ascending, anything else descending) of
    // the request, the defaults when missing or empty.
    void SetSortFromRequest(const LWebRequest& request, int defaultColumn, bool defaultAscending);
    void SetColumns(const LWebListColumnDef* definitions);
    void AddColumn(const char* name, int width, unsigned char align, bool sortable, const char* tooltip);
    // The table takes the row.
    void AddRow(LWebListRow* row);

    // The head; the number of header cells.
    int WriteHead(LWebResponse& page, int widthPercent, int id);
    int WriteHeadNoId(LWebResponse& page, int widthPercent) { return WriteHead(page, widthPercent, -1); }
    void WriteBody(LWebResponse& page, int widthPercent, int id, bool alignTop);
    void Write(LWebResponse& page, int widthPercent, bool alignTop) { WriteBody(page, widthPercent, -1, alignTop); }
    void SortRows();
    void WriteRow(LWebResponse& page, const LWebListRow& row);
    // The row's cells alone (a short row's last cell spans the missing columns).
    void WriteCells(LWebResponse& page, const LWebListRow& row);
    void WriteEmptyRow(LWebResponse& page);
    int ColumnCount() const;

    LWebListColumn* columns = nullptr;
    LWebListRow* rows = nullptr;
    int sortColumn = 0;
    bool ascending = true;
    bool sorting = false;
    int rowsWritten = 0;
    bool topAlign = false;
    int scrollHeight = 200;
    // Sends the page's reply in parts while the rows are written, so a long list needs
    // neither its whole HTML in memory nor to wait for it. Only for pages that are past
    // the point where their reply could still change head or turn into another one.
    bool sendWhileWriting = false;
    // A column's icon links go out short (LWebListLinks.h) from this many links on, on
    // pages that include table.js; 0 never. A short list keeps its links whole: a link
    // a keyboard reaches, and no script between the page and its commands.
    int shortLinksFrom = kWebListShortLinksFrom;

private:
    LWebListRow* lastRow = nullptr;
    // The rows in the order they were added, which is also their order in memory: freeing
    // them, and the first sort, go through them without following the list from row to
    // row. listInAddOrder: no sort has relinked the list yet.
    std::vector<LWebListRow*> added;
    bool listInAddOrder = true;
    // The list's order after the last sort, for the write that follows it.
    std::vector<const LWebListRow*> sortedOrder;
    // The table's number among the page's tables of short links (its data-links) while
    // WriteBody writes it; 0 for none.
    int linksNumber = 0;
    // The place of the row WriteBody writes among the rows it found the link shapes in;
    // -1 outside it.
    int64_t writingRow = -1;
    int columnCount = 0;
    bool AppendAlignStyle(LStringLongTemplate<char>& out, int number) const;
    void FreeColumns();
    void FreeRows();
    void AppendColumn(LWebListColumn* column);
    // Which columns' icon links go out short on this page (rows in list order).
    void FindLinkShapes(const LWebResponse& page, const std::vector<const LWebListRow*>& order);
};

// The table in a scrolling box of scrollHeight, rows in list order (no sorting), the
// rows alternately of the classes tr1 and tr0; rowAttributes go into every row tag.
void WebWriteScrollTable(LWebListTable& table, LWebResponse& page, int widthPercent, int id,
                         const char* rowAttributes);
