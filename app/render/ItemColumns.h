#pragma once
// The printed columns of a document's item table: the user's column order, their
// descriptors and titles, and the fixed columns of the summary table and the
// remittance slip.
#include "app/render/ReportTable.h"

class LProfile;

enum ItemColumnKind : int {
    kColumnQuantity = 0,
    kColumnItemCode = 1,
    kColumnDescription = 2,
    kColumnUnitPrice = 3,
    kColumnDiscount = 4,
    kColumnTaxName = 5,
    kColumnTaxRate = 6,
    kColumnTaxAmount = 7,
    kColumnTotal = 8,
    kColumnEnd = 9,
};
// Every kind once, then the end mark.
inline constexpr int kMaxPrintedKinds = 10;

// Two right-aligned amount columns of 17 digits with blank headings, then the end.
extern const ReportColumn kSummaryColumns[3];
// Title column of 27 digits and the expandable value column of 30, then the end.
extern const ReportColumn kRemittanceSlipColumns[3];

// Reads "InvoiceOption"/"ColumnHeader0".."ColumnHeader6" of the user's preferences
// and writes the printed kinds, then kColumnEnd; returns their number. A position
// code out of range, or one already used, emits nothing, so a damaged preference can
// never write past the kMaxPrintedKinds entries.
int GetPrintedColumnOrder(int kinds[kMaxPrintedKinds], bool showItemCode, bool showDiscount, bool showUnitPrice,
                          bool showTaxRate, bool showTaxAmount, bool showTaxName);

// For each printed kind, the descriptor of the normal or the small-receipt set with its
// title from Misc/Invoice (or its default). descriptors and titles hold
// kMaxPrintedKinds entries; the caller clears descriptors first so that the entry
// after the last column ends the list.
void GetItemColumnTitles(ReportColumn* descriptors, char (*titles)[260], const int* kinds, LProfile* business,
                         bool small);
// The refund receipt: descriptors of the chosen set, with the description, unit price
// and total columns titled "品名", "金額" and "返金" whatever the settings say.
void SetupReceiptColumns(ReportColumn* descriptors, char (*titles)[260], const int* kinds, bool small);
// Number of printed kinds before the end mark (at most kMaxPrintedKinds - 1).
int PrintedKindCount(const int* kinds);
bool PrintedKindsContain(const int* kinds, int kind);
