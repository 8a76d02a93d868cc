/*
 * Carries out a recurring run's e-mails and faxes by translating its request into the requests of
 * the ordinary document sends. Each method picks the order or the invoice variant from
 * request.order and passes the send's result back unchanged. One static instance serves as the
 * installed output.
 */
#include "app/output/DocumentRecurringOutput.h"

#include "app/output/DocumentEmailText.h"
#include "app/output/DocumentSendFamily.h"
#include "app/render/DocumentRef.h"

namespace {

// Static because the installed pointer is used long after the install call returns.
LDocumentRecurringOutput g_engineOutput;

DocumentRef Reference(const LRecurringSendRequest& request) {
    DocumentRef ref;
    ref.business = request.profile;
    ref.id = request.number;
    return ref;
}

}  // namespace

void LDocumentRecurringOutput::ComposeEmail(const LRecurringSendRequest& request, LStringLongTemplate<char>& subject,
                                            LStringLongTemplate<char>& body) {
    // The composers write the subject into a 260-byte buffer, so it passes through this one on its
    // way to the string.
    char line[260];
    if (request.order) ComposeOrderEmail(request.profile, request.number, request.extraText, line, &body);
    else ComposeInvoiceEmail(request.profile, request.number, request.extraText, line, &body);
    subject.SetText(line);
}

int LDocumentRecurringOutput::EmailSend(LTaskMonitor& monitor, const LRecurringSendRequest& request) {
    // Both the reference and the request live on this stack frame and are passed by address, so
    // they are valid only during the send call.
    DocumentRef ref = Reference(request);
    DocumentEmailRequest email;
    email.to = request.address;
    email.subject = request.subject;
    email.body = request.body;
    email.fileName = request.attachmentName;
    email.document = &ref;
    email.paperSize = request.paperSize;
    return request.order ? OrderEmailSend(&monitor, &email) : InvoiceEmailSend(&monitor, &email);
}

int LDocumentRecurringOutput::FaxSend(LTaskMonitor& monitor, const LRecurringSendRequest& request) {
    DocumentRef ref = Reference(request);
    DocumentFaxRequest fax;
    // For a fax the request's address field holds the fax number.
    fax.faxNumber = request.address;
    fax.document = &ref;
    fax.paperSize = request.paperSize;
    return request.order ? OrderFaxSend(&monitor, &fax) : InvoiceFaxSend(&monitor, &fax);
}

// The null argument is the output expected to be installed now, so one already in place is kept.
void InstallDocumentRecurringOutput() { RecurringReplaceOutput(nullptr, &g_engineOutput); }
