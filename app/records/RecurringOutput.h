#pragma once
// What the recurring runs hand to the document output: e-mail and fax senders, the
// printer, the history lines of the profile ("InvLog") and the message boxes. The
// program installs the real output at start-up; until then (and in the background
// engine) the default sends and prints nothing and answers failure, writes the history
// lines itself and puts messages in the history log. Install before other threads start.
#include "framework/core/LStringLongTemplate.h"

class LProfile;
class LDocumentRecord;
class LTaskMonitor;

// A document to send: the recorded document of number in the business of profile.
struct LRecurringSendRequest {
    LProfile* profile = nullptr;
    bool order = false;
    const char* number = "";
    const char* address = "";  // e-mail address or fax number
    const char* subject = "";
    const char* body = "";
    const char* extraText = "";
    const char* attachmentName = "";
    int paperSize = 0;
};

class LRecurringOutput {
public:
    virtual ~LRecurringOutput() = default;

    // Subject and body of the document's e-mail.
    virtual void ComposeEmail(const LRecurringSendRequest& request, LStringLongTemplate<char>& subject,
                              LStringLongTemplate<char>& body);
    // 0 sent, 1 stopped, 2 failed.
    virtual int EmailSend(LTaskMonitor& monitor, const LRecurringSendRequest& request);
    virtual int FaxSend(LTaskMonitor& monitor, const LRecurringSendRequest& request);
    // True when the document was printed.
    virtual bool Print(const LRecurringSendRequest& request);

    // History lines appended to the document's "InvLog" (under its record's lock).
    virtual void LogEmailed(LProfile& profile, LDocumentRecord& document, bool sent, const char* address);
    virtual void LogFaxed(LProfile& profile, LDocumentRecord& document, bool sent, const char* faxNumber);
    virtual void LogPrinted(LProfile& profile, LDocumentRecord& document, bool printed);

    // A message box without owner window with one button.
    virtual void ShowMessage(const char* title, const char* text, const char* button, bool critical);
};

// Test seam: the tests record what the runs print and mail.
// Null restores the default output.
void RecurringSetOutput(LRecurringOutput* output);
LRecurringOutput& RecurringGetOutput();
// Sets output only while expected (null: the default) is the installed one, so a
// program's start-up never replaces an output a test installed before it; true when set.
bool RecurringReplaceOutput(LRecurringOutput* expected, LRecurringOutput* output);

// Appends line to "InvLog" of the document's record in table under the record's lock
// (extra values set too when given) and loads the result into the document.
class LRecordTable;
void RecurringAppendLog(const LRecordTable& table, LDocumentRecord& document, const char* line,
                        bool markPrinted);
