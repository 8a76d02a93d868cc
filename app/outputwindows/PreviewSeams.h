#pragma once
// What the preview windows ask of the windowed program: the prompts for an address or
// a fax number and the record commands' editors and dialogs, which live in libraries
// that link this one. An unfilled seam answers "cancelled" and its command stays
// disabled. Set once at start-up (and by tests); main thread.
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
    // The pay-now dialog for what is due: the payment method and reference (260 bytes
    // each) out; false: cancelled.
    bool (*payNow)(LWindow* parent, LProfile* business, int64_t amountDue, const char* customer, char* method260,
                   char* reference260) = nullptr;
    // The open panel for the company logo: the chosen picture's path (260 bytes) out;
    // false: cancelled.
    bool (*chooseLogoFile)(LWindow* parent, char* path260) = nullptr;
};

// The seams in use; the defaults ask through the framework's own dialogs.
PreviewSeams& GetPreviewSeams();
