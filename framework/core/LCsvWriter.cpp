#include "framework/core/LCsvWriter.h"

#include <unistd.h>

#include <cerrno>

namespace {
constexpr uint64_t kCsvLineReserve = 260;

void PutQuotedField(LStringLongTemplate<char>& line, const char* text, unsigned char lastBlanked) {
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
}  // namespace

void LCsvAppendField(LStringLongTemplate<char>& line, const char* text) {
    line.Reserve(kCsvLineReserve);
    PutQuotedField(line, text, 0x1F);
}

LCsvLineWriter::LCsvLineWriter() : target(&line) { line.Reserve(kCsvLineReserve); }

void LCsvLineWriter::AddField(const char* text) { PutQuotedField(*target, text, 0x20); }

void LCsvLineWriter::EndLine(int fd) {
    target->Append("\r\n");
    if (fd == -1) return;
    ssize_t written;
    do {
        written = write(fd, target->GetText(), target->length);
    } while (written < 0 && errno == EINTR);
}
