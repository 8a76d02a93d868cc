#pragma once
// What the preview windows ask of the windowed program: the prompts for an address or
// a fax number and the record commands' editors and dialogs, which live in libraries
// that link this one. The main window fills them once when it starts, so every opener
// of a preview gets the same commands; an unfilled seam answers "cancelled" and its
// command stays disabled. Main thread.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

class LProfile;
class LWindow;

struct PreviewSeams {
    // The recipient (260 bytes, edited in place) and an optional message; false: cancelled.
    bool (*promptEmailAddress)(LWindow* parent, char* address260, LStringLongTemplate<char>* message) = nullptr;
    // The fax number (260 bytes, starts empty); false: cancelled.
    bool (*promptFaxNumber)(LWindow* parent, char* number260) = nullptr;
    // The document's editor over the preview; true when it was saved.
    bool (*openEditor)(LWindow* parent, LProfile* business, const char* kindTitle, const char* documentId) = nullptr;
    // The save panel's answer for a PDF: path (4096 bytes) holds the proposed name and
    // folder in, the chosen file out; false: cancelled.
    bool (*chooseSavePath)(LWindow* parent, char* path4096, char* folder260) = nullptr;
    // The save panel for a CSV file titled title; the same protocol as chooseSavePath.
    bool (*chooseCsvPath)(LWindow* parent, const char* title, char* path4096, char* folder260) = nullptr;
    // The pay-now dialog: amount holds what is due in and what was received out, with
    // the payment method and reference (260 bytes each); false: cancelled.
    bool (*payNow)(LWindow* parent, LProfile* business, int64_t* amount, const char* customer, char* method260,
                   char* reference260) = nullptr;
    // The recipient with the box that keeps it for the customer: save (in and out) is
    // its state, saveTitle its text ("" shows none).
    bool (*promptEmailAddressSaving)(LWindow* parent, char* address260, bool* save, LStringLongTemplate<char>* message,
                                     const char* saveTitle) = nullptr;
    bool (*promptFaxNumberSaving)(LWindow* parent, char* number260, bool* save, const char* saveTitle) = nullptr;
    // The Options dialog on a page (21 e-mail, 22 fax); null: a failed send offers nothing.
    void (*openOptionsPage)(LWindow* parent, LProfile* business, int page) = nullptr;
    // The schedule dialog of the invoice or order profile, showing startDate (may be
    // ""); true when the schedule was stored.
    bool (*showRecurringSchedule)(LWindow* parent, LProfile* business, bool order, const char* profileId,
                                  const char* startDate) = nullptr;
    // The open panel for the company logo: the chosen picture's path (260 bytes) out;
    // false: cancelled.
    bool (*chooseLogoFile)(LWindow* parent, char* path260) = nullptr;
};

// After a failed send: asks whether to open the e-mail (or fax) settings; true for "開く".
bool AskOpenSendSettings(LWindow* parent, bool fax);
// The same, opening the Options dialog on its e-mail (or fax) page on "開く".
void OfferSendSettings(LWindow* parent, LProfile* business, bool fax);

// The seams in use; the defaults ask through the framework's own dialogs.
PreviewSeams& GetPreviewSeams();
