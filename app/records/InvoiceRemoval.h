#pragma once
// Removing an invoice id from every place it lives (draft, recurring profile, recorded
// invoice, unsaved document) and undoing what a recorded invoice did to the rest of
// the data: the customer's balance, the stock of its items, the status of the orders
// and quotes it came from, and the applications of payments, refunds and credit notes
// to it. Those payments and notes stay, their removed amounts unapplied. Cannot be
// undone. The caller's thread.
#include <cstdint>

class LProfile;
class LDocumentRecord;

void DeleteInvoice(LProfile& profile, const char* invoiceId);
// With stock the invoice's items go back to stock and its orders take theirs again.
// Its orders become open (status 0); its quotes go back to 1 when it names an order,
// else to 0.
void InvoiceUnlinkDocuments(LProfile& profile, LDocumentRecord& invoice, bool withStock);
// Each takes the invoice off the records applied to it, in table order, until the
// released sum reaches the invoice's "Total" (refunds: its amount refunded); returns
// that sum, 0 when the limit is not above 0.
int64_t InvoiceReleaseCreditNotes(LProfile& profile, LDocumentRecord& invoice);
int64_t InvoiceSumPaymentAllocations(LProfile& profile, LDocumentRecord& invoice);
int64_t InvoiceReleaseRefunds(LProfile& profile, LDocumentRecord& invoice);
// Deletes a found invoice, then spreads each payment that was applied to it again over
// its customer's unpaid invoices. Nothing when the invoice is not found.
void InvoiceUpdateLinkedPayments(const char* invoiceId, LProfile& profile);

