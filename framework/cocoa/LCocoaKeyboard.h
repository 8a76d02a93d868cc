#pragma once
// The keyboard on GDK: the current layout for the keyboard-layout services (dropped
// when GDK reports the keymap changed) and the key value of a key event. Key codes are
// the layout-independent codes of LKey, mapped from X key codes by a table. Main
// thread only.
#include <cstdint>

typedef struct _GdkEventKey GdkEventKey;

// Installs the GDK layout source (once GTK is initialised).
void LCocoaKeyboardInstall();

// Modifiers (Ctrl -> Command, Alt -> Option, Super -> Control, Shift -> Shift) with the
// character of the key's unshifted level, upper-cased, or the key code in the top byte
// for keys without a character; Caps Lock in bit 32.
uint64_t LKeyFromEvent(const GdkEventKey* event);

// The key code of an X key code (-1 for keys without one), and the reverse (0 none).
int LCocoaKeyCodeFromX(unsigned xKeyCode);
unsigned LCocoaXKeyCodeFromKeyCode(uint32_t keyCode);
// Key modifier bits of a GDK modifier state.
uint32_t LCocoaKeyModifiersFromState(unsigned gdkState);
