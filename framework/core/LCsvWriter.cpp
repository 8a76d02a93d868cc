/*
 * Quotes and joins fields into a line in memory, then writes it to a descriptor. PutQuotedField
 * does the quoting for both the free function and the line writer, and AddCell first passes its
 * text through the formula guard. EndLine does not empty the line, so a writer serves one line
 * only.
 */
#include "framework/core/LCsvWriter.h"

#include <unistd.h>

#include <cerrno>

namespace {
constexpr uint64_t kCsvLineReserve = 260;

void PutQuotedField(LStringLongTemplate<char>& line, const char* text, unsigned char lastBlanked) {
    // Even an empty field adds two quotes, so a zero length means that no field has been written
    // yet.
    if (line.length > 0) line.PutByte(',');
    line.PutByte('"');
    for (const char* p = text ? text : ""; *p; p++) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c <= lastBlanked) {
            line.PutByte(' ');
        } else {
            if (c == '"') line.PutByte('"');
            line.PutByte(static_cast<char>(c));
        }
    }
    line.PutByte('"');
    line.Terminate();
}
bool LooksLikeNumber(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    if (*p == '-' || *p == '+') p++;
    bool digit = false;
    for (; *p; p++) {
        if (*p >= '0' && *p <= '9') digit = true;
        // Separators, percent and currency signs; bytes of multi-byte symbols ("￥", "€").
        else if (*p != ',' && *p != '.' && *p != ' ' && *p != '%' && *p != '$' && *p < 0x80) return false;
    }
    // A lone "-" has no digit, so it is not a number and gets guarded.
    return digit;
}
}  // namespace

bool LCsvCellNeedsGuard(const char* text) {
    if (!text) return false;
    switch (*text) {
        case '=': case '+': case '-': case '@': case '\t': case '\r': return !LooksLikeNumber(text);
        // The text '=A1 is written as ''=A1 and read back by dropping one apostrophe, while 'abc
        // stays as it is both ways.
        case '\'': return LCsvCellNeedsGuard(text + 1);
        default: return false;
    }
}

void LCsvGuardCell(const char* text, LStringLongTemplate<char>& out) {
    out.Empty();
    if (LCsvCellNeedsGuard(text)) out.AppendChar('\'');
    out.Append(text ? text : "");
}

const char* LCsvUnguardCell(const char* text) {
    if (text && *text == '\'' && LCsvCellNeedsGuard(text + 1)) return text + 1;
    return text;
}

void LCsvAppendField(LStringLongTemplate<char>& line, const char* text) {
    line.Reserve(kCsvLineReserve);
    PutQuotedField(line, text, 0x1F);
}

LCsvLineWriter::LCsvLineWriter() : target(&line) { line.Reserve(kCsvLineReserve); }

void LCsvLineWriter::AddField(const char* text) { PutQuotedField(*target, text, 0x20); }

void LCsvLineWriter::AddCell(const char* text) {
    LStringLongTemplate<char> guarded;
    // The guard must see the raw text: AddField turns a leading TAB into a blank, which would hide
    // it from the check.
    LCsvGuardCell(text, guarded);
    AddField(guarded.GetText());
}

void LCsvLineWriter::EndLine(int fd) {
    target->Append("\r\n");
    if (fd == -1) return;
    ssize_t written;
    do {
        // A call that fails with EINTR has written nothing, so repeating the whole line cannot
        // double any bytes.
        written = write(fd, target->GetText(), target->length);
    } while (written < 0 && errno == EINTR);
}
