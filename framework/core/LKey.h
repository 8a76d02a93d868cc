#pragma once
// A keyboard shortcut as the shortcut tables hold it: a character in the low 16 bits or
// a virtual key code in the top byte, plus modifier bits. Plain data; any thread.
#include <cstddef>
#include <cstdint>

constexpr uint32_t kKeyCommand = 0x10000;
constexpr uint32_t kKeyShift = 0x20000;
constexpr uint32_t kKeyOption = 0x80000;
constexpr uint32_t kKeyControl = 0x100000;
constexpr uint32_t kKeyCharMask = 0xFFFF;
constexpr uint32_t kKeyVirtualMask = 0xFF000000;

// Virtual key codes, already shifted into the top byte (codes up to 0x7F need more than
// six bits).
constexpr uint32_t LVirtualKey(uint32_t code) { return code << 24; }
constexpr uint32_t kKeyReturn = LVirtualKey(0x24);
constexpr uint32_t kKeyDelete = LVirtualKey(0x33);
constexpr uint32_t kKeyEscape = LVirtualKey(0x35);
constexpr uint32_t kKeyF5 = LVirtualKey(0x60);
constexpr uint32_t kKeyF6 = LVirtualKey(0x61);
constexpr uint32_t kKeyF7 = LVirtualKey(0x62);
constexpr uint32_t kKeyF8 = LVirtualKey(0x64);
constexpr uint32_t kKeyPageUp = LVirtualKey(0x74);
constexpr uint32_t kKeyForwardDelete = LVirtualKey(0x75);
constexpr uint32_t kKeyPageDown = LVirtualKey(0x79);

// The close command 'clos'.
constexpr int kCommandClose = 0x636C6F73;

struct LKey {
    constexpr LKey() = default;
    constexpr LKey(uint32_t keyCode, int) : code(keyCode), needsShift((keyCode & kKeyShift) != 0) {}

    uint32_t GetChar() const { return code & kKeyCharMask; }
    uint32_t GetVirtualKey() const { return (code & kKeyVirtualMask) >> 24; }
    bool IsEmpty() const { return code == 0; }

    uint32_t code = 0;
    bool reserved = false;
    bool needsShift = false;
};

struct LKeyToCommandMap {
    LKey key;
    int command;
};

// The key of the first entry with that command, or an empty key.
LKey FindKeyForCommand(int command, const LKeyToCommandMap* table, size_t count);
