// Shortcut keys as GTK accelerators, through the keyboard-layout services.
#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/core/LKeyboard.h"

namespace {
// Ties a key's virtual code to the GDK keyval that stands for it, for keys better named by
// position than by a character.
struct VirtualKeyval {
    uint32_t code;
    unsigned keyval;
};
const VirtualKeyval kVirtualKeys[] = {
    {0x24, GDK_KEY_Return}, {0x33, GDK_KEY_BackSpace}, {0x35, GDK_KEY_Escape}, {0x75, GDK_KEY_Delete},
    {0x7E, GDK_KEY_Up},     {0x7D, GDK_KEY_Down},      {0x7B, GDK_KEY_Left},   {0x7C, GDK_KEY_Right},
    {0x73, GDK_KEY_Home},   {0x77, GDK_KEY_End},       {0x74, GDK_KEY_Page_Up}, {0x79, GDK_KEY_Page_Down},
    {0x6E, GDK_KEY_Menu},   {0x72, GDK_KEY_Help},      {0x7A, GDK_KEY_F1},     {0x78, GDK_KEY_F2},
    {0x63, GDK_KEY_F3},     {0x76, GDK_KEY_F4},        {0x60, GDK_KEY_F5},     {0x61, GDK_KEY_F6},
    {0x62, GDK_KEY_F7},     {0x64, GDK_KEY_F8},        {0x65, GDK_KEY_F9},     {0x6D, GDK_KEY_F10},
    {0x67, GDK_KEY_F11},    {0x6F, GDK_KEY_F12},       {0x69, GDK_KEY_F13},    {0x6B, GDK_KEY_F14},
    {0x71, GDK_KEY_F15},    {0x6A, GDK_KEY_F16},       {0x40, GDK_KEY_F17},    {0x4F, GDK_KEY_F18},
    {0x50, GDK_KEY_F19},    {0x5A, GDK_KEY_F20},       {0x30, GDK_KEY_Tab},
};

// Shift changes what the key of character types on the current layout.
bool ShiftChangesCharacter(uint16_t character) {
    const LKeyboardLayout* layout = LKeyboardGetLayout();
    uint32_t keyCode = 0;
    // With no layout, or a character that no key of it makes, the answer is false and the caller
    // keeps Shift.
    if (!layout || !layout->FindKeyCode(character, &keyCode)) return false;
    return layout->TranslateKeyCode(keyCode, 0) != layout->TranslateKeyCode(keyCode, kClassicShift);
}
}  // namespace

// Works in two steps: a keyval from the character, then a table lookup by virtual key that
// overrides it. For "!" typed as Shift+1 on a US layout, the key gives "1" plain and "!" shifted,
// so Shift is dropped and the keyval of "!" stands alone.
LMenuAccelerator LMenuAcceleratorForKey(const LKey& key) {
    LMenuAccelerator accel;
    if (key.IsEmpty()) return accel;
    bool shift = (key.code & kKeyShift) != 0;
    uint16_t character = key.GetCharacter();
    // Equal upper and lower forms mean the character has no case, as with digits and punctuation.
    // Letters take the other branch and keep Shift as a modifier.
    if (character && g_unichar_toupper(character) == g_unichar_tolower(character)) {
        // The character already says Shift.
        if (shift && g_unichar_isprint(character) && ShiftChangesCharacter(character)) shift = false;
        accel.keyval = gdk_unicode_to_keyval(character);
    } else if (character) {
        char text[8];
        key.FormatAsText(text);
        accel.keyval = gdk_unicode_to_keyval(g_utf8_get_char(text));
    }
    // A code missing from the table leaves the keyval found from the character.
    if (uint32_t code = key.GetVirtualKey())
        for (const VirtualKeyval& v : kVirtualKeys)
            if (v.code == code) accel.keyval = v.keyval;
    // Returning before the modifiers are set keeps "no shortcut" as all zeros.
    if (!accel.keyval) return accel;
    if (key.code & kKeyCommand) accel.modifiers |= GDK_CONTROL_MASK;
    if (shift) accel.modifiers |= GDK_SHIFT_MASK;
    if (key.code & kKeyOption) accel.modifiers |= GDK_MOD1_MASK;
    if (key.code & kKeyControl) accel.modifiers |= GDK_SUPER_MASK;
    return accel;
}
