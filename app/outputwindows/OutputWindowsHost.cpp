/*
 * Connects the output code to real windows through two objects that live as long as the program,
 * each registered by pointer. The host's methods forward to dialogs, prompt seams, the progress
 * task or a message box. The recurring output first checks its thread, and off the main thread it
 * falls back to its base class, so no window is opened from there.
 */
#include "app/outputwindows/OutputWindowsHost.h"

#include "app/output/DocumentOutput.h"
#include "app/outputwindows/LEmailDetailsDialog.h"
#include "app/outputwindows/LSendWorkTask.h"
#include "app/outputwindows/PreviewSeams.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LProgressTask.h"
#include "app/render/DocumentRef.h"
#include "framework/core/LMainLoop.h"
#include "framework/gui/LWindow.h"

namespace {

LOutputWindowsHost g_host;
LWindowsRecurringOutput g_recurringOutput;

}  // namespace

bool LOutputWindowsHost::EmailDetails(LWindow* parent, char* address260, bool* saveAddress, bool* attachPdf,
                                      LStringLongTemplate<char>* extraText, const char* saveLabel, int kind) {
    return RunEmailDetailsDialog(parent, address260, saveAddress, attachPdf, extraText, saveLabel, kind);
}

// The address and number prompts are the preview windows' seams, which the program's
// own prompt dialogs fill when they are installed.
bool LOutputWindowsHost::PromptAddress(LWindow* parent, char* address260, bool* save,
                                       LStringLongTemplate<char>* extraText, const char* saveLabel) {
    // With no prompt installed the answer is false and nothing is shown.
    auto prompt = GetPreviewSeams().promptEmailAddressSaving;
    return prompt && prompt(parent, address260, save, extraText, saveLabel);
}

bool LOutputWindowsHost::PromptFaxNumber(LWindow* parent, char* number260, bool* save, const char* saveLabel) {
    auto prompt = GetPreviewSeams().promptFaxNumberSaving;
    return prompt && prompt(parent, number260, save, saveLabel);
}

int LOutputWindowsHost::RunTask(LWindow* parent, const char* title, const std::function<int(LTaskMonitor*)>& work) {
    LSendWorkTask task(title, work);
    // The work's value comes back through task.result, not through Execute: it stays 2 unless Run
    // was reached, and a work that returns 0 gives 0.
    task.Execute(parent ? parent->GetViewHandle() : 0);
    return task.result;
}

// Until the fax settings dialog of its own comes, the invoice's fax failure opens the
// Options dialog on its fax page like the other kinds.
void LOutputWindowsHost::OfferSettings(LWindow* parent, LProfile* business, LSendSettings settings) {
    // The last argument is false for emailOptions and true for every other setting.
    OfferSendSettings(parent, business, settings != LSendSettings::emailOptions);
}

void LOutputWindowsHost::ShowMessage(LWindow* parent, const char* message, const char* informative) {
    // The informative text goes before the message in this call, the reverse of this method's own
    // parameters.
    LMessageBoxOK(parent ? parent->GetViewHandle() : 0, informative, message);
}

void InstallOutputWindowsHost() { DocumentOutputSetHost(&g_host); }

bool LWindowsRecurringOutput::Print(const LRecurringSendRequest& request) {
    if (!LMainLoopIsMainThread()) return LDocumentRecurringOutput::Print(request);
    DocumentRef ref;
    ref.business = request.profile;
    ref.id = request.number;
    // The request's order flag alone decides whether its number is looked up as an order or as an
    // invoice.
    return request.order ? PrintOrder(request.profile, nullptr, &ref) : PrintInvoice(request.profile, nullptr, &ref);
}

void LWindowsRecurringOutput::ShowMessage(const char* title, const char* text, const char* button, bool critical) {
    if (!LMainLoopIsMainThread()) {
        LDocumentRecurringOutput::ShowMessage(title, text, button, critical);
        return;
    }
    LMessageBox box(0, text, title);
    box.style = critical ? kMessageBoxCritical : kMessageBoxInformational;
    // A null or empty label becomes "OK".
    LMessageBox::SetText(box.button1, button && *button ? button : "OK");
    box.Run();
}

void InstallWindowsRecurringOutput(bool install) {
    // The first argument is the output expected to be in place and the second its replacement:
    // installing expects none, and removing expects this one, so another output is left alone.
    if (install) RecurringReplaceOutput(nullptr, &g_recurringOutput);
    else RecurringReplaceOutput(&g_recurringOutput, nullptr);
}
