#pragma once
#include "framework/core/LStringLongTemplate.h"
// Documents and texts sent to the browser as file downloads: each is rendered into a
// temporary file of the program's caches folder (mode 0600, made by mkstemps), read back
// whole, sent as an attachment and deleted, whether or not the send succeeded. Download
// names lose control bytes and quotes and also go as filename*=UTF-8''. Connection
// thread only.
#include <cstddef>

#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LStringTreeMap.h"

struct DocumentRef;
struct LWebRequest;
class LPdfPageCanvas;

using LWebPdfRenderer = void (*)(LPdfPageCanvas* canvas, const DocumentRef* ref);

// A new temporary file (closed); false and an empty path when none could be made.
bool WebMakeTempFile(LStringShortTemplate<char>& path);
// Sends data as an attachment named fileName (cut to 259 bytes).
// The file name a download offers: no path separators, control or bidirectional
// override characters, invalid UTF-8 or leading dots; at most kWebDownloadNameMax bytes
// with its extension kept; and an ASCII form of it for browsers that read only
// "filename" ("_" for every other character).
constexpr size_t kWebDownloadNameMax = 200;
void WebDownloadNames(const char* name, LStringLongTemplate<char>& utf8, LStringLongTemplate<char>& ascii);
bool WebSendAttachment(LWebRequest& request, const void* data, size_t length, const char* contentType,
                       const char* fileName);

// Sends the temporary file at path (an empty path sends nothing with the name) as an
// attachment, then deletes it.
void WebSendTempFileAndDelete(LWebRequest& request, const LStringShortTemplate<char>& path, const char* contentType,
                              const char* fileName);

// A query text kept in the session value name, read back as parameters.
void WebParseSessionQuery(LWebRequest& request, const char* name, LStringTreeMap& out);

// Renders ref with renderer on the document's paper and sends "<name>.pdf".
void WebSendRenderedPdf(LWebRequest& request, LWebPdfRenderer renderer, const DocumentRef& ref, const char* name);
void WebSendInvoicePdf(LWebRequest& request, const DocumentRef& ref, const char* name);
void WebSendOrderPdf(LWebRequest& request, const DocumentRef& ref, const char* name);
void WebSendQuotePdf(LWebRequest& request, const DocumentRef& ref, const char* name);
void WebSendCreditNotePdf(LWebRequest& request, const DocumentRef& ref, const char* name);
void WebSendPackingSlipPdf(LWebRequest& request, const DocumentRef& ref, const char* name);
void WebSendShipLabelPdf(LWebRequest& request, const DocumentRef& ref, const char* name);
void WebSendReceiptPdf(LWebRequest& request, const DocumentRef& ref, const char* name);
// The text as "<name>.log", byte for byte.
void WebSendLogDownload(LWebRequest& request, const char* text, const char* name);

// Test seam: the tests watch the temporary file while it exists.
// Tests watch the temporary file while it exists (null: nobody watches).
using LWebTempFileObserver = void (*)(const char* path);
void WebSetTempFileObserver(LWebTempFileObserver observer);

// The URL handlers.
void WebHandleGeneratePdf(LWebRequest& request);
void WebHandlePackingSlipSaveAsPdf(LWebRequest& request);
void WebHandleShipLabelSaveAsPdf(LWebRequest& request);
void WebHandleReceiptSaveAsPdf(LWebRequest& request);
void WebHandleGenerateLog(LWebRequest& request);
void WebHandleRecordEmailFromList(LWebRequest& request);
// The invoice logo and seal stamps of the session's business ("invoicelogo",
// "invoicestamp?place=left|middle|right"); nothing without a session.
void WebHandleInvoiceLogo(LWebRequest& request);
void WebHandleInvoiceStamp(LWebRequest& request);
// The download-and-redirect page.
void WebHandleReportRedirect(LWebRequest& request);
