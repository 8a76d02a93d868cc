/*
 * Implements a growable byte string that owns one heap buffer. The appending and formatting
 * methods grow it through Reserve with slack, while SetText, CopyConstruct, AssignRange and
 * ReplaceAll allocate exactly what the result needs. Capacity counts bytes including the one for
 * the NUL, so length stays below it between calls. PutByte alone leaves the text unterminated
 * until Terminate is called. A null buffer with length and capacity 0 is a valid empty string.
 */
#include "framework/core/LStringLongTemplate.h"

#include <cstring>
#include <utility>

#include "framework/core/LFormat.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"

namespace {
constexpr uint64_t kMinimumCapacity = 260;
// Byte-wise builders stop growing silently once the buffer passed this size.
constexpr uint64_t kByteWiseGrowthLimit = 0x20000000;
}  // namespace

LStringLongTemplate<char>::LStringLongTemplate(const char* text) { SetText(text); }

LStringLongTemplate<char>::LStringLongTemplate(LStringLongTemplate&& other) noexcept
    : data(other.data), length(other.length), capacity(other.capacity) {
    other.data = nullptr;
    other.length = other.capacity = 0;
}

LStringLongTemplate<char>::~LStringLongTemplate() { delete[] data; }

LStringLongTemplate<char>& LStringLongTemplate<char>::operator=(LStringLongTemplate&& other) noexcept {
    if (this != &other) {
        delete[] data;
        data = std::exchange(other.data, nullptr);
        length = std::exchange(other.length, 0);
        capacity = std::exchange(other.capacity, 0);
    }
    return *this;
}

// Overwrites the fields without freeing anything, so the caller must have released the old buffer
// first, as AssignFrom does. A source without a buffer gives a string without one.
void LStringLongTemplate<char>::CopyConstruct(const LStringLongTemplate& other) {
    data = nullptr;
    length = capacity = 0;
    if (!other.data) return;
    data = new char[other.length + 1];
    memcpy(data, other.data, other.length);
    data[other.length] = 0;
    length = other.length;
    capacity = other.length + 1;
}

LStringLongTemplate<char>& LStringLongTemplate<char>::AssignFrom(const LStringLongTemplate& other) {
    if (this == &other) return *this;
    delete[] data;
    CopyConstruct(other);
    return *this;
}

// Size must include the NUL. The buffer never shrinks here, and growing moves it, so pointers
// taken from data before the call no longer hold.
bool LStringLongTemplate<char>::Reserve(uint64_t size) {
    if (capacity >= size) return true;
    char* grown = new char[size];
    // A byte-wise builder may have filled the buffer up to capacity, so its NUL is not
    // there yet: copy the text and write the NUL afresh.
    if (data) memcpy(grown, data, length);
    grown[data ? length : 0] = 0;
    delete[] data;
    data = grown;
    capacity = size;
    return true;
}

void LStringLongTemplate<char>::AppendChar(char byte) {
    // Two more bytes are needed, the new one and the NUL. At length 259 and capacity 260 the next
    // buffer gets 259 + 260 + 2 = 521 bytes.
    if (length + 2 > capacity) {
        uint64_t want = length + capacity + 2;
        Reserve(want > kMinimumCapacity ? want : kMinimumCapacity);
    }
    data[length++] = byte;
    data[length] = 0;
}

void LStringLongTemplate<char>::Append(const char* text) { Append(text, text ? strlen(text) : 0); }

// The text must not lie in this string's own buffer, because Reserve may free that before the
// copy. With n 0 the text may be null, and the string still ends up with a terminated buffer.
void LStringLongTemplate<char>::Append(const char* text, uint64_t n) {
    uint64_t need = length + n + 1;
    if (need > capacity) {
        // Adding the old capacity makes the buffer at least double: 250 bytes held in 260 plus 20
        // more need 271 and get 531.
        uint64_t want = capacity + need;
        Reserve(want > kMinimumCapacity ? want : kMinimumCapacity);
    }
    if (n) memcpy(data + length, text, n);
    length += n;
    data[length] = 0;
}

void LStringLongTemplate<char>::AppendString(const LStringLongTemplate& other) {
    if (other.length == 0) return;
    Append(other.data, other.length);
}

void LStringLongTemplate<char>::SetText(const char* text) {
    uint64_t n = text ? strlen(text) : 0;
    // The copy is made before the old buffer goes, so text may point into this very string.
    char* fresh = new char[n + 1];
    if (n) memcpy(fresh, text, n);
    fresh[n] = 0;
    delete[] data;
    data = fresh;
    length = n;
    capacity = n + 1;
}

// Relies on at least one free byte on entry and restores that before returning true. The 260th
// byte fills the first buffer, which then grows to 1040. Past the growth limit the last byte is
// taken back and false returned, so the slot for the NUL stays free.
bool LStringLongTemplate<char>::PutByte(char byte) {
    if (!data) Reserve(kMinimumCapacity);
    data[length++] = byte;
    if (length >= capacity) {
        // Keep room for the terminating NUL that Terminate() writes.
        if (capacity > kByteWiseGrowthLimit) {
            length--;
            return false;
        }
        Reserve(capacity * 4);
    }
    return true;
}

void LStringLongTemplate<char>::Free() {
    delete[] data;
    data = nullptr;
    length = capacity = 0;
}

void LStringLongTemplate<char>::MoveTo(LStringLongTemplate& target) {
    if (&target == this) return;
    target = std::move(*this);
}

// Bytes between the old length and n are not set; the caller has to fill them. From capacity 260,
// n = 300 gives a buffer of 520 bytes and n = 1000 one of 1001.
void LStringLongTemplate<char>::Resize(uint64_t n) {
    if (n >= capacity) {
        uint64_t twice = capacity * 2;
        Reserve(twice > n + 1 ? twice : n + 1);
    }
    length = n;
    data[length] = 0;
}

void LStringLongTemplate<char>::AssignRange(const char* src, uint64_t srcLength, uint64_t offset, uint64_t count) {
    // The old text goes first, so src must not point into this string. An empty range leaves it
    // without a buffer.
    Free();
    if (!src || offset >= srcLength || count == 0) return;
    // Comparing with what is left, not with offset + count, avoids overflow for a huge count.
    // Length 10, offset 7 and count 5 give 3 bytes.
    uint64_t n = srcLength - offset < count ? srcLength - offset : count;
    data = new char[n + 1];
    memcpy(data, src + offset, n);
    data[n] = 0;
    length = n;
    capacity = n + 1;
}

void LStringLongTemplate<char>::ReplaceAll(const char* pattern, const char* replacement) {
    if (!data || length == 0 || !pattern || !*pattern) return;
    if (!replacement) replacement = "";
    uint64_t patternLength = strlen(pattern);
    uint64_t replacementLength = strlen(replacement);
    // Count first so the result is built once in an exact buffer; the search resumes
    // after each match, so a replacement holding the pattern is not replaced again.
    uint64_t matches = 0;
    for (const char* p = strstr(data, pattern); p; p = strstr(p + patternLength, pattern)) matches++;
    if (!matches) return;
    // Matches do not overlap, so the subtraction cannot go below zero. Replacing "-" by "--" in
    // "a-b-c" gives 5 - 2 + 4 = 7.
    uint64_t newLength = length - matches * patternLength + matches * replacementLength;
    char* fresh = new char[newLength + 1];
    char* out = fresh;
    const char* in = data;
    for (const char* p = strstr(in, pattern); p; p = strstr(in, pattern)) {
        memcpy(out, in, p - in);
        out += p - in;
        memcpy(out, replacement, replacementLength);
        out += replacementLength;
        in = p + patternLength;
    }
    // The tail is measured from length, so bytes after an embedded NUL, where strstr stops, are
    // carried over unchanged.
    uint64_t rest = data + length - in;
    memcpy(out, in, rest);
    out[rest] = 0;
    delete[] data;
    data = fresh;
    length = newLength;
    capacity = newLength + 1;
}

void LStringLongTemplate<char>::ToCrLf() {
    // Text without a line feed keeps its buffer; other text is rebuilt apart and moved in.
    if (!data || !memchr(data, '\n', length)) return;
    LStringLongTemplate rebuilt;
    TextToCrLfCopy(data, rebuilt);
    *this = std::move(rebuilt);
}

void LStringLongTemplate<char>::SetFromUtf16(const uint16_t* text) {
    Empty();
    uint64_t units = 0;
    if (text)
        while (text[units]) units++;
    // UTF-8 needs at most 3 bytes per UTF-16 unit, so 6 is ample: 10 units reserve 61 bytes. The
    // real length is measured afterwards.
    uint64_t size = 6 * units + 1;
    Reserve(size);
    Utf16ToUtf8(data, text, size);
    length = strlen(data);
}

int LStringLongTemplate<char>::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = FormatV(format, args);
    va_end(args);
    return n;
}

int LStringLongTemplate<char>::AppendFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = AppendFormatV(format, args);
    va_end(args);
    return n;
}

int LStringLongTemplate<char>::FormatV(const char* format, va_list args) {
    // Gives even a new string a buffer before the formatter runs.
    Reserve(kMinimumCapacity);
    Empty();
    return int(LStringFormatCore(*this, format, args));
}

// Differs from FormatV in not emptying first, so the text already held stays in front.
int LStringLongTemplate<char>::AppendFormatV(const char* format, va_list args) {
    Reserve(kMinimumCapacity);
    return int(LStringFormatCore(*this, format, args));
}
