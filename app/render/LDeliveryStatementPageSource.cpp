/*
 * Passes the held document and the target canvas to the delivery statement print renderer.
 */
#include "app/render/LDeliveryStatementPageSource.h"

#include "app/render/DeliveryStatement.h"

void LDeliveryStatementPageSource::RenderPages(LPrinterPageCanvas* canvas) {
    DeliveryStatementRenderPrint(canvas, document);
}
