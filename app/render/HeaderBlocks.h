#pragma once
// Drawers of the upper part of a document page: page border, header and footer line
// blocks, header cell fitting, title, address blocks, logo and the details grid. Each
// takes the pen position by reference where it places something in the flow.
#include "app/render/LayoutCanvas.h"

class LRecord;
class TemplateRecord;
struct HeaderBoxPadding;
struct TemplateTextAttributes;

// A block's text group: the template's global group when it asks for one, else the
// group reader gives (the body text without a template).
void HeaderBlockTextGroup(const TemplateRecord* templ, void (*reader)(const TemplateRecord&, TemplateTextAttributes&),
                          TemplateTextAttributes& out);
// The global header style when the template uses one, else the block's own key.
int HeaderBlockStyle(const TemplateRecord* templ, const char* ownKey);
// Boxed paddings draw with the closing-parenthesis rule, the others plainly.
void HeaderBlockDrawText(LayoutCanvas* canvas, const HeaderBoxPadding& padding, const char* text, int x, int y,
                         int width, int height, int alignment);

void PdfLayoutDrawBorder(LayoutCanvas* canvas, int x, int y, int width, int height, const TemplateRecord* templ);
void PdfLayoutDrawHeaderFooterBorder(LayoutCanvas* canvas, int x, int y, int width, bool header,
                                     const TemplateRecord* templ);
// Space (drawn height + 0.09 inch) and half height of a line block style, in inches.
double HeaderFooterBorderSpace(int style);
double HeaderFooterBorderHalf(int style);
double HeaderCellWantedWidth(int code);
void PdfLayoutFitHeaderColumns(const int* codes, int cell, LayoutCanvas* canvas, const TemplateRecord* templ,
                               int columnWidth, int& x, int& cellWidth);
int PdfLayoutDrawTitleHeader(LayoutCanvas* canvas, const TemplateRecord* templ, const char* title, int& x, int& y,
                             int width, bool measureOnly);
int PdfLayoutDrawBillShipHeader(LayoutCanvas* canvas, const char* heading, const char* customer,
                                const char* address, const char* additional, const TemplateRecord* templ, int& x,
                                int& y, int width, int minimumHeight, bool measureOnly);
void PdfLayoutDrawLogo(LayoutCanvas* canvas, LRecord& company, int& x, int& y, int maxWidth, bool centre,
                       double heightInches);
void PdfLayoutDrawCompanyInfo(LayoutCanvas* canvas, LRecord& company, const TemplateRecord* templ, int& x, int& y,
                              int width, double logoHeightInches, bool smallFormat, bool withLogo);
// invoiceSettings: Misc/Invoice; options: Misc/Options.
void InvoiceDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& invoice, const LRecord& options,
                           const LRecord& invoiceSettings, const TemplateRecord* templ, bool draft, int& x, int& y,
                           int width);
void InvoiceDrawStampsPdf(LayoutCanvas* canvas, LRecord& invoiceSettings, int x, int& y, double boxWidthInches,
                          double imageHeightInches);
void InvoiceDrawStampFramesPdf(LayoutCanvas* canvas, const LRecord& invoiceSettings, int x, int& y,
                               double boxWidthInches, double imageHeightInches);
