#include "app/render/InvoiceLogPrint.h"

#include <algorithm>

#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "app/render/ItemTableLayout.h"
#include "app/render/PageDrawing.h"
#include "app/render/PaintLayoutCanvas.h"
#include "app/render/PdfPageFrame.h"
#include "framework/store/LRecordTable.h"

namespace {

// Moves at least the first character of rest into part: a fresh page that cannot hold
// a whole line still takes something, so every page shortens the log.
void TakeAtLeastOneCharacter(LStringLongTemplate<char>& rest, LStringLongTemplate<char>& part) {
    const char* text = rest.GetText();
    uint64_t n = rest.GetLength() > 0 ? 1 : 0;
    while (n < rest.GetLength() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) n++;
    part.Empty();
    part.Append(text, n);
    LStringLongTemplate<char> left(text + n);
    rest = left;
}

// The bytes of text that could fill room: at most 4 bytes a character and a character
// at least a quarter of a line high wide, cut after a line break where there is one.
uint64_t CandidateLength(const LStringLongTemplate<char>& text, int room, int lineHeight, int width) {
    uint64_t lines = uint64_t(std::max(1, room / std::max(1, lineHeight)) + 1);
    uint64_t perLine = 4 * (uint64_t(std::max(1, width)) / uint64_t(std::max(1, lineHeight / 4)) + 1);
    uint64_t cap = lines * perLine;
    uint64_t length = text.GetLength();
    if (cap >= length) return length;
    const char* p = text.GetText();
    for (uint64_t i = cap; i > cap / 2; i--)
        if (p[i - 1] == '\n') return i;
    while (cap > 1 && (static_cast<unsigned char>(p[cap]) & 0xC0) == 0x80) cap--;
    return cap;
}

}  // namespace

void InvoiceLogRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    InvoiceLogRenderLayout(&layout, ref);
}

void InvoiceLogRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref) {
    PdfLayoutBeginPage(canvas, false);
    LRecord options;
    if (ref->business) {
        LRecordTable misc;
        misc.OpenFolder(ref->business->dataFolder, "Misc");
        misc.OpenOrCreateRecord(options, "Options");
    }
    PdfPageBox box;
    PdfLayoutGetMargins(box, &options, canvas, false, nullptr);
    LStringLongTemplate<char> rest;
    LInvoiceRecord invoice;
    if (ref->business && ref->id && ProfileFindInvoice(*ref->business, invoice, ref->id))
        invoice.record.GetLongString("InvLog", "", rest);
    LayoutFont previous = canvas->GetFont();
    LayoutFont font = HelveticaFont(11);
    canvas->SetFont(font);
    int width = box.contentWidth;
    if (rest.GetLength() > 0 && MeasureTextHeight(canvas, rest.GetText(), width) > 0) {
        int lineHeight = MeasureTextHeight(canvas, "0", int(canvas->PageWidth()));
        // The bottom margin mirrors the top one.
        int bottom = PdfLayoutMarginBottom(canvas, box);
        int y = box.top + InchToUnits(canvas, 0.2);
        auto newPage = [&] {
            PdfLayoutEndPage(canvas, nullptr);
            PdfLayoutBeginPage(canvas, false);
            canvas->SetFont(font);
            y = box.top;
        };
        if (bottom - y < lineHeight) newPage();
        LStringLongTemplate<char> part, candidate;
        while (rest.GetLength() > 0) {
            // Room is measured from where the cursor stands now; a fresh page holds at
            // least a line, whatever its margins.
            bool fresh = y == box.top;
            int room = bottom - y;
            if (fresh && room < lineHeight) room = lineHeight;
            // Only what could fill the room is measured, so a huge log costs each page
            // a bounded measure.
            uint64_t take = CandidateLength(rest, room, lineHeight, width);
            candidate.Empty();
            candidate.Append(rest.GetText(), take);
            LStringLongTemplate<char> after(rest.GetText() + take);
            PdfLayoutSplitTextToFit(canvas, candidate, width, room, part);
            if (part.GetLength() == 0) {
                if (!fresh) {
                    newPage();
                    continue;
                }
                TakeAtLeastOneCharacter(candidate, part);
            }
            bool full = candidate.GetLength() > 0;  // the room ended inside the candidate
            candidate.Append(after.GetText(), after.GetLength());
            rest = candidate;
            int h = MeasureTextHeight(canvas, part.GetText(), width);
            PdfLayoutDrawTextInWidth(canvas, part.GetText(), box.side, y, width, h, 0);  // left, wrapped
            y += h;
            if (rest.GetLength() > 0 && (full || y >= bottom)) {
                // A cut at a line's end goes on without an empty first line.
                DropLeadingLineBreak(rest);
                newPage();
            }
        }
    }
    PdfLayoutEndPage(canvas, nullptr);
    canvas->SetFont(previous);
}
