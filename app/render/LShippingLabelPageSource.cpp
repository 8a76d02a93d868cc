/*
 * Passes the held document and the target canvas to the shipping label print renderer.
 */
#include "app/render/LShippingLabelPageSource.h"

#include "app/render/CustomerLabel.h"

void LShippingLabelPageSource::RenderPages(LPrinterPageCanvas* canvas) { ShippingLabelRenderPrint(canvas, document); }
