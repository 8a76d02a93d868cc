#pragma once
// The receipt's details block (date, amount, method and number), the small receipt's
// title and the right-aligned header line that draws it. One set of routines for the PDF
// and the print family.
#include "app/render/LayoutCanvas.h"
#include "app/render/PdfPageFrame.h"

class LRecord;
class TemplateRecord;
struct DocumentRef;

// The name a receipt of payment is addressed to: the payment's customer, none for a
// sale over the counter, whose customer "クイック請求書" only stands for the till.
void ReceiptAddressee(const LRecord& payment, char* out260);

// payment: the Payments record; options: Misc/Options (the date format); settings:
// Misc/Receipt. Normal receipt: label and value rows in a header cell of the width;
// small receipt (ref->smallFormat): every text on its own line right-aligned at the
// page's right margin, the width unused. Leaves the block's font and text colour
// selected; y ends under the block.
void ReceiptDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& payment, const DocumentRef* ref,
                           const LRecord& options, const LRecord& settings, const TemplateRecord* templ, int& x,
                           int& y, int width);
// Helvetica 20 bold in the right half of the box; a negative y starts at the box top.
// y moves under the title and a quarter inch more. The canvas's font is kept.
void ReceiptDrawTitlePdf(LayoutCanvas* canvas, const PdfPageBox& box, const char* title, int& y);
// Right-aligned and wrapped in width; a text ending in ")" (blanks after it allowed)
// hangs one ")" width to the right. Returns the text's height.
int ReceiptDrawHeaderTextPdf(LayoutCanvas* canvas, const char* text, int x, int y, int width);
