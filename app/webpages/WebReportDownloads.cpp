/*
 * Draws or writes a report into a temporary file and hands its path to WebSendTempFileAndDelete,
 * which answers the request. Both PDF downloads share SendPdf and differ in the render function
 * and the object drawn, while the CSV download writes its file through WriteCsvFile.
 */
#include "app/webpages/WebReportDownloads.h"

#include <unistd.h>

#include "app/render/PaperGeometry.h"
#include "app/render/ReportCsvFile.h"
#include "app/render/ReportRef.h"
#include "app/render/ReportRender.h"
#include "app/render/StatementRef.h"
#include "app/render/StatementRender.h"
#include "app/webpages/WebDownloads.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/platform/LPdfPageCanvas.h"

namespace {

// Ref is deduced from both render and ref, so a render function cannot be paired with an object of
// another type.
template <typename Ref>
void SendPdf(LWebRequest& request, LProfile* business, void (*render)(LPdfPageCanvas*, const Ref*), const Ref& ref,
             const char* name, bool landscape = false) {
    LStringShortTemplate<char> path;
    if (WebMakeTempFile(path)) {
        LPdfPageCanvas canvas(path, GetPdfPaperKind(business), landscape ? 1 : 0, 150);
        if (canvas.IsValid()) {
            render(&canvas, &ref);
            // Closed before the path is sent below, so the drawing is finished when the file is
            // read back.
            canvas.Close();
        }
    }
    LStringLongTemplate<char> fileName;
    fileName.AppendFormat("%s.pdf", name);
    WebSendTempFileAndDelete(request, path, "application/pdf", fileName.GetText());
}

}  // namespace

void WebSendPdfDownload(LWebRequest& request, const ReportRef& report, const char* name) {
    // A report too wide for the upright page asks for the page on its side.
    SendPdf(request, report.table ? report.table->business : nullptr, ReportRenderPdf, report, name,
            report.landscape);
}

void WebSendStatementPdf(LWebRequest& request, const StatementRef& ref, const char* name) {
    SendPdf(request, ref.business, StatementRenderPdf, ref, name);
}

void WebSendCsvDownload(LWebRequest& request, const ReportTable& table, const char* name) {
    LStringShortTemplate<char> path;
    // A file that could not be written whole is not sent as if it were the report.
    if (WebMakeTempFile(path) && !WriteCsvFile(table, path)) {
        // The name is copied first because path is emptied before the partial file is removed; the
        // sender then gets an empty path instead of a cut-off report.
        LStringShortTemplate<char> failed(path);
        path.Set("");
        unlink(failed);
    }
    LStringLongTemplate<char> fileName;
    fileName.AppendFormat("%s.csv", name);
    WebSendTempFileAndDelete(request, path, "application/csv", fileName.GetText());
}
