#pragma once
// Fonts for the platform layer's own drawing code (not for application code: this
// header includes Pango). One fontconfig configuration per process, built once
// from the system configuration plus the compiled-in family map; one Pango font
// map per thread, because a Pango font map must not be shared between threads.
#include <pango/pangocairo.h>

// A new Pango context on the calling thread's font map, set to 72 units per inch,
// unhinted metrics and unrounded glyph positions, so that a text measures the same
// on a bitmap, a printer page and a PDF page. The caller unrefs it.
PangoContext* LFontSystemCreateContext();

// True when fontconfig resolves the family (or one of the names the family map
// gives it) to an installed font, false when only the generic fallback would draw
// it. Results are cached per family, style and weight.
bool LFontSystemHasFamily(const char* family, bool bold, bool italic);

// The family name that stands for the system font.
const char* LFontSystemUiFamily();
