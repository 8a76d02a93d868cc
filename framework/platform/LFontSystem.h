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

// The calling thread's kept layouts and their context (made by LFontSystemCreateContext),
// lent to one paint context at a time: null while lent. They stay with the thread's
// font map, and go with it to the next thread when this one ends.
class LKeptLayouts;
LKeptLayouts* LFontSystemLendLayouts();
// Gives lent layouts back to the calling thread, or frees them (and any set that
// was not lent). Null does nothing.
void LFontSystemGiveBackLayouts(LKeptLayouts* layouts);

// True when fontconfig resolves the family (or one of the names the family map
// gives it) to an installed font, or the family is a generic one (serif, sans,
// monospace, system-ui ...), false when only the generic fallback would draw it.
// Results are cached per family, style and weight.
bool LFontSystemHasFamily(const char* family, bool bold, bool italic);

// The family name that stands for the system font.
const char* LFontSystemUiFamily();
