#pragma once
// A keyboard shortcut as the shortcut tables hold it: a character in the low 16 bits or
// a virtual key code in the top byte, plus modifier bits. Command is the key the
// desktop uses for shortcuts (Ctrl), Option is Alt, Control is Super.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "framework/core/LStringLongTemplate.h"

constexpr uint32_t kKeyCommand = 0x10000;
constexpr uint32_t kKeyShift = 0x20000;
constexpr uint32_t kKeyOption = 0x80000;
constexpr uint32_t kKeyControl = 0x100000;
constexpr uint32_t kKeyModifierMask = kKeyCommand | kKeyShift | kKeyOption | kKeyControl;
constexpr uint32_t kKeyCharMask = 0xFFFF;
constexpr uint32_t kKeyVirtualMask = 0xFF000000;
// Caps Lock travels in bit 32 of a 64-bit key (LKeyFromEvent).
constexpr uint64_t kKeyCapsLock64 = uint64_t(1) << 32;

// The modifiers as the layout translation takes them (the key bits shifted right by 8),
// with Caps Lock in its own bit.
constexpr uint32_t kClassicCommand = 0x100;
constexpr uint32_t kClassicShift = 0x200;
constexpr uint32_t kClassicCapsLock = 0x400;
constexpr uint32_t kClassicOption = 0x800;
constexpr uint32_t kClassicControl = 0x1000;

// Virtual key codes, already shifted into the top byte (codes up to 0x7F need more than
// six bits).
constexpr uint32_t LVirtualKey(uint32_t code) { return code << 24; }
constexpr uint32_t kKeyReturn = LVirtualKey(0x24);
constexpr uint32_t kKeyTab = LVirtualKey(0x30);
constexpr uint32_t kKeyDelete = LVirtualKey(0x33);
constexpr uint32_t kKeyEscape = LVirtualKey(0x35);
constexpr uint32_t kKeyF5 = LVirtualKey(0x60);
constexpr uint32_t kKeyF6 = LVirtualKey(0x61);
constexpr uint32_t kKeyF7 = LVirtualKey(0x62);
constexpr uint32_t kKeyF8 = LVirtualKey(0x64);
constexpr uint32_t kKeyF12 = LVirtualKey(0x6F);
constexpr uint32_t kKeyPageUp = LVirtualKey(0x74);
constexpr uint32_t kKeyForwardDelete = LVirtualKey(0x75);
constexpr uint32_t kKeyPageDown = LVirtualKey(0x79);

// The close command 'clos'.
constexpr int kCommandClose = 0x636C6F73;

struct LKey {
    constexpr LKey() = default;
    // needsShift follows from the value: a plain upper-case letter needs Shift (unless
    // Caps Lock gives it); another plain character needs it when the current layout
    // types it with Shift. Tables built at load time see no layout yet.
    constexpr LKey(uint32_t value, int capsLock) { Set(value, capsLock != 0); }

    constexpr void Set(uint32_t value, bool caps) {
        code = value;
        capsLock = caps;
        needsShift = false;
        if (caps || value > kKeyCharMask) return;
        if ((value >= 'A' && value <= 'Z') || (value >= 192 && value <= 222 && value != 215)) {
            needsShift = true;
            return;
        }
        if (!std::is_constant_evaluated()) needsShift = CharacterNeedsShift(uint16_t(value));
    }

    // From the 64-bit travelling form, flags as they stand.
    static LKey FromPacked(uint64_t packed) {
        LKey key;
        key.code = uint32_t(packed);
        key.capsLock = ((packed >> 32) & 0xFF) != 0;
        key.needsShift = ((packed >> 40) & 0xFF) != 0;
        return key;
    }

    uint32_t GetChar() const { return code & kKeyCharMask; }
    uint32_t GetVirtualKey() const { return (code & kKeyVirtualMask) >> 24; }
    bool IsEmpty() const { return code == 0; }
    // The 64-bit travelling form: value, capsLock in bits 32-39, needsShift in 40-47.
    uint64_t Pack() const { return uint64_t(code) | (uint64_t(capsLock) << 32) | (uint64_t(needsShift) << 40); }

    // The character to show as a menu key equivalent (0 when there is none).
    uint16_t GetCharacter() const;
    // GetCharacter as lower-case UTF-8 into buffer (at least 7 bytes).
    void FormatAsText(char* buffer) const;
    // The text shown for the shortcut in menus and tool tips ("Shift+Ctrl+A", "F12").
    void GetShortcutText(LStringLongTemplate<char>& out) const;

    uint32_t code = 0;
    bool capsLock = false;
    bool needsShift = false;

private:
    static bool CharacterNeedsShift(uint16_t character);
};

struct LKeyToCommandMap {
    LKey key;
    int command;
};

// The key of the first entry with that command, or an empty key.
LKey FindKeyForCommand(int command, const LKeyToCommandMap* table, size_t count);
