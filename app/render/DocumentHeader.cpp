/*
 * Lays out a document's header as a grid of four rows and three columns, where a code from the
 * template says which block each cell holds. The codes are read first, then DrawDocumentHeader
 * draws border and header line, measures the addresses, fills the grid row by row and last draws
 * the blocks placed at fixed coordinates. DocumentHeaderParts carries the texts, records and
 * switches that the steps share. A y position is handed down through the steps, and the final one
 * tells the caller where the page's content can start.
 */
#include "app/render/DocumentHeader.h"

#include <algorithm>

#include "app/render/HeaderBlocks.h"
#include "app/records/LProfile.h"
#include "app/render/TemplateRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/store/LRecord.h"

namespace {

// A template setting that picks a cell's block, and the code used when the template does not set
// it. A null key marks a cell that cannot be configured.
struct GridKey {
    const char* key;
    int fallback;
};
// Indexed by row and column. The fallbacks are the codes that DrawDocumentHeader switches on, so
// by default the title (1) is at the top right, company (2) and details (3) are in the third row,
// and the billing (5) and shipping (6) addresses are in the last. The bottom middle cell has no
// key and stays empty.
constexpr GridKey kGridKeys[4][3] = {
    {{"TextBlockLeftHeader", 0}, {"TextBlockMiddleHeader", 0}, {"TextBlockRightHeader", 1}},
    {{"TextBlockTopLeft", 0}, {"TextBlockTopMiddle", 0}, {"TextBlockTopRight", 0}},
    {{"TextBlockMiddleLeft", 2}, {"TextBlockCenter", 0}, {"TextBlockMiddleRight", 3}},
    {{"TextBlockBottomLeft", 5}, {nullptr, 0}, {"TextBlockBottomRight", 6}},
};

// Returns the block's height, which MeasureEqualAddressBlocks uses with measureOnly set.
int DrawBill(LayoutCanvas* canvas, const DocumentHeaderParts& parts, int& x, int& y, int width, int least,
             bool measureOnly) {
    return PdfLayoutDrawBillShipHeader(canvas, parts.billHeading, parts.customer, parts.billAddress,
                                       parts.additional, parts.templ, x, y, width, least, measureOnly);
}

// The same block as the billing one, but with the customer and additional information left empty.
int DrawShip(LayoutCanvas* canvas, const DocumentHeaderParts& parts, int& x, int& y, int width, int least,
             bool measureOnly) {
    return PdfLayoutDrawBillShipHeader(canvas, parts.shipHeading, "", parts.shipAddress, "", parts.templ, x, y,
                                       width, least, measureOnly);
}

}  // namespace

// An id counts as a draft when draftInvoices has a record under it. A null business, a null table
// or a null or empty id gives false before the table is asked.
bool InvoiceIdIsDraft(LProfile* business, const char* id) {
    return business && business->draftInvoices && id && *id && business->draftInvoices->RecordExists(id);
}

void ReadCustomerAdditionalInfo(LProfile* business, const char* customer, LStringLongTemplate<char>& out) {
    // Emptied first, so a missing business, customer or record leaves an empty text and not the
    // caller's earlier one.
    out.Empty();
    if (!business || !customer || !*customer) return;
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    LRecord record;
    if (customers.OpenRecord(record, customer)) record.GetLongString("AdditionalInfo", "", out);
}

// Draws the company block outside the grid. A template position wins as soon as either coordinate
// is non-zero; otherwise the margins from options apply, and only when positioning is enabled.
// With neither, it returns and the grid cell does the drawing.
void DrawPlacedCompanyBlock(LayoutCanvas* canvas, const TemplateRecord* templ, const LRecord& options,
                            LRecord& company, int columnWidth, double logoHeight, bool smallFormat) {
    int companyLeft = templ ? InchToUnits(canvas, templ->GetDoubleOr("CompanyInfoLeft", 0)) : 0;
    int companyTop = templ ? InchToUnits(canvas, templ->GetDoubleOr("CompanyInfoTop", 0)) : 0;
    bool fixedCompany = companyLeft != 0 || companyTop != 0;
    if (!fixedCompany && !options.GetBool("CompanyInfoPositioningEnabled", 0)) return;
    int x = (fixedCompany ? companyLeft : InchToUnits(canvas, options.GetDoubleOr("CompanyInfoMarginLeft", 0.75))) -
            LayoutOriginOffsetX(canvas);
    int y = fixedCompany ? companyTop : InchToUnits(canvas, options.GetDoubleOr("CompanyInfoMarginTop", 0.75));
    int w = templ ? InchToUnits(canvas, templ->GetDoubleOr("CompanyInfoWidth", 0)) : 0;
    if (w == 0) w = columnWidth;
    // With a column of 200, a template width of 0 gives 200, 150 stays 150, and anything above 200
    // becomes 300 whatever its size.
    if (w > columnWidth) w = int(1.5 * columnWidth);
    bool withLogo = !templ || templ->GetBool("CompanyInfoIncludesLogo", 1);
    PdfLayoutDrawCompanyInfo(canvas, company, templ, x, y, w, logoHeight, smallFormat, withLogo);
}

// Keeps pointers to the template, options, company and details drawer, so they must outlive this
// object. The two address headings are read from the settings only when the labels are not hidden.
DocumentHeaderParts::DocumentHeaderParts(const TemplateRecord* templ_, const LRecord& options_, LRecord& company_,
                                         const LRecord& invoiceSettings, const char* title_, bool smallFormat_,
                                         HeaderDetailsDrawer* details_)
    : templ(templ_), options(&options_), company(&company_), title(title_), smallFormat(smallFormat_),
      logoHeight(invoiceSettings.GetDoubleOr("LogoHeight", 0.75)), details(details_) {
    if (!invoiceSettings.GetBool("HideBillShipLabels", 0)) {
        invoiceSettings.GetString("BillingAddressTitle", "請求先：", headings[0]);
        invoiceSettings.GetString("ShippingAddressTitle", "送付先：", headings[1]);
    }
    billHeading = headings[0];
    shipHeading = headings[1];
}

void ReadHeaderGridCodes(const TemplateRecord* templ, int codes[4][3]) {
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 3; c++) {
            const GridKey& key = kGridKeys[r][c];
            // A cell without a key is 0 with or without a template, and a null template gives each
            // other cell its fallback.
            codes[r][c] = key.key && templ ? templ->GetInt(key.key, key.fallback) : (key.key ? key.fallback : 0);
        }
}

// Draws the header line in one of two ways. Inline, the line runs level with the title and the
// title's height is returned; otherwise it is drawn at y, y moves down by the space of its style
// and 0 is returned.
int DrawHeaderLineBlock(LayoutCanvas* canvas, const PdfPageBox& box, const TemplateRecord* templ,
                        const int codes[4][3], const char* title, int columnWidth, int& y) {
    int headerStyle = templ ? templ->GetInt("HeaderBorderStyle", 0) : 0;
    // Inline drawing needs the title in the top row, since the line is placed by the title's
    // height.
    bool titleInRow0 = codes[0][0] == 1 || codes[0][1] == 1 || codes[0][2] == 1;
    int x = box.side;
    if (templ && templ->GetBool("HeaderBorderStyleInline", 0) && titleInRow0) {
        int h = PdfLayoutDrawTitleHeader(canvas, templ, title, x, y, columnWidth, true);
        double m = headerStyle >= 1 && headerStyle <= 8 ? HeaderFooterBorderHalf(headerStyle) : -0.045;
        // The line sits at half the title's height, raised by m: y = 100 and h = 40 give 120 less
        // m in units. For a style outside 1 to 8 the negative m lowers it by 0.045 inch instead.
        PdfLayoutDrawHeaderFooterBorder(canvas, x, y + h / 2 - InchToUnits(canvas, m), box.contentWidth, true, templ);
        return h;
    }
    PdfLayoutDrawHeaderFooterBorder(canvas, x, y, box.contentWidth, true, templ);
    y += InchToUnits(canvas, HeaderFooterBorderSpace(headerStyle));
    return 0;
}

// Finds one height for both address blocks so that they can be drawn equally high. The shipping
// block is measured with the billing height as its least, and its result is then the common one.
// Only the bottom row is looked at, so without an address there the result is 0. The local x and y
// keep the caller's position untouched.
int MeasureEqualAddressBlocks(LayoutCanvas* canvas, const DocumentHeaderParts& parts, const int codes[4][3],
                              int cellWidth) {
    auto rowHolds = [&](int code) { return codes[3][0] == code || codes[3][2] == code; };
    int height = 0, x = 0, y = 0;
    if (rowHolds(5)) height = DrawBill(canvas, parts, x, y, cellWidth, 0, true);
    if (rowHolds(6) && parts.shipBlock) height = DrawShip(canvas, parts, x, y, cellWidth, height, true);
    return height;
}

// Draws the whole header from y down and returns the y below it. The grid comes before the placed
// blocks, because lowering the addresses needs the title's height from the grid.
int DrawDocumentHeader(LayoutCanvas* canvas, const PdfPageBox& box, const DocumentHeaderParts& parts,
                       const int codes[4][3], int y) {
    const TemplateRecord* templ = parts.templ;
    // Rounded up so that three columns cover the full width: 600 gives 200, 601 gives 201.
    int cw = box.contentWidth / 3 + (box.contentWidth % 3 != 0 ? 1 : 0);
    int x = box.side;
    PdfLayoutDrawBorder(canvas, box.side, box.top, box.contentWidth, box.contentHeight, templ);
    // Must run before rowTop is taken, because it can move y below the header line.
    int titleHeight = DrawHeaderLineBlock(canvas, box, templ, codes, parts.title, cw, y);
    int rowTop = y;
    int addressHeight = MeasureEqualAddressBlocks(canvas, parts, codes, cw);
    const LRecord& options = *parts.options;
    bool positionedCompany = options.GetBool("CompanyInfoPositioningEnabled", 0);
    bool positionedAddress = options.GetBool("AddressPositioningEnabled", 0);
    int companyLeft = templ ? InchToUnits(canvas, templ->GetDoubleOr("CompanyInfoLeft", 0)) : 0;
    int companyTop = templ ? InchToUnits(canvas, templ->GetDoubleOr("CompanyInfoTop", 0)) : 0;
    bool withLogo = !templ || templ->GetBool("CompanyInfoIncludesLogo", 1);

    // The lowest point reached so far, kept across rows. Each row starts 0.1 inch below it, so a
    // tall cell pushes down the rows after it, and a row without blocks still adds that gap.
    int lowest = rowTop;
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 3; c++) {
            x = box.side + c * cw;
            y = rowTop;
            int cellWidth = cw;
            // Gets x and cellWidth after they are set to the plain column, so it can adjust both
            // before the block is drawn.
            PdfLayoutFitHeaderColumns(codes[r], c, canvas, templ, cw, x, cellWidth);
            switch (codes[r][c]) {
                case 1:
                    titleHeight = PdfLayoutDrawTitleHeader(canvas, templ, parts.title, x, y, cellWidth, false);
                    break;
                case 2:
                    // The opposite of the condition in DrawPlacedCompanyBlock, so the company
                    // block is drawn either here or there, not twice. Change the two together.
                    if (companyLeft == 0 && companyTop == 0 && !positionedCompany)
                        PdfLayoutDrawCompanyInfo(canvas, *parts.company, templ, x, y, cellWidth, parts.logoHeight,
                                                 parts.smallFormat, withLogo);
                    break;
                case 3:
                    if (parts.details) parts.details->Draw(x, y, cellWidth);
                    break;
                case 4:
                    if (!positionedCompany)
                        PdfLayoutDrawLogo(canvas, *parts.company, x, y, cellWidth, true, parts.logoHeight);
                    break;
                case 5:
                    // With positioned addresses the cell stays empty, and the block is drawn after
                    // the grid.
                    if (!positionedAddress) DrawBill(canvas, parts, x, y, cellWidth, addressHeight, false);
                    break;
                case 6:
                    if (!positionedAddress && parts.shipBlock)
                        DrawShip(canvas, parts, x, y, cellWidth, addressHeight, false);
                    break;
                default: break;
            }
            lowest = std::max(lowest, y);
        }
        rowTop = lowest + InchToUnits(canvas, 0.1);
    }
    // Works on coordinates of its own, so the block does not change lowest or the returned
    // position.
    DrawPlacedCompanyBlock(canvas, templ, options, *parts.company, cw, parts.logoHeight, parts.smallFormat);
    if (positionedAddress) {
        // When asked for, both addresses move down by the title's height, which is the grid's
        // value if a cell held the title and otherwise the one from the header line.
        int lower = parts.lowerPositionedAddresses ? titleHeight : 0;
        x = InchToUnits(canvas, options.GetDoubleOr("CustomerAddressMarginLeft", 1.0)) - LayoutOriginOffsetX(canvas);
        y = InchToUnits(canvas, options.GetDoubleOr("CustomerAddressMarginTop", 2.25)) + lower;
        DrawBill(canvas, parts, x, y, cw, addressHeight, false);
        lowest = std::max(lowest, y);
        if (parts.shipBlock) {
            x = InchToUnits(canvas, options.GetDoubleOr("CustomerShippingMarginLeft", 5.5)) - LayoutOriginOffsetX(canvas);
            y = InchToUnits(canvas, options.GetDoubleOr("CustomerShippingMarginTop", 2.25)) + lower;
            DrawShip(canvas, parts, x, y, cw, addressHeight, false);
            lowest = std::max(lowest, y);
        }
        // Starts the content below whichever reaches lower, the grid or the addresses. If the
        // addresses end above the grid's foot, rowTop keeps the value it had after the loop.
        rowTop = lowest + InchToUnits(canvas, 0.1);
    }
    return rowTop;
}
