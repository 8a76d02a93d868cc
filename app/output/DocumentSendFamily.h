#pragma once
// The e-mail and fax works of each document kind: the one family of DocumentSend.h
// bound to the kind's PDF renderer. Each takes the monitor and the kind's request,
// whose document is the kind's own reference (DocumentRef, StatementRef, ReportRef,
// CustomerEnvelopeRef).
#include "app/output/DocumentSend.h"

#define ORVANTA_DOCUMENT_SEND_KIND(Kind)                                       \
    int Kind##EmailSend(LTaskMonitor* monitor, DocumentEmailRequest* request); \
    int Kind##FaxSend(LTaskMonitor* monitor, DocumentFaxRequest* request);

ORVANTA_DOCUMENT_SEND_KIND(Invoice)
ORVANTA_DOCUMENT_SEND_KIND(Order)
ORVANTA_DOCUMENT_SEND_KIND(Quote)
ORVANTA_DOCUMENT_SEND_KIND(CreditNote)
ORVANTA_DOCUMENT_SEND_KIND(PackingSlip)
ORVANTA_DOCUMENT_SEND_KIND(Receipt)
ORVANTA_DOCUMENT_SEND_KIND(DeliveryStatement)
ORVANTA_DOCUMENT_SEND_KIND(ShippingLabel)
ORVANTA_DOCUMENT_SEND_KIND(CustomerShippingLabel)
ORVANTA_DOCUMENT_SEND_KIND(CustomerEnvelope)
ORVANTA_DOCUMENT_SEND_KIND(Report)
ORVANTA_DOCUMENT_SEND_KIND(Statement)
#undef ORVANTA_DOCUMENT_SEND_KIND

// The statement's e-mail work under the name its callers know.
int EmailDocumentPdfToCustomer(LTaskMonitor* monitor, DocumentEmailRequest* request);
