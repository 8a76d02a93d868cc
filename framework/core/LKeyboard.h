#pragma once
// The keyboard-layout services: translating between the layout-independent key codes
// of LKey and the characters the current layout types. The window back-end supplies
// the layout (LKeyboardSetLayoutSource) and drops the cache when the user switches
// layouts; without a source every service falls back as documented. Main thread only.
#include <cstdint>

#include "framework/core/LKey.h"

// One loaded layout.
class LKeyboardLayout {
public:
    virtual ~LKeyboardLayout() = default;
    // The character the key gives with the classic modifiers (kClassic*); 0 when none.
    virtual uint16_t TranslateKeyCode(uint32_t keyCode, uint32_t classicModifiers) const = 0;
    // The key that types character; false when the layout has none.
    virtual bool FindKeyCode(uint16_t character, uint32_t* keyCode) const = 0;
};

class LKeyboardLayoutSource {
public:
    virtual ~LKeyboardLayoutSource() = default;
    // The current layout (owned by the source, alive until the next Load or the
    // source's end); null when none is available.
    virtual const LKeyboardLayout* Load() = 0;
    // The modifiers held now as key bits (kKeyCommand...), and whether Caps Lock is on.
    virtual uint32_t ReadModifiers(bool* capsLock) = 0;
};

// Installs the source (null removes it) and drops the cached layout.
void LKeyboardSetLayoutSource(LKeyboardLayoutSource* source);
// The user switched layouts: the next service call loads the layout again.
void LKeyboardLayoutChanged();

// The cached current layout, loaded on first use; null when unavailable.
const LKeyboardLayout* LKeyboardGetLayout();
// The layout types key code 0 differently with Command held.
bool LKeyboardHasCommandLayer();
// 0 without a layout or when the key gives no character.
uint16_t LKeyboardTranslateKeyCode(uint32_t keyCode, uint32_t classicModifiers);
// 0 when not found (which is also the key code of "A").
// Interface: the key code that types a character in a layout.
uint32_t LKeyboardFindKeyCode(uint16_t character, const LKeyboardLayout* layout);
// Records the held modifiers in the current-key state; true when modifierBit equals
// the whole state, or is one of the four modifier bits and that modifier is held.
bool LKeyboardIsModifierDown(uint32_t modifierBit);

// The last key the views saw (the menus read it).
LKey& LKeyboardCurrentKey();

// The name of a virtual key code ("F12", "Enter"); "不明" for an unknown one.
const char* LKeyboardKeyCodeName(uint32_t keyCode);
