/*
 * Checks the form of an address in two steps, first the '@' and the dots, then each byte.
 */
#include "framework/web/LWebEmailAddress.h"

#include <cstring>

bool LWebEmailIsValidAddress(const char* text) {
    if (!text) return false;
    const char* at = strchr(text, '@');
    if (!at || at == text || strchr(at + 1, '@')) return false;
    const char* domain = at + 1;
    const char* dot = strchr(domain, '.');
    if (!dot || dot == domain || dot[1] == 0 || domain[strlen(domain) - 1] == '.') return false;
    // Read as unsigned, bytes from 128 up pass instead of counting as negative.
    for (const unsigned char* p = (const unsigned char*)text; *p; p++)
        if (*p <= 32 || *p == 127 || strchr("\"'<>()[]\\,;:", *p)) return false;
    return true;
}
