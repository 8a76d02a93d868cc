#pragma once
// "creditnoteprop": a new credit note (blank or made from an invoice), a recorded one or
// a draft, edited on a working draft in "CreditNotesDrafts" and then recorded (and
// applied to an invoice, or e-mailed) or saved as a draft, on the document editors'
// base. Recording takes the note's total off its customer's balance; moving a recorded
// note to another customer moves its total between the two balances. A note applied to
// an invoice is read-only, on the page and on the server: only its deletion undoes the
// applications. Connection thread only.
#include "app/webpages/LDocumentEditorPage.h"


enum : int { kCreditNoteInvoiceId = 110 };

class LCreditNotePropPage : public LKindEditorPage<LCreditNoteRecord> {
public:
    explicit LCreditNotePropPage(LWebRequest& request);

    void LoadHeaderValues(LProfile& business, LDocumentRecord& note);
    // The invoice is optional: without one, "記録して適用" records and applies to nothing.
    bool ValidateForRecord(LProfile& business) override;
    // The form into the note: a recorded note given to another customer first gives its
    // total back to the old one; the new total then moves the new customer's balance.
    void StoreForm(LDocumentRecord& note, LProfile& business, bool updateStock) override;

    // Applied to an invoice (its applied amounts sum to 1 or more).
    bool applied = false;

protected:
    void WriteForm(LProfile& business, const LRecord& tax, LRecord& draft) override;
    bool LoadFromSource(LProfile& business, const char* given) override;
    void NewDocument(LProfile& business, LDocumentRecord& draft) override;
    void LoadFromDocument(LProfile& business, LDocumentRecord& document) override;
    bool MayChange(LProfile& business) override;
    // "記録して適用": the note applied to the chosen invoice.
    bool SendAfterRecord(LProfile& business, const char* work, const char* id) override;

private:
    bool FromInvoice(LProfile& business, const char* invoiceId, LDocumentRecord& draft);
    void ApplyToInvoice(LProfile& business, const char* id);
};

// Whether the recorded credit note id has been applied to an invoice.
bool WebCreditNoteIsApplied(LProfile& business, const char* id);

// How the editor records, keeps and schedules its form.
extern const LDocumentRecordingKind kCreditNoteRecording;

void WebHandleCreditNoteProp(LWebRequest& request);
