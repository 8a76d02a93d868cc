#pragma once
// Reading record text, byte by byte: the decoder behind every record read, inline so
// that the record cache's reader, which calls it for every pair of every record read,
// runs it without a call per field. For the store's own readers (LRecordFileFormat.h
// has the calls for everyone else).
#include <cstdint>

namespace recordfile {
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
inline constexpr ByteKinds kKinds;

// A hex digit's value; a non-digit counts as 0 (in the first place and the second).
struct HexValues {
    uint8_t of[256];
    constexpr HexValues() : of() {
        for (int c = 0; c < 10; c++) of['0' + c] = uint8_t(c);
        for (int c = 0; c < 6; c++) of['A' + c] = of['a' + c] = uint8_t(10 + c);
    }
};
inline constexpr HexValues kHexValues;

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
inline constexpr HexPairs kHexPairs;

// Decodes as the URL decoding of the text does ('+' a blank, %XX a byte, an escape cut
// off by the end dropped, a decoded NUL dropped) up to the NUL, an '&', or with
// stopAtEquals an '='; the bytes go to out (written: how many). Returns where it stopped.
// Every record read runs through here, so plain bytes go two at a time and an escape's
// byte is written whatever it is, then kept unless it is a NUL, without a branch.
inline const unsigned char* Decode(const unsigned char* p, bool stopAtEquals, char* out, uint64_t& written) {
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
}  // namespace recordfile

// Decodes the pair at text and moves text past it; false at the text's end. name and
// value need room for the rest of the text and a NUL; name comes back NUL-terminated.
// A nameless pair comes back with nameLength 0 and its value unread.
inline bool LRecordDecodeNextPair(const char*& text, char* name, uint64_t& nameLength, char* value,
                           uint64_t& valueLength) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    nameLength = valueLength = 0;
    if (!*p) return false;
    p = recordfile::Decode(p, true, name, nameLength);
    name[nameLength] = 0;
    if (*p == '=') {
        p++;
        if (nameLength) {
            p = recordfile::Decode(p, false, value, valueLength);
        } else {
            // The value of a nameless pair is skipped unread.
            while (*p && *p != '&') p++;
        }
    }
    if (*p == '&') p++;
    text = reinterpret_cast<const char*>(p);
    return true;
}
