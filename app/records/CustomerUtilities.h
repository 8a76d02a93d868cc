#pragma once
// Routines shared by the windows, web pages and renderers for customer records (table
// "Customers", record id = the customer's name): the list of names, the printed full
// address, the statement e-mail job.
// The caller's thread.
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

class LProfile;
class LRecord;
class LTaskMonitor;
template <typename C>
class LStringListTemplate;

// Appends every customer id in the store's order; activeOnly leaves out "Active" = 0.
void CollectCustomerNames(LProfile& profile, LStringListTemplate<char>& names, bool activeOnly);

// The address joined as street, city with state and zip, country on lines ended by CR
// LF (none after the last), or the text cached under cacheKey as it is when the record
// has one (true). Never stores the composed text: pages, windows and renderers that only
// show a customer call this, and a stored record must stay as it was (a damaged value or
// a cut file would be rewritten by any save). The editors store both caches when they
// save the customer.
bool RecordGetFullAddress(const LRecord& record, const char* streetKey, const char* cityKey, const char* stateKey,
                          const char* zipKey, const char* countryKey, const char* cacheKey,
                          LStringLongTemplate<char>& out);

// What the statement e-mail hands to the mail transport.
struct LStatementEmailMessage {
    const char* recipient;
    const char* subject;
    const char* body;
    const char* preparedAttachment;  // "" when none
    const char* renderedPdf;         // "" when none was rendered
    const char* replyTo;
};

struct LStatementEmailJob {
    char recipient[kShortTextSize] = {};
    LStringLongTemplate<char> subject;
    LStringLongTemplate<char> body;
    // "" renders the statement into a PDF of its own.
    char attachmentPath[kShortTextSize] = {};
    // The rendered file's name without ".pdf"; "" names it after the thread.
    char pdfBaseName[kShortTextSize] = {};
    const void* statementData = nullptr;
    int paperSize = 0;
    // Draws the statement into a PDF at path; false when no file was made.
    bool (*render)(const char* path, const LStatementEmailJob& job) = nullptr;
    // The mail transport; its result is the job's.
    int (*send)(LTaskMonitor& monitor, const LStatementEmailMessage& message) = nullptr;
};

// The path the statement is rendered to in the caches folder (260 bytes): the base name
// + ".pdf", or "Orvanta<thread id>.pdf" without one. A base name that would leave the
// caches folder cannot: each '/' in it becomes '-'.
void StatementAttachmentPath(const char* baseName, char* out);
// Renders the statement when needed, sends it and removes the rendered file whatever
// happened: 1 when stopped before starting, else the transport's result (2 without one).
int EmailDocumentPdfToCustomer(LTaskMonitor& monitor, LStatementEmailJob& job);
