#pragma once
// The first page of a document printed from an invoice (packing slip, delivery
// statement): Misc/Options, the kind's settings, Misc/Invoice and Misc/Company, the
// business's own template, the first page begun with its first-page images, the page
// box without the border's width and less the template's padding, the header grid
// codes and the kind's title.
#include "app/render/PdfPageFrame.h"
#include "app/render/TemplateRecord.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

class LayoutCanvas;
struct DocumentRef;

struct InvoiceBasedPage {
    InvoiceBasedPage(LayoutCanvas* canvas, const DocumentRef* ref, const char* settingsId, const char* defaultTitle);
    InvoiceBasedPage(const InvoiceBasedPage&) = delete;
    InvoiceBasedPage& operator=(const InvoiceBasedPage&) = delete;

    LRecordTable misc;
    LRecord options, kindSettings, settings, company;  // settings: Misc/Invoice
    TemplateRecord templ;
    PdfPageBox box;
    int headerTop = 0;  // the first y of the header
    int codes[4][3] = {};
    char title[kShortTextSize] = {};
};
