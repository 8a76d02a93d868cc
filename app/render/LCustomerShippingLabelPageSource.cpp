/*
 * Passes the held document and the target canvas to the customer address label's print renderer.
 */
#include "app/render/LCustomerShippingLabelPageSource.h"

#include "app/render/CustomerLabel.h"

void LCustomerShippingLabelPageSource::RenderPages(LPrinterPageCanvas* canvas) {
    CustomerShippingLabelRenderPrint(canvas, document);
}
