/*
 * Draws a report's head: the company's logo, when it can be loaded, then its name, number, address
 * and contact. The caller's x and y are moved along: y goes down past the text, and x moves right
 * when the text stands beside the logo. The page's content width limits the logo when the caller
 * sets no text width. The canvas gets its earlier font back at the end.
 */
#include "app/render/ReportHeader.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/records/LProfile.h"
#include "app/render/CompanyBlock.h"
#include "app/render/LayoutCanvas.h"
#include "app/render/PageDrawing.h"
#include "app/render/PaperGeometry.h"
#include "app/render/PdfPageFrame.h"
#include "app/render/TemplateRecord.h"
#include "framework/platform/LGuiImage.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

bool IsFile(const char* path) {
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// The height is measured in the canvas's current font, so the font must be set first; the caller
// adds the result to y.
int PdfLayoutDrawHeaderText(LayoutCanvas* canvas, const char* text, int x, int y, int width) {
    int h = MeasureTextHeight(canvas, text, width);
    // Both families shift here: the header's own rule, not the band-text switch.
    CanvasDrawTextAfterParen(canvas, text, x, y, width, h, 0);
    return h;
}

int ReportGetPageBoxPdf(LayoutCanvas* canvas, LProfile* business) {
    LRecord options;
    TemplateRecord templ;
    if (business) {
        LRecordTable misc;
        misc.OpenFolder(business->dataFolder, "Misc");
        misc.OpenOrCreateRecord(options, "Options");
        TemplateOpenForDocument(business, nullptr, GetPaperSize(business), templ);
    }
    PdfPageBox box;
    PdfLayoutGetMargins(box, &options, canvas, false, business ? &templ : nullptr);
    return box.contentWidth;
}

void PdfLayoutDrawReportHeader(LayoutCanvas* canvas, LProfile* business, int& x, int& y, bool logoAbove,
                               int textWidth, double logoHeight) {
    char name[260], number[260], logo[260];
    LStringLongTemplate<char> address, contact;
    ReadCompanyBlock(business, name, number, address, contact, logo);
    // Without a given width the text gets half the page less x: 1000 wide and x at 50 give 450.
    int w = textWidth >= 1 ? textWidth : int(canvas->PageWidth()) / 2 - x;
    int lh = 0;
    LGuiImage image;
    int pw = 0, ph = 0;
    // The height is tested before the division below, which a zero would break; a logo that fails
    // one of these tests is left out.
    if (IsFile(logo) && image.LoadOwnFile(logo) && image.GetSize(pw, ph) && ph != 0) {
        double aspectW = double(pw) / double(ph) * logoHeight;
        int lw = InchToUnits(canvas, aspectW);
        if (logoAbove && lw >= w) lw = w;
        int limit = textWidth >= 1 ? textWidth : ReportGetPageBoxPdf(canvas, business);
        lh = InchToUnits(canvas, logoHeight);
        int drawn = std::min(limit, lw);
        canvas->DrawImage(image, x, y, drawn, lh);
        // A 300 by 100 image at logoHeight 0.8 is 2.4 inches wide, over 1.6, so the text goes
        // below it; a square one has the text beside it unless logoAbove is set.
        if (aspectW > 2 * logoHeight || logoAbove) {
            y += lh + InchToUnits(canvas, 0.1);
        } else {
            x += drawn + InchToUnits(canvas, 0.2);
            w -= drawn;
        }
    }
    int floor = y + lh;
    LayoutFont previous = canvas->GetFont();
    canvas->SetFont(HelveticaFont(12, 700));
    y += PdfLayoutDrawHeaderText(canvas, name, x, y, w);
    canvas->SetFont(HelveticaFont(11, 400));
    if (number[0]) y += PdfLayoutDrawHeaderText(canvas, number, x, y, w);
    y += PdfLayoutDrawHeaderText(canvas, address.GetText(), x, y, w);
    y += PdfLayoutDrawHeaderText(canvas, contact.GetText(), x, y, w);
    y = std::max(y, floor);
    canvas->SetFont(previous);
}
