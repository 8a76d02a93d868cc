#pragma once
// Fonts made after a control's own font, as dialogs make their headings. Each mode is
// 0 = as the control's font (off when the control has none), 2 = on, anything else =
// off. The size is the control font's point size (the system font size without one)
// times the factor. Main thread.
#include "framework/platform/LGuiFont.h"

class LWindow;

struct LGuiFontFromControl {
    // True when the family itself was found (see LGuiFont::Create).
    static bool CreateFromControl(LGuiFont& font, const LWindow* window, int controlId, const char* family,
                                  int boldMode, int italicMode, int underlineMode, float sizeFactor,
                                  int strikeOutMode);
    // The same with the factor multiplied by the window's backing scale.
    static bool CreateFromControlScaled(LGuiFont& font, const LWindow* window, int controlId, const char* family,
                                        int boldMode, int italicMode, int underlineMode, float sizeFactor,
                                        int strikeOutMode);
};
