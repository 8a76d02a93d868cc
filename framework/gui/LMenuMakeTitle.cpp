/*
 * Turns a Windows-form caption into the text a GTK menu shows. Both public functions make the same
 * single pass over the caption and differ only in the mnemonic flag, which adds "_" marks and
 * doubles the caption's own.
 */
#include "framework/gui/LMenuMakeTitle.h"

#include <cstring>

#include "framework/core/LUtf.h"

namespace {
void MakeTitle(char (&out)[kMenuTitleSize], const char* caption, bool mnemonic) {
    out[0] = 0;
    if (!caption) return;
    size_t n = 0;
    // Whole characters only: a cut inside one would hand the toolkit broken text.
    auto append = [&](const char* p, size_t length) {
        if (n + length > kMenuTitleSize - 1) return false;
        memcpy(out + n, p, length);
        n += length;
        return true;
    };
    for (const char* p = caption; *p && *p != '\t';) {
        if (p[0] == '&') {
            if (p[1] == '&') {
                if (!append(p, 1)) break;
                p += 2;
                continue;
            }
            // "Orvanta (&I)": the blank only set the group apart in the caption.
            if (p > caption && p[-1] == '(')
                while (n > 1 && out[n - 2] == ' ' && out[n - 1] == '(') {
                    // After "Orvanta (" n is 9: the "(" moves from index 8 to 7 and n becomes 8,
                    // so the result is "Orvanta(I)". The loop repeats for further blanks.
                    out[n - 2] = '(';
                    n--;
                }
            p++;
            // No mark at the end or before a tab, where no letter follows to underline.
            if (mnemonic && *p && *p != '\t' && !append("_", 1)) break;
            continue;
        }
        if (mnemonic && p[0] == '_') {
            if (!append("__", 2)) break;
            p++;
            continue;
        }
        uint64_t length = LUtf8ByteLength(p, 1);
        // A zero length would never advance p, so the loop ends and keeps what is already copied.
        if (length == 0 || !append(p, size_t(length))) break;
        p += length;
    }
    out[n] = 0;
}
}  // namespace

void LMenuMakeTitle(char (&out)[kMenuTitleSize], const char* caption) { MakeTitle(out, caption, false); }

void LMenuMakeMnemonicLabel(char (&out)[kMenuTitleSize], const char* caption) { MakeTitle(out, caption, true); }
