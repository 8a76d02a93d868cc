/*
 * Passes the held report reference and the target canvas to the report print renderer.
 */
#include "app/render/LReportPageSource.h"

#include "app/render/ReportRender.h"

void LReportPageSource::RenderPages(LPrinterPageCanvas* canvas) { ReportRenderPrint(canvas, report); }
