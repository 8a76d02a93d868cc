#include "app/render/ShippingLabelPdf.h"

#include <cstring>

#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "app/render/PageDrawing.h"
#include "app/render/PaintLayoutCanvas.h"
#include "app/render/PdfPageFrame.h"
#include "framework/platform/LDrawTextFormat.h"
#include "framework/store/LRecordTable.h"

namespace {

// The form's measures in canvas units; every inch product truncated on its own.
struct LabelGeometry {
    explicit LabelGeometry(LayoutCanvas* canvas)
        : W(InchToUnits(canvas, 3.75)),
          m(InchToUnits(canvas, 0.125)),
          t(2 * W / 3),
          blockWidth(W / 2 - m - m / 2),
          blockLimit(InchToUnits(canvas, 0.875)),
          y1(InchToUnits(canvas, 1.0) + m),
          y2(y1 + InchToUnits(canvas, 0.75)),
          y3(y2 + InchToUnits(canvas, 0.75)),
          y4(y3 + InchToUnits(canvas, 0.75)),
          boxHeight(InchToUnits(canvas, 0.5)),
          ox(LayoutOriginOffsetX(canvas)),
          oy(LayoutOriginOffsetY(canvas)) {}
    int W, m, t, blockWidth, blockLimit, y1, y2, y3, y4, boxHeight;
    // The form is measured from the paper's corner; a printer's canvas starts at its
    // printable origin, so every place is drawn that much nearer the canvas's corner.
    int ox, oy;
};

LayoutFont Helvetica(float size, bool bold) {
    LayoutFont font;
    font.size = size;
    font.weight = bold ? 700 : 400;
    return font;
}

// Three lines one under the other: two bold, the last regular, at the first size whose
// heights fit the block, else at the smaller one (nothing is cut then).
void DrawThreeLines(LayoutCanvas* canvas, const char* const texts[3], int x, int y, float size, float smaller) {
    LabelGeometry g(canvas);
    int heights[3];
    auto measure = [&](float s) {
        int sum = 0;
        for (int i = 0; i < 3; i++) {
            canvas->SetFont(Helvetica(s, i < 2));
            heights[i] = MeasureTextHeight(canvas, texts[i], g.blockWidth);
            sum += heights[i];
        }
        return sum;
    };
    if (measure(size) > g.blockLimit) {
        size = smaller;
        measure(size);
    }
    for (int i = 0; i < 3; i++) {
        canvas->SetFont(Helvetica(size, i < 2));
        if (texts[i][0]) canvas->DrawText(texts[i], x, y, g.blockWidth, heights[i], kTextAlignLeft, true);
        y += heights[i];
    }
}

// Word-wrapped in its box; lines that would reach below the box are left out. A text
// that fits the box's width at a smaller size (a number in the narrow right-hand cell)
// is drawn at the largest such size, down to minimumSize, rather than broken.
void DrawBoxedText(LayoutCanvas* canvas, const char* text, int x, int y, int width, int height, float size,
                   float minimumSize = 0) {
    if (!text || !*text) return;
    canvas->SetFont(Helvetica(size, true));
    while (minimumSize > 0 && size > minimumSize && MeasureTextWidth(canvas, text) > width) {
        size -= 1;
        canvas->SetFont(Helvetica(size, true));
    }
    LStringLongTemplate<char> rest(text), fits;
    PdfLayoutSplitTextToFit(canvas, rest, width, height, fits);
    if (fits.IsEmpty()) return;
    canvas->DrawText(fits.GetText(), x, y, width, height, kTextAlignLeft, true);
}

}  // namespace

void LabelDrawSenderPdf(LayoutCanvas* canvas, LProfile* business) {
    LabelGeometry g(canvas);
    char name[kShortTextSize] = {};
    LStringLongTemplate<char> address;
    if (business) {
        LRecordTable misc;
        misc.OpenFolder(business->dataFolder, "Misc");
        LRecord company;
        if (misc.OpenRecord(company, "Company")) {
            company.GetString("Name", "", name);
            company.GetLongString("Address", "", address);
        }
    }
    const char* texts[3] = {"発送元：  ", name, address.GetText()};
    DrawThreeLines(canvas, texts, g.m - g.ox, g.m - g.oy, 10, 8);
}

void LabelDrawRecipientPdf(LayoutCanvas* canvas, LProfile* business, const char* customer, const char* address) {
    LabelGeometry g(canvas);
    char contact[kShortTextSize] = {};
    if (customer && *customer && business) {
        LRecordTable customers;
        customers.OpenFolder(business->dataFolder, "Customers");
        LRecord record;
        if (customers.OpenRecord(record, customer)) {
            record.GetString("Contact", "", contact);
            if (!contact[0]) record.GetString("ContactFirst", "", contact);
        }
    }
    LStringLongTemplate<char> heading("送付先：  ");
    heading.Append(contact);
    const char* texts[3] = {heading.GetText(), customer ? customer : "", address ? address : ""};
    DrawThreeLines(canvas, texts, g.W / 2 + g.m / 2 - g.ox, g.m - g.oy, 10, 9);
}

void ShippingLabelRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref) {
    PaintLayoutCanvas layout(canvas);
    ShippingLabelRenderLayout(&layout, ref);
}

void ShippingLabelRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref) {
    LabelGeometry g(canvas);
    LProfile* business = ref->business;
    const char* id = ref->id ? ref->id : "";
    PdfLayoutBeginPage(canvas, true);
    LInvoiceRecord invoice;
    bool found = business && ProfileFindInvoice(*business, invoice, id);
    LabelDrawSenderPdf(canvas, business);

    char customer[kShortTextSize], orderNumber[kShortTextSize];
    invoice.record.GetString("Customer", "", customer);
    invoice.record.GetString("OrderNumber", "", orderNumber);
    LStringLongTemplate<char> delivery;
    if (invoice.record.GetBool("ShippingAddressRequired", 0))
        invoice.record.GetLongString("ShippingAddress", "", delivery);
    if (delivery.IsEmpty()) invoice.record.GetLongString("Address", "", delivery);
    LabelDrawRecipientPdf(canvas, business, customer, delivery.GetText());

    // The right-hand boxes end at the form's right margin, as its rules do.
    int rightX = g.t + g.m / 2, rightWidth = g.W - g.m - rightX;
    if (found && orderNumber[0]) {
        LStringLongTemplate<char> po("PO ");
        po.Append(orderNumber);
        DrawBoxedText(canvas, po.GetText(), rightX - g.ox, InchToUnits(canvas, 1.05) + g.m - g.oy, rightWidth,
                      g.boxHeight, 12, 8);
    }
    LabelDrawInstructions(canvas, ref->templateName);
    DrawBoxedText(canvas, id, rightX - g.ox, InchToUnits(canvas, 2.6) + g.m - g.oy, rightWidth, g.boxHeight, 30, 12);
    LabelDrawRules(canvas);
    PdfLayoutEndPage(canvas, nullptr);
}

void LabelDrawInstructions(LayoutCanvas* canvas, const char* instructions) {
    LabelGeometry g(canvas);
    DrawBoxedText(canvas, instructions, g.m - g.ox, InchToUnits(canvas, 1.875) + g.m - g.oy, g.W - 2 * g.m,
                  g.boxHeight, 12);
}

void LabelDrawRules(LayoutCanvas* canvas) {
    LabelGeometry g(canvas);
    const int rules[7][4] = {
        {g.W / 2, g.m, g.W / 2, g.y1}, {g.m, g.y1, g.W - g.m, g.y1}, {g.t, g.y1, g.t, g.y2},
        {g.m, g.y2, g.W - g.m, g.y2},  {g.m, g.y3, g.W - g.m, g.y3}, {g.t, g.y3, g.t, g.y4},
        {g.m, g.y4, g.W - g.m, g.y4},
    };
    for (const auto& r : rules) canvas->DrawLine(r[0] - g.ox, r[1] - g.oy, r[2] - g.ox, r[3] - g.oy);
}
