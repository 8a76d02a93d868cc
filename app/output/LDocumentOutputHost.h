#pragma once
// What a send action with a parent window asks of the windowed program: the recipient
// dialogs, the progress task, the failure message boxes and the settings they offer.
// app/outputwindows implements it and the windowed program installs it at start-up;
// with none installed (the background engine, web connection threads, the daily
// automation) every action runs as if it had no window and never asks. Main thread.
#include <functional>

#include "framework/core/LStringLongTemplate.h"

class LProfile;
class LTaskMonitor;
class LWindow;

// What "開く" of a failed send opens.
enum class LSendSettings { emailOptions, faxOptions, faxSettingsDialog };

class LDocumentOutputHost {
public:
    virtual ~LDocumentOutputHost() = default;
    // The e-mail details dialog (kind 0 invoice, 1 payment receipt, 2 refund receipt);
    // false on Cancel, after which attachPdf is false.
    virtual bool EmailDetails(LWindow* parent, char* address260, bool* saveAddress, bool* attachPdf,
                              LStringLongTemplate<char>* extraText, const char* saveLabel, int kind) = 0;
    // The plain address prompt: the address, the save box and the message text.
    virtual bool PromptAddress(LWindow* parent, char* address260, bool* save, LStringLongTemplate<char>* extraText,
                               const char* saveLabel) = 0;
    virtual bool PromptFaxNumber(LWindow* parent, char* number260, bool* save, const char* saveLabel) = 0;
    // Runs work under a progress window titled title with Cancel; its result.
    virtual int RunTask(LWindow* parent, const char* title, const std::function<int(LTaskMonitor*)>& work) = 0;
    // The failed-send box ("開く" / "キャンセル") and, on "開く", the settings.
    virtual void OfferSettings(LWindow* parent, LProfile* business, LSendSettings settings) = 0;
    // A message box with one button "OK".
    virtual void ShowMessage(LWindow* parent, const char* message, const char* informative) = 0;
};

// Null removes the host. Set before windows open.
void DocumentOutputSetHost(LDocumentOutputHost* host);
LDocumentOutputHost* DocumentOutputGetHost();
