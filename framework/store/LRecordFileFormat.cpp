#include "framework/store/LRecordFileFormat.h"

#include <cstring>

#include "framework/store/LRecordValue.h"
#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LTextEscape.h"

namespace {
constexpr char kHex[] = "0123456789ABCDEF";
constexpr uint64_t kSerialiseReserve = 16384;
}  // namespace

uint64_t LRecordEscapeId(const char* id, char* out) {
    LBoundedTextBuffer buffer(out, kShortTextSize);
    uint64_t whole = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(id ? id : ""); *p; p++) {
        if (LUrlIsUnreserved(*p)) {
            buffer.Put(char(*p));
            whole += 1;
        } else {
            buffer.Put('%');
            buffer.Put(kHex[*p >> 4]);
            buffer.Put(kHex[*p & 15]);
            whole += 3;
        }
    }
    buffer.Terminate();
    return whole;
}

void LRecordUnescapeFileName(const char* name, char* out) {
    LBoundedTextBuffer buffer(out, kShortTextSize);
    LUrlDecodeToBuffer(buffer, name);
    buffer.Terminate();
}

namespace {
// What each byte is to the record format, looked up once per byte: the encoder and the
// decoder walk every byte of every record read or saved.
enum : uint8_t { kPlain = 0, kEscaped = 1, kEnd = 2, kEquals = 3, kPlus = 4, kPercent = 5 };

struct ByteKinds {
    uint8_t encode[256];  // kPlain: written as it is; kEscaped: as %XX
    uint8_t decode[256];  // kPlain, or the byte's part in a pair
    constexpr ByteKinds() : encode(), decode() {
        for (int b = 0; b < 256; b++) {
            bool unreserved = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '!' ||
                              b == '-' || b == '.' || b == '_' || b == '~';
            encode[b] = unreserved ? kPlain : kEscaped;
            decode[b] = kPlain;
        }
        decode[0] = kEnd;
        decode[uint8_t('&')] = kEnd;
        decode[uint8_t('=')] = kEquals;
        decode[uint8_t('+')] = kPlus;
        decode[uint8_t('%')] = kPercent;
    }
};
constexpr ByteKinds kKinds;

// A hex digit's value; a non-digit counts as 0 (in the first place and the second).
struct HexValues {
    uint8_t of[256];
    constexpr HexValues() : of() {
        for (int c = 0; c < 10; c++) of['0' + c] = uint8_t(c);
        for (int c = 0; c < 6; c++) of['A' + c] = of['a' + c] = uint8_t(10 + c);
    }
};
constexpr HexValues kHexValues;

// The byte an escape's two digits give, by the two bytes taken as one 16-bit index
// (the first digit in the low byte): one load per escape, and the text of a record
// beyond ASCII is escapes from end to end.
struct HexPairs {
    uint8_t of[65536];
    constexpr HexPairs() : of() {
        for (int first = 0; first < 256; first++)
            for (int second = 0; second < 256; second++)
                of[first | (second << 8)] = uint8_t(kHexValues.of[first] * 16 + kHexValues.of[second]);
    }
};
constexpr HexPairs kHexPairs;

// Decodes as the URL decoding of the text does ('+' a blank, %XX a byte, an escape cut
// off by the end dropped, a decoded NUL dropped) up to the NUL, an '&', or with
// stopAtEquals an '='; the bytes go to out (written: how many). Returns where it stopped.
// Every record read runs through here, so plain bytes go two at a time and an escape's
// byte is written whatever it is, then kept unless it is a NUL, without a branch.
const unsigned char* Decode(const unsigned char* p, bool stopAtEquals, char* out, uint64_t& written) {
    char* o = out;
    for (;;) {
        // p[1] is still within the text while p[0] is not its end.
        while (kKinds.decode[p[0]] == kPlain && kKinds.decode[p[1]] == kPlain) {
            o[0] = char(p[0]);
            o[1] = char(p[1]);
            o += 2;
            p += 2;
        }
        if (kKinds.decode[p[0]] == kPlain) *o++ = char(*p++);
        while (p[0] == '%' && p[1] && p[2]) {
            uint8_t value = kHexPairs.of[unsigned(p[1]) | (unsigned(p[2]) << 8)];
            *o = char(value);
            o += value != 0;
            p += 3;
        }
        uint8_t kind = kKinds.decode[*p];
        if (kind == kPlain) continue;
        if (kind == kEnd || (kind == kEquals && stopAtEquals)) break;
        if (kind == kEquals) {
            *o++ = '=';
            p++;
        } else if (kind == kPlus) {
            *o++ = ' ';
            p++;
        } else {
            // A percent sign the escape loop left: one or two characters before the end.
            p += p[1] ? 2 : 1;
            break;
        }
    }
    written = uint64_t(o - out);
    return p;
}
}  // namespace

void LRecordAppendEncoded(LStringLongTemplate<char>& out, const char* text, uint64_t length) {
    uint64_t at = out.GetLength();
    uint64_t need = at + 3 * length + 1;
    if (need > out.GetCapacity()) out.Reserve(need > 2 * out.GetCapacity() ? need : 2 * out.GetCapacity());
    char* o = out.data + at;
    for (uint64_t i = 0; i < length; i++) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (kKinds.encode[byte] == kPlain) {
            *o++ = char(byte);
        } else {
            o[0] = '%';
            o[1] = kHex[byte >> 4];
            o[2] = kHex[byte & 15];
            o += 3;
        }
    }
    out.length = uint64_t(o - out.data);
    *o = 0;
}

namespace {
// One decoding buffer per thread, grown to the largest record text seen.
thread_local LStringLongTemplate<char> t_scratch;
}  // namespace

bool LRecordDecodeNextPair(const char*& text, char* name, uint64_t& nameLength, char* value,
                           uint64_t& valueLength) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    nameLength = valueLength = 0;
    if (!*p) return false;
    p = Decode(p, true, name, nameLength);
    name[nameLength] = 0;
    if (*p == '=') {
        p++;
        if (nameLength) {
            p = Decode(p, false, value, valueLength);
        } else {
            // The value of a nameless pair is skipped unread.
            while (*p && *p != '&') p++;
        }
    }
    if (*p == '&') p++;
    text = reinterpret_cast<const char*>(p);
    return true;
}

void LRecordDecodePairs(const char* text, LRecordPairFunction pair, void* context) {
    const char* p = text ? text : "";
    if (!*p) return;
    uint64_t total = strlen(p);
    t_scratch.Reserve(2 * (total + 1));
    // The name's bytes, then the text's: both stay put while pair looks at them.
    char* name = t_scratch.data;
    char* value = t_scratch.data + total + 1;
    uint64_t nameLength, valueLength;
    while (LRecordDecodeNextPair(p, name, nameLength, value, valueLength))
        if (nameLength) pair(context, name, nameLength, value, valueLength);
}

LRecordValue* LRecordParseText(const char* text, LRecordValue*& head, LRecordValue* tail) {
    struct List {
        LRecordValue*& head;
        LRecordValue* tail;
    } list{head, tail};
    LRecordDecodePairs(
        text,
        [](void* context, const char* name, uint64_t, const char* text, uint64_t length) {
            auto& list = *static_cast<List*>(context);
            LRecordValue* value = LRecordValueAcquire();
            value->SetName(name);
            value->text.Empty();
            value->text.Append(text, length);
            if (!value->text.data) value->text.SetText("");
            value->dirty = false;
            value->deleted = false;
            if (list.tail)
                list.tail->next = value;
            else
                list.head = value;
            list.tail = value;
        },
        &list);
    return list.tail;
}

void LRecordSerialise(const LRecordValue* head, LStringLongTemplate<char>& out) {
    out.Empty();
    out.Reserve(kSerialiseReserve);
    bool first = true;
    for (const LRecordValue* v = head; v; v = v->next) {
        if (v->deleted) continue;
        if (!first) out.Append("&", 1);
        first = false;
        LRecordAppendEncoded(out, v->name, strlen(v->name));
        out.Append("=", 1);
        // A binary value has no text form in a record file.
        if (!v->isBinary) LRecordAppendEncoded(out, v->text.GetText(), v->text.GetLength());
    }
    if (!out.data) out.SetText("");
}
