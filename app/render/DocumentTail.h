#pragma once
// What follows the item table on a document page, and the foot of every page: the
// summary columns, the notes, comment and footer texts (which continue over pages),
// the bottom custom fields, the remittance slip and the page footer with its number.
#include <cstdint>

#include "app/render/ItemTableLayout.h"

class LDocumentRecord;
class LProfile;
class LRecord;
class TemplateRecord;

// The tail texts' fonts from the body text: bold, one size smaller where the settings'
// "NotesFontSize" / "FooterFontSize" ask; their colour opaque.
void TailTextFonts(const TemplateRecord* templ, const LRecord& settings, LayoutFont& notes, LayoutFont& footer,
                   LGuiColorAlpha& colour);
// Draws text from y + 0.2 inch down to limit, then on as many new pages as it needs (a
// small page continues at its very top without a page footer). Nothing for empty text.
void FlowTailText(LayoutCanvas* canvas, const ReportTable& table, const char* text, int& y, const PdfPageBox& box,
                  int limit, const LayoutFont& font, const LGuiColorAlpha& colour, int alignment,
                  uint64_t& pageNumber);
// Label column then value column, the values ending where the item table's last
// printed column ends.
void PdfLayoutLayoutSummaryColumns(LayoutCanvas* canvas, const TemplateRecord* templ, const ReportTable& summary,
                                   ColumnGeometry out[2], const ColumnGeometry* itemGeometry, const int* kinds);
// settings: the document kind's record of Misc. Heights include their gap; 0 when empty.
void InvoiceMeasureNotesFooterPdf(LProfile* business, LayoutCanvas* canvas, const LRecord& settings,
                                  LDocumentRecord& document, const PdfPageBox& box, int& footerHeight,
                                  int& commentsHeight, int& notesHeight, const TemplateRecord* templ);
// documentText: the document's own comment and footer (else the settings record's).
void InvoiceDrawNotesFooterPdf(LProfile* business, LayoutCanvas* canvas, const ReportTable& itemTable, int& y,
                               const PdfPageBox& box, const LRecord& settings, LDocumentRecord& document,
                               uint64_t& pageNumber, bool footer, bool comments, bool documentText,
                               const TemplateRecord* templ);
void InvoiceMeasureCustomFieldsBottomPdf(LayoutCanvas* canvas, const LRecord& settings, LDocumentRecord& document,
                                         const PdfPageBox& box, int& height, const TemplateRecord* templ);
void InvoiceDrawCustomFieldsBottomPdf(LayoutCanvas* canvas, const ReportTable& itemTable, int& y,
                                      const PdfPageBox& box, const LRecord& settings, LDocumentRecord& document,
                                      uint64_t& pageNumber, const TemplateRecord* templ);
// Returns the slip's height. The page number is a copy: the slip's own page breaks do
// not advance the caller's counter.
int InvoiceDrawRemittanceSlipPdf(LayoutCanvas* canvas, int& y, const PdfPageBox& box, const ReportTable& slip,
                                 uint64_t pageNumber, const TemplateRecord* templ, bool measureOnly);
// Page border (with a template), the table's heading text at the top and
// "<title> ページ <n>" at the foot (nothing for page 0); then the counter goes up.
void PdfLayoutDrawPageFooter(LayoutCanvas* canvas, const ReportTable& table, uint64_t& pageNumber,
                             const PdfPageBox& box, const TemplateRecord* templ);
// Ends the last page: its footer (numbered only when the document took more than one
// page; footerTempl as for PdfLayoutDrawPageFooter), the template's last-page images.
void PdfLayoutCloseLastPage(LayoutCanvas* canvas, const ReportTable& table, uint64_t page, const PdfPageBox& box,
                            const TemplateRecord* footerTempl, const TemplateRecord* templ);
