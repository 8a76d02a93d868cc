#pragma once
// The foot of a receipt: the notes of the invoices it lists, the receipt's notes text
// and its footer, each with the comment placeholders filled from the receipt. One set
// of routines for the PDF and the print family.
#include <cstdint>

#include "app/render/PdfPageFrame.h"
#include "app/render/ReportTable.h"
#include "framework/core/LStringLongTemplate.h"

class LProfile;
class LRecord;
class TemplateRecord;

struct ReceiptCommentInfo {
    char number[260] = {};    // the receipt number: the payment record's id
    char customer[260] = {};  // the payment's "Customer"
    // The listed invoices' "Notes", joined in listing order with nothing between.
    LStringLongTemplate<char> invoiceNotes;
    int64_t amount = 0;  // the payment's "Amount"
};

void ApplyReceiptCommentPlaceholders(LProfile* business, const ReceiptCommentInfo& info,
                                     LStringLongTemplate<char>& text);

// settings: Misc/Receipt. Heights include the 0.2 inch above each text; 0 when empty.
void ReceiptMeasureNotesFooterPdf(LProfile* business, LayoutCanvas* canvas, const LRecord& settings,
                                  const ReceiptCommentInfo& info, const PdfPageBox& box, int& footerHeight,
                                  int& notesTextHeight, int& invoiceNotesHeight, const TemplateRecord* templ);
// The invoice notes whole, then the notes text and the footer, which go on over pages.
void ReceiptDrawNotesFooterPdf(LProfile* business, LayoutCanvas* canvas, const ReportTable& itemTable, int& y,
                               const PdfPageBox& box, const LRecord& settings, const ReceiptCommentInfo& info,
                               uint64_t& pageNumber, bool footer, bool notes, const TemplateRecord* templ);
