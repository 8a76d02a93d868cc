/*
 * Converts text between UTF-8, UTF-16 and UTF-32, counts and cuts UTF-8 by characters, and repairs
 * text that is not valid UTF-8. Counting and shortening trust the lead byte for a character's
 * width, while decoding and validation go through DecodeOne, which accepts only well-formed
 * sequences. UTF-8 and UTF-16 reach each other by way of a temporary UTF-32 buffer. The
 * converters' limits include the terminating zero, and a limit of 0 leaves the output untouched.
 */
#include "framework/core/LUtf.h"

#include <cstring>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

namespace {
constexpr uint32_t kReplacement = 0xFFFD;

// Width of a character from its lead byte alone, as the counting routines take it.
uint64_t LeadWidth(unsigned char lead) {
    // A stray continuation byte counts as a character of its own, so counting moves on through
    // ill-formed text too.
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    if (lead < 0xFC) return 5;
    return 6;
}

// Bytes of the character at s, never stepping over the NUL (a lead byte may promise
// more continuation bytes than the text has).
uint64_t CharBytes(const unsigned char* s) {
    uint64_t width = LeadWidth(s[0]);
    // Starts at 1, so a caller at a non-NUL byte always advances. E3 81 before the NUL gives 2,
    // not the promised 3.
    uint64_t i = 1;
    while (i < width && s[i]) i++;
    return i;
}

bool IsContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// Decodes one well-formed sequence of at most avail bytes. Returns its width, or 0 when
// the sequence is ill-formed or cut off.
int DecodeOne(const unsigned char* s, uint64_t avail, uint32_t& value) {
    unsigned char b0 = s[0];
    if (b0 < 0x80) {
        value = b0;
        return 1;
    }
    int width;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        width = 2;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        width = 3;
        value = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;   // overlong
        if (b0 == 0xED) high = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        width = 4;
        value = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;   // overlong
        if (b0 == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // Checked before any further byte is read, so a cut-off sequence is not read past its end.
    if (avail < uint64_t(width)) return 0;
    if (s[1] < low || s[1] > high) return 0;
    // Each continuation byte adds six bits: E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
    value = (value << 6) | (s[1] & 0x3F);
    for (int i = 2; i < width; i++) {
        if (!IsContinuation(s[i])) return 0;
        value = (value << 6) | (s[i] & 0x3F);
    }
    return width;
}

// Length of the well-formed start of the text, which equals n only when all of it is valid.
uint64_t WellFormedLength(const unsigned char* s, uint64_t n) {
    uint64_t i = 0;
    while (i < n) {
        uint32_t value;
        int width = DecodeOne(s + i, n - i, value);
        if (!width) break;
        i += width;
    }
    return i;
}

int EncodedWidth(uint32_t v) {
    if (v < 0x80) return 1;
    if (v < 0x800) return 2;
    if (v >= 0x10000 && v <= 0x10FFFF) return 4;
    // Also the answer for surrogates and values above U+10FFFF; LUtf32ToUtf8 replaces those before
    // it asks.
    return 3;
}

bool IsSurrogate(uint32_t v) { return v >= 0xD800 && v <= 0xDFFF; }

// The upper half of Mac Roman, the last resort for text that is not UTF-8.
constexpr uint16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

void AppendMacRoman(LLongString& out, const unsigned char* s) {
    for (; *s; s++) {
        // 0x8E is entry 14, U+00E9, and is written as C3 A9. The table holds only 16-bit values,
        // so three bytes are the longest form needed.
        uint32_t v = *s < 0x80 ? *s : kMacRomanHigh[*s - 0x80];
        char bytes[4];
        if (v < 0x80) {
            out.AppendChar(char(v));
            continue;
        }
        int n;
        if (v < 0x800) {
            bytes[0] = char(0xC0 | (v >> 6));
            bytes[1] = char(0x80 | (v & 0x3F));
            n = 2;
        } else {
            bytes[0] = char(0xE0 | (v >> 12));
            bytes[1] = char(0x80 | ((v >> 6) & 0x3F));
            bytes[2] = char(0x80 | (v & 0x3F));
            n = 3;
        }
        out.Append(bytes, n);
    }
}
}  // namespace

// True when the text has kana, CJK ideographs or halfwidth katakana. Ideographs are shared between
// languages, so Chinese text answers true as well.
bool LUtf8HasJapanese(const char* text) {
    if (!text) return false;
    auto s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        // Stays the lead byte unless a whole three-byte character follows; at most 0xFF, it then
        // lies below every range tested.
        uint32_t c = *s;
        int n = CharBytes(s);
        if (n == 3 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80)
            c = (uint32_t(s[0] & 0x0F) << 12) | (uint32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
            (c >= 0xFF66 && c <= 0xFF9F))
            return true;
        for (int i = 0; i < n && *s; i++) s++;
    }
    return false;
}

uint64_t LUtf8CharCount(const char* text) {
    if (!text) return 0;
    auto s = reinterpret_cast<const unsigned char*>(text);
    uint64_t count = 0;
    while (*s) {
        s += CharBytes(s);
        count++;
    }
    return count;
}

// Bytes taken by the first n characters, or by the whole text when it has fewer. With a one-byte
// character followed by a three-byte one, n = 1 gives 1 and n = 2 gives 4.
uint64_t LUtf8ByteLength(const char* text, uint64_t n) {
    if (!text) return 0;
    auto s = reinterpret_cast<const unsigned char*>(text);
    uint64_t bytes = 0;
    for (uint64_t i = 0; i < n && s[bytes]; i++) bytes += CharBytes(s + bytes);
    return bytes;
}

uint64_t LTextCopyUtf8(char* dst, const char* src, uint64_t size) {
    if (!size) return 0;
    if (!src) src = "";
    uint64_t srcLength = strlen(src);
    if (srcLength < size) {
        memcpy(dst, src, srcLength + 1);
        return srcLength;
    }
    // Wraps around for size 1, but the check below returns before it is used.
    uint64_t last = size - 2;  // index of the last byte a bounded copy keeps
    if (size < 2) {
        dst[0] = 0;
        return 0;
    }
    memcpy(dst, src, size - 1);
    auto s = reinterpret_cast<const unsigned char*>(src);
    // Walks back from the last byte that fits to the lead byte of its character, which decides
    // whether that character is whole.
    uint64_t i = last + 1;
    while (i > 0) {
        unsigned char b = s[i - 1];
        if (IsContinuation(b) || b >= 0xFE) {
            i--;
            continue;
        }
        break;
    }
    uint64_t kept = 0;
    if (i > 0) {
        uint64_t lead = i - 1;
        unsigned char b = s[lead];
        // Take two ASCII letters and two three-byte characters. With size 6 the first wide
        // character ends at last (2 + 3 - 1 = 4) and 5 bytes stay; with size 5 last is 3, so only
        // the letters stay.
        if (b < 0x80 || lead + LeadWidth(b) - 1 == last) kept = b < 0x80 ? lead + 1 : last + 1;
        else kept = lead;
    }
    dst[kept] = 0;
    // After a cut the result counts the NUL, unlike the full copy above, and is 0 when nothing was
    // kept.
    return kept ? kept + 1 : 0;
}

// Here size counts characters and the NUL, not bytes: dst needs room for the bytes of up to size -
// 1 characters, each possibly several bytes wide.
void LTextShortenMiddle(char* dst, const char* src, uint64_t size) {
    if (!src) src = "";
    uint64_t count = LUtf8CharCount(src);
    if (count < size) {
        strcpy(dst, src);
        return;
    }
    if (size <= 4) {
        if (!size) return;
        // No room for text beside the dots: size 4 gives three dots, size 3 two, size 1 an empty
        // string.
        uint64_t n = size - 1 < 3 ? size - 1 : 3;
        memcpy(dst, "...", n);
        dst[n] = 0;
        return;
    }
    // Three dots and the NUL take 4 places, and an odd size gives the spare one to the head. Size
    // 11 leaves head 4 and tail 3, so abcdefghijkl becomes abcd...jkl.
    uint64_t head = (size - 4) / 2 + (size % 2);
    uint64_t tail = size - 4 - head;
    uint64_t headBytes = LUtf8ByteLength(src, head);
    uint64_t tailStart = LUtf8ByteLength(src, count - tail);
    uint64_t tailBytes = strlen(src + tailStart);
    memcpy(dst, src, headBytes);
    memcpy(dst + headBytes, "...", 3);
    memcpy(dst + headBytes + 3, src + tailStart, tailBytes);
    dst[headBytes + 3 + tailBytes] = 0;
}

int LUtf8ToUtf32(uint32_t* dst, const char* src, uint64_t count) {
    if (!count) return kUtfOutputFull;
    if (!src) src = "";
    auto s = reinterpret_cast<const unsigned char*>(src);
    uint64_t n = strlen(src);
    uint64_t i = 0, out = 0;
    int result = kUtfComplete;
    while (i < n) {
        uint32_t value;
        int width = DecodeOne(s + i, n - i, value);
        // Tested before the room in dst, so a bad sequence is reported even when the output is
        // full. What was decoded before it stays and is terminated.
        if (!width) {
            result = kUtfIllFormed;
            break;
        }
        // One element is kept for the terminating zero: count 4 holds three characters.
        if (out + 1 >= count) {
            result = kUtfOutputFull;
            break;
        }
        if (IsSurrogate(value) || value > 0x10FFFF) value = kReplacement;
        dst[out++] = value;
        i += width;
    }
    dst[out] = 0;
    return result;
}

int LUtf32ToUtf8(char* dst, const uint32_t* src, uint64_t byteLimit) {
    if (!byteLimit) return kUtfComplete;
    int result = kUtfComplete;
    uint64_t out = 0;
    for (; src && *src; src++) {
        uint32_t v = *src;
        // Surrogates have no UTF-8 form; writing them would make ill-formed text.
        if (v > 0x10FFFF || IsSurrogate(v)) {
            v = kReplacement;
            result = kUtfIllFormed;
        }
        int width = EncodedWidth(v);
        // A character is written whole or not at all, with one byte kept for the NUL. Stopping
        // here does not change the result, so a shortened text can still return kUtfComplete.
        if (out + width > byteLimit - 1) break;
        auto d = reinterpret_cast<unsigned char*>(dst + out);
        switch (width) {
        case 1:
            d[0] = (unsigned char)v;
            break;
        case 2:
            d[0] = (unsigned char)(0xC0 | (v >> 6));
            d[1] = (unsigned char)(0x80 | (v & 0x3F));
            break;
        case 3:
            d[0] = (unsigned char)(0xE0 | (v >> 12));
            d[1] = (unsigned char)(0x80 | ((v >> 6) & 0x3F));
            d[2] = (unsigned char)(0x80 | (v & 0x3F));
            break;
        default:
            d[0] = (unsigned char)(0xF0 | (v >> 18));
            d[1] = (unsigned char)(0x80 | ((v >> 12) & 0x3F));
            d[2] = (unsigned char)(0x80 | ((v >> 6) & 0x3F));
            d[3] = (unsigned char)(0x80 | (v & 0x3F));
        }
        out += width;
    }
    dst[out] = 0;
    return result;
}

uint64_t LUtf16ToUtf32(uint32_t* dst, const uint16_t* src, uint64_t count) {
    if (!count) return 0;
    uint64_t out = 0;
    while (src && *src && out + 1 < count) {
        uint32_t unit = *src++;
        // The constant below removes both surrogate bases and adds 0x10000 in one step: D83D DE00
        // becomes 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A surrogate that is the last unit of the text is dropped, not replaced.
            if (!*src) break;
            // Only a high surrogate followed by a low one forms a pair; an unpaired
            // surrogate becomes U+FFFD and leaves the next unit alone.
            if (unit <= 0xDBFF && *src >= 0xDC00 && *src <= 0xDFFF) unit = unit * 1024 + *src++ - 0x35FDC00;
            else unit = kReplacement;
        }
        dst[out++] = unit;
    }
    dst[out] = 0;
    return out;
}

uint64_t LUtf32ToUtf16(uint16_t* dst, const uint32_t* src, uint64_t count) {
    if (!count) return 0;
    uint64_t out = 0;
    for (; src && *src; src++) {
        uint32_t v = *src;
        if (v > 0x10FFFF || IsSurrogate(v)) v = kReplacement;
        if (v > 0xFFFF) {
            // A pair needs two units besides the zero, so it is never split at the end of the
            // buffer.
            if (out + 2 >= count) break;
            // 0x1F600 less 0x10000 is 0xF600, whose upper bits give D83D. The low ten bits are the
            // same before and after the subtraction, so the next line takes them from v directly.
            dst[out++] = uint16_t(0xD800 + ((v - 0x10000) >> 10));
            dst[out++] = uint16_t(0xDC00 + (v & 0x3FF));
        } else {
            if (out + 1 >= count) break;
            dst[out++] = uint16_t(v);
        }
    }
    dst[out] = 0;
    return out;
}

int LUtf8ToUtf16(uint16_t* dst, const char* src, uint64_t count) {
    if (!count) return kUtfOutputFull;
    // As many elements as dst has units are enough, since each character takes at least one unit.
    uint32_t* wide = new uint32_t[count];
    int result = LUtf8ToUtf32(wide, src, count);
    wide[count - 1] = 0;
    LUtf32ToUtf16(dst, wide, count);
    delete[] wide;
    // Tells how the decoding went; the UTF-16 step, where a character may need two units, adds
    // nothing to it.
    return result;
}

// Here count is the size of dst in bytes. It also serves for the wide buffer, as each character
// takes at least one byte.
int Utf16ToUtf8(char* dst, const uint16_t* src, uint64_t count) {
    if (!count) return kUtfComplete;
    uint32_t* wide = new uint32_t[count];
    LUtf16ToUtf32(wide, src, count);
    int result = LUtf32ToUtf8(dst, wide, count);
    // Written even when the text is shorter, so dst must really have count bytes.
    dst[count - 1] = 0;
    delete[] wide;
    return result;
}

// Takes exactly n bytes, so no NUL is needed at the end; a NUL inside counts as a valid character,
// and n = 0 is valid.
bool LUtf8IsValid(const char* text, uint64_t n) {
    return WellFormedLength(reinterpret_cast<const unsigned char*>(text), n) == n;
}

void LMakeValidUtf8(LLongString& out, const char* text) {
    // Emptied first: a null text returns with this, and the Mac Roman step appends to it.
    out.SetText("");
    if (!text) return;
    uint64_t n = strlen(text);
    if (LUtf8IsValid(text, n)) {
        out.SetText(text);
        return;
    }
    // Text cut in the middle of a character (a fixed buffer, a network read) usually
    // becomes valid again once its trailing bytes >= 0x80 are dropped.
    LShortString shortened(text);
    char* s = shortened.GetText();
    uint64_t keep = strlen(s);
    while (keep > 0 && (unsigned char)s[keep - 1] >= 0x80) keep--;
    // Whole characters at the end go too: ab followed by E3 81 82 E3 is cut back to ab.
    s[keep] = 0;
    // With nothing left, or with a fault further forward, the complete original text goes to the
    // Mac Roman step instead.
    if (keep > 0 && LUtf8IsValid(s, keep)) {
        out.SetText(s);
        return;
    }
    // Any byte sequence reads as Mac Roman, so the last step never fails.
    AppendMacRoman(out, reinterpret_cast<const unsigned char*>(text));
}
