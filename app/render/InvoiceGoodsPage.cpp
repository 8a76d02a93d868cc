#include "app/render/InvoiceGoodsPage.h"

#include <algorithm>
#include <cstdio>

#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/DamagedDocumentPage.h"
#include "app/render/DocumentDetails.h"
#include "app/render/DocumentHeader.h"
#include "app/render/DocumentRef.h"
#include "app/render/DocumentRows.h"
#include "app/render/DocumentTail.h"
#include "app/render/HeaderBlocks.h"
#include "app/render/InvoiceBasedPage.h"
#include "app/render/ItemColumns.h"
#include "app/render/ItemTableLayout.h"
#include "app/render/PaperGeometry.h"
#include "app/render/PdfPageFrame.h"
#include "app/render/TemplateRecord.h"

void InvoiceGoodsPageRender(LayoutCanvas* canvas, const DocumentRef* ref, InvoiceGoodsKind kind) {
    const bool delivery = kind == InvoiceGoodsKind::DeliveryStatement;
    LProfile* business = ref->business;
    const char* id = ref->id ? ref->id : "";
    // Margins without the page border's width, unlike the other documents.
    InvoiceBasedPage start(canvas, ref, delivery ? "DeliveryStatement" : "PackingSlip",
                           delivery ? "納品書" : "梱包明細書");
    const LRecord& options = start.options;
    const LRecord& kindSettings = start.kindSettings;
    const LRecord& settings = start.settings;
    const TemplateRecord& templ = start.templ;
    PdfPageBox& box = start.box;

    LInvoiceRecord invoice;
    if (business) ProfileFindInvoice(*business, invoice, id);
    const LRecord& record = invoice.record;
    if (DrawDamagedDocumentPage(canvas, box, business, record, &templ)) return;
    bool draft = InvoiceIdIsDraft(business, id);

    // The delivery statement addresses the delivery recipient alone; the packing slip
    // the customer with its billing and shipping addresses.
    char customer[kShortTextSize];
    LStringLongTemplate<char> billAddress, shipAddress, additional;
    record.GetString(delivery ? "RecipientName" : "Customer", "", customer);
    record.GetLongString(delivery ? "DeliveryAddress" : "Address", "", billAddress);
    if (!delivery) {
        record.GetLongString("ShippingAddress", "", shipAddress);
        ReadCustomerAdditionalInfo(business, customer, additional);
    }
    InvoiceDetailsDrawer details(delivery ? DeliveryStatementDrawDetailsPdf : PackingSlipDrawDetailsPdf, canvas,
                                 record, options, settings, &templ, draft);
    DocumentHeaderParts parts(&templ, options, start.company, settings, start.title, ref->smallFormat, &details);
    parts.customer = customer;
    parts.billAddress = billAddress.GetText();
    parts.additional = additional.GetText();
    if (delivery) {
        parts.billHeading = "納品先：";
        parts.shipBlock = false;
    } else {
        parts.shipAddress = shipAddress.GetText();
        parts.lowerPositionedAddresses = true;
    }
    int rowTop = DrawDocumentHeader(canvas, box, parts, start.codes, start.headerTop);
    // The invoice page's ship-to position still sets the delivery statement's lowest start.
    if (delivery && options.GetBool("AddressPositioningEnabled", 0))
        rowTop = std::max(rowTop, InchToUnits(canvas, options.GetDoubleOr("CustomerShippingMarginTop", 2.25)) +
                                      InchToUnits(canvas, 0.1));

    // The delivery statement takes the invoice's item columns without prices' companions;
    // the packing slip item code, description and quantity, whatever the settings.
    int kinds[kMaxPrintedKinds] = {kColumnItemCode, kColumnDescription, kColumnQuantity, kColumnEnd};
    if (delivery) GetPrintedColumnOrder(kinds, settings.GetBool("ShowItemCode", 1), false, true, false, false, false);
    ReportColumn columns[kMaxPrintedKinds] = {};
    char titles[kMaxPrintedKinds][260];
    ReportTable items, summary;
    BuildPrintedItemTable(items, columns, titles, kinds, business, invoice, "請求書番号%s", id);
    bool wide = delivery && ReportColumnCount(columns) > 6;
    PdfLayoutComputeItemColumns(canvas, items, columns, kinds, &templ, wide);
    // The tables keep room below them for the notes, comments and footer line (the
    // packing slip for the invoice's own notes, although it does not print them).
    int footerHeight = 0, commentsHeight = 0, notesHeight = 0;
    InvoiceMeasureNotesFooterPdf(business, canvas, kindSettings, invoice, box, footerHeight, commentsHeight,
                                 notesHeight, &templ);
    if (delivery) {
        BuildInvoiceSummaryRows(summary, invoice, business, !ref->smallFormat);
        summary.trailing = true;
    }
    int tableLeft = box.side + InchToUnits(canvas, templ.GetDoubleOr("TablePadding", 0));
    ColumnGeometry itemGeometry[kMaxColumnGeometry], summaryGeometry[2];
    PdfLayoutComputeColumnPositions(canvas, items, tableLeft, tableLeft, itemGeometry, &templ, wide);
    int footerBorder = InchToUnits(canvas, HeaderFooterBorderSpace(templ.GetInt("FooterBorderStyle", 0)));
    int reserve = footerHeight + commentsHeight + notesHeight + footerBorder;
    int y = rowTop;
    uint64_t page = 1;
    if (delivery) {
        PickDeliveryColumnPair(summaryGeometry, itemGeometry, kinds);
        int summaryHeight = PdfLayoutMeasureTableHeight(canvas, summary, summaryGeometry, nullptr, false);
        PdfLayoutDrawItemTable(canvas, items, y, box, itemGeometry, page, summaryHeight, reserve, true, &templ, wide);
        PdfLayoutDrawItemTable(canvas, summary, y, box, summaryGeometry, page, summaryHeight, reserve, false, &templ,
                               false);
    } else {
        PdfLayoutDrawItemTable(canvas, items, y, box, itemGeometry, page, reserve, 0, true, &templ, false);
    }

    // The packing-slip texts' placeholders resolve against a blank invoice that only
    // this call sees: numbered with the next draft number, which stays untouched, so
    // no other renderer or editor can be handed or lose an id because of it.
    LInvoiceRecord blank;
    if (!delivery) {
        char blankId[kShortTextSize];
        snprintf(blankId, sizeof blankId, "DFT%d", settings.GetInt("DraftNumber", 1));
        blank.record.SetId(blankId);
    }
    InvoiceDrawNotesFooterPdf(business, canvas, items, y, box, kindSettings, delivery ? invoice : blank, page, true,
                              true, false, &templ);
    // The footer line never sits above where the delivery statement's content ended;
    // the packing slip's stays on the page where the content ends.
    int limit = PdfLayoutMarginBottom(canvas, box) + InchToUnits(canvas, 0.09) - footerBorder;
    if (delivery && y > limit) {
        PdfLayoutDrawPageFooter(canvas, items, page, box, &templ);
        PdfLayoutEndPage(canvas, &templ);
        PdfLayoutBeginPage(canvas, false);
    }
    PdfLayoutDrawHeaderFooterBorder(canvas, box.side, limit, box.contentWidth, false, &templ);
    PdfLayoutCloseLastPage(canvas, items, page, box, &templ, &templ);
    ReportFreeRows(items);
    ReportFreeRows(summary);
}
