#include "framework/core/LLogView.h"

#include <cstring>

#include "framework/core/LFormat.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LUtf.h"

namespace {
constexpr uint64_t kDropBytes = 2048;
constexpr uint64_t kLineRoom = 260;
}  // namespace

void LLogView::AppendLine(const char* time, const char* line, int level) {
    lock.Lock();
    if (length + kLineRoom > kTextSize - 1) {
        uint64_t from = kDropBytes < length ? kDropBytes : length;
        // The kept text must start on a character, never on a continuation byte.
        while (from < length && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) from++;
        memmove(text, text + from, length - from);
        length -= from;
        text[length] = 0;
    }
    // A long line is cut on a character boundary and keeps its line end, so the view
    // never shows half a character or runs two lines together.
    char entry[kShortTextSize];
    uint64_t n = LFormatTo260(entry, "%s\t", time ? time : "");
    LTextCopyUtf8(entry + n, line ? line : "", kShortTextSize - 1 - n);
    n += strlen(entry + n);
    entry[n++] = '\n';
    memcpy(text + length, entry, n);
    length += n;
    text[length] = 0;
    PostRedraw(level);
    lock.Unlock();
    NotifyOwner();
}

void LLogView::CopyText(char* out, uint64_t size) {
    if (size == 0) return;
    LLockGuard guard(lock);
    uint64_t n = length < size - 1 ? length : size - 1;
    memcpy(out, text, n);
    out[n] = 0;
}
