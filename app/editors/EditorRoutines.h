#pragma once
// What every document editor runs on its line grid: load a document's lines into it,
// check the lines before recording, store them back, make catalogue items of new
// codes, put the document's tax choice into the tax column, gather the taxes the lines
// use, and the grid's keys. They keep no state of their own; the tax arithmetic and
// the rows writer are app/records'. Main thread.
#include <cstdint>

#include "app/editors/GridKeys.h"

class LDocumentRecord;
class LItemGrid;
class LProfile;
class LRecord;
struct LTaxTables;

// A stored document that reads as damaged opens no editor: the user is told instead and
// nothing of it is written back. True when id was refused so.
bool EditorRefusesDamaged(uint64_t parent, LProfile& business,
                          bool (*find)(LProfile&, LDocumentRecord&, const char*), const char* id, const char* heading);

// Appends one grid line per line of document (the grid emptied by the caller) and takes
// the document's tax values, loaded quantities and fixed discount line.
void LoadGridFromDocument(LItemGrid& grid, LDocumentRecord& document);
// The same with the lines of a document made from source (another document, of this
// kind or another): they come through the records' one copy of lines, so the grid
// holds what a page's copy holds.
void LoadGridFromCopy(LItemGrid& grid, const LRecord& source);
// A new document made of the orders (orders) or quotes of the comma list idList, in list
// order, through the records' one routine for several sources with the business's
// settings (DocumentFillFromSources): the lines, the header values and the source ids.
// Ids naming nothing are skipped, or with everyOne leave made untouched. False when made
// was not filled.
bool FillFromSourceList(LProfile& business, const char* idList, bool orders, const char* customer, bool everyOne,
                        LDocumentRecord& made);

// Writes every grid line into document as its lines 1..n (the fixed discount line
// moved to the end first), in memory: the caller saves the record once. A line of
// quantity 0 with a price becomes quantity 1 in the grid and the record.
void StoreGridInDocument(LItemGrid& grid, LDocumentRecord& document, int defaultTax);

// True when every line may be recorded; else the first failing line's message shows at
// the grid's list. Empty lines at the end go first.
bool ValidateGridRows(LItemGrid& grid);

// An item of the catalogue for every line whose code is new and that has a
// description. Always true.
bool CreateItemsFromGrid(LItemGrid& grid);

// The document's tax choice (0 per item, 1 none, n + 1 tax n) into the tax column; the
// column shows only for 0.
void ApplyTaxChoiceToGrid(LItemGrid& grid, int taxChoice);

// Interface: the taxes the lines use, each with a zero base: the records' first tax step
// (DocumentBuildTaxList) on the grid's lines, as the totals take it. label (260 bytes
// or null) names the old default tax.
void CollectGridTaxes(LProfile& business, const LRecord& tax, LItemGrid& grid, LTaxTables& tables, int defaultTax,
                      bool useOldRates, char* label);

