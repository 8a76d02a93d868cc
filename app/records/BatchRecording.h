#pragma once
// New documents recorded as one batch, as an import of many records them: numbered
// together and saved with one flush (D12), then each customer once (invoices: balance,
// oldest due date, sales person, last invoice) and the stock, under one intent
// (RecordingIntents.h). After a kill anywhere the next start keeps the documents that
// stand, recomputes their customers from the documents and takes their stock once
// (logged instead when the stock was part moved). The caller's thread.
#include <cstddef>

class LProfile;
class LDocumentRecord;

// kind: kKindInvoice or kKindOrder (Numbering.h). Each document saved is bound to its
// number; returns how many were recorded.
size_t RecordNewDocuments(LProfile& profile, int kind, LDocumentRecord* const* documents, size_t count);
