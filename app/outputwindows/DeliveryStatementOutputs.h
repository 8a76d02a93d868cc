#pragma once
// Documents sent to one customer from the lists: the delivery statement of an invoice
// and a customer's shipping label, by e-mail or fax, and the delivery statement as a
// PDF through the save panel. Printing and previews are the document family's
// (PrintDeliveryStatement, ShowDeliveryStatementPreview ...). Main thread.
class LProfile;
class LWindow;

// Asks for the address (kept for the customer while its box is ticked), mails the PDF
// and offers the e-mail settings when the send failed. Without a parent nothing is
// asked and the task runs in place.
void EmailDeliveryStatement(LProfile* business, const char* invoiceNumber, LWindow* parent);
// The same by fax: a customer without a number is told so and nothing is sent.
void FaxDeliveryStatement(LProfile* business, const char* invoiceNumber, LWindow* parent);
// "納品書 <number>.pdf" proposed in folder260 (the chosen folder out); true when a file
// was written.
bool SaveDeliveryStatementAsPdf(LWindow* parent, LProfile* business, const char* invoiceNumber, char* folder260);
bool OutputDeliveryStatementOfInvoice(LProfile* business, const char* invoiceNumber, LWindow* parent,
                                      char* folder260);

