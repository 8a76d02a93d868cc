/*
 * Passes the held statement reference and the target canvas to the statement print renderer.
 */
#include "app/render/LStatementPageSource.h"

#include "app/render/StatementRender.h"

void LStatementPageSource::RenderPages(LPrinterPageCanvas* canvas) { StatementRenderPrint(canvas, statement); }
