#pragma once
// The recurring runs' real output: the invoice and order e-mails composed like every
// other send, their PDFs mailed or faxed through the one send family, and the history
// lines of the records. Printing and message boxes are the windowed program's (it
// derives from this); the background engine installs this one as it is, so there a
// recurring profile e-mails and faxes and only logs what it cannot show. Any thread.
#include "app/records/RecurringOutput.h"

class LDocumentRecurringOutput : public LRecurringOutput {
public:
    void ComposeEmail(const LRecurringSendRequest& request, LStringLongTemplate<char>& subject,
                      LStringLongTemplate<char>& body) override;
    int EmailSend(LTaskMonitor& monitor, const LRecurringSendRequest& request) override;
    int FaxSend(LTaskMonitor& monitor, const LRecurringSendRequest& request) override;
};

// Installs the engine's output (e-mail and fax) unless another is installed.
void InstallDocumentRecurringOutput();
