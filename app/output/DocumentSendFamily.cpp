/*
 * Generates an e-mail function and a fax function for each document kind, each a thin call into
 * DocumentSendKind instantiated with the kind's reference type and PDF renderer. The functions
 * keep no state: monitor and request pass straight through and the template's result comes back
 * unchanged.
 */
#include "app/output/DocumentSendFamily.h"

#include "app/render/CustomerEnvelopeRef.h"
#include "app/render/CustomerLabel.h"
#include "app/render/DeliveryStatement.h"
#include "app/render/DocumentRef.h"
#include "app/render/EnvelopeRender.h"
#include "app/render/InvoicePdf.h"
#include "app/render/PackingSlipPdf.h"
#include "app/render/ReceiptPdf.h"
#include "app/render/ReportRef.h"
#include "app/render/ReportRender.h"
#include "app/render/SalesDocumentPdf.h"
#include "app/render/ShippingLabelPdf.h"
#include "app/render/StatementRef.h"
#include "app/render/StatementRender.h"

// The renderer is found by name: binding Invoice expands to InvoiceRenderPdf, so a new kind needs
// a function spelled that way, plus a matching declaration in the header. Ref must be the type the
// callers put behind the request's document.
#define ORVANTA_DOCUMENT_SEND_BIND(Kind, Ref)                                   \
    int Kind##EmailSend(LTaskMonitor* monitor, DocumentEmailRequest* request) { \
        return DocumentSendKind<Ref, Kind##RenderPdf>::Email(monitor, request); \
    }                                                                           \
    int Kind##FaxSend(LTaskMonitor* monitor, DocumentFaxRequest* request) {     \
        return DocumentSendKind<Ref, Kind##RenderPdf>::Fax(monitor, request);   \
    }

ORVANTA_DOCUMENT_SEND_BIND(Invoice, DocumentRef)
ORVANTA_DOCUMENT_SEND_BIND(Order, DocumentRef)
ORVANTA_DOCUMENT_SEND_BIND(Quote, DocumentRef)
ORVANTA_DOCUMENT_SEND_BIND(CreditNote, DocumentRef)
ORVANTA_DOCUMENT_SEND_BIND(PackingSlip, DocumentRef)
ORVANTA_DOCUMENT_SEND_BIND(Receipt, DocumentRef)
ORVANTA_DOCUMENT_SEND_BIND(DeliveryStatement, DocumentRef)
ORVANTA_DOCUMENT_SEND_BIND(ShippingLabel, DocumentRef)
ORVANTA_DOCUMENT_SEND_BIND(CustomerShippingLabel, DocumentRef)
ORVANTA_DOCUMENT_SEND_BIND(CustomerEnvelope, CustomerEnvelopeRef)
ORVANTA_DOCUMENT_SEND_BIND(Report, ReportRef)
ORVANTA_DOCUMENT_SEND_BIND(Statement, StatementRef)

int EmailDocumentPdfToCustomer(LTaskMonitor* monitor, DocumentEmailRequest* request) {
    // Same signature as the generated works, which lets it serve as a template argument of
    // LDocumentSendTask.
    return StatementEmailSend(monitor, request);
}
