/*
 * Measures and draws the texts that close a receipt: the notes of its invoices, the receipt's own
 * notes and its footer. Both routines take fonts from the same template and settings and fill
 * placeholders through the same helper, so they work on the same text. Drawing passes one y and
 * one page number through the texts in turn, so their order matters. Both put back the canvas font
 * they found.
 */
#include "app/render/ReceiptNotes.h"

#include "app/render/DocumentTail.h"
#include "app/render/PageDrawing.h"
#include "app/render/TemplateRecord.h"
#include "framework/store/LRecord.h"

namespace {

void ReceiptText(LProfile* business, const LRecord& settings, const char* key, const ReceiptCommentInfo& info,
                 LStringLongTemplate<char>& out) {
    // A missing setting gives an empty text, for which no height is reserved.
    settings.GetLongString(key, "", out);
    ApplyReceiptCommentPlaceholders(business, info, out);
}

}  // namespace

void ApplyReceiptCommentPlaceholders(LProfile* business, const ReceiptCommentInfo& info,
                                     LStringLongTemplate<char>& text) {
    ApplyCommentPlaceholders(business, info.number, info.amount, info.customer, text);
}

void ReceiptMeasureNotesFooterPdf(LProfile* business, LayoutCanvas* canvas, const LRecord& settings,
                                  const ReceiptCommentInfo& info, const PdfPageBox& box, int& footerHeight,
                                  int& notesTextHeight, int& invoiceNotesHeight, const TemplateRecord* templ) {
    LayoutFont notesFont, footerFont;
    LGuiColorAlpha colour;
    TailTextFonts(templ, settings, notesFont, footerFont, colour);
    LayoutFont previous = canvas->GetFont();
    int sp = InchToUnits(canvas, 0.2);
    // Measures in whatever font the canvas holds at the call, so each SetFont must come before its
    // measure. With sp at 20 units, a text 50 high gives 70 and an empty one 0, without the gap.
    auto measure = [&](const LStringLongTemplate<char>& text) {
        int h = MeasureTextHeight(canvas, text.GetText(), box.contentWidth);
        return h == 0 ? 0 : h + sp;
    };
    LStringLongTemplate<char> text;
    ReceiptText(business, settings, "FooterText", info, text);
    canvas->SetFont(footerFont);
    footerHeight = measure(text);
    // info is const, so the placeholders are filled in a copy of the invoice notes.
    text.SetText(info.invoiceNotes.GetText());
    ApplyReceiptCommentPlaceholders(business, info, text);
    canvas->SetFont(notesFont);
    invoiceNotesHeight = measure(text);
    ReceiptText(business, settings, "NotesText", info, text);
    notesTextHeight = measure(text);
    canvas->SetFont(previous);
}

void ReceiptDrawNotesFooterPdf(LProfile* business, LayoutCanvas* canvas, const ReportTable& itemTable, int& y,
                               const PdfPageBox& box, const LRecord& settings, const ReceiptCommentInfo& info,
                               uint64_t& pageNumber, bool footer, bool notes, const TemplateRecord* templ) {
    LayoutFont notesFont, footerFont;
    LGuiColorAlpha colour;
    TailTextFonts(templ, settings, notesFont, footerFont, colour);
    LayoutFont previous = canvas->GetFont();
    // Small paper may use the whole page height; other sizes stop at the box's bottom edge.
    int limit = box.small ? int(canvas->PageHeight()) : box.bottom;
    int notesAlign = settings.GetInt("NotesAlign", 0);
    LStringLongTemplate<char> text(info.invoiceNotes.GetText());
    ApplyReceiptCommentPlaceholders(business, info, text);
    canvas->SetFont(notesFont);
    canvas->SetTextColor(colour);
    int h = MeasureTextHeight(canvas, text.GetText(), box.contentWidth);
    // Empty invoice notes take no gap either, so y stays put.
    if (h > 0) {
        y += InchToUnits(canvas, 0.2);
        PdfLayoutDrawTextInWidth(canvas, text.GetText(), box.side, y, box.contentWidth, h, notesAlign);
        y += h;
    }
    if (notes) {
        ReceiptText(business, settings, "NotesText", info, text);
        FlowTailText(canvas, itemTable, text.GetText(), y, box, limit, notesFont, colour, notesAlign, pageNumber);
    }
    if (footer) {
        ReceiptText(business, settings, "FooterText", info, text);
        FlowTailText(canvas, itemTable, text.GetText(), y, box, limit, footerFont, colour,
                     settings.GetInt("FooterAlign", 0), pageNumber);
    }
    canvas->SetFont(previous);
}
