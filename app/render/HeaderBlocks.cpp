/*
 * Draws the blocks at the head of a document page and the borders around page, header and footer.
 * The text blocks take their look from the template in the same way: HeaderBlockTextGroup picks
 * the text attributes, HeaderBlockStyle the box style, and the padding of that style decides in
 * HeaderBlockDrawText how text reaches the canvas. Heights are measured before anything is
 * painted, because the box lies beneath the text and needs its size. In these blocks x and y are
 * references that move during drawing, and the text colour is set back to black at the end.
 */
#include "app/render/HeaderBlocks.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/records/BusinessFormat.h"
#include "app/records/DocumentTotals.h"
#include "framework/store/LRecord.h"
#include "app/render/PageDrawing.h"
#include "app/render/TemplateRecord.h"
#include "framework/core/LDate.h"
#include "framework/platform/LGuiImage.h"

static const LGuiColorAlpha kOpaqueBlack = LGuiColorAlpha::FromBytes(0, 0, 0);

static LGuiColorAlpha Colour(const TemplateRecord* templ, int n) { return LGuiColorAlpha{TemplateGetColor(templ, n), 255}; }

static bool UseGlobalText(const TemplateRecord* templ) {
    return templ && templ->GetInt("UseGlobalTextAttributes", 0) != 0;
}

// Without a template the body text defaults apply and reader is not called. Otherwise the global
// switch overrides the block's own group, and only with the switch off does reader supply it. The
// null case has to come first, because reader takes a reference.
void HeaderBlockTextGroup(const TemplateRecord* templ, void (*reader)(const TemplateRecord&, TemplateTextAttributes&),
                      TemplateTextAttributes& out) {
    if (!templ) {
        TemplateReadBodyText(out, nullptr);
        return;
    }
    if (UseGlobalText(templ))
        TemplateReadGlobalText(*templ, out);
    else
        reader(*templ, out);
}

// UseGlobalHeaderStyle counts as on when the key is missing, so ownKey only has an effect once the
// template stores 0 there. No template means style 0.
int HeaderBlockStyle(const TemplateRecord* templ, const char* ownKey) {
    if (!templ) return 0;
    if (templ->GetInt("UseGlobalHeaderStyle", 1) != 0) return templ->GetInt("GlobalHeaderStyle", 0);
    return templ->GetInt(ownKey, 0);
}

void HeaderBlockDrawText(LayoutCanvas* canvas, const HeaderBoxPadding& padding, const char* text, int x, int y,
                          int width, int height, int alignment) {
    if (padding.boxed)
        LayoutDrawBandText(canvas, text, x, y, width, height, alignment);
    else
        PdfLayoutDrawText(canvas, text, x, y, width, height, alignment);
}

// ---- borders

void PdfLayoutDrawBorder(LayoutCanvas* canvas, int x, int y, int width, int height, const TemplateRecord* templ) {
    int style = templ ? templ->GetInt("BorderStyle", 0) : 0;
    if (style == 0) return;
    double outerInch = 0, innerInch = 0;
    int outerColour = 1, innerColour = 1;
    // Styles 1 to 4 have one bar and 5 to 10 have two. Of the single ones, 1 and 2 are thin, 3 and
    // 4 thick; 5 to 7 pair two thin bars, 8 to 10 a thick outer bar with a thin inner one. An
    // inner width left at 0 is what later marks that bar as absent.
    switch (style) {
        case 1: outerInch = 0.03; break;
        case 2: outerInch = 0.03; outerColour = 2; break;
        case 3: outerInch = 0.13; break;
        case 4: outerInch = 0.13; outerColour = 2; break;
        case 5: outerInch = innerInch = 0.03; break;
        case 6: outerInch = innerInch = 0.03; outerColour = innerColour = 2; break;
        case 7: outerInch = innerInch = 0.03; innerColour = 2; break;
        case 8: outerInch = 0.13; innerInch = 0.03; break;
        case 9: outerInch = 0.13; innerInch = 0.03; outerColour = innerColour = 2; break;
        case 10: outerInch = 0.13; innerInch = 0.03; innerColour = 2; break;
        default: return;  // bars of width 0
    }
    int outer = InchToUnits(canvas, outerInch), inner = InchToUnits(canvas, innerInch);
    int gap = InchToUnits(canvas, 0.09);
    // The frame grows outwards from the given rectangle by total plus half of it on each side.
    // With outer 3, gap 9 and inner 3, total is 24 and half is 12, so the frame starts 36 left of
    // x and is width + 72 wide. Rounding half once and reusing it keeps both sides equal.
    int total = outer + gap + (inner > 0 ? inner + gap : 0);
    int half = int(total * 0.5);
    int bx = x - total - half, by = y - total - half;
    int bw = width + 2 * total + 2 * half, bh = height + 2 * total + 2 * half;
    // Paints a hollow rectangle as four filled bars that lie inside left, top, w and h, so the
    // thickness does not enlarge the outline.
    auto bars = [&](int left, int top, int w, int h, int thickness, LGuiColorAlpha colour) {
        canvas->FillRect(colour, left, top, w, thickness);
        canvas->FillRect(colour, left, top, thickness, h);
        canvas->FillRect(colour, left + w - thickness, top, thickness, h);
        canvas->FillRect(colour, left, top + h - thickness, w, thickness);
    };
    bars(bx, by, bw, bh, outer, Colour(templ, outerColour));
    if (inner > 0) {
        int inset = outer + gap;
        bars(bx + inset, by + inset, bw - 2 * inset, bh - 2 * inset, inner, Colour(templ, innerColour));
    }
}

// Inches a header or footer border takes up: the thickness of the bars in
// PdfLayoutDrawHeaderFooterBorder plus a gap of 0.09 per bar. Style 1 is 0.06 + 0.09 = 0.15, style
// 3 is 0.26 + 0.09 = 0.35, and style 8 is both together, 0.5. The range check keeps other styles
// from indexing outside the table. A change to a bar or the gap has to be carried into this table
// and the one below.
double HeaderFooterBorderSpace(int style) {
    static const double space[] = {0, 0.15, 0.15, 0.35, 0.35, 0.35, 0.3, 0.3, 0.5};
    return style >= 1 && style <= 8 ? space[style] : 0;
}

double HeaderFooterBorderHalf(int style) {
    static const double half[] = {0, 0.03, 0.03, 0.13, 0.13, 0.13, 0.105, 0.105, 0.205};
    return style >= 1 && style <= 8 ? half[style] : 0;
}

void PdfLayoutDrawHeaderFooterBorder(LayoutCanvas* canvas, int x, int y, int width, bool header,
                                     const TemplateRecord* templ) {
    int style = templ ? templ->GetInt(header ? "HeaderBorderStyle" : "FooterBorderStyle", 0) : 0;
    int thin = InchToUnits(canvas, 0.06), thick = InchToUnits(canvas, 0.26), gap = InchToUnits(canvas, 0.09);
    LGuiColorAlpha c1 = Colour(templ, 1), c2 = Colour(templ, 2);
    switch (style) {
        case 1: canvas->FillRect(c1, x, y, width, thin); break;
        case 2: canvas->FillRect(c2, x, y, width, thin); break;
        case 3: canvas->FillRect(c1, x, y, width, thick); break;
        case 4: canvas->FillRect(c2, x, y, width, thick); break;
        case 5:
            // The second colour gets a third of the width and the first the rest, so integer
            // division leaves no gap: a width of 100 splits into 67 and 33, with the second bar
            // starting at 67.
            canvas->FillRect(c1, x, y, width - width / 3, thick);
            canvas->FillRect(c2, x + width - width / 3, y, width / 3, thick);
            break;
        case 6: case 7: {
            LGuiColorAlpha c = style == 6 ? c1 : c2;
            canvas->FillRect(c, x, y, width, thin);
            canvas->FillRect(c, x, y + thin + gap, width, thin);
            break;
        }
        case 8:
            if (header) {
                canvas->FillRect(c1, x, y, width, thick);
                canvas->FillRect(c2, x, y + thick + gap, width, thin);
            } else {
                canvas->FillRect(c2, x, y, width, thin);
                canvas->FillRect(c1, x, y + thin + gap, width, thick);
            }
            break;
        default: break;
    }
}

// ---- header grid cells

double HeaderCellWantedWidth(int code) {
    // Widths in inches. Code 0 asks for no room, and PdfLayoutFitHeaderColumns treats such a cell
    // as empty when it widens the middle one. Codes not listed get 2.5.
    switch (code) {
        case 0: return 0.0;
        case 1: return 3.0;
        case 2: return 3.75;
        case 3: return 3.0;
        case 4: return 2.0;
        case 5: case 6: return 3.75;
        default: return 2.5;
    }
}

void PdfLayoutFitHeaderColumns(const int* codes, int cell, LayoutCanvas* canvas, const TemplateRecord* templ,
                               int columnWidth, int& x, int& cellWidth) {
    if (!codes || cell < 0 || cell > 2) return;
    int wanted[3];
    for (int i = 0; i < 3; i++) wanted[i] = InchToUnits(canvas, HeaderCellWantedWidth(codes[i]));
    if (columnWidth >= wanted[cell]) return;
    TemplateTextAttributes other;
    if (templ)
        TemplateReadOtherText(*templ, other);
    else
        TemplateReadBodyText(other, nullptr);
    // Room is looked for first on the side away from the text's alignment. Right-aligned text
    // borrows from the previous column, other text from the next, and the opposite side is tried
    // only when the first borrow returns false.
    if (other.alignment == 1) {
        if (!HeaderColumnBorrowPrevious(codes, wanted, cell, columnWidth, x, cellWidth))
            HeaderColumnBorrowNext(codes, wanted, cell, columnWidth, cellWidth);
    } else if (other.alignment == 2 && cell == 1 && codes[0] == 0 && codes[2] == 0) {
        // Centred text in the middle cell with empty neighbours grows to both sides, by one column
        // width at most. With 200 available and 375 wanted, grow is 175, x moves left by 87 and
        // the cell becomes 175 wider.
        int grow = std::min(wanted[cell] - columnWidth, columnWidth);
        x -= grow / 2;
        cellWidth += grow;
    } else if (!HeaderColumnBorrowNext(codes, wanted, cell, columnWidth, cellWidth)) {
        HeaderColumnBorrowPrevious(codes, wanted, cell, columnWidth, x, cellWidth);
    }
}

// ---- title

int PdfLayoutDrawTitleHeader(LayoutCanvas* canvas, const TemplateRecord* templ, const char* title, int& x, int& y,
                             int width, bool measureOnly) {
    TemplateTextAttributes group;
    HeaderBlockTextGroup(templ, TemplateReadInvoiceTitleText, group);
    HeaderBoxPadding padding = HeaderPaddingForStyle(canvas, HeaderBlockStyle(templ, "InvoiceTitleHeaderStyle"));
    int style = HeaderBlockStyle(templ, "InvoiceTitleHeaderStyle");
    int avail = width - padding.left - padding.right;
    // A title too wide for one line at 2.0 is tried at 1.75. If that is still too wide, 2.0 is set
    // again and the height below is measured for the wrapped text, so the title shrinks only where
    // that keeps it on one line.
    canvas->SetFont(TemplateFont(group, 2.0));
    int lineWidth = MeasureTextWidth(canvas, title);
    if (lineWidth > avail) {
        canvas->SetFont(TemplateFont(group, 1.75));
        lineWidth = MeasureTextWidth(canvas, title);
        if (lineWidth > avail) {
            canvas->SetFont(TemplateFont(group, 2.0));
            lineWidth = MeasureTextWidth(canvas, title);
        }
    }
    int textH = MeasureTextHeight(canvas, title, avail);
    int height = padding.top + textH + padding.bottom;
    if (measureOnly) return height;
    // The box hugs the text instead of filling the width. With 400 available and a line of 250 it
    // moves right by 150 for alignment 1, by 75 for alignment 2 and not at all otherwise.
    int line = std::min(lineWidth, avail);
    int off = group.alignment == 1 ? avail - line : group.alignment == 2 ? (avail - line) / 2 : 0;
    canvas->FillRect(LGuiColorAlpha::FromBytes(255, 255, 255), x + off, y, line + padding.left + padding.right,
                     height);
    PdfLayoutDrawStyledBox(canvas, x + off, y, line + padding.left + padding.right, height, textH, style, templ);
    // off is not added here, because the text is aligned within the full available width, which
    // already lands it inside the shifted box.
    x += padding.left;
    y += padding.top;
    canvas->SetTextColor(LGuiColorAlpha{group.color, 255});
    int drawWidth = !padding.boxed && lineWidth > avail ? avail + 5 : avail;
    HeaderBlockDrawText(canvas, padding, title, x, y, drawWidth, textH, group.alignment);
    canvas->SetTextColor(kOpaqueBlack);
    y += textH + padding.bottom;
    return height;
}

// ---- addresses

int PdfLayoutDrawBillShipHeader(LayoutCanvas* canvas, const char* heading, const char* customer,
                                const char* address, const char* additional, const TemplateRecord* templ, int& x,
                                int& y, int width, int minimumHeight, bool measureOnly) {
    auto empty = [](const char* t) { return !t || !*t; };
    // A heading alone does not make a block. The 0 returned here says that no room is needed, even
    // if minimumHeight is set.
    if (empty(customer) && empty(address) && empty(additional)) return 0;
    TemplateTextAttributes head, body;
    HeaderBlockTextGroup(templ, TemplateReadHeaderText, head);
    HeaderBlockTextGroup(templ, TemplateReadOtherText, body);
    int style = HeaderBlockStyle(templ, "BillToShipToHeaderStyle");
    HeaderBoxPadding padding = HeaderPaddingForStyle(canvas, style);
    int tw = width - padding.left - padding.right;
    canvas->SetFont(TemplateFont(head));
    int headingH = MeasureTextHeight(canvas, heading, tw);
    canvas->SetFont(TemplateFont(body));
    int customerH = MeasureTextHeight(canvas, customer, tw);
    int additionalH = MeasureTextHeight(canvas, additional, tw);
    int addressH = MeasureTextHeight(canvas, address, tw);
    int total = padding.top + customerH + headingH + additionalH + addressH + padding.belowHeading + padding.bottom;
    int result = std::max(total, minimumHeight);
    if (measureOnly) return result;
    PdfLayoutDrawStyledBox(canvas, x, y, width, result, headingH, style, templ);
    y += padding.top;
    x += padding.left;
    if (!empty(heading)) {
        canvas->SetFont(TemplateFont(head));
        canvas->SetTextColor(LGuiColorAlpha{head.color, 255});
        HeaderBlockDrawText(canvas, padding, heading, x, y, tw, headingH, head.alignment);
        y += headingH;
    }
    y += padding.belowHeading;
    canvas->SetFont(TemplateFont(body));
    canvas->SetTextColor(LGuiColorAlpha{body.color, 255});
    // The drawing order differs from the parameter order: additional comes before address. The
    // heights must stay in the same order as the texts.
    const char* texts[3] = {customer, additional, address};
    int heights[3] = {customerH, additionalH, addressH};
    for (int i = 0; i < 3; i++) {
        if (empty(texts[i])) continue;
        HeaderBlockDrawText(canvas, padding, texts[i], x, y, tw, heights[i], body.alignment);
        y += heights[i];
    }
    canvas->SetTextColor(kOpaqueBlack);
    // y ends below the last text, which lies above the box's foot when minimumHeight stretched it.
    // The return value is the full height of the box.
    y += padding.bottom;
    return result;
}

// ---- logo and company

void PdfLayoutDrawLogo(LayoutCanvas* canvas, LRecord& company, int& x, int& y, int maxWidth, bool centre,
                       double heightInches) {
    char path[kShortTextSize];
    TemplateFixLogoPath(company, path);
    int w = -1, h = 0;
    PdfLayoutMeasureLogoImage(canvas, company, maxWidth, w, h, heightInches);
    if (w < 0) return;
    LGuiImage image;
    if (!image.LoadOwnFile(path)) return;
    if (centre) x += (maxWidth - w) / 2;
    canvas->DrawImage(image, x, y, w, h);
    // Both coordinates move, to the image's lower right corner. PdfLayoutDrawCompanyInfo resets y
    // to put text beside the logo, and takes x back to put text below it.
    y += h;
    x += w;
}

static bool StyleHeadingBars(int style) { return style >= 7 && style <= 10; }

void PdfLayoutDrawCompanyInfo(LayoutCanvas* canvas, LRecord& company, const TemplateRecord* templ, int& x, int& y,
                              int width, double logoHeightInches, bool smallFormat, bool withLogo) {
    int style = HeaderBlockStyle(templ, "CompanyInfoHeaderStyle");
    HeaderBoxPadding padding = HeaderPaddingForStyle(canvas, style);
    int W = 0, H = 0;
    if (withLogo) PdfLayoutMeasureLogoImage(canvas, company, width, W, H, logoHeightInches);
    TemplateTextAttributes nameGroup, otherGroup;
    HeaderBlockTextGroup(templ, TemplateReadCompanyNameText, nameGroup);
    HeaderBlockTextGroup(templ, TemplateReadOtherText, otherGroup);
    char name[kShortTextSize], number[kShortTextSize];
    company.GetString("Name", "", name);
    company.GetString("Number", "", number);
    LStringLongTemplate<char> address, contact;
    company.GetLongString("Address", "", address);
    company.GetLongString("Contact", "", contact);
    bool forceRight = templ && templ->GetInt("ForceCompanyInfoRight", 0) != 0;
    int logoGap = (W < 1 || !withLogo) ? 0 : InchToUnits(canvas, 0.2);
    // The text width beside the logo: a block 600 wide with a logo of 150, a gap of 20 and
    // paddings of 5 and 5 leaves 420.
    int tw = width - (W + logoGap + padding.left + padding.right);
    int nameH = 0, numberH = 0, addressH = 0, contactH = 0, others = 0;
    // Reads tw at the time of the call, so it can run again once the layout has changed the width.
    // It leaves the other-text font set, which the "WWWWW" measurement after the first call
    // depends on.
    auto measure = [&]() {
        canvas->SetFont(TemplateFont(nameGroup));
        nameH = MeasureTextHeight(canvas, name, tw);
        canvas->SetFont(TemplateFont(otherGroup));
        numberH = MeasureTextHeight(canvas, number, tw);
        addressH = MeasureTextHeight(canvas, address.GetText(), tw);
        contactH = MeasureTextHeight(canvas, contact.GetText(), tw);
        others = numberH + addressH + contactH;
    };
    measure();
    int w5 = MeasureTextWidth(canvas, "WWWWW");
    bool bars = StyleHeadingBars(style);
    // With heading bars the box is only as high as the logo, so its padding has to fit into H too.
    // In the other styles the padding is added outside the logo's height.
    int needed = nameH + others + (bars ? padding.top + padding.belowHeading + padding.bottom : 0);
    // Text goes beside the logo only if it has room for five wide letters and the logo is at least
    // as tall as the height needed. ForceCompanyInfoRight puts it there without these checks.
    bool beside = tw >= 1 && withLogo && !smallFormat && !forceRight && tw >= w5 && H >= needed;
    int x0 = x, y0 = y;
    if (!withLogo) {
        PdfLayoutDrawStyledBox(canvas, x0, y0, width,
                               nameH + others + padding.top + padding.belowHeading + padding.bottom, nameH, style,
                               templ);
        x += padding.left;
        y += padding.top;
    } else if ((forceRight || beside) && !bars) {
        PdfLayoutDrawStyledBox(canvas, x0, y0, width, padding.top + H + padding.bottom, 0, style, templ);
        x += padding.left;
        y += padding.top;
        PdfLayoutDrawLogo(canvas, company, x, y, width - padding.left - padding.right, false, logoHeightInches);
        x += logoGap;
        y = y0 + padding.top;
    } else if (forceRight || beside) {
        PdfLayoutDrawStyledBox(canvas, x0 + logoGap + W, y0, width - logoGap - W, H, nameH, style, templ);
        x = x0;
        y = y0;
        PdfLayoutDrawLogo(canvas, company, x, y, width - padding.left - padding.right, false, logoHeightInches);
        x += logoGap + padding.left;
        y = y0 + padding.top;
    } else {
        // The logo goes above the text here. The text gets the full inner width, so its heights
        // are measured again before the box is sized, and the drawing below uses the new tw as
        // well.
        tw = width - padding.left - padding.right;
        measure();
        int g = InchToUnits(canvas, 0.1);
        if (!bars) {
            PdfLayoutDrawStyledBox(canvas, x0, y0, width, nameH + others + g + H + padding.top + padding.bottom, 0,
                                   style, templ);
            y += padding.top;
            x += padding.left;
            PdfLayoutDrawLogo(canvas, company, x, y, tw, false, logoHeightInches);
            y += g;
            // Undoes the move to the right made by PdfLayoutDrawLogo, so the text starts under the
            // logo's left edge.
            x -= std::min(tw, W);
        } else {
            PdfLayoutDrawLogo(canvas, company, x, y, tw, false, logoHeightInches);
            y += g;
            x -= std::min(tw, W);
            PdfLayoutDrawStyledBox(canvas, x, y, width,
                                   nameH + others + padding.top + padding.belowHeading + padding.bottom, nameH,
                                   style, templ);
            y += padding.top;
            x += padding.left;
        }
    }
    canvas->SetFont(TemplateFont(nameGroup));
    canvas->SetTextColor(LGuiColorAlpha{nameGroup.color, 255});
    HeaderBlockDrawText(canvas, padding, name, x, y, tw, nameH, nameGroup.alignment);
    y += nameH + padding.belowHeading + 5;
    canvas->SetFont(TemplateFont(otherGroup));
    canvas->SetTextColor(LGuiColorAlpha{otherGroup.color, 255});
    if (padding.boxed) {
        LStringLongTemplate<char> joined(number);
        for (const LStringLongTemplate<char>* part : {&address, &contact}) {
            if (!joined.IsEmpty()) joined.Append("\r\n");
            joined.AppendString(*part);
        }
        HeaderBlockDrawText(canvas, padding, joined.GetText(), x, y, tw, others, otherGroup.alignment);
        y += others;
    } else {
        int yy = y;
        const char* texts[3] = {number, address.GetText(), contact.GetText()};
        int heights[3] = {numberH, addressH, contactH};
        for (int i = 0; i < 3; i++) {
            if (!*texts[i]) continue;
            HeaderBlockDrawText(canvas, padding, texts[i], x, yy, tw, heights[i], otherGroup.alignment);
            yy += heights[i];
        }
        y += others;
    }
    canvas->SetTextColor(kOpaqueBlack);
    // H was checked against the height of the texts before they were put beside the logo, so the
    // block's end follows from the logo and not from where the text stopped.
    if (beside)
        y = bars ? y0 + H : y0 + padding.top + H + padding.bottom;
    else
        y += H + padding.bottom;
}

// ---- details grid

void InvoiceDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& invoice, const LRecord& options,
                           const LRecord& settings, const TemplateRecord* templ, bool draft, int& x, int& y,
                           int width) {
    TemplateTextAttributes group;
    HeaderBlockTextGroup(templ, TemplateReadOtherText, group);
    int style = HeaderBlockStyle(templ, "InvoiceDetailsHeaderStyle");
    HeaderBoxPadding padding = HeaderPaddingForStyle(canvas, style);
    int labelX = x + padding.left;
    int inner = width - padding.left - padding.right;
    int lw = inner / 2, vw = inner - lw;
    canvas->SetFont(TemplateFont(group));

    struct Row {
        LStringLongTemplate<char> label, value;
        int labelWidth = 0, height = 0, labelH = 0, valueH = 0;
        bool wider = false;
    };
    // At most eight rows come from add and 64 are custom ones. One more fixed row needs a larger
    // first number, as add does not check the bound.
    Row rows[8 + 64];
    int count = 0;
    char text[kShortTextSize];
    auto add = [&](const char* labelKey, const char* labelDefault, const char* value, bool wider) {
        Row& row = rows[count++];
        settings.GetString(labelKey, labelDefault, text);
        row.label = text;
        row.value = value;
        row.labelWidth = lw;
        row.wider = wider;
        return &row;
    };
    char date[kShortTextSize], raw[kShortTextSize];
    invoice.GetString("Date", "", raw);
    // An undated invoice has no date row (the formatter would print its "invalid" text).
    date[0] = 0;
    if (raw[0]) FormatPrintedDate(options, raw, date);
    char dueDate[kShortTextSize] = {};
    if (invoice.GetInt("PaymentTerms", 2) > 1) {
        char dueText[kShortTextSize];
        LDateToText(InvoiceGetDueDate(invoice), dueText);
        FormatPrintedDate(options, dueText, dueDate);
    }
    auto value = [&](const char* key, char* out) {
        invoice.GetString(key, "", out);
        return out;
    };
    char orderNumber[kShortTextSize], salesPerson[kShortTextSize], shipBy[kShortTextSize],
        tracking[kShortTextSize], customerPo[kShortTextSize];
    value("OrderNumber", orderNumber);
    value("SalesPerson", salesPerson);
    value("ShipBy", shipBy);
    value("TrackingRef", tracking);
    value("CustomerPO", customerPo);
    if (date[0]) add("InvoiceDateTitle", "日付：", date, true);
    add("InvoiceNoTitle", "請求書番号：", draft ? "[下書き]" : (invoice.GetId() ? invoice.GetId() : ""), false);
    if (orderNumber[0]) add("OrderNumColumnTitle", "注文番号：", orderNumber, false);
    if (dueDate[0] && settings.GetInt("PrintDueDate", 1) != 0) add("DueDateTitle", "支払い期日：", dueDate, true);
    if (settings.GetInt("PrintSalesperson", 1) != 0 && salesPerson[0]) {
        Row* row = add("SalespersonTitle", "営業担当者：", salesPerson, false);
        // This label may be wider than its half and then widens its own column. The value starts
        // further right in that case, because it is placed at labelX plus the row's labelWidth.
        row->labelWidth = std::max(lw, MeasureTextWidth(canvas, row->label.GetText()));
    }
    if (shipBy[0]) add("ShipByColumnTitle", "発送方法：", shipBy, false);
    if (tracking[0]) add("TrackingRefColumnTitle", "配送伝票番号：", tracking, false);
    if (customerPo[0]) add("CustomerPONumColumnTitle", "取引先参照番号：", customerPo, false);
    // Clamped to the space kept for custom rows; a negative count gives none.
    int custom = std::clamp(invoice.GetInt("CustomFieldsTopCount", 0), 0, 64);
    for (int i = 1; i <= custom; i++) {
        char key[64], label[kShortTextSize], val[kShortTextSize];
        snprintf(key, sizeof key, "CustomFieldsTopName%d", i);
        invoice.GetString(key, "", label);
        snprintf(key, sizeof key, "CustomFieldsTopValue%d", i);
        invoice.GetString(key, "", val);
        Row& row = rows[count++];
        row.label = label;
        row.value = val;
        row.labelWidth = lw;
    }
    // Heights are settled in a pass of their own, because the box behind the rows is drawn first
    // and needs their sum.
    int sum = 0;
    for (int i = 0; i < count; i++) {
        Row& row = rows[i];
        row.labelH = MeasureTextHeight(canvas, row.label.GetText(), row.labelWidth);
        row.valueH = MeasureTextHeight(canvas, row.value.GetText(), vw);
        row.height = std::max(row.labelH, row.valueH);
        sum += row.height;
    }
    PdfLayoutDrawStyledBox(canvas, x, y, width, sum + padding.top + padding.bottom, 0, style, templ);
    y += padding.top;
    canvas->SetTextColor(LGuiColorAlpha{group.color, 255});
    for (int i = 0; i < count; i++) {
        Row& row = rows[i];
        HeaderBlockDrawText(canvas, padding, row.label.GetText(), labelX, y, row.labelWidth, row.labelH, group.alignment);
        // A value shorter than its label sits at the label's foot: with heights of 15 and 30 it
        // starts 15 lower.
        int valueY = row.labelH > row.valueH ? y + row.labelH - row.valueH : y;
        int valueWidth = !padding.boxed && row.wider ? vw + 5 : vw;
        HeaderBlockDrawText(canvas, padding, row.value.GetText(), labelX + row.labelWidth, valueY, valueWidth, row.valueH,
                      group.alignment);
        y += row.height;
    }
    canvas->SetTextColor(kOpaqueBlack);
    y += padding.bottom;
}

// ---- stamps

static const char* const kStampFlags[3] = {"LeftStampEnabled", "MiddleStampEnabled", "RightStampEnabled"};
// Runs parallel to kStampFlags: the same index must mean the same stamp, from left to right.
static const char* const kStampPaths[3] = {"LeftStampPath", "MiddleStampPath", "RightStampPath"};

void InvoiceDrawStampsPdf(LayoutCanvas* canvas, LRecord& settings, int x, int& y, double boxWidthInches,
                          double imageHeightInches) {
    int box = InchToUnits(canvas, boxWidthInches);
    for (int i = 0; i < 3; i++) {
        // A disabled stamp still keeps its slot, so the right one stays at x + 2 * box when the
        // middle one is off.
        if (settings.GetInt(kStampFlags[i], 0) == 0) continue;
        char path[kShortTextSize];
        TemplateFixImagePath(settings, kStampPaths[i], path);
        PdfLayoutDrawStampImage(canvas, x + i * box, y, box, path, true, imageHeightInches);
    }
}

void InvoiceDrawStampFramesPdf(LayoutCanvas* canvas, const LRecord& settings, int x, int& y, double boxWidthInches,
                               double imageHeightInches) {
    int box = InchToUnits(canvas, boxWidthInches);
    int h = InchToUnits(canvas, imageHeightInches);
    bool any = false;
    canvas->SetStrokeColor(kOpaqueBlack);
    for (int i = 0; i < 3; i++) {
        if (settings.GetInt(kStampFlags[i], 0) == 0) continue;
        any = true;
        canvas->StrokeRect(x + i * box + 0.5f, y + 0.5f, box, h);
    }
    // Room is taken only when at least one frame was drawn; otherwise y stays.
    if (any) y += h;
}
