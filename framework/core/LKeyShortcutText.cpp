// The text a menu or tool tip shows for a shortcut. The modifiers are named as the
// keys that carry them on this desktop, in the order the toolkit's own accelerator
// labels use; key names follow the key code, and the keys whose caps a PC keyboard
// labels with a word (Enter, Tab, Esc, Page Up) are named by that word, not by the
// symbols of another platform's keyboards.
#include <glib.h>

#include "framework/core/LKeyboard.h"

namespace {

struct KeyName {
    uint8_t code;
    const char* text;
};

constexpr KeyName kKeyNames[] = {
    {36, "Enter"},      {48, "Tab"},          {49, "Space"},       {51, "Backspace"},  {53, "Esc"},
    {57, "Caps Lockキー"}, {64, "F17"},       {71, "Num Lock"},    {72, "音量を上げる"}, {73, "音量を下げる"},
    {74, "ミュート"},   {76, "Enter"},        {79, "F18"},         {80, "F19"},        {90, "F20"},
    {96, "F5"},         {97, "F6"},           {98, "F7"},          {99, "F3"},         {100, "F8"},
    {101, "F9"},        {103, "F11"},         {105, "F13"},        {106, "F16"},       {107, "F14"},
    {109, "F10"},       {110, "メニュー"},    {111, "F12"},        {113, "F15"},       {114, "ヘルプ"},
    {115, "Home"},      {116, "Page Up"},     {117, "Delete"},     {118, "F4"},        {119, "End"},
    {120, "F2"},        {121, "Page Down"},   {122, "F1"},         {123, "←"},         {124, "→"},
    {125, "↓"},         {126, "↑"},
};

// Printable as one glyph: no control characters, no lone surrogate halves.
bool IsPrintable(uint16_t c) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return g_unichar_isprint(c);
}

void AppendCharacter(LStringLongTemplate<char>& out, uint16_t c) {
    char utf8[8];
    int n = g_unichar_to_utf8(c, utf8);
    out.Append(utf8, uint64_t(n));
}

// The character's key gives another upper-cased character with Shift, so the shown
// character already says Shift.
bool ShiftShownByCharacter(uint16_t character) {
    const LKeyboardLayout* layout = LKeyboardGetLayout();
    uint32_t keyCode = 0;
    if (!layout || !layout->FindKeyCode(character, &keyCode)) return false;
    uint16_t plain = layout->TranslateKeyCode(keyCode, 0);
    uint16_t shifted = layout->TranslateKeyCode(keyCode, kClassicShift);
    return shifted && g_unichar_toupper(plain) != g_unichar_toupper(shifted);
}

}  // namespace

const char* LKeyboardKeyCodeName(uint32_t keyCode) {
    for (const KeyName& name : kKeyNames)
        if (name.code == keyCode) return name.text;
    return "不明";
}

void LKey::GetShortcutText(LStringLongTemplate<char>& out) const {
    out.Empty();
    uint16_t character = uint16_t(code & kKeyCharMask);
    bool space = (code & 0xFF) == 0x20;
    bool printable = !space && !GetVirtualKey() && character && IsPrintable(character);
    bool showShift = (code & kKeyShift) && !(printable && ShiftShownByCharacter(character));
    if (showShift) out.Append("Shift+");
    if (code & kKeyCommand) out.Append("Ctrl+");
    if (code & kKeyOption) out.Append("Alt+");
    if (code & kKeyControl) out.Append("Super+");
    if (space) {
        out.Append("スペースバー");
        return;
    }
    if (!character && !GetVirtualKey()) {
        // Modifiers only: their names without the trailing joiner.
        if (out.length) out.Resize(out.length - 1);
        return;
    }
    if (printable) {
        AppendCharacter(out, uint16_t(g_unichar_toupper(GetCharacter())));
        return;
    }
    uint32_t keyCode = GetVirtualKey();
    if (!keyCode) {
        const LKeyboardLayout* layout = LKeyboardGetLayout();
        if (!layout || !layout->FindKeyCode(character, &keyCode)) {
            out.Append("不明");
            return;
        }
    }
    out.Append(LKeyboardKeyCodeName(keyCode));
}
