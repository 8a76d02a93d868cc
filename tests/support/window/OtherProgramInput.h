#pragma once
// Input for a window of another program, which the test knows only by its X window (the
// program started as the user starts it), through the X server of the default display
// (UserInput.cpp, beside the input for the test's own windows).

namespace windowtest {

// A key (an X key symbol) with Shift when the symbol needs it, or with the modifier key
// held (0 for none), to the focused window.
void PressXKey(unsigned long keysym, unsigned long modifier = 0);
// UTF-8 text typed with real keys into the focused window: each character by a key of
// the keyboard that gives it, or else by a spare key the display is given for it (as an
// input method hands text over); such a key keeps its character from then on.
void TypeXText(const char* utf8);
// A click (the left button unless told) at a point of the screen.
void ClickScreenPoint(int x, int y, unsigned button = 1);

}  // namespace windowtest
