/*
 * Searches, trims, splits, copies and converts NUL-terminated text. Copies go either to fixed
 * 260-byte buffers through CopyCut, which cuts at 259 bytes, or to long strings byte by byte with
 * the NUL written at the end. Functions that return an index count source bytes, not bytes kept,
 * so a caller can step through a text even when a piece was cut. Cursor functions move the
 * caller's pointer instead and leave it on the NUL when nothing is found.
 */
#include "framework/core/LTextUtils.h"

#include <glib.h>
#include <unistd.h>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LUtf.h"

namespace {
constexpr uint64_t kMaxShort = kShortTextSize - 1;
// Byte-wise fills begin with the minimum capacity of a long string.
constexpr uint64_t kStartCapacity = 260;

// The NUL is neither blank nor word byte, which ends the scans below. Bytes from 0x80 up are word
// bytes, so UTF-8 characters stay whole.
bool IsBlankOrControl(unsigned char b) { return b >= 0x01 && b <= 0x20; }
bool IsWordByte(unsigned char b) { return b > 0x20; }

// Copies n bytes of src into a 260-byte buffer, keeping at most 259.
void CopyCut(char* buffer260, const char* src, uint64_t n) {
    if (n > kMaxShort) n = kMaxShort;
    // memmove, because SplitNextToken may be given the buffer that its cursor points into, and the
    // ranges then overlap.
    memmove(buffer260, src, n);
    buffer260[n] = 0;
}

uint64_t CopyUntilAnyLong(const char* text, const char* stopSet, LLongString& string) {
    string.Empty();
    uint64_t i = 0;
    for (; text[i] && !strchr(stopSet, text[i]); i++) string.PutByte(text[i]);
    string.Terminate();
    return i;
}
}  // namespace

// Tries each start position in turn; an empty word matches at the start of text. The casts matter,
// since toupper is undefined for negative char values.
const char* LTextFindNoCase(const char* text, const char* word) {
    if (!text || !word) return nullptr;
    size_t textLength = strlen(text), wordLength = strlen(word);
    if (textLength < wordLength) return nullptr;
    for (size_t i = 0; i + wordLength <= textLength; i++) {
        size_t j = 0;
        while (j < wordLength && toupper((unsigned char)text[i + j]) == toupper((unsigned char)word[j])) j++;
        if (j == wordLength) return text + i;
    }
    return nullptr;
}

// "1F" gives 1 * 16 + 15 = 31, while "0x1F" gives 0 because the scan ends at the 'x'. Past 16
// significant digits the high bits are lost and the low 64 remain.
uint64_t LHexToInt(const char* text) {
    uint64_t value = 0;
    for (const char* p = text ? text : ""; *p; p++) {
        int digit;
        if (*p >= '0' && *p <= '9') digit = *p - '0';
        else if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
        else break;
        value = value * 16 + uint64_t(digit);
    }
    return value;
}

char* LTextToLower(char* text) {
    if (!text) return text;
    for (char* p = text; *p; p++) *p = char(tolower((unsigned char)*p));
    return text;
}

void PathToLowercase(char* path) {
    if (!path) return;
    LLongString valid;
    // g_utf8_strdown expects valid UTF-8, so the path is repaired first. The lower-case form can
    // differ in length, hence the bounded copy back into path.
    LMakeValidUtf8(valid, path);
    gchar* lower = g_utf8_strdown(valid.GetText(), -1);
    LTextCopyUtf8(path, lower ? lower : "", kShortTextSize);
    g_free(lower);
}

// buffer has to hold 24 bytes, the size given to snprintf whatever the value.
char* LIntToText(uint64_t value, char* buffer, int base) {
    const char* format = base == 8 ? "%" PRIo64 : base == 16 ? "%" PRIx64 : "%" PRIu64;
    // Large enough for 22 octal digits.
    snprintf(buffer, 24, format, value);
    return buffer;
}

void TrimBlanks(char* text) {
    if (!text) return;
    size_t n = strlen(text);
    while (n > 0 && IsBlankOrControl((unsigned char)text[n - 1])) n--;
    text[n] = 0;
    size_t start = 0;
    while (start < n && IsBlankOrControl((unsigned char)text[start])) start++;
    // The + 1 moves the NUL as well: "  ab" has n 4 and start 2, so 3 bytes move. A text of blanks
    // alone is already empty by now, with n and start both 0.
    if (start) memmove(text, text + start, n - start + 1);
}

void LStringTrim(char* text) {
    if (!text) return;
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == ' ') n--;
    text[n] = 0;
    size_t start = 0;
    while (start < n && text[start] == ' ') start++;
    if (start) memmove(text, text + start, n - start + 1);
}

void CollapseBlanks(char* text) {
    if (!text) return;
    // The write position never passes the read position, so the rewrite is in place.
    const unsigned char* in = reinterpret_cast<unsigned char*>(text);
    uint64_t out = 0;
    for (;;) {
        while (*in && !IsWordByte(*in)) in++;
        if (!*in) break;
        // The blank is written before a word, not after it, so none is left at the end unless the
        // 259-byte limit falls there. Once the buffer is full, the remaining words are read but
        // dropped.
        if (out > 0 && out < kMaxShort) text[out++] = ' ';
        uint64_t wordBytes = 0;
        for (; IsWordByte(*in); in++, wordBytes++)
            if (wordBytes < kMaxShort && out < kMaxShort) text[out++] = char(*in);
    }
    text[out] = 0;
}

// For "ab  cd" the buffer gets "ab" and the result is 4, the index of 'c'. A text that starts with
// a blank gives an empty word and the index of its first word.
uint64_t LTextCopyWord(const char* text, char* buffer260) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text ? text : "");
    uint64_t i = 0;
    while (IsWordByte(s[i])) i++;
    CopyCut(buffer260, reinterpret_cast<const char*>(s), i);
    while (s[i] && !IsWordByte(s[i])) i++;
    return i;
}

void SplitNextToken(const char*& cursor, const char* separator, char* buffer260) {
    if (!cursor) cursor = "";
    // An empty separator would match at the cursor and never move it, so it counts as not found.
    const char* found = separator && *separator ? strstr(cursor, separator) : nullptr;
    const char* start = cursor;
    if (found) {
        cursor = found + strlen(separator);
        // With buffer260 as the cursor's own buffer, "a,b" cut at "," puts the NUL on the comma;
        // the cursor already points past it, at "b".
        CopyCut(buffer260, start, uint64_t(found - start));
    } else {
        uint64_t n = strlen(start);
        cursor = start + n;
        CopyCut(buffer260, start, n);
    }
}

uint64_t LTextCopyUntilAny(const char* text, const char* stopSet, char* buffer260) {
    if (!text) text = "";
    uint64_t i = strcspn(text, stopSet ? stopSet : "");
    CopyCut(buffer260, text, i);
    return i;
}

// An empty or null set matches nothing, so the cursor goes to the NUL; a null cursor stays null.
void LTextSkipUntilAny(const char*& cursor, const char* set) {
    if (!cursor) return;
    cursor += strcspn(cursor, set ? set : "");
}

bool LTextSkipPast(const char*& cursor, const char* pattern) {
    if (!cursor) return false;
    // A null pattern counts as not found and moves the cursor to the end; an empty one matches at
    // once and leaves it in place.
    const char* found = pattern ? strstr(cursor, pattern) : nullptr;
    if (found) {
        cursor = found + strlen(pattern);
        return true;
    }
    cursor += strlen(cursor);
    return false;
}

uint64_t LTextCopyUntil(const char* text, char stop, LLongString& string) {
    string.Reserve(kStartCapacity);
    const char stopSet[2] = {stop, 0};
    return CopyUntilAnyLong(text ? text : "", stopSet, string);
}

uint64_t LTextCopyUntilAnyLong(const char* text, const char* stopSet, LLongString& string) {
    string.Reserve(kStartCapacity);
    return CopyUntilAnyLong(text ? text : "", stopSet ? stopSet : "", string);
}

uint64_t LTextCopyLine(const char* text, LLongString& string) {
    string.Reserve(kStartCapacity);
    return CopyUntilAnyLong(text ? text : "", "\r\n", string);
}

bool LTextExtractBetween(const char* text, const char* start, const char* end, char* buffer, uint64_t size) {
    if (size) buffer[0] = 0;
    const char* from = text && start ? strstr(text, start) : nullptr;
    if (!from) return false;
    from += strlen(start);
    const char* to = end && *end ? strstr(from, end) : nullptr;
    uint64_t n = to ? uint64_t(to - from) : strlen(from);
    // With size 0 nothing is written, and the result just tells whether start occurs.
    if (!size) return true;
    if (n > size - 1) n = size - 1;
    memcpy(buffer, from, n);
    buffer[n] = 0;
    return true;
}

void LMenuTextStripAccelerator(char* dst, const char* caption, uint64_t size) {
    if (!size) return;
    if (!caption) caption = "";
    const char* cut = strstr(caption, "(&");
    const char* resume = nullptr;
    if (cut) {
        const char* close = strchr(cut + 2, ')');
        // Without a closing ")" the rest of the caption is dropped. Just the first "(&" is cut
        // out: "Open(&O)..." gives "Open...".
        resume = close ? close + 1 : cut + strlen(cut);
    }
    uint64_t out = 0;
    for (const char* p = caption; *p && out < size - 1;) {
        if (p == cut) {
            p = resume;
            continue;
        }
        dst[out++] = *p++;
    }
    dst[out] = 0;
}

void LMenuTextRemoveMnemonics(char* dst260, const char* caption) {
    char stripped[kShortTextSize];
    // Has to come before the '&' pass, which would turn "(&O)" into "(O)" and hide it from the
    // search.
    LMenuTextStripAccelerator(stripped, caption, kShortTextSize);
    uint64_t out = 0;
    for (const char* p = stripped; *p && out < kMaxShort; p++) {
        if (*p == '&') {
            // A single '&' is skipped; of a pair the second is copied, so "A && B" gives "A & B".
            if (p[1] != '&') continue;
            p++;
        }
        dst260[out++] = *p;
    }
    dst260[out] = 0;
}

uint32_t LHostNameHash(const char* hostName) {
    uint32_t hash = 0;
    unsigned shift = 0;
    const char* s = hostName ? hostName : "";
    for (uint64_t i = 0; i < kShortTextSize && s[i]; i++) {
        // Sign-extended, as the byte was a signed char.
        uint32_t value = uint32_t(int32_t(static_cast<signed char>(s[i])));
        hash ^= value << shift;
        // Runs 0, 6, 12, 18, 24, 5 and so on, staying below 32 so that the shift is defined. "ab"
        // gives 97 ^ (98 << 6) = 6369.
        shift = (shift + 6) % 25;
    }
    return hash;
}

uint32_t LHostNameHash() {
    char name[kShortTextSize] = {};
    // A cut name may come back without a NUL, so the last byte is kept out of the call. On failure
    // the name is empty and the hash 0.
    if (gethostname(name, sizeof name - 1) != 0) name[0] = 0;
    name[sizeof name - 1] = 0;
    return LHostNameHash(name);
}

bool LTextHasDigit(const char* text) {
    for (const char* p = text ? text : ""; *p; p++)
        if (*p >= '0' && *p <= '9') return true;
    return false;
}

// text must not be null. The bytes are compared in order, and a mismatch ends the test, so nothing
// past the NUL is read.
uint64_t LTextHalfWidthForm(const char* text, char& half) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    // U+FF01..U+FF5E are EF BC 81..BF and EF BD 80..9E.
    if (p[0] == 0xEF && p[1] == 0xBC && p[2] >= 0x81 && p[2] <= 0xBF) {
        // U+FF21 is EF BC A1: 0xA1 - 0x81 + 0x21 = 0x41, 'A'. This range ends at '_', and the next
        // one goes on from '`'.
        half = static_cast<char>(p[2] - 0x81 + '!');
    } else if (p[0] == 0xEF && p[1] == 0xBD && p[2] >= 0x80 && p[2] <= 0x9E) {
        half = static_cast<char>(p[2] - 0x80 + '`');
    } else if (p[0] == 0xE3 && p[1] == 0x80 && p[2] == 0x80) {
        half = ' ';  // the ideographic blank
    } else if (p[0] == 0xE2 && p[1] == 0x88 && p[2] == 0x92) {
        half = '-';  // the minus sign
    } else {
        return 0;
    }
    return 3;
}

char* LStringReplaceChar(char* text, char from, char to) {
    if (!text) return text;
    for (char* p = text; *p; p++)
        if (*p == from) *p = to;
    return text;
}

void TextToCrLfCopy(const char* source, LLongString& target) {
    target.Empty();
    if (!source || !*source) return;
    target.Reserve(kStartCapacity);
    for (const char* p = source; *p; p++) {
        // The first byte is tested for separately, as p[-1] would lie before the text. An LF after
        // a CR gets no second one, so "a\nb\r\n" becomes "a\r\nb\r\n".
        if (*p == '\n' && (p == source || p[-1] != '\r')) target.PutByte('\r');
        target.PutByte(*p);
    }
    target.Terminate();
}

void LStringAppendText(LLongString& target, const char* text) {
    target.Reserve(kStartCapacity);
    for (const char* p = text ? text : ""; *p; p++) target.PutByte(*p);
    target.Terminate();
}
