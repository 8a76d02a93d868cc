/*
 * Translates between X key codes and the program's own key codes, and turns GDK key events into
 * one 64-bit key value. A fixed table serves both directions, while characters come from the GDK
 * keymap. LCocoaKeyboardInstall hands the static g_source to the keyboard code as its layout
 * source. LKeyFromEvent records each event's keyboard group in that source's layout, and later
 * lookups there use it.
 */
#include "framework/cocoa/LCocoaKeyboard.h"

#include <gtk/gtk.h>

#include "framework/core/LKeyboard.h"

namespace {

// X key code (evdev) -> key code.
struct KeyPair {
    uint8_t x;
    uint8_t code;
};
// Both lookups scan from the top and take the first match. X codes 118 and 146 both give 114, so
// the way back from 114 gives 118.
constexpr KeyPair kKeyTable[] = {
    {9, 53},   {10, 18},  {11, 19},  {12, 20},  {13, 21},  {14, 23},  {15, 22},  {16, 26},  {17, 28},
    {18, 25},  {19, 29},  {20, 27},  {21, 24},  {22, 51},  {23, 48},  {24, 12},  {25, 13},  {26, 14},
    {27, 15},  {28, 17},  {29, 16},  {30, 32},  {31, 34},  {32, 31},  {33, 35},  {34, 33},  {35, 30},
    {36, 36},  {37, 55},  {38, 0},   {39, 1},   {40, 2},   {41, 3},   {42, 5},   {43, 4},   {44, 38},
    {45, 40},  {46, 37},  {47, 41},  {48, 39},  {49, 50},  {50, 56},  {51, 42},  {52, 6},   {53, 7},
    {54, 8},   {55, 9},   {56, 11},  {57, 45},  {58, 46},  {59, 43},  {60, 47},  {61, 44},  {62, 60},
    {63, 67},  {64, 58},  {65, 49},  {66, 57},  {67, 122}, {68, 120}, {69, 99},  {70, 118}, {71, 96},
    {72, 97},  {73, 98},  {74, 100}, {75, 101}, {76, 109}, {77, 71},  {79, 89},  {80, 91},  {81, 92},
    {82, 78},  {83, 86},  {84, 87},  {85, 88},  {86, 69},  {87, 83},  {88, 84},  {89, 85},  {90, 82},
    {91, 65},  {94, 10},  {95, 103}, {96, 111}, {97, 94},  {100, 104}, {102, 102}, {104, 76}, {105, 54},
    {106, 75}, {108, 61}, {110, 115}, {111, 126}, {112, 116}, {113, 123}, {114, 124}, {115, 119}, {116, 125},
    {117, 121}, {118, 114}, {119, 117}, {121, 74}, {122, 73}, {123, 72}, {125, 81}, {132, 93}, {133, 59},
    {134, 62}, {135, 110}, {146, 114}, {191, 105}, {192, 107}, {193, 113}, {194, 106}, {195, 64}, {196, 79},
    {197, 80}, {198, 90},
};

// Keys that give a key code rather than a character.
bool HasNoCharacter(uint32_t code) {
    switch (code) {
    case 36: case 48: case 51: case 53: case 64: case 76: case 79: case 80: case 90: case 103:
        return true;
    default:
        // Codes in the gaps, such as 75 and 78, are translated to characters through the layout.
        return (code >= 71 && code <= 74) || (code >= 96 && code <= 101) || (code >= 105 && code <= 107) ||
               (code >= 109 && code <= 111) || (code >= 113 && code <= 126);
    }
}

bool IsModifierKey(uint32_t code) { return code >= 54 && code <= 63; }

// Every caller tests the result for null.
GdkKeymap* Keymap() { return gdk_keymap_get_for_display(gdk_display_get_default()); }

class GdkLayout : public LKeyboardLayout {
public:
    // Only Shift and Caps Lock affect the result; other modifier bits are ignored. Returns 0 for a
    // key outside the table, for one that gives no character, and for a character above 0xFFFF,
    // which would not fit.
    uint16_t TranslateKeyCode(uint32_t keyCode, uint32_t modifiers) const override {
        unsigned x = LCocoaXKeyCodeFromKeyCode(keyCode);
        GdkKeymap* keymap = Keymap();
        if (!x || !keymap) return 0;
        unsigned state = ((modifiers & kClassicShift) ? GDK_SHIFT_MASK : 0) |
                         ((modifiers & kClassicCapsLock) ? GDK_LOCK_MASK : 0);
        guint keyval = 0;
        if (!gdk_keymap_translate_keyboard_state(keymap, x, GdkModifierType(state), group, &keyval, nullptr,
                                                 nullptr, nullptr))
            return 0;
        gunichar c = gdk_keyval_to_unicode(keyval);
        return c > 0xFFFF ? 0 : uint16_t(c);
    }
    // On failure keyCode is left untouched.
    bool FindKeyCode(uint16_t character, uint32_t* keyCode) const override {
        GdkKeymap* keymap = Keymap();
        guint keyval = gdk_unicode_to_keyval(character);
        GdkKeymapKey* keys = nullptr;
        int count = 0;
        if (!keymap || !gdk_keymap_get_entries_for_keyval(keymap, keyval, &keys, &count)) return false;
        // The current group's lowest level wins.
        int best = -1;
        for (int i = 0; i < count; i++) {
            // Keys outside the table are skipped here, so the conversion of the best entry below
            // cannot meet -1.
            if (keys[i].group != group || LCocoaKeyCodeFromX(keys[i].keycode) < 0) continue;
            // Between entries of equal level the first one stays.
            if (best < 0 || keys[i].level < keys[best].level) best = i;
        }
        if (best >= 0) *keyCode = uint32_t(LCocoaKeyCodeFromX(keys[best].keycode));
        g_free(keys);
        return best >= 0;
    }
    // The group of the last event given to LKeyFromEvent, 0 until then.
    int group = 0;
};

class GdkLayoutSource : public LKeyboardLayoutSource {
public:
    const LKeyboardLayout* Load() override { return Keymap() ? &layout : nullptr; }
    uint32_t ReadModifiers(bool* capsLock) override {
        GdkKeymap* keymap = Keymap();
        unsigned state = keymap ? gdk_keymap_get_modifier_state(keymap) : 0;
        *capsLock = keymap && gdk_keymap_get_caps_lock_state(keymap);
        // The conversion leaves out Caps Lock, which is why it is reported separately through
        // capsLock.
        return LCocoaKeyModifiersFromState(state);
    }
    GdkLayout layout;
};

// Static because its address is handed out at installation and must stay valid.
GdkLayoutSource g_source;

void OnKeysChanged(GdkKeymap*, gpointer) { LKeyboardLayoutChanged(); }

}  // namespace

// Needs an open default display, otherwise nothing is installed. Each call connects another
// handler, so one call is enough.
void LCocoaKeyboardInstall() {
    GdkKeymap* keymap = Keymap();
    if (!keymap) return;
    g_signal_connect(keymap, "keys-changed", G_CALLBACK(OnKeysChanged), nullptr);
    LKeyboardSetLayoutSource(&g_source);
}

int LCocoaKeyCodeFromX(unsigned xKeyCode) {
    for (const KeyPair& pair : kKeyTable)
        if (pair.x == xKeyCode) return pair.code;
    // Not 0, since 0 is a real key code: X code 38 gives it.
    return -1;
}

unsigned LCocoaXKeyCodeFromKeyCode(uint32_t keyCode) {
    for (const KeyPair& pair : kKeyTable)
        if (pair.code == keyCode) return pair.x;
    // 0 can mean "none" because X key codes start at 8.
    return 0;
}

// Control becomes kKeyCommand, and Super becomes kKeyControl. Super may set either or both of its
// masks and still gives one bit.
uint32_t LCocoaKeyModifiersFromState(unsigned state) {
    uint32_t bits = 0;
    if (state & GDK_SHIFT_MASK) bits |= kKeyShift;
    if (state & GDK_CONTROL_MASK) bits |= kKeyCommand;
    if (state & GDK_MOD1_MASK) bits |= kKeyOption;
    if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) bits |= kKeyControl;
    return bits;
}

// Tries in turn a virtual key for keys without a character, the layout's character, GDK's
// character, and last the bare virtual key. If none applies, only the modifier bits remain.
uint64_t LKeyFromEvent(const GdkEventKey* event) {
    uint64_t key = LCocoaKeyModifiersFromState(event->state);
    if (event->state & GDK_LOCK_MASK) key |= kKeyCapsLock64;
    // Stored before the translation below, so that the layout can use the group this key was typed
    // in.
    g_source.layout.group = event->group;
    int code = LCocoaKeyCodeFromX(event->hardware_keycode);
    // A modifier key pressed alone adds no key part, just the modifier bits from the event's
    // state.
    if (code >= 0 && (HasNoCharacter(uint32_t(code)) || IsModifierKey(uint32_t(code))))
        return IsModifierKey(uint32_t(code)) ? key : key | LVirtualKey(uint32_t(code));
    if (code >= 0 && LKeyboardGetLayout()) {
        // Shift is not passed on; it stays as a bit in key. With upper-casing, a typed "a" gives
        // "A" whether or not Shift is held.
        uint16_t c = LKeyboardTranslateKeyCode(uint32_t(code), LKeyboardHasCommandLayer() ? kClassicCommand : 0);
        return key | (uint32_t(g_unichar_toupper(c)) & kKeyCharMask);
    }
    // A key the table does not know: the character GDK reports without modifiers.
    guint keyval = 0;
    GdkKeymap* keymap = Keymap();
    if (keymap)
        gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(0), event->group,
                                            &keyval, nullptr, nullptr, nullptr);
    // If the translation finds nothing, the keyval the event carries is used.
    gunichar c = gdk_keyval_to_unicode(keyval ? keyval : event->keyval);
    if (c && c <= 0xFFFF) return key | (uint32_t(g_unichar_toupper(c)) & kKeyCharMask);
    return code >= 0 ? key | LVirtualKey(uint32_t(code)) : key;
}
