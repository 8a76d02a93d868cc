#pragma once
// One e-mail to send, as every sender of the program fills it, and SendEmail, which
// hands it to the transport the user's e-mail settings choose. The message only points
// at texts and files its builder owns; nothing here copies, frees or deletes them.
#include <cstdint>

class LTaskMonitor;

struct LEmailMessage {
    const char* to = "";        // recipients, comma-separated
    const char* subject = "";   // UTF-8
    const char* body = "";      // plain text, lines ended by CR LF
    const char* htmlBody = "";  // "" when there is none
    const char* const* attachments = nullptr;
    uint64_t attachmentCount = 0;
    char from[260] = {};  // "" lets the SMTP transport make one up
    // Storage for the builder's own use (one attachment, or the recipient text).
    const char* attachment = nullptr;
    char textBuffer[260] = {};
};

// 0 sent (or handed over), 1 stopped, 2 failed (shown through the monitor). Blocks the
// calling thread; every wait goes through the monitor.
int SendEmail(LTaskMonitor& monitor, const LEmailMessage& message);
// The SMTP transport of the user's e-mail settings whatever they say of the desktop mail
// client or sendmail: for senders with no desktop session (the background engine).
int SendEmailViaSmtp(LTaskMonitor& monitor, const LEmailMessage& message);
