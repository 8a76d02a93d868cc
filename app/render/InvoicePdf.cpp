/*
 * Draws an invoice as a run of pages on a layout canvas. The short entry points only settle the
 * canvas, the clock and an optional ready-made document, then lead to the four-argument
 * InvoiceRenderLayout. That one reads settings and template, draws the watermark and a four by
 * three header grid, and measures what belongs under the item table before drawing the table. The
 * measured heights tell the table how much room to leave, so measuring has to come first. From
 * there y runs through tables, notes, custom fields and slip in reading order until the last page
 * is closed.
 */
#include "app/render/InvoicePdf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecordTable.h"
#include "app/render/DamagedDocumentPage.h"
#include "app/render/DocumentHeader.h"
#include "app/render/DocumentRef.h"
#include "app/render/DocumentRows.h"
#include "app/render/DocumentTail.h"
#include "app/render/HeaderBlocks.h"
#include "app/render/ItemColumns.h"
#include "app/render/ItemTableLayout.h"
#include "app/render/PageDrawing.h"
#include "app/render/PaintLayoutCanvas.h"
#include "app/render/PaperGeometry.h"
#include "app/render/PdfPageFrame.h"
#include "app/render/TemplateRecord.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

constexpr double kStampInches = 0.5118110236220472;  // 13 mm

// Moves 8-bit channels into the high byte of the 16-bit ones in LRGBColor: 230 becomes 0xE600
// (58880) and 255 becomes 0xFF00.
LRGBColor HighBytes(int r, int g, int b) { return LRGBColor{uint16_t(r << 8), uint16_t(g << 8), uint16_t(b << 8)}; }

// The first-page watermark word, or none.
void DrawWatermark(LayoutCanvas* canvas, const PdfPageBox& box, int& y, LProfile* business, LDocumentRecord& invoice,
                   const char* id, const LRecord& settings, time_t now) {
    // Set once a paid or overdue word is on the page, which rules out the copy word further down.
    bool drawn = false;
    // Ids beginning with RCR get neither the paid nor the overdue word, but can still get the copy
    // word.
    if (strncmp(id, "RCR", 3) != 0) {
        // Without a business the state is 0, which takes the same path as any state other than 1,
        // so the overdue test still applies.
        int state = business ? InvoiceGetPaymentStatus(invoice, *business) : 0;
        if (state == 1) {
            // A paid invoice is never tested for being overdue. With PaidWatermark off it stays
            // unmarked here and goes on to the copy test.
            if (settings.GetBool("PaidWatermark", 1)) {
                PdfLayoutDrawWatermark(canvas, box.side, box.contentWidth, "入金済み", y, HighBytes(230, 72, 72));
                drawn = true;
            }
        } else if (settings.GetBool("OverdueWatermark", 1) && invoice.record.GetInt("PaymentTerms", 2) != 1 &&
                   now > InvoiceGetDueDate(invoice.record, now)) {
            PdfLayoutDrawWatermark(canvas, box.side, box.contentWidth, "支払期限超過", y, HighBytes(255, 0, 0));
            drawn = true;
        }
    }
    if (drawn || !settings.GetBool("CopyWatermark", 0)) return;
    LStringLongTemplate<char> log;
    // Either sign counts as printed: the stored flag, or the word 印刷済み anywhere in the history
    // log.
    invoice.record.GetLongString("InvLog", "", log);
    if (invoice.record.GetBool("InvoiceWasPrinted", 0) || strstr(log.GetText(), "印刷済み"))
        PdfLayoutDrawWatermark(canvas, box.side, box.contentWidth, "コピー", y, HighBytes(255, 0, 0));
}

void OpenMisc(const LRecordTable& misc, LRecord& record, const char* id) { misc.OpenOrCreateRecord(record, id); }

}  // namespace

void InvoiceRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref) {
    PaintLayoutCanvas layout(canvas);
    InvoiceRenderLayout(&layout, ref, time(nullptr));
}

void InvoiceRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref, time_t now) {
    InvoiceRenderLayout(canvas, ref, now, nullptr);
}

void InvoiceRenderSample(LayoutCanvas* canvas, const DocumentRef* ref, LDocumentRecord* sample) {
    InvoiceRenderLayout(canvas, ref, time(nullptr), sample);
}

// ref is read without a null check, so callers must pass one; a null ref->id counts as an empty
// id. The clock comes in as now, so the same document and time give the same overdue decision.
void InvoiceRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref, time_t now, LDocumentRecord* preset) {
    LProfile* business = ref->business;
    const char* id = ref->id ? ref->id : "";
    PdfLayoutBeginPage(canvas, true);
    LRecordTable misc;
    if (business) misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options, settings, company;
    OpenMisc(misc, options, "Options");
    OpenMisc(misc, settings, "Invoice");
    TemplateRecord templ;
    if (business) TemplateOpenForDocument(business, ref->templateName, DocumentGetPaperSize(ref), templ);
    // The template images go down first so that the watermark, texts and tables are drawn over
    // them.
    PdfLayoutDrawTemplateImages(&templ, 1, canvas);
    OpenMisc(misc, company, "Company");
    PdfPageBox box;
    PdfLayoutGetMargins(box, &options, canvas, false, &templ);
    int codes[4][3];
    ReadHeaderGridCodes(&templ, codes);
    LInvoiceRecord found;
    // Everything below works through this one reference, whether the document was handed in or
    // looked up. A preset skips the lookup, so ref->id then only supplies the printed number and
    // the id tests.
    LDocumentRecord& invoice = preset ? *preset : found;
    if (!preset && business) ProfileFindInvoice(*business, found, id);
    // A damaged document ends the rendering here, before any table rows exist that would need
    // freeing.
    if (DrawDamagedDocumentPage(canvas, box, business, invoice.record, &templ)) return;
    int y = PdfLayoutApplyTemplatePadding(canvas, box, templ);
    DrawWatermark(canvas, box, y, business, invoice, id, settings, now);
    // The header grid is three columns; the last takes what the division leaves.
    int cw = box.contentWidth / 3 + (box.contentWidth % 3 != 0 ? 1 : 0);
    int x = box.side;
    LStringShortTemplate<char> title;
    char text[kShortTextSize];
    settings.GetString("Title", "請求書", text);
    PdfLayoutDrawBorder(canvas, box.side, box.top, box.contentWidth, box.contentHeight, &templ);
    DrawHeaderLineBlock(canvas, box, &templ, codes, text, cw, y);
    // The grid starts where the header line block left y.
    int rowTop = y;
    bool draft = InvoiceIdIsDraft(business, id);
    bool hideLabels = settings.GetBool("HideBillShipLabels", 0);
    // The headings start out empty and stay so when the labels are hidden; the address blocks are
    // still drawn, just with an empty heading.
    char billHeading[kShortTextSize] = {}, shipHeading[kShortTextSize] = {}, customer[kShortTextSize];
    if (!hideLabels) {
        settings.GetString("BillingAddressTitle", "請求先：", billHeading);
        settings.GetString("ShippingAddressTitle", "送付先：", shipHeading);
    }
    invoice.record.GetString("Customer", "", customer);
    LStringLongTemplate<char> billAddress, shipAddress, additional;
    invoice.record.GetLongString("Address", "", billAddress);
    ReadCustomerAdditionalInfo(business, customer, additional);
    // Without a separate shipping address the billing address is copied, which makes the
    // comparison below find them equal.
    if (invoice.record.GetBool("ShippingAddressRequired", 0))
        invoice.record.GetLongString("ShippingAddress", "", shipAddress);
    else
        shipAddress = billAddress;
    // Looks only at the left and right cells of the last grid row; a code in its middle cell does
    // not count.
    auto rowHolds = [&](int code) { return codes[3][0] == code || codes[3][2] == code; };
    int billHeight = 0, shipHeight = 0;
    // A measuring call, marked by the final true. The height is passed to the later drawing calls
    // for the same block, and stays 0 when the last grid row does not hold it.
    if (rowHolds(5))
        billHeight = PdfLayoutDrawBillShipHeader(canvas, billHeading, customer, billAddress.GetText(),
                                                 additional.GetText(), &templ, x, y, cw, 0, true);
    if (rowHolds(6))
        shipHeight = PdfLayoutDrawBillShipHeader(canvas, shipHeading, "", shipAddress.GetText(), "", &templ, x, y,
                                                 cw, 0, true);
    // The lengths are compared first, so memcmp runs only over texts of equal length. The match is
    // byte for byte: one extra space makes the addresses different.
    bool shipSameAsBill = shipAddress.GetLength() == billAddress.GetLength() &&
                          memcmp(shipAddress.GetText(), billAddress.GetText(), billAddress.GetLength()) == 0;
    bool skipShipping = shipSameAsBill && settings.GetBool("HideBillLabelSameAsShip", 1);
    bool positionedCompany = options.GetBool("CompanyInfoPositioningEnabled", 0);
    bool positionedAddress = options.GetBool("AddressPositioningEnabled", 0);
    int companyLeft = InchToUnits(canvas, templ.GetDoubleOr("CompanyInfoLeft", 0));
    int companyTop = InchToUnits(canvas, templ.GetDoubleOr("CompanyInfoTop", 0));
    bool withLogo = templ.GetBool("CompanyInfoIncludesLogo", 1);
    double logoHeight = settings.GetDoubleOr("LogoHeight", 0.75);
    int lowest = rowTop;
    // All cells of a row start at rowTop, and the next row starts 0.1 inch under the lowest point
    // reached so far. A row with nothing in it therefore still moves the grid down by 0.1 inch.
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 3; c++) {
            // With a contentWidth of 1000, cw is 334 and the columns start 0, 334 and 668 units
            // from box.side, leaving 332 for the last one.
            x = box.side + c * cw;
            y = rowTop;
            int cellWidth = cw;
            PdfLayoutFitHeaderColumns(codes[r], c, canvas, &templ, cw, x, cellWidth);
            switch (codes[r][c]) {
                case 1: PdfLayoutDrawTitleHeader(canvas, &templ, text, x, y, cellWidth, false); break;
                case 2:
                    // The company block belongs to the grid only while nothing places it
                    // elsewhere: both template offsets are 0 and the positioning option is off.
                    if (companyLeft == 0 && companyTop == 0 && !positionedCompany)
                        PdfLayoutDrawCompanyInfo(canvas, company, &templ, x, y, cellWidth, logoHeight,
                                                 ref->smallFormat, withLogo);
                    break;
                case 3:
                    InvoiceDrawDetailsPdf(canvas, invoice.record, options, settings, &templ, draft, x, y, cellWidth);
                    break;
                case 4:
                    if (!positionedCompany) PdfLayoutDrawLogo(canvas, company, x, y, cellWidth, true, logoHeight);
                    break;
                case 5:
                    if (!positionedAddress)
                        PdfLayoutDrawBillShipHeader(canvas, billHeading, customer, billAddress.GetText(),
                                                    additional.GetText(), &templ, x, y, cellWidth, billHeight, false);
                    break;
                case 6:
                    // The positioning option takes both addresses out of the grid; they are drawn
                    // after it instead.
                    if (!positionedAddress && !skipShipping)
                        PdfLayoutDrawBillShipHeader(canvas, shipHeading, "", shipAddress.GetText(), "", &templ, x, y,
                                                    cellWidth, shipHeight, false);
                    break;
                default: break;
            }
            // Stamps hang under whatever the bottom right cell holds, even when its code draws
            // nothing, because this test stands outside the switch.
            if (r == 3 && c == 2 && settings.GetBool("StampsEnabled", 0)) {
                y += InchToUnits(canvas, 0.1);
                InvoiceDrawStampsPdf(canvas, settings, x, y, kStampInches, kStampInches);
                InvoiceDrawStampFramesPdf(canvas, settings, x, y, kStampInches, kStampInches);
            }
            // Taken after the stamps, so they push the following content down as well.
            lowest = std::max(lowest, y);
        }
        rowTop = lowest + InchToUnits(canvas, 0.1);
    }
    // The company block and the addresses the options place themselves (for window envelopes).
    DrawPlacedCompanyBlock(canvas, &templ, options, company, cw, logoHeight, ref->smallFormat);
    if (positionedAddress) {
        // The margins are inches on the paper, so the canvas's horizontal origin offset is taken
        // off to get a drawing position.
        x = InchToUnits(canvas, options.GetDoubleOr("CustomerAddressMarginLeft", 1.0)) - LayoutOriginOffsetX(canvas);
        y = InchToUnits(canvas, options.GetDoubleOr("CustomerAddressMarginTop", 2.25));
        PdfLayoutDrawBillShipHeader(canvas, billHeading, customer, billAddress.GetText(), additional.GetText(), &templ,
                                    x, y, cw, billHeight, false);
        lowest = std::max(lowest, y);
        x = InchToUnits(canvas, options.GetDoubleOr("CustomerShippingMarginLeft", 5.5)) - LayoutOriginOffsetX(canvas);
        y = InchToUnits(canvas, options.GetDoubleOr("CustomerShippingMarginTop", 2.25));
        if (!skipShipping)
            PdfLayoutDrawBillShipHeader(canvas, shipHeading, "", shipAddress.GetText(), "", &templ, x, y, cw,
                                        shipHeight, false);
        // Runs even when the shipping block is skipped. y is then its top margin, so the table
        // still starts below that height, 2.25 inches by default.
        lowest = std::max(lowest, y);
        rowTop = lowest + InchToUnits(canvas, 0.1);
    }
    // The item table and summary keep room for the remittance slip below them.
    int tablePadding = InchToUnits(canvas, templ.GetDoubleOr("TablePadding", 0));
    int taxCount = settings.GetBool("DisplayCombinedTaxSeparately", 1)
                       ? invoice.record.GetInt("TaxAmountCount", 3)
                       : invoice.record.GetInt("TaxAmountCountCombined", 3);
    // A tax count of 0 removes all three tax columns whatever the options say. The percentage and
    // name columns also need DisplayTaxRateColumn; the amount column does not.
    bool taxColumns = taxCount != 0;
    bool rateColumn = taxColumns && options.GetBool("DisplayTaxRateColumn", 0);
    int kinds[kMaxPrintedKinds];
    GetPrintedColumnOrder(kinds, settings.GetBool("ShowItemCode", 1), DocumentPrintsLineDiscounts(options, invoice), true,
                          rateColumn && options.GetBool("DisplayRowTaxPercentage", 1),
                          taxColumns && options.GetBool("DisplayRowTaxAmount", 0),
                          rateColumn && options.GetBool("DisplayRowTaxName", 0));
    ReportColumn columns[kMaxPrintedKinds] = {};
    char titles[kMaxPrintedKinds][260];
    ReportTable items, summary, slip;
    BuildPrintedItemTable(items, columns, titles, kinds, business, invoice, "請求書番号%s", id);
    // More than six columns switch the item table to its small form. Column widths, positions and
    // drawing must all get the same flag, or the text would not match the geometry.
    bool small = ReportColumnCount(columns) > 6;
    PdfLayoutComputeItemColumns(canvas, items, columns, kinds, &templ, small);
    int footerHeight = 0, commentsHeight = 0, notesHeight = 0;
    InvoiceMeasureNotesFooterPdf(business, canvas, settings, invoice, box, footerHeight, commentsHeight, notesHeight,
                                 &templ);
    BuildInvoiceSummaryRows(summary, invoice, business, !ref->smallFormat);
    summary.trailing = true;
    ColumnGeometry itemGeometry[kMaxColumnGeometry], summaryGeometry[2];
    // Item positions come before the summary's, which are laid out from itemGeometry.
    PdfLayoutComputeColumnPositions(canvas, items, box.side + tablePadding, box.side + tablePadding, itemGeometry,
                                    &templ, small);
    PdfLayoutLayoutSummaryColumns(canvas, &templ, summary, summaryGeometry, itemGeometry, kinds);
    int customHeight = 0;
    InvoiceMeasureCustomFieldsBottomPdf(canvas, settings, invoice, box, customHeight, &templ);
    BuildRemittanceSlipRows(slip, invoice, settings, options, business);
    int summaryHeight = PdfLayoutMeasureTableHeight(canvas, summary, summaryGeometry, &templ, small);
    bool remittance = !box.small && settings.GetBool("RemittanceSlip", 0);
    int gap = InchToUnits(canvas, 0.09);
    int footerBorder = InchToUnits(canvas, HeaderFooterBorderSpace(templ.GetInt("FooterBorderStyle", 0)));
    // Adds up what must still fit below the tables. With heights 40, 30, 20 and 10 and a border of
    // 5 this is 105; a slip of 200 with a gap of 9 makes it 314.
    int reserved = commentsHeight + footerHeight + notesHeight + customHeight + footerBorder;
    int slipHeight = 0;
    if (remittance) {
        // Measuring needs a y to pass, and scratch keeps the real position out of it.
        int scratch = 0;
        slipHeight = InvoiceDrawRemittanceSlipPdf(canvas, scratch, box, slip, 0, &templ, true);
        reserved += slipHeight + gap;
    }
    int pageBottom = box.small ? int(canvas->PageHeight()) : box.bottom;
    y = rowTop;
    uint64_t page = 1;
    PdfLayoutDrawItemTable(canvas, items, y, box, itemGeometry, page, summaryHeight, reserved, true, &templ, small);
    PdfLayoutDrawItemTable(canvas, summary, y, box, summaryGeometry, page, summaryHeight, reserved, false, &templ,
                           false);
    InvoiceDrawNotesFooterPdf(business, canvas, items, y, box, settings, invoice, page, true, true, true, &templ);
    InvoiceDrawCustomFieldsBottomPdf(canvas, items, y, box, settings, invoice, page, &templ);
    // Finishes the current page with its footer before starting the next, and puts y back at the
    // top. Content drawn after a call must use the new y.
    auto newPage = [&] {
        PdfLayoutDrawPageFooter(canvas, items, page, box, &templ);
        PdfLayoutEndPage(canvas, &templ);
        PdfLayoutBeginPage(canvas, false);
        y = box.small ? 0 : box.top;
    };
    // The slip goes whole on the next page when it does not fit under the tables.
    if (remittance) {
        // With pageBottom 1000, footerBorder 10 and y at 800, 190 units are left: a slip of 190
        // stays, one of 191 moves to a new page.
        if (slipHeight > pageBottom - footerBorder - y)
            newPage();
        else
            y += gap;
        InvoiceDrawRemittanceSlipPdf(canvas, y, box, slip, page, &templ, false);
    }
    // The footer line never stands above where the content ended.
    int f = pageBottom - footerBorder + gap;
    // f includes the gap added above the slip. In the same example, with a gap of 9, a slip of 190
    // ends at 999 and f is 1000 - 10 + 9 = 999, so no extra page is started just for the footer.
    if (y > f) newPage();
    PdfLayoutDrawHeaderFooterBorder(canvas, box.side, f, box.contentWidth, false, &templ);
    PdfLayoutCloseLastPage(canvas, items, page, box, &templ, &templ);
    // The rows are released only now because drawing the page footers still takes items.
    ReportFreeRows(items);
    ReportFreeRows(summary);
    ReportFreeRows(slip);
}
