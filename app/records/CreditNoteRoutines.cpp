/*
 * Looks up, numbers, records and deletes credit notes across the three places of a profile that
 * can hold one: the recorded table, the drafts table and the temporary storage. Recording goes
 * through the shared RecordingRecordDraft with the credit note's own numbering and balance
 * callbacks, and passes the stock callback only for a draft that names a source invoice. Deleting
 * undoes the customer balance and the invoice applications before the recorded note itself goes,
 * and moves no stock.
 */
#include "app/records/CreditNoteRoutines.h"

#include <cstring>

#include "app/records/AllocationLists.h"
#include "app/records/CreditNotes.h"
#include "app/records/CustomerBalance.h"
#include "app/records/DocumentTotals.h"
#include "app/records/Inventory.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LQVTempRecordStorage.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Numbering.h"
#include "app/records/RecordingIntents.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LCommaTokenizer.h"

// The order of the lookup decides when an id exists in more than one place: a recorded note hides
// a draft of the same id. The reset comes first, so a null or empty id also leaves the note
// unbound.
bool ProfileFindCreditNote(LProfile& profile, LDocumentRecord& note, const char* id) {
    note.record.Reset();
    if (!id || !id[0]) return false;
    for (const LRecordTable* table : {profile.creditNotes, profile.draftCreditNotes})
        if (table && table->RecordExists(id) && table->OpenRecord(note.record, id)) return true;
    if (profile.tempCreditNotes && profile.tempCreditNotes->OpenRecord(note.record, id)) return true;
    note.record.Reset();
    return false;
}

bool CreditNoteGetNextDraftNumber(LProfile& profile, LDocumentRecord& note, LIdNoted noted, void* context) {
    if (!profile.draftCreditNotes) return false;
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LCounterIdSpace space;
    space.tables[space.tableCount++] = profile.draftCreditNotes;
    space.bindTable = profile.draftCreditNotes;
    return AssignCounterId(misc, "CreditNote", "DraftNumber", "DFT%d", space, note.record, noted, context);
}

void CreditNoteEditorDigest(const LRecord& note, char out[33]) { LRecordDigest(note, nullptr, out); }

bool CreditNoteRecordDraft(LProfile& profile, char* id260, bool keepDraft) {
    LCreditNoteRecord note;
    bool returnsStock = false;
    // The draft is examined before recording, because afterwards id260 holds the new number and
    // the draft may be gone. A draft that cannot be opened leaves returnsStock false, and
    // RecordingRecordDraft alone decides the result.
    if (id260 && profile.draftCreditNotes) {
        LRecord draft;
        if (profile.draftCreditNotes->OpenRecord(draft, id260)) {
            char source[kShortTextSize];
            draft.GetString(kCreditNoteSourceInvoice, "", source);
            returnsStock = source[0] != 0;
        }
    }
    return RecordingRecordDraft(profile, profile.draftCreditNotes, "CreditNote", kKindCreditNote, CreditNoteAssignNumber,
                                DocumentRemoveFromCustomerBalance, note, id260, keepDraft,
                                returnsStock ? CreditNoteReturnStock : nullptr);
}

bool CreditNoteReturnStock(LProfile& profile, const char* creditNoteId) {
    LCreditNoteRecord note;
    if (!profile.creditNotes || !creditNoteId || !profile.creditNotes->OpenRecord(note.record, creditNoteId))
        return false;
    // The items move under their own locks; the note itself stays as it is.
    LCreditNoteRecord lines;
    lines.record.CopyValuesFrom(note.record);
    note.record.Reset();
    InvoiceAdjustStock(profile, lines, +1);
    return true;
}

void CreditNoteDelete(LProfile& profile, const char* id) {
    if (!id || !id[0]) return;
    if (profile.draftCreditNotes && profile.draftCreditNotes->RecordExists(id))
        profile.draftCreditNotes->DeleteRecord(id);
    if (profile.creditNotes && profile.creditNotes->RecordExists(id)) {
        LCreditNoteRecord note;
        if (profile.creditNotes->OpenRecord(note.record, id)) {
            // Sign -1 reverses the recording: the balance moves by -(Total * -1), so deleting a
            // note of 500 raises it by 500.
            DocumentAdjustCustomerBalance(profile, note.record, -1);
            LStringLongTemplate<char> invoices;
            CreditNoteGetInvoiceNumbers(note.record, invoices, profile);
            LCommaTokenizer reader;
            // Walks a separate copy of the list, since each unapply rewrites the note's own. An
            // invoice listed twice loses all its pairs on the first pass; the second removes 0 and
            // books nothing.
            for (reader.Begin(invoices.GetText()); !reader.IsEnd(); reader.Next())
                CreditNoteUnapplyInvoice(note.record, reader.GetField(), profile);
            note.record.Close();
        }
        profile.creditNotes->DeleteRecord(id);
    }
    if (profile.tempCreditNotes) profile.tempCreditNotes->DeleteRecord(id);
}

bool CreditNoteHasOldTaxRates(LProfile& profile, LDocumentRecord& note) { return DocumentHasOldTaxRates(profile, note); }

void CreditNoteSetDefaultTax(const LRecord& tax, LDocumentRecord& note, int entry) {
    DocumentSetDefaultTaxFromIndex(tax, note, entry);
}
