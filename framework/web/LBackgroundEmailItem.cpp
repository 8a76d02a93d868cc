#include "framework/web/LBackgroundEmailItem.h"

#include <unistd.h>

#include <cstring>
#include <mutex>

#include "framework/core/LCommaTokenizer.h"

namespace {

void CopyCut(char* out260, const char* text) {
    LStringShortTemplate<char> cut(text);
    memcpy(out260, cut.GetText(), kShortTextSize);
}

std::mutex gQueueLock;  // guards gQueueHead and gQueueTail
LBackgroundEmailItem* gQueueHead = nullptr;
LBackgroundEmailItem* gQueueTail = nullptr;

}  // namespace

LBackgroundEmailItem::LBackgroundEmailItem(const char* recipientsText, const char* subjectText, const char* bodyText,
                                           const char* senderAddressText, const char* const* attachmentPaths,
                                           uint64_t count, bool deleteAttachmentFiles) {
    // Exact capacity (length + 1): the entry may wait long in the queue.
    size_t subjectLength = strlen(subjectText);
    subject.Reserve(subjectLength + 1);
    subject.Append(subjectText, subjectLength);
    size_t bodyLength = strlen(bodyText);
    body.Reserve(bodyLength + 1);
    body.Append(bodyText, bodyLength);
    attachments = new char*[count ? count : 1];
    attachmentCount = count;
    deleteAttachments = deleteAttachmentFiles;
    CopyCut(recipients, recipientsText);
    const char* start = senderAddressText;
    while (*start && (unsigned char)*start <= 32) start++;
    if (*start) {
        LCommaTokenizer tokenizer;
        tokenizer.Begin(start);
        CopyCut(senderAddress, tokenizer.IsEnd() ? senderAddressText : tokenizer.GetField());
    } else {
        CopyCut(senderAddress, senderAddressText);
    }
    for (uint64_t i = 0; i < count; i++) {
        attachments[i] = new char[kShortTextSize];
        CopyCut(attachments[i], attachmentPaths[i]);
    }
}

LBackgroundEmailItem::~LBackgroundEmailItem() {
    for (uint64_t i = 0; i < attachmentCount; i++) {
        if (deleteAttachments) unlink(attachments[i]);
        delete[] attachments[i];
    }
    delete[] attachments;
}

void BackgroundEmailEnqueue(const char* recipients, const char* subject, const char* body, const char* senderAddress,
                            const char* const* attachmentPaths, uint64_t attachmentCount, bool deleteAttachments) {
    LBackgroundEmailItem* item = new LBackgroundEmailItem(recipients, subject, body, senderAddress, attachmentPaths,
                                                          attachmentCount, deleteAttachments);
    std::lock_guard<std::mutex> hold(gQueueLock);
    if (gQueueTail) gQueueTail->next = item;
    else gQueueHead = item;
    gQueueTail = item;
}

LBackgroundEmailItem* BackgroundEmailTakeQueue() {
    std::lock_guard<std::mutex> hold(gQueueLock);
    LBackgroundEmailItem* head = gQueueHead;
    gQueueHead = gQueueTail = nullptr;
    return head;
}

uint64_t BackgroundEmailQueueCount() {
    std::lock_guard<std::mutex> hold(gQueueLock);
    uint64_t n = 0;
    for (LBackgroundEmailItem* item = gQueueHead; item; item = item->next) n++;
    return n;
}
