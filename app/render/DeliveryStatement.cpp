#include "app/render/DeliveryStatement.h"

#include <algorithm>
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

void DeliveryStatementRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    DeliveryStatementRenderLayout(&layout, ref);
}

void DeliveryStatementRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    DeliveryStatementRenderLayout(&layout, ref);
}

void DeliveryStatementRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref) {
    LProfile* business = ref->business;
    const char* id = ref->id ? ref->id : "";
    InvoiceBasedPage start(canvas, ref, "DeliveryStatement", "納品書");
    const LRecord& options = start.options;
    const LRecord& deliverySettings = start.kindSettings;
    const LRecord& settings = start.settings;
    LRecord& company = start.company;
    const TemplateRecord& templ = start.templ;
    PdfPageBox& box = start.box;
    int y = start.headerTop;
    const int(&codes)[4][3] = start.codes;
    const char* title = start.title;
    // The header grid has the delivery address as its only address block.
    LInvoiceRecord invoice;
    if (business) ProfileFindInvoice(*business, invoice, id);
    const LRecord& record = invoice.record;
    if (DrawDamagedDocumentPage(canvas, box, business, record, &templ)) return;
    bool draft = InvoiceIdIsDraft(business, id);
    char recipient[kShortTextSize];
    record.GetString("RecipientName", "", recipient);
    LStringLongTemplate<char> delivery;
    record.GetLongString("DeliveryAddress", "", delivery);
    InvoiceDetailsDrawer details(DeliveryStatementDrawDetailsPdf, canvas, record, options, settings, &templ, draft);
    DocumentHeaderParts parts(&templ, options, company, settings, title, ref->smallFormat, &details);
    parts.billHeading = "納品先：";
    parts.customer = recipient;
    parts.billAddress = delivery.GetText();
    parts.additional = "";
    parts.shipBlock = false;
    int rowTop = DrawDocumentHeader(canvas, box, parts, codes, y);
    // The invoice page's ship-to position still sets the body's lowest start.
    if (options.GetBool("AddressPositioningEnabled", 0))
        rowTop = std::max(rowTop, InchToUnits(canvas, options.GetDoubleOr("CustomerShippingMarginTop", 2.25)) +
                                      InchToUnits(canvas, 0.1));
    // The tables keep room below them for the notes, comments and footer line.
    int kinds[kMaxPrintedKinds];
    GetPrintedColumnOrder(kinds, settings.GetBool("ShowItemCode", 1), false, true, false, false, false);
    ReportColumn columns[kMaxPrintedKinds] = {};
    char titles[kMaxPrintedKinds][260];
    ReportTable items, summary;
    BuildPrintedItemTable(items, columns, titles, kinds, business, invoice, "請求書番号%s", id);
    bool wide = ReportColumnCount(columns) > 6;
    PdfLayoutComputeItemColumns(canvas, items, columns, kinds, &templ, wide);
    int footerHeight = 0, commentsHeight = 0, notesHeight = 0;
    InvoiceMeasureNotesFooterPdf(business, canvas, deliverySettings, invoice, box, footerHeight, commentsHeight,
                                 notesHeight, &templ);
    BuildInvoiceSummaryRows(summary, invoice, business, !ref->smallFormat);
    summary.trailing = true;
    int tableLeft = box.side + InchToUnits(canvas, templ.GetDoubleOr("TablePadding", 0));
    ColumnGeometry itemGeometry[kMaxColumnGeometry], summaryGeometry[2];
    PdfLayoutComputeColumnPositions(canvas, items, tableLeft, tableLeft, itemGeometry, &templ, wide);
    PickDeliveryColumnPair(summaryGeometry, itemGeometry, kinds);
    int summaryHeight = PdfLayoutMeasureTableHeight(canvas, summary, summaryGeometry, nullptr, false);
    int gap = InchToUnits(canvas, 0.09);
    int footerBorder = InchToUnits(canvas, HeaderFooterBorderSpace(templ.GetInt("FooterBorderStyle", 0)));
    int reserve = footerHeight + commentsHeight + notesHeight + footerBorder;
    y = rowTop;
    uint64_t page = 1;
    PdfLayoutDrawItemTable(canvas, items, y, box, itemGeometry, page, summaryHeight, reserve, true, &templ, wide);
    PdfLayoutDrawItemTable(canvas, summary, y, box, summaryGeometry, page, summaryHeight, reserve, false, &templ,
                           false);
    InvoiceDrawNotesFooterPdf(business, canvas, items, y, box, deliverySettings, invoice, page, true, true, false,
                              &templ);
    // The footer line never sits above where the content ended.
    int limit = PdfLayoutMarginBottom(canvas, box) + gap - footerBorder;
    if (y > limit) {
        PdfLayoutDrawPageFooter(canvas, items, page, box, &templ);
        PdfLayoutEndPage(canvas, &templ);
        PdfLayoutBeginPage(canvas, false);
        y = box.top;
    }
    PdfLayoutDrawHeaderFooterBorder(canvas, box.side, limit, box.contentWidth, false, &templ);
    PdfLayoutCloseLastPage(canvas, items, page, box, &templ, &templ);
    ReportFreeRows(items);
    ReportFreeRows(summary);
}
