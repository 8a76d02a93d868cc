/*
 * Copies literal template text into the output and pauses at a variable with its name in the
 * reader, so a caller can add the value and call again; bytes past limit are dropped while the
 * scan goes on.
 */
#include "framework/core/LTemplateReader.h"

#include <cstring>

namespace {
void PutOutput(LTemplateReader& reader, char byte) {
    if (reader.length < reader.limit) reader.data[reader.length++] = byte;
}
}  // namespace

bool LTemplateNextVariable(LTemplateReader& reader) {
    if (!reader.cursor) reader.cursor = "";
    for (;;) {
        char b = *reader.cursor;
        if (!b) {
            if (reader.data) reader.data[reader.length] = 0;
            return false;
        }
        reader.cursor++;
        if (b != '%') {
            PutOutput(reader, b);
            continue;
        }
        const char* close = strchr(reader.cursor, '%');
        if (!close) {
            PutOutput(reader, '%');
            continue;
        }
        if (close == reader.cursor) {
            PutOutput(reader, '%');
            reader.cursor++;
            continue;
        }
        size_t n = size_t(close - reader.cursor);
        // A longer name is cut to fit, but the cursor still moves past all of it.
        if (n > kShortTextSize - 1) n = kShortTextSize - 1;
        memcpy(reader.name, reader.cursor, n);
        reader.name[n] = 0;
        reader.cursor = close + 1;
        return true;
    }
}
