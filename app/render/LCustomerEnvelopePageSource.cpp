/*
 * Passes the held customer reference and the target canvas to the envelope print renderer.
 */
#include "app/render/LCustomerEnvelopePageSource.h"

#include "app/render/EnvelopeRender.h"

void LCustomerEnvelopePageSource::RenderPages(LPrinterPageCanvas* canvas) {
    CustomerEnvelopeRenderPrint(canvas, customer);
}
