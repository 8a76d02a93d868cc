/*
 * Turns template settings into fonts, draws and measures text, cuts a text to a height, paints
 * styled boxes, logos and stamps, and lets a header column spread into an empty neighbour. Nothing
 * is kept between calls, but text sizes depend on the font set on the canvas, so a caller sets the
 * font, measures, and draws with that font still set. Measured text sizes round up while inch
 * lengths are cut down to whole units. Two alignment codes are in use: most routines take the
 * template's, PdfLayoutDrawTextInWidth takes the canvas's.
 */
#include "app/render/PageDrawing.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include <cstdio>

#include "framework/store/LRecord.h"
#include "app/render/TemplateRecord.h"
#include "framework/platform/LDrawTextFormat.h"
#include "framework/platform/LGuiImage.h"

// Templates number right as 1 and centre as 2, the canvas the other way round; any other template
// code becomes left.
int TemplateAlignToCanvas(int alignment) {
    return alignment == 1 ? kTextAlignRight : alignment == 2 ? kTextAlignCentre : kTextAlignLeft;
}

LayoutFont TemplateFont(const TemplateTextAttributes& attributes, double sizeFactor) {
    LayoutFont font;
    // size is rounded for the PDF family, while exactSize keeps the fraction for print. 11 points
    // at 1.75 give 19.25, so size is 19. At 600 units per inch LayoutFamilyFontSize gets 160.4
    // from 19.25, so 160; from 19 it would get 158.
    font.size = float(std::lround(attributes.fontSize * sizeFactor));
    if (sizeFactor != 1.0) font.exactSize = float(attributes.fontSize * sizeFactor);
    font.weight = attributes.weight;
    font.italic = attributes.italic;
    snprintf(font.face, sizeof font.face, "%s", attributes.face);
    return font;
}

LayoutFont HelveticaFont(float size, int weight) {
    LayoutFont font;
    font.size = size;
    font.weight = weight;
    snprintf(font.face, sizeof font.face, "Helvetica");
    return font;
}

void PdfLayoutDrawText(LayoutCanvas* canvas, const char* text, int x, int y, int width, int height, int alignment) {
    canvas->DrawText(text, x, y, width, height, TemplateAlignToCanvas(alignment), true);
}

// Text with template alignment 1 (right) is not wrapped, unlike in PdfLayoutDrawText, which wraps
// whatever the alignment.
void CanvasDrawText(LayoutCanvas* canvas, const char* text, int x, int y, int width, int height, int alignment) {
    canvas->DrawText(text, x, y, width, height, TemplateAlignToCanvas(alignment), alignment != 1);
}

// The first run of ")" decides. Only spaces or control characters may follow it: "Net (10)" gives
// the width of one ")" rounded up, "(a) b" gives 0. The cast makes UTF-8 bytes of 0x80 and up
// count as text. The width is that of the current font.
int ClosingParenShift(LayoutCanvas* canvas, const char* text) {
    if (!text) return 0;
    const char* p = strchr(text, ')');
    if (!p) return 0;
    while (*p == ')') p++;
    for (; *p; p++)
        if ((unsigned char)*p >= '!') return 0;
    float width = 0, height = 0;
    canvas->MeasureText(")", 0, &width, &height);
    return int(std::ceil(width));
}

void CanvasDrawTextAfterParen(LayoutCanvas* canvas, const char* text, int x, int y, int width, int height,
                              int alignment) {
    PdfLayoutDrawText(canvas, text, x + ClosingParenShift(canvas, text), y, width, height, alignment);
}

void LayoutDrawBandText(LayoutCanvas* canvas, const char* text, int x, int y, int width, int height, int alignment) {
    if (canvas->Family().print)
        CanvasDrawText(canvas, text, x, y, width, height, alignment);
    else
        CanvasDrawTextAfterParen(canvas, text, x, y, width, height, alignment);
}

float LayoutFamilyFontSize(const LayoutFamily& family, const LayoutFont& font) {
    if (!family.print) return font.size;
    double v = double(font.exactSize != 0 ? font.exactSize : font.size) * family.scale;
    return float(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}

int MeasureTextHeight(LayoutCanvas* canvas, const char* text, int width) {
    if (!text || !*text) return 0;
    float w = 0, h = 0;
    // A width of 0 would measure on one line, so a box with no room is measured at width 1 and
    // still wraps.
    canvas->MeasureText(text, float(width > 0 ? width : 1), &w, &h);
    return int(std::ceil(h));
}

int MeasureTextWidth(LayoutCanvas* canvas, const char* text) {
    if (!text || !*text) return 0;
    float w = 0, h = 0;
    canvas->MeasureText(text, 0, &w, &h);
    return int(std::ceil(w));
}

// alignment is the canvas's code here (1 centre, 2 right), so a template code must not be passed
// in. Text wider than the box is drawn left-aligned and wrapped whatever the code; text that fits
// is not drawn for a code outside 0 to 2.
void PdfLayoutDrawTextInWidth(LayoutCanvas* canvas, const char* text, int x, int y, int width, int height,
                              int alignment) {
    if (MeasureTextWidth(canvas, text) > width) {
        canvas->DrawText(text, x, y, width, height, kTextAlignLeft, true);
        return;
    }
    switch (alignment) {
        case 0: canvas->DrawText(text, x, y, width, height, kTextAlignLeft, true); break;
        case 1: canvas->DrawText(text, x, y, width, height, kTextAlignCentre, true); break;
        case 2: canvas->DrawText(text, x, y, width, height, kTextAlignRight, false); break;
        default: break;
    }
}

// Bytes of the first n bytes of text that end on a character boundary.
static uint64_t CharBoundaryAtOrBefore(const char* text, uint64_t n) {
    while (n > 0 && (((unsigned char)text[n]) & 0xC0) == 0x80) n--;
    return n;
}

void PdfLayoutSplitTextToFit(LayoutCanvas* canvas, LStringLongTemplate<char>& source, int width, int maxHeight,
                             LStringLongTemplate<char>& out) {
    const char* text = source.GetText();
    uint64_t length = source.GetLength();
    uint64_t prefix = length;
    // A negative maxHeight means no limit: the whole text goes to out and source ends empty.
    if (maxHeight >= 0 && MeasureTextHeight(canvas, text, width) > maxHeight) {
        // Binary search of the longest fitting prefix, its end kept on a character start.
        int64_t lo = 0, hi = int64_t(length);
        LStringLongTemplate<char> part;
        while (lo <= hi) {
            int64_t mid = (lo + hi) / 2;
            // mid stands for a prefix of mid - 1 bytes, moved back off UTF-8 continuation bytes.
            // With 10 ASCII bytes of which 4 fit, mid runs 5 (fits), 8, 6 (too high), hi ends at 5
            // and the prefix is 4. Mid 0 tests the empty text, whose height is 0, so hi never
            // drops below 0.
            uint64_t cut = mid > 1 ? CharBoundaryAtOrBefore(text, uint64_t(mid - 1)) : 0;
            part.SetText("");
            part.Append(text, cut);
            if (MeasureTextHeight(canvas, part.GetText(), width) <= maxHeight)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        prefix = hi > 1 ? CharBoundaryAtOrBefore(text, uint64_t(hi - 1)) : 0;
    }
    // When not even one character fits, out stays empty and source keeps its whole text, so a
    // caller that loops must make progress in another way. out must not be source, whose buffer is
    // still read below.
    out.Empty();
    if (prefix > 0) out.Append(text, prefix);
    // The tail is copied to rest first, because text points into the string about to be replaced.
    LStringLongTemplate<char> rest(text + prefix);
    source = rest;
}

int PdfLayoutDrawWatermarkText(LayoutCanvas* canvas, const char* text, int x, int y, int width) {
    int height = MeasureTextHeight(canvas, text, width);
    // Only the PDF family moves a text that ends in ")" right; the print family draws
    // the watermark where it is asked to.
    int shift = canvas->Family().print ? 0 : ClosingParenShift(canvas, text);
    canvas->DrawText(text, x + shift, y, width, height, kTextAlignCentre, true);
    return height;
}

void PdfLayoutDrawWatermark(LayoutCanvas* canvas, int left, int width, const char* word, int& y,
                            const LRGBColor& colour) {
    LayoutFont previous = canvas->GetFont();
    LayoutFont font;
    font.size = 24;
    font.weight = 700;
    canvas->SetFont(font);
    canvas->SetTextColor(LGuiColorAlpha{colour, 255});
    // y moves down by the wrapped height, so the next block starts under the watermark.
    y += PdfLayoutDrawWatermarkText(canvas, word, left, y, width);
    // The canvas offers no way to read the text colour back, so it is set to black; only the font
    // returns to what it was.
    canvas->SetTextColor(LGuiColorAlpha::FromBytes(0, 0, 0));
    canvas->SetFont(previous);
}

void PdfLayoutDrawStyledBox(LayoutCanvas* canvas, int x, int y, int w, int h, int hh, int style,
                            const TemplateRecord* templ) {
    // Odd styles paint in template colour 1 and even ones in colour 2, each pair sharing a shape.
    if (style < 1 || style > 10) return;
    LGuiColorAlpha colour{TemplateGetColor(templ, style % 2 == 1 ? 1 : 2), 255};
    // At 72 units per inch these are 2, 9 and 6.
    int t = InchToUnits(canvas, 0.03), band = InchToUnits(canvas, 0.13), gap = InchToUnits(canvas, 0.09);
    switch (style) {
        case 1: case 2:
            canvas->FillRect(colour, x, y, w, h);
            break;
        case 3: case 4:
            canvas->FillRect(colour, x, y, w, t);
            canvas->FillRect(colour, x, y, t, h);
            // The right and bottom rules start t inside the edge, so the frame stays within w x h.
            canvas->FillRect(colour, x + w - t, y, t, h);
            canvas->FillRect(colour, x, y + h - t, w, t);
            break;
        case 5: case 6:
            canvas->FillRect(colour, x, y, w, band);
            canvas->FillRect(colour, x, y + h - t, w, t);
            break;
        case 7: case 8:
            // hh is the heading's height; without a heading neither bar is drawn. At 72 units the
            // lower rule sits at hh + 21: band 9, a gap of 6 on each side of the heading.
            if (hh == 0) break;
            canvas->FillRect(colour, x, y, w, band);
            canvas->FillRect(colour, x, y + hh + band + 2 * gap, w, t);
            break;
        case 9: case 10:
            canvas->FillRect(colour, x, y, band / 2, h);
            break;
    }
}

// Changes only the fields its style needs, so the caller sets the other sides beforehand. The top
// of styles 5 to 8 clears the band painted by PdfLayoutDrawStyledBox: 15 units at 72 per inch,
// against a band of 9.
void PdfLayoutGetHeaderPadding(HeaderBoxPadding& padding, LayoutCanvas* canvas, int style) {
    switch (style) {
        case 1: case 2:
            padding.boxed = true;
            break;
        case 3: case 4:
            padding.top = padding.right = padding.bottom = padding.left = InchToUnits(canvas, 0.12);
            padding.boxed = true;
            break;
        case 5: case 6:
            padding.top = InchToUnits(canvas, 0.22);
            padding.bottom = InchToUnits(canvas, 0.12);
            break;
        case 7: case 8:
            padding.top = InchToUnits(canvas, 0.22);
            padding.belowHeading = InchToUnits(canvas, 0.21);
            break;
        case 9: case 10:
            padding.left = InchToUnits(canvas, 0.155);
            break;
        default: break;
    }
}

HeaderBoxPadding HeaderPaddingForStyle(LayoutCanvas* canvas, int style) {
    HeaderBoxPadding padding;
    // These defaults must come before the style's changes. At 72 units per inch style 9 ends with
    // left 11 and the other sides 6.
    padding.top = padding.right = padding.bottom = padding.left = InchToUnits(canvas, 0.09);
    PdfLayoutGetHeaderPadding(padding, canvas, style);
    return padding;
}

void PdfLayoutSetStrokeColorRgb(LayoutCanvas* canvas, const LRGBColor& colour) {
    canvas->SetStrokeColor(LGuiColorAlpha{colour, 255});
}

static bool IsRegularFile(const char* path) {
    struct stat info;
    return path && *path && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// width and height are left untouched when there is no path or the image cannot be read, so the
// caller must set them beforehand.
void PdfLayoutMeasureLogoImage(LayoutCanvas* canvas, LRecord& company, int maxWidth, int& width, int& height,
                               double heightInches) {
    char path[kShortTextSize];
    TemplateFixLogoPath(company, path);
    if (!path[0]) return;
    LGuiImage image;
    int w = 0, h = 0;
    if (!image.LoadOwnFile(path) || !image.GetSize(w, h) || h == 0) return;
    // The aspect ratio sets the width: 400 x 100 pixels at 1 inch on 72 units give 288. The cap
    // below narrows the width only.
    width = int(double(w) / double(h) * heightInches * canvas->UnitsPerInch());
    height = InchToUnits(canvas, heightInches);
    if (width > maxWidth) width = maxWidth;
}

void PdfLayoutDrawStampImage(LayoutCanvas* canvas, int x, int y, int boxWidth, const char* path, bool centre,
                             double heightInches) {
    // A missing path, a directory or a file that cannot be examined draws nothing.
    if (!IsRegularFile(path)) return;
    LGuiImage image;
    int iw = 0, ih = 0;
    if (!image.LoadOwnFile(path) || !image.GetSize(iw, ih) || ih == 0) return;
    int w = int(double(iw) / double(ih) * heightInches * canvas->UnitsPerInch());
    int h = InchToUnits(canvas, heightInches);
    // Only an image that fits is centred: 144 wide in a box of 200 moves right by 28. A wider one
    // starts at x and takes the box's width.
    if (w <= boxWidth && centre)
        x += (boxWidth - w) / 2;
    else if (w > boxWidth)
        w = boxWidth;
    canvas->DrawImage(image, x, y, w, h);
}

// Widens a header column to the right when the next column is empty (contents 0). cw is the common
// column width, and the caller passes a column that wants more than cw; otherwise missing is
// negative and width shrinks. The column test comes first to keep the index in range.
bool HeaderColumnBorrowNext(const int contents[3], const int wanted[3], int column, int cw, int& width) {
    if ((column != 0 && column != 1) || contents[column + 1] != 0) return false;
    int missing = wanted[column] - cw;
    int g = cw;
    if (column == 0) {
        if (contents[2] == 0)
            g = 2 * cw;
        else if (wanted[2] > cw)
            g = int(float(cw) * float(missing) / float(missing - cw + wanted[2]));
    }
    width += g < missing ? g : missing;
    return true;
}

// Mirror of HeaderColumnBorrowNext, under the same precondition; the two sharing formulas must
// change together.
bool HeaderColumnBorrowPrevious(const int contents[3], const int wanted[3], int column, int cw, int& x,
                                int& width) {
    if ((column != 1 && column != 2) || contents[column - 1] != 0) return false;
    int missing = wanted[column] - cw;
    int g = cw;
    if (column == 2) {
        if (contents[0] == 0)
            g = 2 * cw;
        else if (wanted[0] > cw)
            g = int(float(cw) * float(missing) / float(missing - cw + wanted[0]));
    }
    int grow = g < missing ? g : missing;
    // x moves left by what width gains, so the column's right edge stays where it was.
    x -= grow;
    width += grow;
    return true;
}
