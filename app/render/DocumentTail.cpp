/*
 * Measures and draws what comes after the item table, down to the foot of the page. The measuring
 * functions report heights so that a caller can reserve room, and the drawing ones move y down the
 * page. Long comment and footer texts run through FlowText, which changes pages with
 * TailPageBreak; that draws the page foot, where the page counter goes up. Fonts derive from a
 * BodyFonts built afresh from the template. FlowText leaves its own font and colour on the canvas,
 * so InvoiceDrawNotesFooterPdf sets them back at its end.
 */
#include "app/render/DocumentTail.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecordTable.h"
#include "app/render/DocumentHeader.h"
#include "app/render/HeaderBlocks.h"
#include "app/render/ItemColumns.h"
#include "app/render/PageDrawing.h"
#include "app/render/TemplateRecord.h"
#include "framework/platform/LDrawTextFormat.h"

namespace {

constexpr const char* kSlipHeading = "送金伝票";
constexpr const char* kSlipInstruction = "切り離してお支払いと一緒にご送付ください";

// Derives the tail's fonts from the template's body text. A body size of 10 gives regular and bold
// at 10, small and smallBold at 9. The size of small must be reduced before smallBold copies it,
// or the two would differ. The alpha of 255 makes the colour opaque.
struct BodyFonts {
    explicit BodyFonts(const TemplateRecord* templ) {
        TemplateReadBodyText(attributes, templ);
        regular = TemplateFont(attributes);
        small = regular;
        small.size -= 1;
        smallBold = small;
        smallBold.weight = 700;
        bold = regular;
        bold.weight = 700;
        colour = LGuiColorAlpha{attributes.color, 255};
    }
    TemplateTextAttributes attributes;
    LayoutFont regular, small, smallBold, bold;
    LGuiColorAlpha colour;
};

// Any non-zero setting picks the smaller bold font; the number is not used as a size, so 1 and 8
// give the same result. The returned reference points into fonts, which has to outlive it.
const LayoutFont& NotesFont(const BodyFonts& fonts, const LRecord& settings) {
    return settings.GetInt("NotesFontSize", 0) != 0 ? fonts.smallBold : fonts.bold;
}
const LayoutFont& FooterFont(const BodyFonts& fonts, const LRecord& settings) {
    return settings.GetInt("FooterFontSize", 0) != 0 ? fonts.smallBold : fonts.bold;
}

bool IsDraft(LProfile* business, LDocumentRecord& document) {
    return InvoiceIdIsDraft(business, document.record.GetId());
}

// The comment or footer text of the tail, placeholders filled in.
void TailText(LProfile* business, const LRecord& settings, LDocumentRecord& document, bool useSettings,
              const char* settingsKey, const char* documentKey, LStringLongTemplate<char>& out) {
    if (useSettings)
        settings.GetLongString(settingsKey, "", out);
    else
        document.record.GetLongString(documentKey, "", out);
    ApplyInvoiceCommentPlaceholders(business, document.record, out);
}

void NotesText(LProfile* business, LDocumentRecord& document, LStringLongTemplate<char>& out) {
    document.record.GetLongString("Notes", "", out);
    ApplyInvoiceCommentPlaceholders(business, document.record, out);
}

// Finishes the old page before starting the next, so the footer still lands on the old one.
// Drawing the footer also raises pageNumber; a small page gets no footer and the number stays as
// it was. y restarts at the top, which discards any gap a caller had added.
void TailPageBreak(LayoutCanvas* canvas, const ReportTable& table, int& y, const PdfPageBox& box,
                   uint64_t& pageNumber) {
    if (!box.small) PdfLayoutDrawPageFooter(canvas, table, pageNumber, box, nullptr);
    PdfLayoutEndPage(canvas, nullptr);
    PdfLayoutBeginPage(canvas, false);
    y = box.small ? 0 : box.top;
}

// A text that continues on new pages while it does not fit. A page that can hold
// nothing still takes the rest of the text, so a text never starts more pages than it
// has characters, however large the font or small the page.
void FlowText(LayoutCanvas* canvas, const ReportTable& table, const char* text, int& y, const PdfPageBox& box,
              int limit, const LayoutFont& font, const LGuiColorAlpha& colour, int alignment, uint64_t& pageNumber) {
    canvas->SetFont(font);
    if (MeasureTextHeight(canvas, text, box.contentWidth) == 0) return;
    int line = MeasureTextHeight(canvas, "0", int(canvas->PageWidth()));
    y += InchToUnits(canvas, 0.2);
    // True while the current page was started by this text and holds none of it yet. It stops a
    // page too small for one line from causing break after break.
    bool fresh = false;
    // Without room for even one line the text starts on a new page, where y is reset and the 0.2
    // inch gap falls away.
    if (limit - y < line) {
        TailPageBreak(canvas, table, y, box, pageNumber);
        fresh = true;
    }
    LStringLongTemplate<char> rest(text), head;
    for (;;) {
        canvas->SetFont(font);
        canvas->SetTextColor(colour);
        PdfLayoutSplitTextToFit(canvas, rest, box.contentWidth, std::max(0, limit - y), head);
        if (!head.IsEmpty()) DropLeadingLineBreak(rest);
        if (head.IsEmpty()) {
            // Nothing fitted. A page that already holds something is left for a new one and the
            // split is tried again. On a fresh page another break would gain nothing, so the whole
            // remainder is taken as one piece.
            if (!fresh) {
                TailPageBreak(canvas, table, y, box, pageNumber);
                fresh = true;
                continue;
            }
            rest.MoveTo(head);
            rest.Empty();
        }
        int h = MeasureTextHeight(canvas, head.GetText(), box.contentWidth);
        PdfLayoutDrawTextInWidth(canvas, head.GetText(), box.side, y, box.contentWidth, h, alignment);
        y += h;
        if (rest.IsEmpty()) break;
        fresh = false;
        // The remainder stays on this page only if it fits whole. With limit 1000, y 900 and a
        // remainder 150 high, 150 > 100 starts a new page.
        if (MeasureTextHeight(canvas, rest.GetText(), box.contentWidth) > limit - y) {
            TailPageBreak(canvas, table, y, box, pageNumber);
            fresh = true;
        }
    }
}

void CustomFieldText(LDocumentRecord& document, int i, LStringLongTemplate<char>& out) {
    char key[64];
    LStringLongTemplate<char> name, value;
    snprintf(key, sizeof key, "CustomFieldsBottomName%d", i);
    document.record.GetLongString(key, "", name);
    snprintf(key, sizeof key, "CustomFieldsBottomValue%d", i);
    document.record.GetLongString(key, "", value);
    // The separating space is there even when both parts are empty, which gives a text of one
    // space. InvoiceDrawCustomFieldsBottomPdf therefore trims before it decides to skip a field.
    out.Format("%s %s", name.GetText(), value.GetText());
}

int SlipStyle(const TemplateRecord* templ) {
    if (!templ) return 0;
    if (templ->GetInt("UseGlobalHeaderStyle", 1) != 0) {
        int style = templ->GetInt("GlobalHeaderStyle", 0);
        // Of the global styles, 3 to 6 and values outside 1 to 10 pass through; 1, 2 and 7 to 10
        // become 0. A global 4 stays 4 and a global 8 gives 0, while the slip's own style below is
        // returned unfiltered.
        bool kept = (style >= 3 && style <= 6) || style < 1 || style > 10;
        return kept ? style : 0;
    }
    return templ->GetInt("RemittanceSlipHeaderStyle", 0);
}

int OneLineHeight(LayoutCanvas* canvas, const char* text) {
    float w = 0, h = 0;
    canvas->MeasureText(text, 0, &w, &h);
    return int(std::ceil(h));
}

}  // namespace

void TailTextFonts(const TemplateRecord* templ, const LRecord& settings, LayoutFont& notes, LayoutFont& footer,
                   LGuiColorAlpha& colour) {
    BodyFonts fonts(templ);
    // The results are assigned as copies, because the references from NotesFont and FooterFont
    // point into the local fonts, which ends with this call.
    notes = NotesFont(fonts, settings);
    footer = FooterFont(fonts, settings);
    colour = fonts.colour;
}

void FlowTailText(LayoutCanvas* canvas, const ReportTable& table, const char* text, int& y, const PdfPageBox& box,
                  int limit, const LayoutFont& font, const LGuiColorAlpha& colour, int alignment,
                  uint64_t& pageNumber) {
    FlowText(canvas, table, text, y, box, limit, font, colour, alignment, pageNumber);
}

// Works from right to left. The value column takes the last item column's right edge and text
// edge, and both columns become as wide as their widest text plus the same padding on either side.
// With right 1000, textRight 990, values 80 wide and labels 120 wide, the value text starts at 910
// and its column at 900; the label text runs from 770 to 890 and its column starts at 760.
void PdfLayoutLayoutSummaryColumns(LayoutCanvas* canvas, const TemplateRecord* templ, const ReportTable& summary,
                                   ColumnGeometry out[2], const ColumnGeometry* itemGeometry, const int* kinds) {
    int count = PrintedKindCount(kinds);
    // With no printed column the first entry is used, so itemGeometry needs at least one filled
    // entry.
    const ColumnGeometry& last = itemGeometry[count > 0 ? count - 1 : 0];
    int E = last.right, T = last.textRight, pad = E - T;
    BodyFonts fonts(templ);
    LayoutFont previous = canvas->GetFont();
    int L = 0, V = 0;
    for (const ReportRow* row = summary.rows; row; row = row->next) {
        canvas->SetFont(row->style == kRowLarger ? fonts.regular : row->style == kRowTotal ? fonts.bold : fonts.small);
        L = std::max(L, MeasureTextWidth(canvas, ReportCellText(row, 0)));
        V = std::max(V, MeasureTextWidth(canvas, ReportCellText(row, 1)));
    }
    canvas->SetFont(previous);
    ColumnGeometry& value = out[1];
    value.right = E;
    value.textRight = T;
    value.textLeft = T - V;
    value.left = T - V - pad;
    ColumnGeometry& label = out[0];
    label.right = value.left;
    label.textRight = label.right - pad;
    label.textLeft = label.textRight - L;
    label.left = label.textLeft - pad;
}

void InvoiceMeasureNotesFooterPdf(LProfile* business, LayoutCanvas* canvas, const LRecord& settings,
                                  LDocumentRecord& document, const PdfPageBox& box, int& footerHeight,
                                  int& commentsHeight, int& notesHeight, const TemplateRecord* templ) {
    BodyFonts fonts(templ);
    LayoutFont previous = canvas->GetFont();
    // The document's own texts are measured only with the "Invoice" settings record and a document
    // that is not a draft. InvoiceDrawNotesFooterPdf decides this from documentText instead, so
    // the two agree when the caller passes true for exactly that record. A missing id is read as
    // empty, because strcmp cannot take null.
    bool useSettings = strcmp(settings.GetId() ? settings.GetId() : "", "Invoice") != 0 || IsDraft(business, document);
    int g = InchToUnits(canvas, 0.2);
    auto measure = [&](const char* text) {
        int h = MeasureTextHeight(canvas, text, box.contentWidth);
        // A text 40 high with a gap of 20 reserves 60. An empty one reserves nothing, as drawing
        // skips its gap too.
        return h == 0 ? 0 : h + g;
    };
    LStringLongTemplate<char> text;
    TailText(business, settings, document, useSettings, "FooterText", "CommonFootNotes", text);
    canvas->SetFont(FooterFont(fonts, settings));
    footerHeight = measure(text.GetText());
    NotesText(business, document, text);
    canvas->SetFont(NotesFont(fonts, settings));
    notesHeight = measure(text.GetText());
    // Measured in the font the comments are drawn in, so the room kept matches.
    TailText(business, settings, document, useSettings, "NotesText", "CommonNotes", text);
    canvas->SetFont(NotesFont(fonts, settings));
    commentsHeight = measure(text.GetText());
    canvas->SetFont(previous);
}

void InvoiceDrawNotesFooterPdf(LProfile* business, LayoutCanvas* canvas, const ReportTable& itemTable, int& y,
                               const PdfPageBox& box, const LRecord& settings, LDocumentRecord& document,
                               uint64_t& pageNumber, bool footer, bool comments, bool documentText,
                               const TemplateRecord* templ) {
    BodyFonts fonts(templ);
    LayoutFont previous = canvas->GetFont();
    int limit = box.small ? int(canvas->PageHeight()) : box.bottom;
    bool useSettings = IsDraft(business, document) || !documentText;
    const LayoutFont& notesFont = NotesFont(fonts, settings);
    LStringLongTemplate<char> text;
    NotesText(business, document, text);
    canvas->SetFont(notesFont);
    canvas->SetTextColor(fonts.colour);
    int h = MeasureTextHeight(canvas, text.GetText(), box.contentWidth);
    if (h != 0) {
        y += InchToUnits(canvas, 0.2);
        PdfLayoutDrawTextInWidth(canvas, text.GetText(), box.side, y, box.contentWidth, h,
                                 settings.GetInt("NotesAlign", 0));
        y += h;
    }
    if (comments) {
        TailText(business, settings, document, useSettings, "NotesText", "CommonNotes", text);
        FlowText(canvas, itemTable, text.GetText(), y, box, limit, notesFont, fonts.colour,
                 settings.GetInt("NotesAlign", 0), pageNumber);
    }
    if (footer) {
        TailText(business, settings, document, useSettings, "FooterText", "CommonFootNotes", text);
        FlowText(canvas, itemTable, text.GetText(), y, box, limit, FooterFont(fonts, settings), fonts.colour,
                 settings.GetInt("FooterAlign", 0), pageNumber);
    }
    // The font is put back as it was found, but the colour is simply set to black, so a caller
    // with another text colour has to set it again.
    canvas->SetFont(previous);
    canvas->SetTextColor(LGuiColorAlpha::FromBytes(0, 0, 0));
}

void InvoiceMeasureCustomFieldsBottomPdf(LayoutCanvas* canvas, const LRecord& settings, LDocumentRecord& document,
                                         const PdfPageBox& box, int& height, const TemplateRecord* templ) {
    BodyFonts fonts(templ);
    LayoutFont previous = canvas->GetFont();
    canvas->SetFont(FooterFont(fonts, settings));
    height = 0;
    int count = document.record.GetInt("CustomFieldsBottomCount", 0);
    LStringLongTemplate<char> text;
    for (int i = 1; i <= count; i++) {
        CustomFieldText(document, i, text);
        height += MeasureTextHeight(canvas, text.GetText(), box.contentWidth);
        if (height != 0) height += InchToUnits(canvas, 0.2);
    }
    canvas->SetFont(previous);
}

void InvoiceDrawCustomFieldsBottomPdf(LayoutCanvas* canvas, const ReportTable& itemTable, int& y,
                                      const PdfPageBox& box, const LRecord& settings, LDocumentRecord& document,
                                      uint64_t& pageNumber, const TemplateRecord* templ) {
    int count = document.record.GetInt("CustomFieldsBottomCount", 0);
    if (count < 1) return;
    BodyFonts fonts(templ);
    LayoutFont previous = canvas->GetFont();
    const LayoutFont& font = FooterFont(fonts, settings);
    int limit = box.small ? int(canvas->PageHeight()) : box.bottom;
    int g = InchToUnits(canvas, 0.2);
    LStringLongTemplate<char> text;
    for (int i = 1; i <= count; i++) {
        CustomFieldText(document, i, text);
        const char* start = text.GetText();
        while (*start == ' ') start++;
        uint64_t length = strlen(start);
        while (length > 0 && start[length - 1] == ' ') length--;
        if (length == 0) continue;
        LStringLongTemplate<char> trimmed;
        trimmed.Append(start, length);
        canvas->SetFont(font);
        int h = MeasureTextHeight(canvas, trimmed.GetText(), box.contentWidth);
        // The new position is tried on a copy. If the field does not fit, the page break replaces
        // it with the top of the next page, so the gap is not carried over. A field moves as a
        // whole and is not split.
        int ny = y + g;
        if (limit - ny < h) {
            TailPageBreak(canvas, itemTable, ny, box, pageNumber);
            canvas->SetFont(font);
        }
        y = ny;
        canvas->SetTextColor(fonts.colour);
        PdfLayoutDrawTextInWidth(canvas, trimmed.GetText(), box.side, y, box.contentWidth, h,
                                 settings.GetInt("FooterAlign", 0));
        y += h;
    }
    canvas->SetFont(previous);
    canvas->SetTextColor(LGuiColorAlpha::FromBytes(0, 0, 0));
}

int InvoiceDrawRemittanceSlipPdf(LayoutCanvas* canvas, int& y, const PdfPageBox& box, const ReportTable& slip,
                                 uint64_t pageNumber, const TemplateRecord* templ, bool measureOnly) {
    ColumnGeometry geometry[kMaxColumnGeometry];
    PdfLayoutComputeColumnPositions(canvas, slip, box.side, box.side, geometry, nullptr, false);
    BodyFonts fonts(templ);
    LayoutFont previous = canvas->GetFont();
    canvas->SetFont(fonts.small);
    int hi = OneLineHeight(canvas, kSlipInstruction);
    canvas->SetFont(fonts.bold);
    int hh = OneLineHeight(canvas, kSlipHeading);
    int style = SlipStyle(templ);
    HeaderBoxPadding padding = HeaderPaddingForStyle(canvas, style);
    // A heading of 20, an instruction of 12, paddings of 5 and 5 and a table of 60 make a box of
    // 102. The instruction is counted here although it is drawn last.
    int height = hh + hi + padding.top + padding.bottom +
                 PdfLayoutMeasureTableHeight(canvas, slip, geometry, nullptr, false);
    canvas->SetFont(previous);
    if (measureOnly) return height;
    int boxTop = y;
    PdfLayoutDrawStyledBox(canvas, box.side, y, box.contentWidth, height, 0, style, templ);
    y += padding.top;
    canvas->SetFont(fonts.bold);
    canvas->SetTextColor(fonts.colour);
    // The heading is centred over the first two columns, or over one if the table has no more. The
    // lower bound of 1 keeps the index below from becoming -1.
    int count = std::max(1, std::min(ReportColumnCount(slip.columns), 2));
    int left = geometry[0].left, right = geometry[count - 1].right;
    canvas->DrawText(kSlipHeading, left, y, right - left, hh, kTextAlignCentre, true);
    y += hh;
    PdfLayoutDrawItemTable(canvas, slip, y, box, geometry, pageNumber, 0, 0, false, templ, false);
    // The instruction goes into the room the box keeps for it at its foot, when the
    // slip's table stayed on this page.
    int instructionTop = boxTop + height - padding.bottom - hi;
    // For a box at 100 that is 102 high, with a bottom padding of 5 and a line of 12, the
    // instruction goes to 185. A larger y means the table ran past that point, and the line is
    // left out.
    if (y <= instructionTop) {
        canvas->SetFont(fonts.small);
        canvas->SetTextColor(fonts.colour);
        canvas->DrawText(kSlipInstruction, left, instructionTop, right - left, hi, kTextAlignCentre, false);
    }
    canvas->SetFont(previous);
    canvas->SetTextColor(LGuiColorAlpha::FromBytes(0, 0, 0));
    return height;
}

void PdfLayoutDrawPageFooter(LayoutCanvas* canvas, const ReportTable& table, uint64_t& pageNumber,
                             const PdfPageBox& box, const TemplateRecord* templ) {
    BodyFonts fonts(templ);
    if (templ) PdfLayoutDrawBorder(canvas, box.side, box.top, box.contentWidth, box.contentHeight, templ);
    LayoutFont previous = canvas->GetFont();
    canvas->SetFont(fonts.regular);
    canvas->SetTextColor(fonts.colour);
    int line = MeasureTextHeight(canvas, "0", box.contentWidth);
    // The first page's heading already states the report's period or day; only the pages
    // after it repeat it above the rows.
    if (table.subtitle[0] && pageNumber > 1)
        CanvasDrawText(canvas, table.subtitle, box.side, box.top - 2 * line, box.contentWidth, 2 * line, 1);
    canvas->SetFont(fonts.small);
    if (pageNumber != 0) {
        char text[600];
        snprintf(text, sizeof text, "%s ページ %" PRIu64, table.title, pageNumber);
        line = MeasureTextHeight(canvas, "0", box.contentWidth);
        // A quarter inch above the paper's bottom edge, where the PDF puts it, so the page
        // number lands on the same place of the paper from a printer.
        CanvasDrawText(canvas, text, box.side, LayoutPaperBottom(canvas) - InchToUnits(canvas, 0.25),
                       box.contentWidth, line, 1);
    }
    // Raised even when no number was printed, so a caller's 0 becomes 1 and the next footer drawn
    // with it is numbered.
    pageNumber++;
    canvas->SetFont(previous);
    canvas->SetTextColor(LGuiColorAlpha::FromBytes(0, 0, 0));
}

void PdfLayoutCloseLastPage(LayoutCanvas* canvas, const ReportTable& table, uint64_t page, const PdfPageBox& box,
                            const TemplateRecord* footerTempl, const TemplateRecord* templ) {
    // page is a copy, so the caller's counter stays as it is. A document that ends on page 1 gets
    // no number, one that ends on page 3 prints 3.
    if (page == 1) page = 0;
    PdfLayoutDrawPageFooter(canvas, table, page, box, footerTempl);
    PdfLayoutDrawTemplateImages(templ, 2, canvas);
    PdfLayoutEndPage(canvas, templ);
}
