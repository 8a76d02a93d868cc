#pragma once
// Finding, numbering, recording and deleting credit notes, and their tax rules (the
// invoice rules applied to a credit note). The applied-invoice lists themselves are in
// CreditNotes.h. The caller's thread.
#include "app/records/IdNoted.h"

class LProfile;
class LRecord;
class LDocumentRecord;

// "CreditNotes", then "CreditNotesDrafts", then the temporary storage; false (note
// unbound and empty) when found nowhere.
bool ProfileFindCreditNote(LProfile& profile, LDocumentRecord& note, const char* id);
// Binds the note to the first free "DFT%d" of "CreditNotesDrafts" from "DraftNumber" of
// "Misc"/"CreditNote".
bool CreditNoteGetNextDraftNumber(LProfile& profile, LDocumentRecord& note,
                      LIdNoted noted = nullptr, void* context = nullptr);
// The invoice a note was copied from (its lines taken to credit the goods coming back):
// a draft keeps it, and recording it returns the note's own lines to stock.
inline constexpr const char kCreditNoteSourceInvoice[] = "SourceInvoice";
// Records the draft of id260 under a new credit note number (id260 receives it): the
// customer's balance drops by the total, a note copied from an invoice puts its own
// lines' quantities back into stock (what it credits, never the whole invoice), and the
// draft goes unless keepDraft. Saving or deleting a draft moves no stock. False when
// id260 names no draft or nothing could be recorded.
bool CreditNoteRecordDraft(LProfile& profile, char* id260, bool keepDraft);
// The recorded note's lines go back into stock; false when there is no such note.
bool CreditNoteReturnStock(LProfile& profile, const char* creditNoteId);
// Removes the note wherever it is; a recorded one first gives its total back to the
// customer's balance and its applications back to the invoices.
void CreditNoteDelete(LProfile& profile, const char* id);
// The digest the credit note editors keep of the note as they loaded it (D10): every
// value, applications included, so a note applied since it was opened is not overwritten
// with its old lists. The window and the web editor compare the same digest.
void CreditNoteEditorDigest(const LRecord& note, char out[33]);
bool CreditNoteHasOldTaxRates(LProfile& profile, LDocumentRecord& note);
void CreditNoteSetDefaultTax(const LRecord& tax, LDocumentRecord& note, int entry);
