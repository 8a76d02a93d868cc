/*
 * Checks how key values become shortcut texts and characters, and how the keyboard code caches its
 * layout and reads modifiers, with no real keyboard involved. The fixture registers a FakeSource
 * before each test; the keyboard functions load a FakeLayout through it and take the modifier
 * state from it. Tests steer the outcome by changing the source's fields. A change to the layout
 * or its availability is followed by LKeyboardLayoutChanged, since a layout already loaded would
 * otherwise stay in use.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "framework/core/LKeyboard.h"

namespace {

// A small "us" layout: key code -> (plain, shifted) characters.
class FakeLayout : public LKeyboardLayout {
public:
    std::map<uint32_t, std::pair<uint16_t, uint16_t>> keys = {
        {0, {'a', 'A'}}, {11, {'b', 'B'}}, {44, {'/', '?'}}, {19, {'2', '@'}},
        {43, {',', '<'}}, {49, {' ', ' '}}, {36, {'\r', '\r'}}, {111, {0, 0}}};
    uint16_t TranslateKeyCode(uint32_t keyCode, uint32_t modifiers) const override {
        auto it = keys.find(keyCode);
        if (it == keys.end()) return 0;
        bool shift = (modifiers & kClassicShift) != 0;
        uint16_t c = shift ? it->second.second : it->second.first;
        // Caps lock lifts only a to z: code 0 gives 'A', while code 19 still gives '2'. With Shift
        // held too, a letter stays upper case.
        if ((modifiers & kClassicCapsLock) && c >= 'a' && c <= 'z') c = uint16_t(c - 'a' + 'A');
        return c;
    }
    bool FindKeyCode(uint16_t character, uint32_t* keyCode) const override {
        // Character 0 must match nothing, or it would find key 111, whose two entries are both 0.
        // Codes are tried in ascending order, and *keyCode is left untouched when nothing matches.
        for (const auto& [code, chars] : keys)
            if (character && (chars.first == character || chars.second == character)) {
                *keyCode = code;
                return true;
            }
        return false;
    }
};

class FakeSource : public LKeyboardLayoutSource {
public:
    FakeLayout layout;
    bool available = true;
    // Counts failed loads as well, which lets a test see that a missing layout is remembered too.
    int loads = 0;
    uint32_t modifiers = 0;
    bool caps = false;
    const LKeyboardLayout* Load() override {
        loads++;
        return available ? &layout : nullptr;
    }
    uint32_t ReadModifiers(bool* capsLock) override {
        *capsLock = caps;
        return modifiers;
    }
};

class KeyTest : public ::testing::Test {
protected:
    void SetUp() override { LKeyboardSetLayoutSource(&source); }
    // Runs before the source member is destroyed, so the keyboard code is not left with a pointer
    // to a dead object.
    void TearDown() override { LKeyboardSetLayoutSource(nullptr); }
    static std::string Text(uint32_t value) {
        LStringLongTemplate<char> out;
        LKey(value, 0).GetShortcutText(out);
        return out.length ? out.data : "";
    }
    FakeSource source;
};

TEST_F(KeyTest, ShortcutTextsNameTheDesktopModifiersInToolkitOrder) {
    // The texts follow a fixed order, Shift, Ctrl, Alt, Super, whatever order the bits are joined
    // in. Command reads as Ctrl, Option as Alt and Control as Super.
    const struct {
        uint32_t value;
        const char* text;
    } cases[] = {
        {kKeyCommand | kKeyShift | 'A', "Shift+Ctrl+A"},
        {kKeyF12, "F12"},
        {kKeyCommand | kKeyF12, "Ctrl+F12"},
        {kKeyControl | kKeyOption | kKeyShift | kKeyCommand | ' ', "Shift+Ctrl+Alt+Super+スペースバー"},
        // The question mark already says Shift on this layout.
        {kKeyCommand | kKeyShift | '/', "Ctrl+?"},
        {kKeyCommand | ',', "Ctrl+,"},
        {kKeyOption | kKeyReturn, "Alt+Enter"},
        {kKeyCommand | kKeyDelete, "Ctrl+Backspace"},
        {LVirtualKey(200), "不明"},
        {kKeyCommand | kKeyShift, "Shift+Ctrl"},
        {'\r', "Enter"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(c.value), c.text) << std::hex << c.value;
}

TEST_F(KeyTest, WithoutALayoutKeysWithoutCharactersHaveNoName) {
    source.available = false;
    LKeyboardLayoutChanged();
    // The same value reads "Enter" with a layout; B and F12 below get their names without one.
    EXPECT_EQ(Text('\r'), "不明");
    EXPECT_EQ(Text(kKeyCommand | 'B'), "Ctrl+B");
    EXPECT_EQ(Text(kKeyF12), "F12");
    EXPECT_EQ(LKey('?', 0).GetCharacter(), '?');
    EXPECT_EQ(LKey(kKeyCommand | 'B', 0).GetCharacter(), 'b');
}

TEST_F(KeyTest, NeedsShiftAndCharacterFollowTheLayout) {
    EXPECT_TRUE(LKey('A', 0).needsShift);
    // The second argument is the caps lock state: with it on, 'A' is typed without Shift.
    EXPECT_FALSE(LKey('A', 1).needsShift);
    EXPECT_TRUE(LKey(0xC9, 0).needsShift);    // É
    // Lies among the Latin-1 capitals but has no lower case, so it must not be taken for a shifted
    // letter.
    EXPECT_FALSE(LKey(0xD7, 0).needsShift);   // ×
    EXPECT_TRUE(LKey('?', 0).needsShift);
    EXPECT_FALSE(LKey('/', 0).needsShift);
    // Next to Command the capital only names the key, so it asks for no Shift and yields 'a'
    // below.
    EXPECT_FALSE(LKey(kKeyCommand | 'A', 0).needsShift);

    EXPECT_EQ(LKey(kKeyCommand | 'A', 0).GetCharacter(), 'a');
    EXPECT_EQ(LKey(kKeyCommand | kKeyShift | 'A', 0).GetCharacter(), 'A');
    EXPECT_EQ(LKey(kKeyCommand | 'A', 1).GetCharacter(), 'A');
    EXPECT_EQ(LKey('?', 0).GetCharacter(), '?');
    EXPECT_EQ(LKey(kKeyReturn, 0).GetCharacter(), '\r');
    LKey key;
    key.Set('@', false);
    EXPECT_TRUE(key.needsShift);
    // '@' is the shifted character of key 19, so needsShift is set and appears as bit 40 above the
    // key value.
    EXPECT_EQ(key.Pack(), uint64_t('@') | (uint64_t(1) << 40));
}

TEST_F(KeyTest, LayoutIsCachedUntilTheUserSwitches) {
    const LKeyboardLayout* first = LKeyboardGetLayout();
    ASSERT_NE(first, nullptr);
    LKeyboardGetLayout();
    EXPECT_EQ(source.loads, 1);
    EXPECT_EQ(LKeyboardTranslateKeyCode(19, kClassicShift), '@');
    source.layout.keys[19] = {'2', '"'};
    LKeyboardLayoutChanged();
    EXPECT_EQ(LKeyboardTranslateKeyCode(19, kClassicShift), '"');
    EXPECT_EQ(source.loads, 2);

    // An unavailable layout is not asked for again until the next switch.
    source.available = false;
    LKeyboardLayoutChanged();
    EXPECT_EQ(LKeyboardGetLayout(), nullptr);
    EXPECT_EQ(LKeyboardTranslateKeyCode(0, 0), 0);
    // 0 means not found here, yet it is also the code of 'a' in this layout; 'b', with code 11,
    // keeps the two apart.
    EXPECT_EQ(LKeyboardFindKeyCode('b', LKeyboardGetLayout()), 0u);
    EXPECT_EQ(source.loads, 3);
}

TEST_F(KeyTest, ModifierDownAnswersForSingleBitsOrTheWholeState) {
    source.modifiers = kKeyCommand | kKeyShift;
    EXPECT_TRUE(LKeyboardIsModifierDown(kKeyShift));
    EXPECT_TRUE(LKeyboardIsModifierDown(kKeyCommand | kKeyShift));
    EXPECT_FALSE(LKeyboardIsModifierDown(kKeyOption));
    EXPECT_FALSE(LKeyboardIsModifierDown(0x40000));
    EXPECT_EQ(LKeyboardCurrentKey().code & kKeyModifierMask, kKeyCommand | kKeyShift);
    source.modifiers = 0;
    source.caps = true;
    EXPECT_FALSE(LKeyboardIsModifierDown(kKeyCommand));
    EXPECT_TRUE(LKeyboardCurrentKey().capsLock);
    // Puts a default key back so the caps lock flag does not carry over into another test.
    LKeyboardCurrentKey() = LKey();
}

}  // namespace
