#pragma once
// One e-mail waiting in the background sender's queue. The entry keeps its own copies of
// every text, so the caller may free its arguments as soon as the constructor returns.
// Built by the queuing thread, then read only by the sender thread.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

struct LBackgroundEmailItem {
    // Every text must be present (an empty text stands for none); attachments is read
    // only for attachmentCount entries. senderAddress keeps its first comma-separated
    // field (quotes as in CSV).
    LBackgroundEmailItem(const char* recipientsText, const char* subjectText, const char* bodyText,
                         const char* senderAddressText, const char* const* attachmentPaths, uint64_t attachmentCount,
                         bool deleteAttachmentFiles);
    // Frees the texts; deletes the attachment files first when asked to.
    ~LBackgroundEmailItem();
    LBackgroundEmailItem(const LBackgroundEmailItem&) = delete;
    LBackgroundEmailItem& operator=(const LBackgroundEmailItem&) = delete;

    LBackgroundEmailItem* next = nullptr;
    char recipients[kShortTextSize] = {};
    LStringLongTemplate<char> subject;
    LStringLongTemplate<char> body;
    LStringLongTemplate<char> htmlBody;
    char senderAddress[kShortTextSize] = {};
    char** attachments = nullptr;
    uint64_t attachmentCount = 0;
    bool deleteAttachments = false;
    int32_t failedAttempts = 0;
    uint64_t lastFailureTime = 0;  // monotonic milliseconds of the last failed send
};

// The queue of the background sender (LBackgroundEmailThread.h): entries wait here
// (oldest first) until the sender thread takes them; a process that installed the
// sender has it started by the first entry. Any thread.
void BackgroundEmailEnqueue(const char* recipients, const char* subject, const char* body, const char* senderAddress,
                            const char* const* attachmentPaths, uint64_t attachmentCount, bool deleteAttachments);
uint64_t BackgroundEmailQueueCount();
