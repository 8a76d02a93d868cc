#pragma once
// The one send family of every document kind: the document is rendered into a PDF of
// its own and handed to the mail transport, or to the user's e-mail-to-fax gateway.
// Each send renders into a private folder (0700, made by mkdtemp) under the name the
// customer sees, so two threads sending the same name at once never mail each other's
// file; the file and the folder go on every path. Runs on the caller's thread; the
// works share no state. Results: 0 sent, 1 stopped, 2 failed.
#include "framework/core/LTaskMonitor.h"

class LPdfPageCanvas;

// Draws the document into an open PDF canvas; document is the kind's own reference.
using DocumentPdfRenderer = void (*)(LPdfPageCanvas* canvas, const void* document);

struct DocumentEmailRequest {
    const char* to = "";
    const char* subject = "";
    const char* body = "";
    const char* htmlBody = "";  // not empty: sent as HTML, nothing attached
    const char* fileName = "";  // the attachment's name without ".pdf"; "" a name of the thread's
    const void* document = nullptr;
    int paperSize = 0;
};

struct DocumentFaxRequest {
    const char* faxNumber = "";
    const void* document = nullptr;
    int paperSize = 0;
};

struct FaxGatewayArgs {
    const char* number = "";
    const char* pdfPath = nullptr;  // null: sent without an attachment
};

// The shown messages.
constexpr const char* kNoPdfForMail = "添付するPDFを作成できませんでした。";
constexpr const char* kNoFaxGateway = "Faxゲートウェイサーバーがセットされていません。";
constexpr const char* kBadFaxNumber = "Fax番号が正しくありません。";
constexpr const char* kBadFaxGateway = "Faxゲートウェイサーバーの名前が正しくありません。";

// The e-mail work of a kind: status lines, the PDF (unless HTML), SendEmail.
int DocumentEmailSend(LTaskMonitor* monitor, const DocumentEmailRequest* request, DocumentPdfRenderer render);
// The same work for a PDF already made by DocumentPdfRenderPrivate (named as that work
// would name it); the file goes with the mail or is removed. An empty path is a PDF
// that could not be made.
int DocumentEmailSendRendered(LTaskMonitor* monitor, const DocumentEmailRequest* request, const char* pdfPath);
// The fax work of a kind: the PDF, then FaxSendThroughGateway.
int DocumentFaxSend(LTaskMonitor* monitor, const DocumentFaxRequest* request, DocumentPdfRenderer render);
// The PDF goes as e-mail to "<number>@<gateway>" of the user's "Fax"/"Gateway".
int FaxSendThroughGateway(LTaskMonitor* monitor, const FaxGatewayArgs* args);

// Blanks, brackets, commas and points dropped; false (out empty) when what is left is
// empty or holds anything but digits, "+", "*", "#" and "-": it would become part of a
// mail address.
bool FaxCleanNumber(const char* number, char* out260);
// A host name: letters, digits, "-" and "." in labels of 1 to 63, 253 at most. The
// gateway settings check their field with it too.
bool FaxGatewayIsHostName(const char* gateway);

// Whether the user wants attachments named from company, kind and number
// ("Settings"/"UseSpecialPDFFileNames"; unset counts as on).
bool UseSpecialPdfFileNames();

// Senders without a desktop session (the background engine, web connection threads)
// mail through the SMTP transport of the settings, never a desktop mail client; set
// once at start-up by such a process.
void DocumentSendSetSmtpOnly(bool smtpOnly);

// Renders into <private folder>/<cleaned name>.pdf; the path (4096 bytes) of a file
// holding at least one byte, else false with nothing left behind. Remove with
// DocumentPdfRemove, which also removes the folder.
bool DocumentPdfRenderPrivate(const char* name, int paperSize, DocumentPdfRenderer render, const void* document,
                              char* path4096);
void DocumentPdfRemove(const char* path);

// The kind's works, bound to its renderer: InvoiceEmailSend, InvoiceFaxSend and so on.
template <typename Ref, void (*Render)(LPdfPageCanvas*, const Ref*)>
struct DocumentSendKind {
    static void Draw(LPdfPageCanvas* canvas, const void* document) { Render(canvas, static_cast<const Ref*>(document)); }
    static int Email(LTaskMonitor* monitor, DocumentEmailRequest* request) {
        return DocumentEmailSend(monitor, request, &Draw);
    }
    static int Fax(LTaskMonitor* monitor, DocumentFaxRequest* request) {
        return DocumentFaxSend(monitor, request, &Draw);
    }
};
