/*
 * Lays out an envelope as one page, with the sender at the top left and the recipient from the
 * middle. The PDF and print entry points wrap their canvas in a PaintLayoutCanvas and share
 * CustomerEnvelopeRenderLayout, so both outputs follow the same positions. The sender is read from
 * the business's Misc folder and the recipient from its Customers folder. Both are stacked text by
 * text with DrawLine, which moves y down by the measured height.
 */
#include "app/render/EnvelopeRender.h"

#include "app/records/CustomerUtilities.h"
#include "app/records/LProfile.h"
#include "app/render/CustomerEnvelopeRef.h"
#include "app/render/PageDrawing.h"
#include "app/render/PaintLayoutCanvas.h"
#include "app/render/PdfPageFrame.h"
#include "app/render/TemplateRecord.h"
#include "framework/platform/LDrawTextFormat.h"
#include "framework/platform/LGuiImage.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

LayoutFont EnvelopeFont(bool bold) { return HelveticaFont(11, bold ? 700 : 400); }

// Left- and top-aligned, wrapped, in a box as tall as the text; y moves below it.
void DrawLine(LayoutCanvas* canvas, const char* text, int x, int& y, int width) {
    int height = MeasureTextHeight(canvas, text, width);
    if (*text) canvas->DrawText(text, x, y, width, height, kTextAlignLeft, true);
    y += height;
}

}  // namespace

void CustomerEnvelopeRenderPdf(LPdfPageCanvas* canvas, const CustomerEnvelopeRef* ref) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    CustomerEnvelopeRenderLayout(&layout, ref);
}

void CustomerEnvelopeRenderPrint(LPrinterPageCanvas* canvas, const CustomerEnvelopeRef* ref) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    CustomerEnvelopeRenderLayout(&layout, ref);
}

// Expects non-null arguments, which the two entry points check first. Both drawing calls have to
// fall between the begin and the end of the page.
void CustomerEnvelopeRenderLayout(LayoutCanvas* canvas, const CustomerEnvelopeRef* ref) {
    PdfLayoutBeginPage(canvas, true);
    EnvelopeDrawSenderPdf(canvas, ref->business);
    EnvelopeDrawRecipientPdf(canvas, ref->business, ref->customer);
    PdfLayoutEndPage(canvas, nullptr);
}

void EnvelopeDrawSenderPdf(LayoutCanvas* canvas, LProfile* business) {
    int m = InchToUnits(canvas, 0.125);
    int width = int(canvas->PageWidth()) / 2 - m;
    char name[kShortTextSize] = {}, logo[kShortTextSize] = {};
    LStringLongTemplate<char> address;
    double logoHeight = 0.75;
    if (business) {
        LRecordTable misc;
        misc.OpenFolder(business->dataFolder, "Misc");
        LRecord company, settings;
        if (misc.OpenRecord(company, "Company")) {
            company.GetString("Name", "", name);
            company.GetLongString("Address", "", address);
            TemplateFixLogoPath(company, logo);
        }
        misc.OpenOrCreateRecord(settings, "Invoice");
        logoHeight = settings.GetDoubleOr("LogoHeight", 0.75);
    }
    int x = m, y = m;
    LGuiImage image;
    int imageWidth = 0, imageHeight = 0;
    // The tests run in this order, and the last one keeps a height of 0 out of the division below.
    if (logo[0] && image.LoadOwnFile(logo) && image.GetSize(imageWidth, imageHeight) && imageHeight > 0) {
        // The width follows from the image's proportions: 300 by 100 pixels at 0.75 inch high is
        // 2.25 inches wide. As 2 * 100 < 300, the texts then go below it; a logo of exactly 2 to 1
        // still has them beside it.
        double widthInches = double(imageWidth) / imageHeight * logoHeight;
        canvas->DrawImage(image, m, m, InchToUnits(canvas, widthInches), InchToUnits(canvas, logoHeight));
        if (2 * imageHeight < imageWidth)
            y = m + InchToUnits(canvas, logoHeight + 0.1);
        else
            x = m + InchToUnits(canvas, widthInches + 0.2);
    }
    LayoutFont previous = canvas->GetFont();
    canvas->SetFont(EnvelopeFont(true));
    DrawLine(canvas, name, x, y, width);
    canvas->SetFont(EnvelopeFont(false));
    DrawLine(canvas, address.GetText(), x, y, width);
    canvas->SetFont(previous);
}

void EnvelopeDrawRecipientPdf(LayoutCanvas* canvas, LProfile* business, const char* customerId) {
    const char* id = customerId ? customerId : "";
    LRecord customer;
    if (business && *id) {
        LRecordTable customers;
        customers.OpenFolder(business->dataFolder, "Customers");
        // The result is not needed: without such a record the customer stays empty and the id is
        // still printed.
        customers.OpenRecord(customer, id);
    }
    char contact[kShortTextSize];
    customer.GetString("Contact", "", contact);
    // ContactFirst stands in only when Contact is empty. With neither, the contact line is dropped
    // and the id moves up.
    if (!contact[0]) customer.GetString("ContactFirst", "", contact);
    // Built on a copy: the address cache is not written back from an envelope.
    LRecord source;
    source.CopyValuesFrom(customer);
    LStringLongTemplate<char> address;
    RecordGetFullAddress(source, "Address", "City", "State", "ZIPCode", "Country", "FullAddress", address);
    int x = int(canvas->PageWidth()) / 2;
    // Reaches from the middle to half an inch before the right edge.
    int width = int(canvas->PageWidth()) / 2 - InchToUnits(canvas, 0.5);
    int y = InchToUnits(canvas, 1.375);
    LayoutFont previous = canvas->GetFont();
    canvas->SetFont(EnvelopeFont(true));
    if (contact[0]) DrawLine(canvas, contact, x, y, width);
    DrawLine(canvas, id, x, y, width);
    canvas->SetFont(EnvelopeFont(false));
    DrawLine(canvas, address.GetText(), x, y, width);
    canvas->SetFont(previous);
}
