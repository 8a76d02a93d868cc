#pragma once
// The send actions' host in the windowed program: the e-mail details dialog, the
// address and fax prompts, the progress window of a send and the failure boxes.
// Main thread.
#include "app/output/LDocumentOutputHost.h"

class LOutputWindowsHost : public LDocumentOutputHost {
public:
    bool EmailDetails(LWindow* parent, char* address260, bool* saveAddress, bool* attachPdf,
                      LStringLongTemplate<char>* extraText, const char* saveLabel, int kind) override;
    bool PromptAddress(LWindow* parent, char* address260, bool* save, LStringLongTemplate<char>* extraText,
                       const char* saveLabel) override;
    bool PromptFaxNumber(LWindow* parent, char* number260, bool* save, const char* saveLabel) override;
    int RunTask(LWindow* parent, const char* title, const std::function<int(LTaskMonitor*)>& work) override;
    void OfferSettings(LWindow* parent, LProfile* business, LSendSettings settings) override;
    void ShowMessage(LWindow* parent, const char* message, const char* informative) override;
};

// Installs the one host of the program (the windowed program at start-up, and tests).
void InstallOutputWindowsHost();

#include "app/output/DocumentRecurringOutput.h"

// The recurring runs' output in the windowed program: the engine's e-mail and fax,
// printing on the system printer, and message boxes (on the main thread; elsewhere
// they go to the log as the engine's do).
class LWindowsRecurringOutput : public LDocumentRecurringOutput {
public:
    bool Print(const LRecurringSendRequest& request) override;
    void ShowMessage(const char* title, const char* text, const char* button, bool critical) override;
};
// Installs it as the recurring output unless another is; false takes it out again (at quit).
void InstallWindowsRecurringOutput(bool install);
