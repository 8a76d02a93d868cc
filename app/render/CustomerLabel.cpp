/*
 * Draws the labels by wrapping a printer or PDF page canvas in a PaintLayoutCanvas and handing it
 * to a layout routine, so a customer's label is laid out by the same code on paper and as PDF.
 * That layout looks the customer up, chooses one address and draws the parts of the label between
 * the page's begin and end calls. A null canvas or ref draws nothing in the wrappers; the customer
 * layout itself expects both.
 */
#include "app/render/CustomerLabel.h"

#include "app/records/CustomerUtilities.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "app/render/PaintLayoutCanvas.h"
#include "app/render/PdfPageFrame.h"
#include "app/render/ShippingLabelPdf.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

void ShippingLabelRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    ShippingLabelRenderLayout(&layout, ref);
}

void CustomerShippingLabelRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    CustomerShippingLabelRenderLayout(&layout, ref);
}

void CustomerShippingLabelRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    CustomerShippingLabelRenderLayout(&layout, ref);
}

void CustomerShippingLabelRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref) {
    LProfile* business = ref->business;
    const char* id = ref->id ? ref->id : "";
    // The stroke is left as the canvas has it: the form's rules are drawn in it.
    PdfLayoutBeginPage(canvas, false);
    LRecord customer;
    // Without a business or an id the record stays empty, and the page is still begun, drawn and
    // ended.
    if (business && *id) {
        LRecordTable customers;
        customers.OpenFolder(business->dataFolder, "Customers");
        customers.OpenRecord(customer, id);
    }
    LabelDrawSenderPdf(canvas, business);
    // Built on a copy: the addresses' caches are not written back from a label.
    LRecord source;
    source.CopyValuesFrom(customer);
    LStringLongTemplate<char> address;
    RecordGetFullAddress(source, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode", "ShipCountry",
                         "FullShipAddress", address);
    // The fallback is all or nothing: a shipping address with only a city filled in is not
    // completed from the billing fields.
    if (address.IsEmpty())
        RecordGetFullAddress(source, "Address", "City", "State", "ZIPCode", "Country", "FullAddress", address);
    LabelDrawRecipientPdf(canvas, business, id, address.GetText());
    LabelDrawInstructions(canvas, ref->templateName);
    LabelDrawRules(canvas);
    PdfLayoutEndPage(canvas, nullptr);
}
