#pragma once
// The two transports outside SMTP: the system's sendmail program fed through a pipe,
// and the desktop mail client reached through the program's "emailattach" script.
// Both run on the thread that calls SendEmail. Results 0, 1 stopped, 2 failed.
#include <cstddef>
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

class LTaskMonitor;

// sendmail is started directly (no shell) as "<program> -f <sender> -oi -t", where
// the program is the mail configuration's; its exit status decides the result.
int SendEmailViaSendmail(LTaskMonitor& monitor, const char* to, const char* sender, const char* subject,
                         const char* body, const char* const* attachments, uint64_t attachmentCount);
int SendmailWriteFileBase64(LTaskMonitor& monitor, int pipe, const char* path, double progressBase,
                            double progressSpan);
int SendmailWriteBase64(LTaskMonitor& monitor, int pipe, const void* bytes, size_t length);

// One call of the mail client's script: the handler ("send_email_attach" or
// "create_email") and its parameters.
struct LMailAppScriptCall {
    const char* handler = "";
    const char* to = "";
    const char* subject = "";
    const char* body = "";  // " " when the message has none
    const char* const* attachments = nullptr;
    uint64_t attachmentCount = 0;
    bool sendNow = false;
};
// 1 when the script reported success, 0 when it reported failure, -1 when there is no
// script to run, kMailAppCannotSendNow when the client can only open the message.
constexpr int kMailAppCannotSendNow = -2;
using LMailAppScriptRunner = int (*)(const LMailAppScriptCall& call);
// Installs the runner of the script (null: none, so every send reports the missing
// script). Set once at start-up.
void LMailAppSetScriptRunner(LMailAppScriptRunner runner);
// The runner of the shipped helper "emailattach" (resources/scripts), which hands the
// message to the desktop mail client: -1 when the helper is not installed.
int LMailAppRunShippedScript(const LMailAppScriptCall& call);


int SendEmailViaAppleMail(LTaskMonitor& monitor, const char* to, const char* subject, const char* body,
                          const char* const* attachments, uint64_t attachmentCount, bool sendNow);
