#pragma once
// Deleting one invoice or one order as the user does it, from a list window or from the
// web pages alike: the document's quantities go back to stock through the inventory
// link when it is on, then the document is removed with everything that hangs on it.
// The caller wakes the link when stock was queued. The caller's thread.
class LProfile;

struct LDocumentDeletion {
    bool found = false;        // the number named a document
    bool stockQueued = false;  // at least one entry waits for the inventory link
    bool gone = false;         // no record of the number is left
};

// A recorded invoice gives its stock back unless the order it was taken over from
// still exists (that order holds the stock); a draft holds none. Its payments move on
// to the customer's other unpaid invoices and its order opens again.
LDocumentDeletion InvoiceDeleteWithStock(LProfile& profile, const char* invoiceId);
// An order gives its stock back unless it is a draft or already invoiced (status 1).
LDocumentDeletion OrderDeleteWithStock(LProfile& profile, const char* orderId);
