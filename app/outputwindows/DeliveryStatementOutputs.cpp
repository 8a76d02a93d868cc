/*
 * Sends or saves the delivery statement of one invoice from the windows. The e-mail and fax
 * routines delegate to the send actions and only decide whether a failure still needs a message
 * box, while the PDF routines build a document reference and a proposed file name and pass them to
 * the save panel.
 */
#include "app/outputwindows/DeliveryStatementOutputs.h"

#include <cstdio>
#include <cstring>

#include "app/output/DocumentOutput.h"
#include "app/output/DocumentSendActions.h"
#include "app/outputwindows/SaveAsPdf.h"
#include "app/render/DocumentRef.h"
#include "app/render/PaperGeometry.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindow.h"

namespace {

DocumentRef RefOf(LProfile* business, const char* id) {
    DocumentRef ref;
    ref.business = business;
    ref.id = id;
    return ref;
}

}  // namespace

// A reason (no address, no number) is said here; a cancelled prompt says nothing and a
// failed send has offered its settings already.
void EmailDeliveryStatement(LProfile* business, const char* invoiceNumber, LWindow* parent) {
    char error[260] = "";
    // No override is given and alwaysAsk is set, so the user confirms the customer's stored
    // address when there is a window.
    if (EmailDeliveryStatementDocument(business, invoiceNumber, "", false, true, false, parent, error)) return;
    // The buffer must start empty, because a cancelled dialog leaves it untouched and silence
    // depends on that. The text is compared by content, since error is a local copy and never the
    // constant's own pointer.
    if (!parent || !*error || strcmp(error, kEmailSendError) == 0) return;
    LMessageBox box(parent->GetViewHandle(), error, "メールでの送信に失敗しました。");
    box.style = kMessageBoxWarning;
    box.Run();
}

void FaxDeliveryStatement(LProfile* business, const char* invoiceNumber, LWindow* parent) {
    char error[260] = "";
    if (DeliveryStatementFaxWithPrompt(business, invoiceNumber, parent, error)) return;
    if (parent && *error && strcmp(error, kFaxSendError) != 0)
        LMessageBoxOK(parent->GetViewHandle(), error, "Faxの送信に失敗しました。");
}

bool SaveDeliveryStatementAsPdf(LWindow* parent, LProfile* business, const char* invoiceNumber, char* folder260) {
    DocumentRef ref = RefOf(business, invoiceNumber);
    LStringShortTemplate<char> name;
    DocumentPdfFileName("納品書", invoiceNumber, name);
    char proposed[4096];
    snprintf(proposed, sizeof proposed, "%s.pdf", name.GetText());
    // ref is passed by address and lives on this stack frame, so the renderer may use it only
    // during this call.
    return SavePdfThroughPanel(parent, proposed, folder260, DocumentGetPaperSize(&ref), DeliveryStatementPdfRenderer(),
                               &ref);
}

bool OutputDeliveryStatementOfInvoice(LProfile* business, const char* invoiceNumber, LWindow* parent,
                                      char* folder260) {
    return SaveDeliveryStatementAsPdf(parent, business, invoiceNumber, folder260);
}

