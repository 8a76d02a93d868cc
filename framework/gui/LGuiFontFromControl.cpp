/*
 * Derives a font from the one a control uses, each style copied, forced on or forced off. The
 * scaled variant only adjusts the factor, then delegates.
 */
#include "framework/gui/LGuiFontFromControl.h"

#include "framework/gui/LWindow.h"

namespace {
bool Mode(int mode, bool fromControl) { return mode == 0 ? fromControl : mode == 2; }
}  // namespace

bool LGuiFontFromControl::CreateFromControl(LGuiFont& font, const LWindow* window, int controlId, const char* family,
                                            int boldMode, int italicMode, int underlineMode, float sizeFactor,
                                            int strikeOutMode) {
    LGuiFont control;
    // Without a window or a control font, had is false, so control is not read and inherited
    // styles come out off.
    bool had = window && window->GetControlFont(controlId, control);
    float size = (had ? control.GetPointSize() : kSystemFontSize) * sizeFactor;
    bool found = font.Create(family, Mode(boldMode, had && control.IsBold()), Mode(italicMode, had && control.IsItalic()),
                             0, size);
    // Create is not given these two styles, so they are set after it, whether or not the family
    // was found.
    font.underline = Mode(underlineMode, had && control.underline);
    font.strikeOut = Mode(strikeOutMode, had && control.strikeOut);
    return found;
}

bool LGuiFontFromControl::CreateFromControlScaled(LGuiFont& font, const LWindow* window, int controlId,
                                                  const char* family, int boldMode, int italicMode, int underlineMode,
                                                  float sizeFactor, int strikeOutMode) {
    // Without a window the factor stays as given; a scale of 2 doubles it.
    float scale = window ? window->GetBackingScale() : 1.0f;
    return CreateFromControl(font, window, controlId, family, boldMode, italicMode, underlineMode, sizeFactor * scale,
                             strikeOutMode);
}
