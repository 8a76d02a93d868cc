/*
 * Copies a mail's texts and attachment paths into one queue entry and releases them with it.
 * Deleting the entry is also what removes the attachment files, so its owner must keep it until
 * the transport has returned.
 */
#include "framework/web/LBackgroundEmailItem.h"

#include <unistd.h>

#include <cstring>

#include "framework/core/LCommaTokenizer.h"

namespace {

void CopyCut(char* out260, const char* text) {
    // The whole buffer is copied, not just the text, so out260 must have room for kShortTextSize
    // bytes.
    LStringShortTemplate<char> cut(text);
    memcpy(out260, cut.GetText(), kShortTextSize);
}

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
    // Leading blanks are skipped before the first field is taken: "  x,y" stores "x". A text of
    // blanks alone never reaches the tokenizer and is copied as it is.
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
        // The path is still needed here, so the file goes before its text. This happens whether
        // the mail was sent or given up.
        if (deleteAttachments) unlink(attachments[i]);
        delete[] attachments[i];
    }
    delete[] attachments;
}
