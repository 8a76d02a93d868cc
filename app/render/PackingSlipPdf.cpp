#include "app/render/PackingSlipPdf.h"

#include <cstdio>

#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/DamagedDocumentPage.h"
#include "app/render/DocumentDetails.h"
#include "app/render/DocumentHeader.h"
#include "app/render/PdfPageFrame.h"
#include "app/render/DocumentRef.h"
#include "app/render/DocumentRows.h"
#include "app/render/DocumentTail.h"
#include "app/render/HeaderBlocks.h"
#include "app/render/InvoiceBasedPage.h"
#include "app/render/ItemColumns.h"
#include "app/render/ItemTableLayout.h"
#include "app/render/PaintLayoutCanvas.h"
#include "app/render/PaperGeometry.h"
#include "app/render/TemplateRecord.h"
#include "framework/store/LRecordTable.h"

void PackingSlipRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref) {
    PaintLayoutCanvas layout(canvas);
    PackingSlipRenderLayout(&layout, ref);
}

void PackingSlipRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref) {
    LProfile* business = ref->business;
    const char* id = ref->id ? ref->id : "";
    // Margins without the page border's width, unlike the other documents.
    InvoiceBasedPage start(canvas, ref, "PackingSlip", "梱包明細書");
    const LRecord& options = start.options;
    const LRecord& slipSettings = start.kindSettings;
    const LRecord& settings = start.settings;
    LRecord& company = start.company;
    const TemplateRecord& templ = start.templ;
    PdfPageBox& box = start.box;
    int y = start.headerTop;
    const int(&codes)[4][3] = start.codes;
    const char* title = start.title;

    LInvoiceRecord invoice;
    if (business) ProfileFindInvoice(*business, invoice, id);
    const LRecord& record = invoice.record;
    if (DrawDamagedDocumentPage(canvas, box, business, record, &templ)) return;
    bool draft = InvoiceIdIsDraft(business, id);

    char customer[kShortTextSize];
    record.GetString("Customer", "", customer);
    LStringLongTemplate<char> billAddress, shipAddress, additional;
    record.GetLongString("Address", "", billAddress);
    record.GetLongString("ShippingAddress", "", shipAddress);
    ReadCustomerAdditionalInfo(business, customer, additional);

    InvoiceDetailsDrawer details(PackingSlipDrawDetailsPdf, canvas, record, options, settings, &templ, draft);
    DocumentHeaderParts parts(&templ, options, company, settings, title, ref->smallFormat, &details);
    parts.customer = customer;
    parts.billAddress = billAddress.GetText();
    parts.additional = additional.GetText();
    parts.shipAddress = shipAddress.GetText();
    parts.lowerPositionedAddresses = true;
    int rowTop = DrawDocumentHeader(canvas, box, parts, codes, y);

    // Item code, description and quantity, whatever the invoice's column settings.
    const int kinds[] = {kColumnItemCode, kColumnDescription, kColumnQuantity, kColumnEnd};
    ReportColumn columns[kMaxPrintedKinds] = {};
    char titles[kMaxPrintedKinds][260];
    ReportTable items;
    BuildPrintedItemTable(items, columns, titles, kinds, business, invoice, "請求書番号%s", id);
    PdfLayoutComputeItemColumns(canvas, items, columns, kinds, &templ, false);
    // Room is kept for the invoice's own notes although the slip does not print them.
    int footerHeight = 0, commentsHeight = 0, notesHeight = 0;
    InvoiceMeasureNotesFooterPdf(business, canvas, slipSettings, invoice, box, footerHeight, commentsHeight,
                                 notesHeight, &templ);
    int tablePadding = InchToUnits(canvas, templ.GetDoubleOr("TablePadding", 0));
    ColumnGeometry geometry[kMaxColumnGeometry];
    PdfLayoutComputeColumnPositions(canvas, items, box.side + tablePadding, box.side + tablePadding, geometry,
                                    &templ, false);
    int footerBorder = InchToUnits(canvas, HeaderFooterBorderSpace(templ.GetInt("FooterBorderStyle", 0)));
    y = rowTop;
    uint64_t page = 1;
    PdfLayoutDrawItemTable(canvas, items, y, box, geometry, page,
                           notesHeight + commentsHeight + footerHeight + footerBorder, 0, true, &templ, false);

    // The packing-slip texts' placeholders resolve against a blank invoice that only
    // this call sees: numbered with the next draft number, which stays untouched, so
    // no other renderer or editor can be handed or lose an id because of it.
    LInvoiceRecord blank;
    char blankId[kShortTextSize];
    snprintf(blankId, sizeof blankId, "DFT%d", settings.GetInt("DraftNumber", 1));
    blank.record.SetId(blankId);
    InvoiceDrawNotesFooterPdf(business, canvas, items, y, box, slipSettings, blank, page, true, true, false, &templ);

    // The footer line stays on the page where the content ends.
    int footerY = PdfLayoutMarginBottom(canvas, box) + InchToUnits(canvas, 0.09) - footerBorder;
    PdfLayoutDrawHeaderFooterBorder(canvas, box.side, footerY, box.contentWidth, false, &templ);
    PdfLayoutCloseLastPage(canvas, items, page, box, &templ, &templ);
    ReportFreeRows(items);
}
