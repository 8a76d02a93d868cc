/*
 * Escapes text for HTML, JSON, script and URL targets and decodes URL text. Most of the work sits
 * in templates that write to a sink, so one escaper serves both a bounded buffer and a growable
 * string; the public functions pick the sink and turn away null text. A sink takes bytes through
 * Put and is finished by one call of Done, which for long strings writes the NUL.
 * LHtmlAppendEscapedText stands apart: it appends to the string directly and doesn't fold line
 * breaks.
 */
#include "framework/core/LTextEscape.h"

#include <cstring>

#include "framework/core/LStringLongTemplate.h"

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
// Byte-wise fills begin with the minimum capacity of a long string.
constexpr uint64_t kDecodeStartCapacity = 260;

// Has the same Put and Done as LongSink, which is all the templates ask of a sink; Done has no
// work here.
struct BoundedSink {
    LBoundedTextBuffer& buffer;
    void Put(char byte) { buffer.Put(byte); }
    void Put(const char* text) { buffer.Put(text); }
    void Done() {}
};

// Long strings are filled byte by byte; the NUL is written once at the end.
struct LongSink {
    LLongString& string;
    void Put(char byte) { string.PutByte(byte); }
    void Put(const char* text) {
        while (*text) string.PutByte(*text++);
    }
    void Done() { string.Terminate(); }
};

// Break tags are held back until the run of breaks ends, since its length decides the tag. With CR
// LF line ends, "a", two breaks and "b" give "a<p>b"; three breaks give "a<br><p>b".
template <typename Sink>
void HtmlEscape(Sink& sink, const char* text) {
    // Line breaks fold into "<br>" (one break, CR LF counted once) and "<p>" (a blank
    // line); further breaks in a run each add a "<br>" before the "<p>".
    enum { kText, kBreak, kParagraph } state = kText;
    // The byte that opened the run. Only a repeat of it counts as a further break, so in CR LF CR
    // LF the LFs are skipped and two breaks are counted.
    char breakByte = 0;
    const char* p = text;
    for (;;) {
        char b = *p++;
        bool isBreak = b == '\r' || b == '\n';
        if (state == kBreak) {
            if (isBreak) {
                if (b == breakByte) state = kParagraph;
                continue;
            }
            sink.Put("<br>");
            state = kText;
        } else if (state == kParagraph) {
            if (isBreak) {
                if (b == breakByte) sink.Put("<br>");
                continue;
            }
            sink.Put("<p>");
            state = kText;
        }
        // Tested after the pending tag is written, so a text that ends in a line break still gets
        // its "<br>" or "<p>".
        if (!b) break;
        if (isBreak) {
            breakByte = b;
            state = kBreak;
            continue;
        }
        switch (b) {
        case '&': sink.Put("&amp;"); break;
        case '<': sink.Put("&lt;"); break;
        case '>': sink.Put("&gt;"); break;
        case '"': sink.Put("&quot;"); break;
        case '\'': sink.Put("&#39;"); break;
        default: sink.Put(b);
        }
    }
    sink.Done();
}

template <typename Sink>
void JsonEscape(Sink& sink, const char* text) {
    for (const char* p = text; *p; p++) {
        // Unsigned, because with a signed char the UTF-8 bytes from 0x80 up would be negative and
        // pass the test for control bytes below 0x20.
        unsigned char b = (unsigned char)*p;
        switch (b) {
        case '"': sink.Put("\\\""); break;
        case '\\': sink.Put("\\\\"); break;
        case 0x08: sink.Put("\\b"); break;
        case 0x09: sink.Put("\\t"); break;
        case 0x0A: sink.Put("\\n"); break;
        case 0x0C: sink.Put("\\f"); break;
        case 0x0D: sink.Put("\\r"); break;
        default:
            if (b < 0x20) {
                sink.Put("\\u00");
                sink.Put(kHexDigits[b >> 4]);
                sink.Put(kHexDigits[b & 15]);
            } else {
                sink.Put(char(b));
            }
        }
    }
    sink.Done();
}

template <typename Sink>
void ScriptEscape(Sink& sink, const char* text) {
    for (const char* p = text; *p; p++) {
        if (*p == '"' || *p == '\'' || *p == '\\') sink.Put('\\');
        sink.Put(*p);
    }
    sink.Done();
}

// Works on single bytes, so a UTF-8 character becomes several escapes; a blank gives "%20", not
// '+'. Done is left to the caller.
template <typename Sink>
void UrlEncodeByte(Sink& sink, unsigned char byte) {
    if (LUrlIsUnreserved(byte)) {
        sink.Put(char(byte));
        return;
    }
    sink.Put('%');
    sink.Put(kHexDigits[byte >> 4]);
    sink.Put(kHexDigits[byte & 15]);
}

int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decodes until the NUL or a byte of stopSet (null: the NUL only); returns the index
// where it stopped.
template <typename Sink>
uint64_t UrlDecode(Sink& sink, const char* text, const char* stopSet) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text ? text : "");
    uint64_t i = 0;
    // The NUL is tested first because strchr would also find the one that ends stopSet.
    while (s[i] && !(stopSet && strchr(stopSet, s[i]))) {
        unsigned char b = s[i];
        if (b == '+') {
            sink.Put(' ');
            i++;
        } else if (b == '%') {
            // An escape cut off by the end of the text is dropped.
            if (!s[i + 1]) {
                i++;
                break;
            }
            if (!s[i + 2]) {
                // Counts the dropped bytes too, so the result is the index of the NUL: for "ab%4"
                // i goes from 2 to 4.
                i += 2;
                break;
            }
            // Both bytes exist here, as the checks above ruled out a NUL. "%4G" decodes to 0x40
            // and "%G4" to 0x04.
            int high = HexValue(s[i + 1]);
            int low = HexValue(s[i + 2]);
            // A non-digit counts as 0 in the first place and is ignored in the second.
            int value = (high < 0 ? 0 : high) * 16 + (low < 0 ? 0 : low);
            // A decoded NUL would end the target text early, so it is left out, though its three
            // source bytes still count.
            if (value) sink.Put(char(value));
            i += 3;
        } else {
            sink.Put(char(b));
            i++;
        }
    }
    sink.Done();
    return i;
}
}  // namespace

void LHtmlAppendEscaped(LBoundedTextBuffer& buffer, const char* text) {
    if (!text) return;
    BoundedSink sink{buffer};
    HtmlEscape(sink, text);
}

void LHtmlAppendEscapedLong(LLongString& string, const char* text) {
    if (!text) return;
    LongSink sink{string};
    HtmlEscape(sink, text);
}

// Every CR is handled by itself, so with crAsBreak two in a row give two "<br>" and no "<p>"; an
// LF is copied as it is. Null text appends nothing.
void LHtmlAppendEscapedText(LLongString& string, const char* text, bool crAsBreak) {
    for (const char* p = text ? text : ""; *p; p++) {
        switch (*p) {
        case '&': string.Append("&amp;"); break;
        case '<': string.Append("&lt;"); break;
        case '>': string.Append("&gt;"); break;
        case '"': string.Append("&quot;"); break;
        case '\'': string.Append("&#39;"); break;
        case '\r':
            if (crAsBreak) string.Append("<br>");
            else string.AppendChar('\r');
            break;
        default: string.AppendChar(*p);
        }
    }
}

void LJsonAppendEscaped(LBoundedTextBuffer& buffer, const char* text) {
    if (!text) return;
    BoundedSink sink{buffer};
    JsonEscape(sink, text);
}

void LJsonAppendEscapedLong(LLongString& string, const char* text) {
    if (!text) return;
    LongSink sink{string};
    JsonEscape(sink, text);
}

void LScriptAppendEscaped(LBoundedTextBuffer& buffer, const char* text) {
    if (!text) return;
    BoundedSink sink{buffer};
    ScriptEscape(sink, text);
}

void LScriptAppendEscapedLong(LLongString& string, const char* text) {
    if (!text) return;
    LongSink sink{string};
    ScriptEscape(sink, text);
}

bool LUrlIsUnreserved(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           byte == '!' || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

void LUrlAppendEncodedChar(LBoundedTextBuffer& buffer, unsigned char byte) {
    BoundedSink sink{buffer};
    UrlEncodeByte(sink, byte);
}

void LStringAppendUrlEncodedChar(LLongString& string, unsigned char byte) {
    LongSink sink{string};
    UrlEncodeByte(sink, byte);
    // UrlEncodeByte leaves the string without its final NUL, so it is written here.
    sink.Done();
}

uint64_t LUrlDecodeUntilAny(LLongString& string, const char* text, const char* stopSet) {
    string.Reserve(kDecodeStartCapacity);
    LongSink sink{string};
    // An empty set matches no byte, so a null stopSet decodes up to the NUL.
    return UrlDecode(sink, text, stopSet ? stopSet : "");
}

uint64_t LUrlDecodeUntil(LLongString& string, const char* text, char stop) {
    // A stop of 0 makes the set empty, and the decoding then runs to the end of the text.
    const char stopSet[2] = {stop, 0};
    return LUrlDecodeUntilAny(string, text, stopSet);
}

uint64_t LUrlDecodeAppend(LLongString& string, const char* text) {
    return LUrlDecodeUntilAny(string, text, nullptr);
}

uint64_t LUrlDecodeToBuffer(LBoundedTextBuffer& buffer, const char* text) {
    BoundedSink sink{buffer};
    // The result counts source bytes, so it doesn't tell whether the buffer had room for the
    // decoded ones.
    return UrlDecode(sink, text, nullptr);
}
