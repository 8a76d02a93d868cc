/*
 * Reads a whole file under a lock and, for text, looks at its first bytes to choose between
 * converting UTF-16, skipping a UTF-8 mark and handing the bytes on unchanged.
 */
#include "framework/core/LReadFile.h"

#include <cstdint>
#include <utility>

#include "framework/core/LFileLock.h"
#include "framework/core/LFileOpen.h"
#include "framework/core/LStringLongTemplate.h"

namespace {

// Converts UTF-16 bytes (after the mark) in the given byte order to UTF-8.
void ConvertUtf16(const unsigned char* bytes, uint64_t n, bool bigEndian, LStringLongTemplate<char>& out) {
    // Rounds up, so 5 bytes make 3 units and the last unit takes 0 for its missing byte.
    uint64_t units = (n + 1) / 2;
    uint16_t* text = new uint16_t[units + 1];
    for (uint64_t i = 0; i < units; i++) {
        unsigned first = bytes[2 * i];
        unsigned second = 2 * i + 1 < n ? bytes[2 * i + 1] : 0;
        text[i] = static_cast<uint16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    // SetFromUtf16 is given no length, so this zero unit marks the end.
    text[units] = 0;
    out.SetFromUtf16(text);
    delete[] text;
}
}  // namespace

bool LReadFileToString(const char* path, LStringLongTemplate<char>& out) {
    return LFileReadWhole(path, kOutsideFileMaxBytes, LFileTrust::Outside, out, kFileLockReadTimeoutMs);
}

bool LReadTextFile(const char* path, LStringLongTemplate<char>& out) {
    LStringLongTemplate<char> raw;
    if (!LReadFileToString(path, raw)) return false;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(raw.GetText());
    uint64_t n = raw.length;
    // FF FE means low byte first, FE FF high byte first. A file of only the mark converts to an
    // empty text.
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        ConvertUtf16(b + 2, n - 2, b[0] == 0xFE, out);
    } else if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        out.SetText(raw.GetText() + 3);
    } else {
        out = std::move(raw);
    }
    return true;
}
