/*
 * Lays a report out on one canvas, whichever page canvas it came in on: the PDF and print entry
 * points only wrap theirs and share ReportRenderLayout. The right block (title, date line, summary
 * pairs) is drawn first, because its width decides how much room the company header on the left
 * may take. The rows then start below the taller of the two. The running y and the page number go
 * on into the row drawing, and the footer of the page left open at the end is drawn from that
 * number.
 */
#include "app/render/ReportRender.h"

#include <algorithm>
#include <cstdio>

#include "app/records/LProfile.h"
#include "app/render/DocumentTail.h"
#include "app/render/PageDrawing.h"
#include "app/render/PaintLayoutCanvas.h"
#include "app/render/ReportHeader.h"
#include "app/render/ReportRef.h"
#include "framework/platform/LDrawTextFormat.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

void ReportDrawRowsPdf(LayoutCanvas* canvas, const ReportTable* table, int* y, const PdfPageBox* box,
                       uint64_t* pageCounter) {
    // Columns as wide as their contents; the expandable ones take what room is left,
    // and a report wider than the page gives up room by the table layout's rule.
    ReportColumn columns[kMaxColumnGeometry] = {};
    // The fitted widths go into the local array, because the table's own column list is const and
    // may be shared. The position step reads them from there, so fitting has to come first.
    PdfLayoutFitColumnsToContent(canvas, *table, columns, nullptr, false);
    ColumnGeometry geometry[kMaxColumnGeometry];
    PdfLayoutComputeColumnPositions(canvas, *table, columns, box->side, box->side, geometry, nullptr, false);
    // The two zeros stand where a sales document passes its summary height and reserved height: a
    // report keeps no room free under its rows.
    PdfLayoutDrawItemTable(canvas, *table, *y, *box, geometry, *pageCounter, 0, 0, table->framed, nullptr, false);
}

void ReportRenderPdf(LPdfPageCanvas* canvas, const ReportRef* report) {
    if (!canvas || !report) return;
    PaintLayoutCanvas layout(canvas);
    ReportRenderLayout(&layout, report);
}

void ReportRenderPrint(LPrinterPageCanvas* canvas, const ReportRef* report) {
    if (!canvas || !report) return;
    PaintLayoutCanvas layout(canvas);
    ReportRenderLayout(&layout, report);
}

void ReportRenderLayout(LayoutCanvas* canvas, const ReportRef* report) {
    // Stands in for a missing table, so the heading texts are still drawn. Its business is null,
    // so the settings below are not opened.
    static const ReportTable empty;
    const ReportTable* table = report->table ? report->table : &empty;
    LProfile* business = table->business;
    const char* title = report->title ? report->title : "";
    const char* subtitle = report->dateLine ? report->dateLine : "";
    const char* subtitleLabel = report->dateLineLabel ? report->dateLineLabel : "";
    PdfLayoutBeginPage(canvas, false);
    LRecord options, invoiceSettings;
    if (business) {
        LRecordTable misc;
        misc.OpenFolder(business->dataFolder, "Misc");
        misc.OpenOrCreateRecord(options, "Options");
        misc.OpenOrCreateRecord(invoiceSettings, "Invoice");
    }
    PdfPageBox box;
    PdfLayoutGetMargins(box, &options, canvas, false, nullptr);
    int y = box.top;
    int gap = InchToUnits(canvas, 0.2);
    int lineGap = InchToUnits(canvas, 0.3);
    // The right column starts one gap past the middle and ends at the content's edge: with side
    // 50, halfWidth 250 and gap 14, xR is 314 and cw 236, which ends at 550.
    int xR = box.side + box.halfWidth + gap;
    int cw = std::max(box.halfWidth - gap, 0);
    LayoutFont previous = canvas->GetFont();
    // The title, right-aligned in the right column.
    int tw = 0;
    if (title[0]) {
        canvas->SetFont(HelveticaFont(18, 700));
        int h = MeasureTextHeight(canvas, title, cw);
        // Measured without a width limit, so a title that wraps can give more than cw; the bracket
        // sum below allows for that.
        tw = MeasureTextWidth(canvas, title);
        canvas->DrawText(title, xR, y, cw, h, kTextAlignRight, true);
        y += h + lineGap;
    }
    // The subtitle and labelled lines, as a block against the content's right edge.
    canvas->SetFont(HelveticaFont(14, 400));
    // Entry 0 is the subtitle and entry k + 1 is summary pair k, so both arrays must grow with
    // kSummaryPairs. Longer lines are cut at 599 bytes. Entry 0 serves only for measuring; the
    // subtitle itself is drawn from its full text.
    char lines[4][600];
    bool present[4] = {};
    if (subtitle[0]) {
        present[0] = true;
        if (subtitleLabel[0])
            snprintf(lines[0], sizeof lines[0], "%s %s", subtitleLabel, subtitle);
        else
            snprintf(lines[0], sizeof lines[0], "%s", subtitle);
    }
    for (int k = 0; k < ReportRef::kSummaryPairs; k++) {
        const char* label = report->summaryLabels[k] ? report->summaryLabels[k] : "";
        const char* value = report->summaryValues[k] ? report->summaryValues[k] : "";
        if (value[0]) {
            present[k + 1] = true;
            snprintf(lines[k + 1], sizeof lines[k + 1], "%s %s", label, value);
        }
    }
    int bw = 0;
    for (int k = 0; k < 4; k++) {
        if (!present[k]) continue;
        int w = MeasureTextWidth(canvas, lines[k]);
        // The block is never wider than the column, so once one line fills it the others need no
        // measuring; they wrap in bw when drawn.
        if (w >= cw) {
            bw = cw;
            break;
        }
        bw = std::max(bw, w);
    }
    if (bw > 0) {
        int x = box.side + box.contentWidth - bw;
        if (present[0]) {
            if (subtitleLabel[0]) {
                char label[300];
                // Measured with its trailing space, so the subtitle starts one space after the
                // label.
                snprintf(label, sizeof label, "%s ", subtitleLabel);
                int labelWidth = MeasureTextWidth(canvas, label);
                int lineH = MeasureTextHeight(canvas, "0", int(canvas->PageWidth()));
                canvas->DrawText(subtitleLabel, x, y, canvas->PageWidth(), lineH, kTextAlignLeft, false);
                // Each part's width is rounded up on its own; a line measured whole
                // as fitting must not wrap for that.
                int width = bw - labelWidth;
                // If the whole line measures 200 but its parts 61 and 140, only 139 would be left
                // for the subtitle; it gets its own 140 instead.
                if (MeasureTextWidth(canvas, lines[0]) <= bw)
                    width = std::max(width, MeasureTextWidth(canvas, subtitle));
                int h = MeasureTextHeight(canvas, subtitle, width);
                canvas->DrawText(subtitle, x + labelWidth, y, width, h, kTextAlignLeft, true);
                y += h;
            } else {
                int h = MeasureTextHeight(canvas, subtitle, bw);
                canvas->DrawText(subtitle, x, y, bw, h, kTextAlignLeft, true);
                y += h;
            }
        }
        for (int k = 1; k < 4; k++) {
            if (!present[k]) continue;
            int h = MeasureTextHeight(canvas, lines[k], bw);
            canvas->DrawText(lines[k], x, y, bw, h, kTextAlignLeft, true);
            y += h;
        }
    }
    int yRight = y;
    // The company header on the left, as wide as the right block leaves it.
    int x = box.side;
    y = box.top;
    // What the right block leaves free of its column goes to the header: with cw 236 and a widest
    // text of 136, bracket is 100 and textWidth 336. A title wider than the column makes bracket
    // negative, and the header keeps cw.
    int bracket = box.halfWidth - gap - std::max(tw, bw);
    int textWidth = bracket >= 0 ? cw + bracket : cw;
    PdfLayoutDrawReportHeader(canvas, business, x, y, false, textWidth,
                              invoiceSettings.GetDoubleOr("LogoHeight", 0.75));
    y = std::max(y, yRight) + lineGap;
    // The rows; every page, a single one too, carries its number.
    canvas->SetFont(HelveticaFont(14, 400));
    uint64_t page = 1;
    ReportDrawRowsPdf(canvas, table, &y, &box, &page);
    PdfLayoutDrawPageFooter(canvas, *table, page, box, nullptr);
    PdfLayoutEndPage(canvas, nullptr);
    canvas->SetFont(previous);
}
