/*
 * Draws an order, quote or credit note as pages through one shared layout; the kinds differ by
 * their KindTraits entry and a few tests along the way. The layout opens the settings and
 * template, looks the document up and draws its header. It then builds the item and summary tables
 * and measures the summary, notes and footer before drawing them, because the item table needs to
 * know how much room must stay free below it. From there a single y and page number run through
 * the items, the summary and the notes to the closing of the last page.
 */
#include "app/render/SalesDocumentPdf.h"

#include <cstdio>

#include "app/records/CreditNoteRoutines.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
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
#include "app/render/ItemColumns.h"
#include "app/render/ItemTableLayout.h"
#include "app/render/PaintLayoutCanvas.h"
#include "app/render/PaperGeometry.h"
#include "app/render/TemplateRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// What differs between kinds as data. The two function types are taken from the order's routines,
// so those of the other kinds must have exactly the same signatures.
struct KindTraits {
    const char* settingsId;    // the kind's record of Misc
    const char* defaultTitle;
    const char* captionFormat;  // the page footer's caption, with the document's id
    decltype(&OrderDrawDetailsPrint) drawDetails;
    decltype(&BuildOrderSummaryRows) buildSummary;
};

const KindTraits& Traits(SalesDocumentKind kind) {
    static const KindTraits kOrder{"Order", "注文書", "注文番号%sの", OrderDrawDetailsPrint, BuildOrderSummaryRows};
    static const KindTraits kQuote{"Quote", "見積書", "見積書番号%s、", QuoteDrawDetailsPrint, BuildQuoteSummaryRows};
    static const KindTraits kCreditNote{"CreditNote", "貸方票", "", CreditNoteDrawDetailsPrint,
                                        CreditNoteDrawSummaryBlock};
    switch (kind) {
        case SalesDocumentKind::kOrder: return kOrder;
        case SalesDocumentKind::kQuote: return kQuote;
        default: return kCreditNote;
    }
}

// Lets the shared header drawing call back into the details routine of the kind. It keeps
// references and plain pointers, so the records, template and canvas must outlive it; the layout
// function holds them as locals or parameters for that long.
class KindDetails : public HeaderDetailsDrawer {
public:
    KindDetails(LayoutCanvas* canvas, SalesDocumentKind kind, const LRecord& document, const LRecord& options,
                const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ, bool draft)
        : m_canvas(canvas), m_kind(kind), m_document(document), m_options(options), m_kindSettings(kindSettings),
          m_invoiceSettings(invoiceSettings), m_templ(templ), m_draft(draft) {}

    void Draw(int x, int& y, int width) override {
        Traits(m_kind).drawDetails(m_canvas, m_document, m_options, m_kindSettings, m_invoiceSettings, m_templ,
                                   m_draft, x, y, width);
    }

private:
    LayoutCanvas* m_canvas;
    SalesDocumentKind m_kind;
    const LRecord& m_document;
    const LRecord& m_options;
    const LRecord& m_kindSettings;
    const LRecord& m_invoiceSettings;
    const TemplateRecord* m_templ;
    bool m_draft;
};

// document must be the record class that belongs to kind. Without a business nothing is looked up
// and the record stays as constructed.
bool FindDocument(LProfile* business, SalesDocumentKind kind, LDocumentRecord& document, const char* id) {
    if (!business) return false;
    switch (kind) {
        case SalesDocumentKind::kOrder: return ProfileFindOrder(*business, document, id);
        case SalesDocumentKind::kQuote: return ProfileFindQuote(*business, document, id);
        default: return ProfileFindCreditNote(*business, document, id);
    }
}

const LRecordTable* DraftTable(LProfile* business, SalesDocumentKind kind) {
    if (!business) return nullptr;
    switch (kind) {
        case SalesDocumentKind::kOrder: return business->draftOrders;
        case SalesDocumentKind::kQuote: return business->draftQuotes;
        default: return business->draftCreditNotes;
    }
}

}  // namespace

void OrderRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref) {
    PaintLayoutCanvas layout(canvas);
    SalesDocumentRenderLayout(&layout, ref, SalesDocumentKind::kOrder);
}

void QuoteRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref) {
    PaintLayoutCanvas layout(canvas);
    SalesDocumentRenderLayout(&layout, ref, SalesDocumentKind::kQuote);
}

void CreditNoteRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref) {
    PaintLayoutCanvas layout(canvas);
    SalesDocumentRenderLayout(&layout, ref, SalesDocumentKind::kCreditNote);
}

// ref must not be null, while its id and business may be: a null id is treated as empty.
void SalesDocumentRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref, SalesDocumentKind kind) {
    const KindTraits& traits = Traits(kind);
    LProfile* business = ref->business;
    const char* id = ref->id ? ref->id : "";
    bool creditNote = kind == SalesDocumentKind::kCreditNote;
    // Page, settings and template: always the business's style, never a saved template.
    PdfLayoutBeginPage(canvas, true);
    LRecordTable misc;
    if (business) misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options, settings, company, kindSettings;
    misc.OpenOrCreateRecord(options, "Options");
    misc.OpenOrCreateRecord(settings, "Invoice");
    TemplateRecord templ;
    if (business) TemplateOpenForDocument(business, nullptr, DocumentGetPaperSize(ref), templ);
    // Drawn before the header and tables, so that those are painted over the images.
    PdfLayoutDrawTemplateImages(&templ, 1, canvas);
    misc.OpenOrCreateRecord(company, "Company");
    misc.OpenOrCreateRecord(kindSettings, traits.settingsId);
    char title[kShortTextSize];
    kindSettings.GetString("Title", traits.defaultTitle, title);

    PdfPageBox box;
    PdfLayoutGetMargins(box, &options, canvas, false, &templ);
    LOrderRecord order;
    LQuoteRecord quote;
    LCreditNoteRecord note;
    // Binding the record of the kind to its base lets the rest of the function treat the three
    // alike without copying. The casts are needed because the conditional operator wants one
    // common type.
    LDocumentRecord& document = kind == SalesDocumentKind::kOrder   ? static_cast<LDocumentRecord&>(order)
                                : kind == SalesDocumentKind::kQuote ? static_cast<LDocumentRecord&>(quote)
                                                                    : static_cast<LDocumentRecord&>(note);
    FindDocument(business, kind, document, id);
    const LRecord& record = document.record;
    // The lookup's result is not tested above; the record itself is judged here. Returning now
    // skips the page closing at the end of this function, so the called routine has to finish its
    // page.
    if (DrawDamagedDocumentPage(canvas, box, business, record, &templ)) return;

    int y = PdfLayoutApplyTemplatePadding(canvas, box, templ);
    // The quote's whole header sits lower by the height of its header line block.
    if (kind == SalesDocumentKind::kQuote)
        y += InchToUnits(canvas, HeaderFooterBorderSpace(templ.GetInt("HeaderBorderStyle", 0)));
    int codes[4][3];
    ReadHeaderGridCodes(&templ, codes);
    const LRecordTable* drafts = DraftTable(business, kind);
    // The document is a draft when its id is in the draft table of its kind; an empty id is not
    // looked up.
    bool draft = drafts && *id && drafts->RecordExists(id);

    char customer[kShortTextSize];
    record.GetString("Customer", "", customer);
    // The header parts take only pointers to these texts, so the strings must live until the
    // header is drawn. For a credit note the shipping address stays empty and its block is
    // switched off.
    LStringLongTemplate<char> billAddress, shipAddress;
    record.GetLongString("Address", "", billAddress);
    if (!creditNote) record.GetLongString("ShippingAddress", "", shipAddress);

    KindDetails details(canvas, kind, record, options, kindSettings, settings, &templ, draft);
    DocumentHeaderParts parts(&templ, options, company, settings, title, ref->smallFormat, &details);
    if (creditNote) parts.billHeading = "";  // a credit note's one block has no heading
    parts.customer = customer;
    parts.billAddress = billAddress.GetText();
    parts.shipBlock = !creditNote;
    parts.shipAddress = shipAddress.GetText();
    // The item table starts at this returned position, which is kept apart because y is set from
    // it only after everything has been measured.
    int rowTop = DrawDocumentHeader(canvas, box, parts, codes, y);

    // Item table: unlike the invoice, the tax columns do not depend on the document
    // having taxes.
    int tablePadding = InchToUnits(canvas, templ.GetDoubleOr("TablePadding", 0));
    // The percentage and name columns need this option as well as their own, while the amount
    // column depends on its own alone. Turning on DisplayTaxRateColumn by itself adds the
    // percentage, whose option defaults to on, but not the name.
    bool rateColumn = options.GetBool("DisplayTaxRateColumn", 0);
    int kinds[kMaxPrintedKinds];
    GetPrintedColumnOrder(kinds, settings.GetBool("ShowItemCode", 1), DocumentPrintsLineDiscounts(options, document), true,
                          rateColumn && options.GetBool("DisplayRowTaxPercentage", 1),
                          options.GetBool("DisplayRowTaxAmount", 0),
                          rateColumn && options.GetBool("DisplayRowTaxName", 0));
    // A table only points at its columns and a column at its title, so both arrays must live as
    // long as items is in use.
    ReportColumn columns[kMaxPrintedKinds] = {};
    char titles[kMaxPrintedKinds][260];
    ReportTable items, summary;
    BuildPrintedItemTable(items, columns, titles, kinds, business, document, traits.captionFormat,
                          record.GetId() ? record.GetId() : "");
    // Six columns still print at normal size, seven switch to small. The widths, positions and
    // drawing of the items must all get the same value, or the texts would not match their
    // columns.
    bool small = ReportColumnCount(columns) > 6;
    PdfLayoutComputeItemColumns(canvas, items, columns, kinds, &templ, small);
    int footerHeight = 0, commentsHeight = 0, notesHeight = 0;
    InvoiceMeasureNotesFooterPdf(business, canvas, kindSettings, document, box, footerHeight, commentsHeight,
                                 notesHeight, &templ);
    traits.buildSummary(summary, document, business);
    // Set after the rows are built, since a ReportTableReset during building would clear it, and
    // before the height is measured.
    summary.trailing = true;
    ColumnGeometry itemGeometry[kMaxColumnGeometry], summaryGeometry[2];
    PdfLayoutComputeColumnPositions(canvas, items, box.side + tablePadding, box.side + tablePadding, itemGeometry,
                                    &templ, small);
    // The summary's two columns are placed from the item columns, so itemGeometry must be filled
    // first.
    PdfLayoutLayoutSummaryColumns(canvas, &templ, summary, summaryGeometry, itemGeometry, kinds);
    int summaryHeight = PdfLayoutMeasureTableHeight(canvas, summary, summaryGeometry, &templ, small);
    int footerBorder = InchToUnits(canvas, HeaderFooterBorderSpace(templ.GetInt("FooterBorderStyle", 0)));
    // Room to keep free under the tables: notes of 40, no comments, a footer of 30 and a border of
    // 5 reserve 75.
    int reserved = notesHeight + commentsHeight + footerHeight + footerBorder;

    y = rowTop;
    uint64_t page = 1;
    // The items are drawn framed and the summary below without a frame. y and page carry on from
    // one to the next, so the order of these calls is the order on paper.
    PdfLayoutDrawItemTable(canvas, items, y, box, itemGeometry, page, summaryHeight, reserved, true, &templ, small);
    PdfLayoutDrawItemTable(canvas, summary, y, box, summaryGeometry, page, summaryHeight, reserved, false, &templ,
                           false);
    InvoiceDrawNotesFooterPdf(business, canvas, items, y, box, kindSettings, document, page, true, true, false,
                              &templ);

    // The footer line keeps its place whatever the footer padding.
    int pageHeight = int(canvas->PageHeight());
    // Counted from the page's end on small paper, else from the bottom margin: a bottom of 700, an
    // offset of 6 and a border of 10 put the line at 696.
    int footerY = (box.small ? pageHeight : PdfLayoutMarginBottom(canvas, box)) + InchToUnits(canvas, 0.09) - footerBorder;
    // The content already reaches past the footer line, so this page is finished and the line goes
    // at the same height on a new one.
    if (footerY < y) {
        PdfLayoutDrawPageFooter(canvas, items, page, box, &templ);
        PdfLayoutEndPage(canvas, &templ);
        PdfLayoutBeginPage(canvas, false);
        y = box.small ? 0 : box.top;
    }
    PdfLayoutDrawHeaderFooterBorder(canvas, box.side, footerY, box.contentWidth, false, &templ);
    PdfLayoutCloseLastPage(canvas, items, page, box, nullptr, &templ);
    // The last page is closed, so nothing reads the rows any more; the destructors later find no
    // blocks left.
    ReportFreeRows(items);
    ReportFreeRows(summary);
}
