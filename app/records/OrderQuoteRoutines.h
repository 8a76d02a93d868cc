#pragma once
// The order and quote members of the per-kind document rules whose invoice members are
// in InvoiceRoutines.h: draft ids, the old-rate test, the default tax and recording a
// quote draft. The caller's thread.
#include "app/records/IdNoted.h"

class LProfile;
class LRecord;
class LDocumentRecord;

// Binds the order to the first free "DFT%d" of "OrdersDrafts" from "DraftNumber" of
// "Misc"/"Order".
bool OrderGetNextDraftNumber(LProfile& profile, LDocumentRecord& order,
                      LIdNoted noted = nullptr, void* context = nullptr);
bool OrderHasOldTaxRates(LProfile& profile, LDocumentRecord& order);
void OrderSetDefaultTax(const LRecord& tax, LDocumentRecord& order, int entry);

bool QuoteHasOldTaxRates(LProfile& profile, LDocumentRecord& quote);
void QuoteSetDefaultTax(const LRecord& tax, LDocumentRecord& quote, int entry);
// Records the quote draft of id260 under a new quote number (id260 receives it),
// deleting the draft and stepping its counter back unless keepDraft. No balance moves.
// False when id260 names no draft or nothing could be recorded.
bool QuoteRecordDraft(LProfile& profile, char* id260, bool keepDraft);

// The digests the order and quote editors keep of the document as they loaded it (D10):
// an order leaves out "Status", which making an invoice of it moves meanwhile; a quote
// counts every value. The windows and the web editors compare the same digest.
void OrderEditorDigest(const LRecord& order, char out[33]);
void QuoteEditorDigest(const LRecord& quote, char out[33]);

// A saved change of a recorded order that moves stock: the intent is begun before the
// order is replaced and names it and its customer (and the one it named before,
// oldCustomer, may be ""), taking stock, so that a process killed between the order
// and its stock leaves a note for the next start (RecordingIntents.h). False when the
// intent could not be written: nothing may be saved then.
class LRecordingIntent;
bool OrderBeginRecordedChange(LProfile& profile, LRecordingIntent& intent, const char* orderId,
                              const char* customer, const char* oldCustomer);
// What follows a replaced order (previous as it was, written as the replace stored it):
// the old lines' goods come back and the written lines' leave, noted started and done;
// then the intent is finished.
void OrderMoveAfterRecordedChange(LProfile& profile, LRecordingIntent& intent, LDocumentRecord& previous,
                                  LDocumentRecord& written);
