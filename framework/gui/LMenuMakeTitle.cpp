#include "framework/gui/LMenuMakeTitle.h"

#include <cstring>

#include "framework/core/LUtf.h"

void LMenuMakeTitle(char (&out)[kMenuTitleSize], const char* caption) {
    out[0] = 0;
    if (!caption) return;
    // Works on a copy bounded like the result, so that every step sees whole characters.
    char text[kMenuTitleSize];
    size_t n = 0;
    for (const char* p = caption; *p && n < kMenuTitleSize - 1;) {
        if (p[0] == '(' && p[1] == '&') {
            const char* close = strchr(p + 2, ')');
            if (close) {
                p = close + 1;
                continue;
            }
        }
        // Whole characters only: a cut inside one would hand the toolkit broken text.
        uint64_t length = LUtf8ByteLength(p, 1);
        if (length == 0 || n + length > kMenuTitleSize - 1) break;
        memcpy(text + n, p, length);
        n += length;
        p += length;
    }
    text[n] = 0;
    size_t m = 0;
    for (size_t i = 0; i < n; i++) {
        if (text[i] == '\t') break;
        if (text[i] == '&') {
            if (text[i + 1] != '&') continue;
            i++;
        }
        text[m++] = text[i];
    }
    text[m] = 0;
    memcpy(out, text, m + 1);
}
