// Shortcut keys as GTK accelerators. The key layout services of the key layer will
// take over the character work here; until then the current GDK keymap answers.
#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaMenuImpl.h"

namespace {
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

// The key value the key of keyval gives with Shift on the current layout (keyval itself
// when no key gives it).
unsigned ShiftedOnLayout(unsigned keyval) {
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    unsigned shifted = keyval;
    if (keymap && gdk_keymap_get_entries_for_keyval(keymap, keyval, &keys, &count)) {
        for (gint i = 0; i < count; i++) {
            if (keys[i].level != 0) continue;
            guint result = 0;
            if (gdk_keymap_translate_keyboard_state(keymap, keys[i].keycode, GDK_SHIFT_MASK, keys[i].group, &result,
                                                    nullptr, nullptr, nullptr))
                shifted = result;
            break;
        }
        g_free(keys);
    }
    return shifted;
}
}  // namespace

LMenuAccelerator LMenuAcceleratorForKey(const LKey& key) {
    LMenuAccelerator accel;
    if (key.IsEmpty()) return accel;
    bool shift = (key.code & kKeyShift) != 0;
    if (uint32_t code = key.GetVirtualKey()) {
        for (const VirtualKeyval& v : kVirtualKeys)
            if (v.code == code) accel.keyval = v.keyval;
    } else if (uint32_t c = key.GetChar()) {
        if (g_unichar_toupper(c) == g_unichar_tolower(c)) {
            // Punctuation: the shifted character already says Shift.
            accel.keyval = gdk_unicode_to_keyval(c);
            if (shift) {
                unsigned shifted = ShiftedOnLayout(accel.keyval);
                if (shifted != accel.keyval && g_unichar_isprint(gdk_keyval_to_unicode(shifted))) {
                    accel.keyval = shifted;
                    shift = false;
                }
            }
        } else {
            accel.keyval = gdk_unicode_to_keyval(g_unichar_tolower(c));
        }
    }
    if (!accel.keyval) return accel;
    if (key.code & kKeyCommand) accel.modifiers |= GDK_CONTROL_MASK;
    if (shift) accel.modifiers |= GDK_SHIFT_MASK;
    if (key.code & kKeyOption) accel.modifiers |= GDK_MOD1_MASK;
    if (key.code & kKeyControl) accel.modifiers |= GDK_SUPER_MASK;
    return accel;
}
