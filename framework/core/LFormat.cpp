/*
 * Walks a format string once, copying literal bytes and turning each conversion into output for a
 * sink. FormatCore is written against the sink's methods, so the same walk serves a bounded buffer
 * and a growing string. Numbers take a detour: BuildSystemFormat rebuilds the collected
 * specification and PutSystemFormatted runs it through snprintf into a scratch array, while texts
 * go straight to the sink. The public functions differ in where the bytes land and whether a NUL
 * is added at the end.
 */
#include "framework/core/LFormat.h"

#include <cstdio>
#include <cstring>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LTextEscape.h"

namespace {
// A collected specification keeps at most this many bytes; more are read and ignored.
constexpr size_t kSpecKept = 257;
// One system-formatted conversion yields at most kScratchSize - 1 bytes.
constexpr size_t kScratchSize = 272;
// Widths and precisions are capped: the output is cut long before, and the system
// formatter refuses widths beyond INT_MAX.
constexpr long kMaxWidth = 1000;

// Has the same five methods as LongSink, which FormatCore calls through its template parameter. A
// method added to one is needed in the other as soon as FormatCore uses it.
struct BoundedSink {
    LBoundedTextBuffer& buffer;
    void Put(char byte) { buffer.Put(byte); }
    void Html(const char* text) { LHtmlAppendEscaped(buffer, text); }
    void Json(const char* text) { LJsonAppendEscaped(buffer, text); }
    void Script(const char* text) { LScriptAppendEscaped(buffer, text); }
    void Url(unsigned char byte) { LUrlAppendEncodedChar(buffer, byte); }
};

struct LongSink {
    LLongString& string;
    void Put(char byte) { string.PutByte(byte); }
    void Html(const char* text) { LHtmlAppendEscapedLong(string, text); }
    void Json(const char* text) { LJsonAppendEscapedLong(string, text); }
    void Script(const char* text) { LScriptAppendEscapedLong(string, text); }
    void Url(unsigned char byte) { LStringAppendUrlEncodedChar(string, byte); }
};

// Flags such as '-', '+' or '#' are not in this set, so they end the specification and are taken
// as the conversion. "%-5d" consumes one int for '-' and then writes "5d" as plain text.
bool IsSpecByte(char c) { return c == '.' || (c >= '0' && c <= '9') || c == 'l' || c == 'L' || c == 'z'; }

// Width and precision of a collected specification, rebuilt into a clean system format
// "%[0][width][.precision]<length><conversion>".
void BuildSystemFormat(char* out, const char* spec, size_t specLength, const char* lengthModifier, char conversion) {
    size_t i = 0;
    // The leading zero is noted as a flag and still read as a digit below, which does not change
    // the width: "08" gives the flag and width 8.
    bool zero = i < specLength && spec[i] == '0';
    long width = -1, precision = -1;
    for (; i < specLength && spec[i] >= '0' && spec[i] <= '9'; i++) {
        if (width < 0) width = 0;
        // Growth stops once the value reaches the cap, so a long run of digits cannot overflow.
        // "99999" stops at 9999 and is cut to 1000 further down.
        if (width < kMaxWidth) width = width * 10 + (spec[i] - '0');
    }
    // Skips length letters standing before the point: "5l.2" still gives width 5 and precision 2.
    for (; i < specLength && spec[i] != '.'; i++) {
    }
    if (i < specLength) {
        // A point without digits means precision 0, while -1 means that no precision was given and
        // none is written.
        precision = 0;
        for (i++; i < specLength && spec[i] >= '0' && spec[i] <= '9'; i++)
            if (precision < kMaxWidth) precision = precision * 10 + (spec[i] - '0');
    }
    if (width > kMaxWidth) width = kMaxWidth;
    if (precision > kMaxWidth) precision = kMaxWidth;
    char* p = out;
    *p++ = '%';
    if (zero) *p++ = '0';
    // The caps keep these pieces within their snprintf limits: at most "1000" and ".1000". With
    // '%', the zero flag, "ll", the conversion and the NUL, the result takes at most 15 bytes.
    if (width > 0) p += snprintf(p, 8, "%ld", width);
    if (precision >= 0) p += snprintf(p, 9, ".%ld", precision);
    p += snprintf(p, 4, "%s", lengthModifier);
    *p++ = conversion;
    *p = 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// T must be the type that systemFormat names, since snprintf reads the value by the format alone.
template <typename Sink, typename T>
void PutSystemFormatted(Sink& sink, const char* systemFormat, T value) {
    char scratch[kScratchSize];
    scratch[0] = 0;
    int n = snprintf(scratch, sizeof scratch, systemFormat, value);
    if (n < 0) return;
    // snprintf returns the length it wanted, not what fitted: "%300d" returns 300, and 271 bytes
    // are passed on. Counting by length instead of stopping at a NUL also lets %c put a zero byte.
    size_t written = size_t(n) < sizeof scratch ? size_t(n) : sizeof scratch - 1;
    for (size_t i = 0; i < written; i++) sink.Put(scratch[i]);
}
#pragma GCC diagnostic pop

// args is a pointer so that each va_arg moves the caller's list forward. The types read here must
// match what was passed, or every later argument is read wrongly.
template <typename Sink>
void FormatCore(Sink& sink, const char* format, va_list* args) {
    const char* f = format;
    while (*f) {
        if (*f != '%') {
            sink.Put(*f++);
            continue;
        }
        f++;
        char spec[kSpecKept];
        size_t specLength = 0;
        char lastSpecByte = 0;
        bool lengthGiven = false;
        while (*f && IsSpecByte(*f)) {
            // Bytes beyond the array are dropped but still consumed, so the conversion letter is
            // found after them.
            if (specLength < kSpecKept) spec[specLength++] = *f;
            if (*f == 'l' || *f == 'L' || *f == 'z') lengthGiven = true;
            lastSpecByte = *f++;
        }
        // A format that ends inside a specification, such as "50%", stops here without writing the
        // '%' or reading an argument.
        if (!*f) break;
        char conversion = *f++;
        char systemFormat[kSpecKept + 32];
        switch (conversion) {
        case '%':
            sink.Put('%');
            break;
        case 's':
        case 'H':
        case 'J':
        case 'V':
        case 'U': {
            const char* text = va_arg(*args, const char*);
            // The argument has already been taken, so a null text does not shift the ones after
            // it. Width and precision have no effect on texts: "%.3s" writes the whole text.
            if (!text) break;
            if (conversion == 's')
                while (*text) sink.Put(*text++);
            else if (conversion == 'H')
                sink.Html(text);
            else if (conversion == 'J')
                sink.Json(text);
            else if (conversion == 'V')
                sink.Script(text);
            else
                while (*text) sink.Url((unsigned char)*text++);
            break;
        }
        case 'e':
        case 'f':
        case 'g':
            // Just an 'L' directly before the conversion selects long double. "%lf" reads a
            // double, and the 'l' is left out of the system format.
            if (lastSpecByte == 'L') {
                BuildSystemFormat(systemFormat, spec, specLength, "L", conversion);
                PutSystemFormatted(sink, systemFormat, va_arg(*args, long double));
            } else {
                BuildSystemFormat(systemFormat, spec, specLength, "", conversion);
                PutSystemFormatted(sink, systemFormat, va_arg(*args, double));
            }
            break;
        case 'd':
        case 'i':
            // 'l', 'L' and 'z' all become "ll", matching the long long read below: "%08lx" is
            // rebuilt as "%08llx" and "%zu" as "%llu".
            BuildSystemFormat(systemFormat, spec, specLength, lengthGiven ? "ll" : "", conversion);
            if (lengthGiven) PutSystemFormatted(sink, systemFormat, va_arg(*args, long long));
            else PutSystemFormatted(sink, systemFormat, va_arg(*args, int));
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            BuildSystemFormat(systemFormat, spec, specLength, lengthGiven ? "ll" : "", conversion);
            if (lengthGiven) PutSystemFormatted(sink, systemFormat, va_arg(*args, unsigned long long));
            else PutSystemFormatted(sink, systemFormat, va_arg(*args, unsigned int));
            break;
        case 'c':
            BuildSystemFormat(systemFormat, spec, specLength, "", 'c');
            // A char passed through variable arguments arrives promoted to int, so it is read as
            // one.
            PutSystemFormatted(sink, systemFormat, va_arg(*args, int));
            break;
        case 'p':
            BuildSystemFormat(systemFormat, spec, specLength, "", 'p');
            PutSystemFormatted(sink, systemFormat, va_arg(*args, void*));
            break;
        case 'E':
        case 'F':
        case 'G':
        case 'a':
        case 'A':
            // Not floating-point conversions here: each takes one 64-bit integer-class
            // argument and writes nothing, like the other conversions it does not write.
            (void)va_arg(*args, long long);
            break;
        default:
            // Unknown conversions (flags, '*', 'n', 'h'...) never reach the system
            // formatter: the argument is consumed and nothing is written.
            if (lengthGiven) (void)va_arg(*args, long long);
            else (void)va_arg(*args, int);
            break;
        }
    }
}
}  // namespace

// FormatCore needs the address of a real va_list, and a va_list parameter may have decayed to a
// pointer on some platforms, so a local copy is made. The returned length is that of the whole
// buffer, including what it held before this call.
uint64_t LFormatToBuffer(LBoundedTextBuffer& buffer, const char* format, va_list args) {
    if (!format) return 0;
    va_list copy;
    va_copy(copy, args);
    BoundedSink sink{buffer};
    FormatCore(sink, format, &copy);
    va_end(copy);
    return buffer.length;
}

uint64_t LStringFormatCore(LLongString& string, const char* format, va_list args) {
    if (!format) return 0;
    va_list copy;
    va_copy(copy, args);
    LongSink sink{string};
    // Gives an empty string storage before the first byte, even when the format turns out to write
    // nothing. A null format has already returned and leaves the string untouched.
    if (!string.data) string.Reserve(kShortTextSize);
    FormatCore(sink, format, &copy);
    va_end(copy);
    string.Terminate();
    return string.length;
}

// A null format still reaches Terminate, so the array is terminated whenever buffer and size are
// not zero.
uint64_t LFormatToChars(char* buffer, uint64_t size, const char* format, ...) {
    if (!buffer || !size) return 0;
    LBoundedTextBuffer bounded(buffer, size);
    va_list args;
    va_start(args, format);
    LFormatToBuffer(bounded, format, args);
    va_end(args);
    bounded.Terminate();
    return bounded.length;
}

// Takes the array's size on trust and does not test for null: buffer must hold kShortTextSize
// bytes.
static uint64_t FormatTo260V(char* buffer, const char* format, va_list args) {
    LBoundedTextBuffer bounded(buffer, kShortTextSize);
    LFormatToBuffer(bounded, format, args);
    bounded.Terminate();
    return bounded.length;
}

uint64_t LFormatTo260(char* buffer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    uint64_t n = FormatTo260V(buffer, format, args);
    va_end(args);
    return n;
}

// Calls can follow one another on the same buffer, each appending. To learn what one call added,
// compare the returned length with the one before it.
uint64_t LFormatToBufferVarArgs(LBoundedTextBuffer& buffer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    uint64_t n = LFormatToBuffer(buffer, format, args);
    va_end(args);
    return n;
}
