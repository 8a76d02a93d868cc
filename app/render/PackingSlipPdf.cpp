#include "app/render/PackingSlipPdf.h"

#include <cstdio>

#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentDetails.h"
#include "app/render/DocumentHeader.h"
#include "app/render/DocumentRef.h"
#include "app/render/DocumentRows.h"
#include "app/render/DocumentTail.h"
#include "app/render/HeaderBlocks.h"
#include "app/render/ItemColumns.h"
#include "app/render/ItemTableLayout.h"
#include "app/render/PaintLayoutCanvas.h"
#include "app/render/PaperGeometry.h"
#include "app/render/TemplateRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

class SlipDetails : public HeaderDetailsDrawer {
public:
    SlipDetails(LayoutCanvas* canvas, const LRecord& invoice, const LRecord& options, const LRecord& invoiceSettings,
                const TemplateRecord* templ, bool draft)
        : m_canvas(canvas), m_invoice(invoice), m_options(options), m_invoiceSettings(invoiceSettings),
          m_templ(templ), m_draft(draft) {}
    void Draw(int x, int& y, int width) override {
        PackingSlipDrawDetailsPdf(m_canvas, m_invoice, m_options, m_invoiceSettings, m_templ, m_draft, x, y, width);
    }

private:
    LayoutCanvas* m_canvas;
    const LRecord& m_invoice;
    const LRecord& m_options;
    const LRecord& m_invoiceSettings;
    const TemplateRecord* m_templ;
    bool m_draft;
};

}  // namespace

void PackingSlipRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref) {
    PaintLayoutCanvas layout(canvas);
    PackingSlipRenderLayout(&layout, ref);
}

void PackingSlipRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref) {
    LProfile* business = ref->business;
    const char* id = ref->id ? ref->id : "";
    LRecordTable misc;
    if (business) misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options, slipSettings, settings, company;
    misc.OpenOrCreateRecord(options, "Options");
    misc.OpenOrCreateRecord(slipSettings, "PackingSlip");
    misc.OpenOrCreateRecord(settings, "Invoice");
    misc.OpenOrCreateRecord(company, "Company");
    TemplateRecord templ;
    if (business) TemplateOpenForDocument(business, nullptr, DocumentGetPaperSize(ref), templ);
    PdfLayoutBeginPage(canvas, true);
    PdfLayoutDrawTemplateImages(&templ, 1, canvas);
    // Margins without the page border's width, unlike the other documents.
    PdfPageBox box;
    PdfLayoutGetMargins(box, &options, canvas, false, nullptr);
    box.bottom -= InchToUnits(canvas, templ.GetDoubleOr("FooterPadding", 0));
    int y = box.top + InchToUnits(canvas, templ.GetDoubleOr("HeaderPadding", 0));
    int codes[4][3];
    ReadHeaderGridCodes(&templ, codes);
    char title[kShortTextSize];
    slipSettings.GetString("Title", "梱包明細書", title);

    LInvoiceRecord invoice;
    if (business) ProfileFindInvoice(*business, invoice, id);
    const LRecord& record = invoice.record;
    bool draft = business && business->draftInvoices && *id && business->draftInvoices->RecordExists(id);

    char customer[kShortTextSize];
    record.GetString("Customer", "", customer);
    LStringLongTemplate<char> billAddress, shipAddress, additional;
    record.GetLongString("Address", "", billAddress);
    record.GetLongString("ShippingAddress", "", shipAddress);
    ReadCustomerAdditionalInfo(business, customer, additional);

    SlipDetails details(canvas, record, options, settings, &templ, draft);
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
    GetItemColumnTitles(columns, titles, kinds, business, false);
    ReportTable items;
    ReportTableReset(items, business, columns);
    items.framed = true;
    items.shadeRows = true;
    snprintf(items.title, sizeof items.title, "請求書番号%s", id);
    BuildItemRows(items, invoice, kinds, business, false);
    PdfLayoutComputeItemColumns(canvas, items, columns, kinds, &templ, false);
    // Room is kept for the invoice's own notes although the slip does not print them.
    int footerHeight = 0, commentsHeight = 0, notesHeight = 0;
    InvoiceMeasureNotesFooterPdf(business, canvas, slipSettings, invoice, box, footerHeight, commentsHeight,
                                 notesHeight, &templ);
    int tablePadding = InchToUnits(canvas, templ.GetDoubleOr("TablePadding", 0));
    ColumnGeometry geometry[kMaxColumnGeometry];
    PdfLayoutComputeColumnPositions(canvas, items, box.side + tablePadding, box.side + tablePadding, geometry,
                                    nullptr, false);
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
    int footerY = int(canvas->PageHeight()) - box.top + InchToUnits(canvas, 0.09) - footerBorder;
    PdfLayoutDrawHeaderFooterBorder(canvas, box.side, footerY, box.contentWidth, false, &templ);
    if (page == 1) page = 0;
    PdfLayoutDrawPageFooter(canvas, items, page, box, &templ);
    PdfLayoutDrawTemplateImages(&templ, 2, canvas);
    PdfLayoutEndPage(canvas, &templ);
    ReportFreeRows(items);
}
