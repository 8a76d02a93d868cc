#pragma once
// The statement of account as pages: the header grid of the business's style with the
// period and opening balance, the ledger table with its running balance and totals,
// then the statement comments. One page flow for paper, preview and PDF.
#include <cstdint>
#include <ctime>

class LayoutCanvas;
class LPdfPageCanvas;
class LPrinterPageCanvas;
class LRecord;
class TemplateRecord;
struct PdfPageBox;
struct ReportTable;
struct StatementRef;

// Begins and ends every page on the canvas; the caller closes the file.
void StatementRenderPdf(LPdfPageCanvas* canvas, const StatementRef* ref);
// Begins and ends every page through the printer or preview canvas.
void StatementRenderPrint(LPrinterPageCanvas* canvas, const StatementRef* ref);
// The page flow on any layout canvas; now is today for the automatic period.
void StatementRenderLayout(LayoutCanvas* canvas, const StatementRef* ref, time_t now);

// The period and, when not 0, the opening balance in a styled box at (x, y); y ends at
// the last row (the box reaches one bottom padding lower).
void StatementDrawDetailsPdf(LayoutCanvas* canvas, const StatementRef* ref, const LRecord& customer,
                             int64_t openingBalance, const LRecord& options, const LRecord& settings,
                             const TemplateRecord* templ, int& x, int& y, int width, time_t now);
// The room the comments of settings (Misc/Statement) ask for; 0 without comments.
void StatementMeasureCommentsPdf(LayoutCanvas* canvas, const LRecord& settings, const PdfPageBox& box, int& height,
                                 const TemplateRecord* templ);
// The comments from y on, starting pages as needed (page footers from table).
void StatementDrawCommentsPdf(LayoutCanvas* canvas, const ReportTable& table, int& y, const PdfPageBox& box,
                              const LRecord& settings, uint64_t& pageNumber, const TemplateRecord* templ);
