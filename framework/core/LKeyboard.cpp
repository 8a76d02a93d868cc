/*
 * Translates between key codes and characters through one cached layout, and keeps the current
 * key's modifier state. The layout is loaded from the installed source on first use and dropped
 * when the source or the layout changes. LKey's own character methods go through the same cache,
 * so they follow a layout switch without being told.
 */
#include "framework/core/LKeyboard.h"

#include <glib.h>

namespace {

LKeyboardLayoutSource* g_source = nullptr;
const LKeyboardLayout* g_layout = nullptr;
// Remembers a failed load, so the source is not asked again on every call until
// LKeyboardLayoutChanged clears it.
bool g_unavailable = false;
bool g_commandLayer = false;
LKey g_currentKey;

}  // namespace

void LKeyboardSetLayoutSource(LKeyboardLayoutSource* source) {
    g_source = source;
    LKeyboardLayoutChanged();
}

void LKeyboardLayoutChanged() {
    g_layout = nullptr;
    g_unavailable = false;
    g_commandLayer = false;
}

const LKeyboardLayout* LKeyboardGetLayout() {
    if (g_layout) return g_layout;
    if (g_unavailable) return nullptr;
    g_layout = g_source ? g_source->Load() : nullptr;
    if (!g_layout) {
        g_unavailable = true;
        return nullptr;
    }
    g_commandLayer = g_layout->TranslateKeyCode(0, 0) != g_layout->TranslateKeyCode(0, kClassicCommand);
    return g_layout;
}

bool LKeyboardHasCommandLayer() {
    // Called for its effect: loading the layout is what sets g_commandLayer.
    LKeyboardGetLayout();
    return g_commandLayer;
}

uint16_t LKeyboardTranslateKeyCode(uint32_t keyCode, uint32_t classicModifiers) {
    const LKeyboardLayout* layout = LKeyboardGetLayout();
    return layout ? layout->TranslateKeyCode(keyCode, classicModifiers) : 0;
}

uint32_t LKeyboardFindKeyCode(uint16_t character, const LKeyboardLayout* layout) {
    uint32_t keyCode = 0;
    if (!layout || !layout->FindKeyCode(character, &keyCode)) return 0;
    return keyCode;
}

bool LKeyboardIsModifierDown(uint32_t modifierBit) {
    bool caps = false;
    uint32_t state = g_source ? (g_source->ReadModifiers(&caps) & kKeyModifierMask) : 0;
    g_currentKey.code = (g_currentKey.code & ~kKeyModifierMask) | state;
    if (caps) g_currentKey.capsLock = true;
    // A combination matches only when exactly its keys are held: Command with Shift is 0x30000,
    // and 0 matches when no modifier is down.
    if (modifierBit == state) return true;
    switch (modifierBit) {
    case kKeyCommand:
    case kKeyShift:
    case kKeyOption:
    case kKeyControl:
        return (state & modifierBit) != 0;
    default:
        return false;
    }
}

LKey& LKeyboardCurrentKey() { return g_currentKey; }

bool LKey::CharacterNeedsShift(uint16_t character) {
    const LKeyboardLayout* layout = LKeyboardGetLayout();
    uint32_t keyCode = 0;
    if (!layout || !layout->FindKeyCode(character, &keyCode)) return false;
    uint16_t plain = layout->TranslateKeyCode(keyCode, 0);
    uint16_t shifted = layout->TranslateKeyCode(keyCode, kClassicShift);
    // On a US layout "!" needs Shift, since its key gives "1" without it. A pair differing only in
    // case, such as "a" and "A", gives false; Set handles plain capitals before calling this.
    return shifted == character && g_unichar_toupper(plain) != g_unichar_toupper(shifted);
}

// Only Shift and Caps Lock reach the layout; Command, Option and Control do not change the
// character returned.
uint16_t LKey::GetCharacter() const {
    uint32_t modifiers = ((needsShift || (code & kKeyShift)) ? kClassicShift : 0) | (capsLock ? kClassicCapsLock : 0);
    uint16_t character = uint16_t(code & kKeyCharMask);
    if (const LKeyboardLayout* layout = LKeyboardGetLayout()) {
        uint32_t keyCode = 0;
        bool haveKey = false;
        if (GetVirtualKey()) {
            keyCode = GetVirtualKey();
            haveKey = true;
        } else if (character) {
            haveKey = layout->FindKeyCode(character, &keyCode);
            // The layout may type "A" only through another level; key 0 is its key.
            if (!haveKey && character == 'A') haveKey = true, keyCode = 0;
        }
        if (haveKey) {
            uint16_t translated = layout->TranslateKeyCode(keyCode, modifiers);
            if (translated) return translated;
        }
    }
    // Without a translation the stored character is used: "A" stays "A" with needsShift or
    // capsLock set, and otherwise becomes "a", even if kKeyShift is in code.
    if (needsShift || capsLock) return character;
    return uint16_t(g_unichar_tolower(character));
}
