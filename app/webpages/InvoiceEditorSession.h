#pragma once
// What the invoice editor keeps in the session between its requests besides the
// working draft: the order or quote a new invoice came from, and the digest of a stored
// invoice as it was opened. Connection thread only.
class LRecord;
struct LWebRequest;

// Forgets "fromquote" and "fromorder".
void InvoiceEditorForgetSources(LWebRequest& request);
// Forgets the working draft and everything about it.
void InvoiceEditorForgetAll(LWebRequest& request);
