/*
 * Encodes text byte by byte onto the end of the output, terminating it once after the loop; null
 * text leaves the output untouched.
 */
#include "framework/web/LWebQueryString.h"

#include "framework/core/LTextEscape.h"

void LWebUrlEncode(LStringLongTemplate<char>& out, const char* text) {
    if (!text) return;
    for (const char* p = text; *p; p++) LStringAppendUrlEncodedChar(out, (unsigned char)*p);
    out.Terminate();
}
