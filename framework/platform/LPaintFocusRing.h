#pragma once
// The keyboard focus ring of painted controls.
#include "framework/platform/LRGBColor.h"

class LPaintContext;

// The desktop theme's keyboard-focus colour (the selection blue of the GTK theme).
LRGBColor LGuiKeyboardFocusColor();

// A one-pixel frame in the keyboard-focus colour on the pixels x .. x + width - 1 and
// y .. y + height - 1; a negative width or height extends it to the left or upwards.
// Interface: the keyboard focus frame of painted controls.
void LPaintFocusRing(LPaintContext* context, int x, int y, int width, int height);
