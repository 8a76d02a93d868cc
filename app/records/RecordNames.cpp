/*
 * Scans a NUL-terminated UTF-8 text byte by byte for control characters; a null pointer counts as
 * having none.
 */
#include "app/records/RecordNames.h"

bool RecordNameHasControlCharacter(const char* text) {
    if (!text) return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        if (*p < 0x20 || *p == 0x7f) return true;
        // U+0080–U+009F are encoded as C2 80 – C2 9F.
        if (*p == 0xc2 && p[1] >= 0x80 && p[1] <= 0x9f) return true;
    }
    return false;
}
