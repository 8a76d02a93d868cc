/*
 * Lays out one customer's statement of account as pages on any layout canvas. The PDF and printer
 * entry points wrap their canvas and hand over to StatementRenderLayout, which opens the
 * business's records, builds the ledger, then draws header, table, comments and footer line from
 * top to bottom. One y position, one page number and one page box pass through all these steps.
 * What stands lower is measured before what stands higher is drawn, so the table knows how much
 * room to leave. The PDF path also keeps text sizes between statements in a cache that belongs to
 * the thread.
 */
#include "app/render/StatementRender.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "app/records/BusinessFormat.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentHeader.h"
#include "app/render/DocumentTail.h"
#include "app/render/HeaderBlocks.h"
#include "app/render/ItemTableLayout.h"
#include "app/render/PageDrawing.h"
#include "app/render/PaintLayoutCanvas.h"
#include "app/render/PaperGeometry.h"
#include "app/render/PdfPageFrame.h"
#include "app/render/StatementLedger.h"
#include "app/render/StatementRef.h"
#include "app/render/TemplateRecord.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The second number is a column's width in digits, 14+12+13+8+13+13+13 = 86 together. The empty
// entry ends the list, because the calls that take this array pass no length with it. sortColumn 0
// in StatementRenderLayout means the first entry, so moving the date column means changing that
// too.
const ReportColumn kLedgerColumns[] = {
    {"日付", 14, 0, false},   {"請求書", 12, 0, true}, {"請求品目", 13, 0, true}, {"状況", 8, 0, false},
    {"請求額", 13, 1, false}, {"入金額", 13, 1, false}, {"残高", 13, 1, false},    {},
};

// Lets DrawDocumentHeader place the period box inside its grid without knowing about statements.
// It owns nothing and copies no record: everything it is given must outlive the header drawing,
// which holds in StatementRenderLayout because all of it is local there.
class StatementDetails : public HeaderDetailsDrawer {
public:
    StatementDetails(LayoutCanvas* canvas, const StatementRef* ref, const LRecord& customer, int64_t opening,
                     const LRecord& options, const LRecord& settings, const TemplateRecord* templ, time_t now)
        : m_canvas(canvas), m_ref(ref), m_customer(customer), m_opening(opening), m_options(options),
          m_settings(settings), m_templ(templ), m_now(now) {}
    // x is this call's own copy, so whatever is done to it through the int& parameter below ends
    // here; y is the caller's and moves down past the rows.
    void Draw(int x, int& y, int width) override {
        StatementDrawDetailsPdf(m_canvas, m_ref, m_customer, m_opening, m_options, m_settings, m_templ, x, y, width,
                                m_now);
    }

private:
    LayoutCanvas* m_canvas;
    const StatementRef* m_ref;
    const LRecord& m_customer;
    // 0 leaves the opening balance row out of the box.
    int64_t m_opening;
    const LRecord& m_options;
    const LRecord& m_settings;
    const TemplateRecord* m_templ;
    // The same moment the ledger was built with, so the printed period and the ledger rows agree
    // even when midnight passes during the run.
    time_t m_now;
};

// The seven ledger columns ask for more digit widths than A4 or Letter holds in the
// usual body sizes; rather than run past the paper's edge, their text widths shrink in
// proportion until the last one ends at right (the paddings stay).
void FitColumnsToPage(ColumnGeometry* geometry, int count, int right) {
    // Columns that already fit keep their widths and are not stretched. The count is tested first
    // because the last entry is read at count - 1.
    if (count <= 0 || geometry[count - 1].right <= right) return;
    int64_t pads = 0, texts = 0;
    for (int i = 0; i < count; i++) {
        // The padding of a column is its full width less its text width; it is summed apart
        // because only the texts may shrink.
        pads += geometry[i].right - geometry[i].left - (geometry[i].textRight - geometry[i].textLeft);
        texts += geometry[i].textRight - geometry[i].textLeft;
    }
    int64_t room = right - geometry[0].left - pads;
    // When the paddings alone fill the width there is nothing to share out, and the columns stay
    // as they were.
    if (room <= 0 || texts <= 0) return;
    int x = geometry[0].left;
    for (int i = 0; i < count; i++) {
        ColumnGeometry& g = geometry[i];
        // Both paddings are taken before the edges they are computed from are overwritten.
        int leftPad = g.textLeft - g.left, rightPad = g.right - g.textRight;
        // Two columns with 100 of text and 10 of padding each, starting at 0, end at 220. With
        // right at 170, room is 170 - 20 = 150, each text becomes 100 * 150 / 200 = 75, and the
        // columns end at 85 and 170. The division rounds down, so the last column may end a few
        // units short of right but not beyond it. The product is 64-bit so that it cannot
        // overflow.
        int text = int(int64_t(g.textRight - g.textLeft) * room / texts);
        g.left = x;
        g.textLeft = x + leftPad;
        g.textRight = g.textLeft + text;
        g.right = g.textRight + rightPad;
        x = g.right;
    }
}

// An empty result is a signal: StatementDrawDetailsPdf leaves out a row whose value is empty. out
// is filled from a date text and the callers give it kShortTextSize bytes.
void PrintedPeriodDate(time_t t, const LRecord& options, char* out) {
    char raw[kShortTextSize];
    LDateToText(t, raw);
    if (!raw[0]) {
        out[0] = 0;
        return;
    }
    FormatPrintedDate(options, raw, out);
}

// The comments' start of a page: the footer of the page left, its page-end images,
// and a fresh page with y at the box top.
void CommentsNewPage(LayoutCanvas* canvas, const ReportTable& table, int& y, const PdfPageBox& box,
                     uint64_t& pageNumber, const TemplateRecord* templ) {
    // The footer belongs to the page being left, so it is drawn before that page ends. pageNumber
    // is the variable of StatementRenderLayout, shared with the table and the closing footer.
    PdfLayoutDrawPageFooter(canvas, table, pageNumber, box, nullptr);
    PdfLayoutEndPage(canvas, templ);
    PdfLayoutBeginPage(canvas, false);
    y = box.top;
}

// The PDF canvas of statements, which remembers what texts measure. Statements of one
// business repeat their texts (column titles, the header blocks, days, states and
// amounts), and a batch of them measured every text afresh for each customer. A
// measure depends only on the font, the text and the width on a PDF canvas of one
// resolution, so the sizes are kept per thread for the next statement.
class StatementPdfCanvas : public PaintLayoutCanvas {
public:
    explicit StatementPdfCanvas(LPdfPageCanvas* canvas) : PaintLayoutCanvas(canvas) {}

    // Looks the text up under a key made of everything the measure depends on, and asks the base
    // class only on a miss. Anything new that changes a measure must also go into the key, or a
    // stale size comes back.
    void MeasureText(const char* text, float width, float* outWidth, float* outHeight) override {
        const LayoutFont& font = GetFont();
        // The key string is reused from call to call, so its buffer need not be allocated for each
        // text.
        std::string& key = t_key;
        key.clear();
        char head[96];
        // %a writes a floating-point value exactly (12 becomes 0x1.8p+3), so two sizes that differ
        // in the last bit get different keys, which rounded decimals would not ensure.
        snprintf(head, sizeof head, "%a|%a|%d|%d|%a|%a|", double(font.size), double(font.exactSize), font.weight,
                 font.italic ? 1 : 0, double(width), double(UnitsPerInch()));
        // The zero byte parts face and text: without it face "A" with text "BC" would share a key
        // with face "AB" and text "C".
        key.append(head).append(font.face).push_back('\0');
        // A null text shares its entry with the empty text.
        key.append(text ? text : "");
        auto found = t_sizes.find(key);
        if (found != t_sizes.end()) {
            *outWidth = found->second.first;
            *outHeight = found->second.second;
            return;
        }
        PaintLayoutCanvas::MeasureText(text, width, outWidth, outHeight);
        // A full cache is emptied at once instead of dropping single entries; the cost is
        // measuring again. The key stays valid because it lives in t_key and not in the map.
        if (t_sizes.size() >= kMeasuresKept) t_sizes.clear();
        t_sizes.emplace(key, std::make_pair(*outWidth, *outHeight));
    }

private:
    static constexpr size_t kMeasuresKept = 20000;
    // Static, so the sizes outlive the canvas of one statement, and per thread, so no lock is
    // needed.
    static thread_local std::unordered_map<std::string, std::pair<float, float>> t_sizes;
    static thread_local std::string t_key;
};

thread_local std::unordered_map<std::string, std::pair<float, float>> StatementPdfCanvas::t_sizes;
thread_local std::string StatementPdfCanvas::t_key;

}  // namespace

void StatementRenderPdf(LPdfPageCanvas* canvas, const StatementRef* ref) {
    // Without a canvas or a statement nothing is drawn, not even an empty page.
    // StatementRenderLayout does not repeat this test and expects both to be set.
    if (!canvas || !ref) return;
    StatementPdfCanvas layout(canvas);
    StatementRenderLayout(&layout, ref, time(nullptr));
}

void StatementRenderPrint(LPrinterPageCanvas* canvas, const StatementRef* ref) {
    if (!canvas || !ref) return;
    // The plain canvas: measures for the printer or preview are not taken from the PDF cache and
    // do not enter it.
    PaintLayoutCanvas layout(canvas);
    StatementRenderLayout(&layout, ref, time(nullptr));
}

void StatementRenderLayout(LayoutCanvas* canvas, const StatementRef* given, time_t now) {
    // One index serves the customer's record and the ledger alike: a statement of its
    // own takes the business's current one.
    StatementRef shared = *given;
    // Owns the index until the function returns. shared.index is a bare pointer, so letting this
    // go earlier would leave the ledger code with a dangling one. The caller's own reference is
    // not changed, since shared is a copy.
    std::shared_ptr<const StatementLedgerIndex> current;
    if (!shared.index && shared.business) {
        current = StatementLedgerIndex::Current(*shared.business);
        shared.index = current.get();
    }
    const StatementRef* ref = &shared;
    LProfile* business = ref->business;
    const char* customerName = ref->customer ? ref->customer : "";
    LRecordTable misc;
    misc.OpenFolder(business ? business->dataFolder : "", "Misc");
    LRecord settings, invoiceSettings, options, company, customer;
    misc.OpenOrCreateRecord(settings, "Statement");
    misc.OpenOrCreateRecord(invoiceSettings, "Invoice");
    misc.OpenOrCreateRecord(options, "Options");
    misc.OpenOrCreateRecord(company, "Company");
    StatementReadCustomer(*ref, customer);
    TemplateRecord templ;
    DocumentRef paper = ref->AsDocument();
    // With no template name given, TemplateOpenForDocument takes the business's "InvoiceStyle"
    // record, so a statement looks like the invoices of that business. The paper size comes from
    // the DocumentRef view and decides how the style is scaled.
    TemplateOpenForDocument(business, nullptr, DocumentGetPaperSize(&paper), templ);
    PdfLayoutBeginPage(canvas, true);
    PdfPageBox box;
    // The box is set up once here and serves the later pages too; CommentsNewPage only puts y back
    // to its top.
    PdfLayoutGetMargins(box, &options, canvas, false, nullptr);
    PdfLayoutDrawTemplateImages(&templ, 1, canvas);
    int y = PdfLayoutApplyTemplatePadding(canvas, box, templ);
    // The full address is built on a copy: a statement writes nothing back.
    LRecord addressSource;
    addressSource.CopyValuesFrom(customer);
    LStringLongTemplate<char> address, additional;
    RecordGetFullAddress(addressSource, "Address", "City", "State", "ZIPCode", "Country", "FullAddress", address);
    customer.GetLongString("AdditionalInfo", "", additional);
    StatementLedger ledger;
    // Built before the header is drawn, because the details box in the header prints
    // ledger.opening.
    StatementBuildLedger(*ref, customer, now, ledger);
    ReportTable table;
    ReportTableReset(table, business, kLedgerColumns);
    table.framed = true;
    table.shadeRows = true;
    table.sortColumn = 0;
    StatementLedgerAppendRows(ledger, options, business, table);
    char title[kShortTextSize];
    settings.GetString("Title", "明細書", title);
    int codes[4][3];
    ReadHeaderGridCodes(&templ, codes);
    StatementDetails details(canvas, ref, customer, ledger.opening, options, settings, &templ, now);
    DocumentHeaderParts parts(&templ, options, company, invoiceSettings, title, ref->documentFlag, &details);
    parts.billHeading = "";
    parts.customer = customerName;
    parts.billAddress = address.GetText();
    parts.additional = additional.GetText();
    parts.shipBlock = false;
    y = DrawDocumentHeader(canvas, box, parts, codes, y);
    int commentsHeight = 0;
    // Measured ahead of the table, since the table needs this height as part of the room it must
    // keep free below itself.
    StatementMeasureCommentsPdf(canvas, settings, box, commentsHeight, &templ);
    // The totals follow the ledger rows already appended above, and must be in the table before
    // the column positions are computed from it.
    StatementLedgerAppendTotals(ledger, business, table);
    int footerBorder = InchToUnits(canvas, HeaderFooterBorderSpace(templ.GetInt("FooterBorderStyle", 0)));
    // The ledger keeps room below it for the comments and the footer line.
    uint64_t page = 1;
    // The left edge of the table also sets its right limit, at the same distance from the paper's
    // other edge: with a side of 40, no padding and a page 595 wide, the columns run from 40 to at
    // most 555.
    int tableLeft = box.side + InchToUnits(canvas, templ.GetDoubleOr("TablePadding", 0));
    ColumnGeometry geometry[kMaxColumnGeometry];
    PdfLayoutComputeColumnPositions(canvas, table, tableLeft, tableLeft, geometry, &templ, false);
    FitColumnsToPage(geometry, ReportColumnCount(kLedgerColumns), int(canvas->PageWidth()) - tableLeft);
    PdfLayoutDrawItemTable(canvas, table, y, box, geometry, page, 0, footerBorder + commentsHeight, true, &templ,
                           false);
    StatementDrawCommentsPdf(canvas, table, y, box, settings, page, &templ);
    // The footer line stands at its fixed place, whatever the ledger left.
    PdfLayoutDrawHeaderFooterBorder(canvas, box.side, PdfLayoutMarginBottom(canvas, box) - footerBorder,
                                    box.contentWidth, false, &templ);
    // Closes the page the comments ended on; pages filled before that by the comments were closed
    // in CommentsNewPage.
    PdfLayoutCloseLastPage(canvas, table, page, box, nullptr, &templ);
    // The rows go last because the footers, the closing one included, are drawn from the same
    // table.
    ReportFreeRows(table);
}

void StatementDrawDetailsPdf(LayoutCanvas* canvas, const StatementRef* ref, const LRecord& customer,
                             int64_t openingBalance, const LRecord& options, const LRecord& settings,
                             const TemplateRecord* templ, int& x, int& y, int width, time_t now) {
    TemplateTextAttributes group;
    HeaderBlockTextGroup(templ, TemplateReadOtherText, group);
    int style = HeaderBlockStyle(templ, "InvoiceDetailsHeaderStyle");
    HeaderBoxPadding padding = HeaderPaddingForStyle(canvas, style);
    time_t start = 0, end = 0;
    // Computed again from the same reference, customer and moment that built the ledger, so the
    // box names the period the rows cover.
    StatementComputePeriod(*ref, customer, now, start, end);
    char labels[3][kShortTextSize], values[3][kShortTextSize];
    settings.GetString("StatementFromDateTitle", "開始日：", labels[0]);
    settings.GetString("StatementToDateTitle", "終了日：", labels[1]);
    settings.GetString("StatementOpeningBalanceTitle", "期首残高：", labels[2]);
    PrintedPeriodDate(start, options, values[0]);
    PrintedPeriodDate(end, options, values[1]);
    // An empty value drops its row, label included, from both loops below; this happens when the
    // opening balance is 0 or no business supplies a money format.
    values[2][0] = 0;
    if (openingBalance != 0 && ref->business)
        ref->business->currencyFormat.FormatAmount(openingBalance, values[2], "", false);
    int inner = width - padding.left - padding.right;
    int labelX = x + padding.left;
    // The values start at half the inner width counted from x, not from labelX. With a width of
    // 200 and paddings of 10, inner is 180, labels run from x+10 to x+90 and values from x+90 to
    // x+190, which leaves the right padding of 10.
    int valueX = x + inner / 2;
    int labelWidth = valueX - labelX, valueWidth = inner - labelWidth;
    LayoutFont previous = canvas->GetFont();
    // Set before measuring, because the row heights depend on the font.
    canvas->SetFont(TemplateFont(group));
    int labelHeights[3] = {}, valueHeights[3] = {}, heights[3] = {}, sum = 0;
    for (int i = 0; i < 3; i++) {
        if (!values[i][0]) continue;
        labelHeights[i] = MeasureTextHeight(canvas, labels[i], labelWidth);
        valueHeights[i] = MeasureTextHeight(canvas, values[i], valueWidth);
        // Label and value may wrap differently; the taller one sets the row, so the next row
        // clears both.
        heights[i] = std::max(labelHeights[i], valueHeights[i]);
        sum += heights[i];
    }
    // The box goes first so that the text lies on top of it, which is why the heights had to be
    // known in advance.
    PdfLayoutDrawStyledBox(canvas, x, y, width, padding.top + sum + padding.bottom, 0, style, templ);
    y += padding.top;
    canvas->SetTextColor(LGuiColorAlpha{group.color, 255});
    for (int i = 0; i < 3; i++) {
        if (!values[i][0]) continue;
        HeaderBlockDrawText(canvas, padding, labels[i], labelX, y, labelWidth, labelHeights[i], group.alignment);
        HeaderBlockDrawText(canvas, padding, values[i], valueX, y, valueWidth, valueHeights[i], group.alignment);
        y += heights[i];
    }
    canvas->SetFont(previous);
    // The font returns to what it was, the text colour to black whatever it was before.
    canvas->SetTextColor(LGuiColorAlpha::FromBytes(0, 0, 0));
}

void StatementMeasureCommentsPdf(LayoutCanvas* canvas, const LRecord& settings, const PdfPageBox& box, int& height,
                                 const TemplateRecord* templ) {
    // Set at once, so that each early return reports no room needed.
    height = 0;
    LStringLongTemplate<char> text;
    settings.GetLongString("CommentsText", "", text);
    if (!text.GetLength()) return;
    TemplateTextAttributes body;
    TemplateReadBodyText(body, templ);
    // Without a template there is no style to give the size, so it follows the comments setting
    // instead.
    if (!templ) body.fontSize = settings.GetInt("CommentsFontSize", 0) == 0 ? 11 : 10;
    LayoutFont previous = canvas->GetFont();
    canvas->SetFont(TemplateFont(body));
    height = MeasureTextHeight(canvas, text.GetText(), box.contentWidth);
    // The gap of 0.2 inch that StatementDrawCommentsPdf puts above the text; both places must use
    // the same value. A text without height gets no gap.
    if (height != 0) height += InchToUnits(canvas, 0.2);
    canvas->SetFont(previous);
}

// Moves text from rest to piece, as much as the page has room for, draws the piece, and goes on
// with a new page until rest is empty. y and pageNumber are left at the place where the text
// ended.
void StatementDrawCommentsPdf(LayoutCanvas* canvas, const ReportTable& table, int& y, const PdfPageBox& box,
                              const LRecord& settings, uint64_t& pageNumber, const TemplateRecord* templ) {
    LStringLongTemplate<char> rest, piece;
    settings.GetLongString("CommentsText", "", rest);
    if (!rest.GetLength()) return;
    TemplateTextAttributes body;
    TemplateReadBodyText(body, templ);
    bool bold = settings.GetInt("CommentsFontSize", 0) == 0;
    LayoutFont font = TemplateFont(body);
    // Face, colour and slant come from the template, but size and weight from the setting: 0 gives
    // 12 bold, any other value 11 regular.
    font.size = bold ? 12 : 11;
    font.exactSize = 0;
    font.weight = bold ? 700 : 400;
    LayoutFont previous = canvas->GetFont();
    canvas->SetFont(font);
    canvas->SetTextColor(LGuiColorAlpha{body.color, 255});
    int align = TemplateAlignToCanvas(settings.GetInt("CommentsAlign", 0));
    int limit = PdfLayoutMarginBottom(canvas, box);
    // The height of one line in the comment font: the least room worth starting in, and the least
    // a new page must take.
    int lineHeight = MeasureTextHeight(canvas, "0", box.contentWidth);
    if (MeasureTextHeight(canvas, rest.GetText(), box.contentWidth) != 0) {
        y += InchToUnits(canvas, 0.2);
        // True while nothing has been drawn yet on the page just begun. It tells a page that is
        // merely full from one on which no text fits at all.
        bool fresh = false;
        if (limit - y < lineHeight) {
            CommentsNewPage(canvas, table, y, box, pageNumber, templ);
            fresh = true;
        }
        while (rest.GetLength()) {
            PdfLayoutSplitTextToFit(canvas, rest, box.contentWidth, limit - y, piece);
            // A fresh page always takes at least one line, whatever its room, so the
            // flow ends however small the page.
            if (!piece.GetLength() && fresh) PdfLayoutSplitTextToFit(canvas, rest, box.contentWidth, lineHeight, piece);
            if (!piece.GetLength()) {
                // Not even one line could be taken on an empty page. Another page would give the
                // same result, so the loop ends here instead of adding pages for ever.
                if (fresh) break;
                CommentsNewPage(canvas, table, y, box, pageNumber, templ);
                fresh = true;
                continue;
            }
            // The break at which the text was split would otherwise show as an empty line at the
            // top of the next piece.
            DropLeadingLineBreak(rest);
            int h = MeasureTextHeight(canvas, piece.GetText(), box.contentWidth);
            PdfLayoutDrawTextInWidth(canvas, piece.GetText(), box.side, y, box.contentWidth, h, align);
            y += h;
            fresh = false;
            if (!rest.GetLength()) break;
            // If 500 units of text meet 300 units of room, the first piece takes up to 300 and the
            // remaining 200 no longer fit below it, so the page is turned now. A remainder that
            // does fit goes on the same page.
            if (MeasureTextHeight(canvas, rest.GetText(), box.contentWidth) > limit - y) {
                CommentsNewPage(canvas, table, y, box, pageNumber, templ);
                fresh = true;
            }
        }
    }
    canvas->SetFont(previous);
    canvas->SetTextColor(LGuiColorAlpha::FromBytes(0, 0, 0));
}
