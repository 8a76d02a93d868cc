#pragma once
// What the SMTP transport is asked to send, and the settings its check tests.
#include <cstdint>

struct LSmtpSendRequest {
    const char* to = "";
    const char* from = "";
    const char* subject = "";
    const char* body = "";
    const char* htmlBody = "";
    const char* const* attachments = nullptr;
    uint64_t attachmentCount = 0;
    const char* host = "";      // "name[:port]", "" for none
    const char* userName = "";
    const char* password = "";
    bool directDelivery = false;  // to the recipients' exchangers when host fails or is ""
    bool useTls = false;          // STARTTLS required
};

struct SmtpSettings {
    const char* host = "";
    const char* userName = "";
    const char* password = "";
    const char* replyAddress = "";
    bool useTls = false;
};
