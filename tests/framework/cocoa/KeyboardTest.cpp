// Key values and layout services on the X server's real keymap.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "framework/cocoa/LCocoaKeyboard.h"
#include "framework/core/LKeyboard.h"
#include "support/window/WindowTestSupport.h"

namespace {

bool SetLayout(const char* name) {
    std::string command = std::string("setxkbmap -display \"$DISPLAY\" ") + name;
    return std::system(command.c_str()) == 0;
}

// A key event as GDK delivers it for the key that types keyval at level 0.
GdkEventKey KeyEvent(unsigned keyval, unsigned state) {
    GdkEventKey event = {};
    event.type = GDK_KEY_PRESS;
    event.keyval = keyval;
    event.state = state;
    GdkKeymapKey* keys = nullptr;
    int count = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &count);
    if (count > 0) {
        event.hardware_keycode = guint16(keys[0].keycode);
        event.group = guint8(keys[0].group);
    }
    g_free(keys);
    return event;
}

std::string Text(uint64_t key) {
    LStringLongTemplate<char> out;
    LKey(uint32_t(key), int(key >> 32)).GetShortcutText(out);
    return out.length ? out.data : "";
}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SetLayout("us"));
        windowtest::PumpFor(50);
        LKeyboardLayoutChanged();
    }
};

TEST_F(Keyboard, EventsOnTheUsLayoutGiveTheirKeyValuesAndTexts) {
    GdkEventKey ctrlShiftA = KeyEvent(GDK_KEY_a, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    EXPECT_EQ(LKeyFromEvent(&ctrlShiftA), 0x41u + 0x10000 + 0x20000);
    GdkEventKey capsA = KeyEvent(GDK_KEY_a, GDK_LOCK_MASK);
    EXPECT_EQ(LKeyFromEvent(&capsA), 0x41u | kKeyCapsLock64);
    GdkEventKey f12 = KeyEvent(GDK_KEY_F12, 0);
    EXPECT_EQ(LKeyFromEvent(&f12), uint64_t(111) << 24);
    EXPECT_EQ(Text(LKeyFromEvent(&f12)), "F12");
    GdkEventKey ctrlF12 = KeyEvent(GDK_KEY_F12, GDK_CONTROL_MASK);
    EXPECT_EQ(Text(LKeyFromEvent(&ctrlF12)), "Ctrl+F12");
    GdkEventKey space = KeyEvent(GDK_KEY_space, GDK_SUPER_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK | GDK_CONTROL_MASK);
    EXPECT_EQ(Text(LKeyFromEvent(&space)), "Shift+Ctrl+Alt+Super+スペースバー");
    GdkEventKey help = KeyEvent(GDK_KEY_slash, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    EXPECT_EQ(LKeyFromEvent(&help), 196655u);
    EXPECT_EQ(Text(LKeyFromEvent(&help)), "Ctrl+?");
    GdkEventKey ret = KeyEvent(GDK_KEY_Return, GDK_MOD1_MASK);
    EXPECT_EQ(LKeyFromEvent(&ret), kKeyReturn | kKeyOption);
    GdkEventKey shift = KeyEvent(GDK_KEY_Shift_L, GDK_CONTROL_MASK);
    EXPECT_EQ(LKeyFromEvent(&shift), kKeyCommand);

    EXPECT_FALSE(LKeyboardIsModifierDown(0x40000));
    EXPECT_EQ(LKeyboardTranslateKeyCode(19, kClassicShift), '@');
}

TEST_F(Keyboard, SwitchingTheLayoutTakesEffectOnTheNextTranslation) {
    ASSERT_EQ(LKeyboardTranslateKeyCode(19, kClassicShift), '@');
    ASSERT_TRUE(SetLayout("jp"));
    // GDK hears of the new keymap from the server and drops the cached layout.
    EXPECT_TRUE(windowtest::PumpUntil([] { return LKeyboardTranslateKeyCode(19, kClassicShift) == '"'; },
                                      windowtest::kUserWaitMs));
    EXPECT_EQ(LKeyboardTranslateKeyCode(19, kClassicShift), '"');
    ASSERT_TRUE(SetLayout("us"));
    EXPECT_TRUE(windowtest::PumpUntil([] { return LKeyboardTranslateKeyCode(19, kClassicShift) == '@'; },
                                      windowtest::kUserWaitMs));
}

// The key that types a character on the keymap the X server has: the letters the
// German layout swaps, a character at the Shift level, one at AltGr, one only a
// layout has, and the key of "a", whose code 0 is also the answer for "none".
TEST_F(Keyboard, FindKeyCodeAnswersTheKeyOfTheCurrentLayout) {
    constexpr uint32_t kNone = 0;
    const struct Layout {
        const char* name;
        struct Case {
            uint16_t character;
            uint32_t keyCode;
        } cases[7];
    } layouts[] = {
        {"us", {{'a', 0}, {'z', 6}, {'y', 16}, {'S', 1}, {'@', 19}, {0xE4, kNone}, {'2', 19}}},
        {"de", {{'a', 0}, {'z', 16}, {'y', 6}, {'S', 1}, {'@', 12}, {0xE4, 39}, {0xDF, 27}}},
        {"jp", {{'a', 0}, {'z', 6}, {'y', 16}, {'S', 1}, {'@', 33}, {0xE4, kNone}, {'2', 19}}},
    };
    for (const Layout& layout : layouts) {
        ASSERT_TRUE(SetLayout(layout.name));
        // GDK hears of the new keymap from the server: the swapped z tells it has.
        uint32_t z = layout.cases[1].keyCode;
        EXPECT_TRUE(windowtest::PumpUntil([&] { return LKeyboardFindKeyCode('z', LKeyboardGetLayout()) == z; },
                                          windowtest::kUserWaitMs))
            << layout.name;
        for (const auto& c : layout.cases)
            EXPECT_EQ(LKeyboardFindKeyCode(c.character, LKeyboardGetLayout()), c.keyCode)
                << layout.name << " U+" << std::hex << c.character;
    }
    EXPECT_EQ(LKeyboardFindKeyCode('z', nullptr), kNone);
    ASSERT_TRUE(SetLayout("us"));
    EXPECT_TRUE(windowtest::PumpUntil([] { return LKeyboardFindKeyCode('z', LKeyboardGetLayout()) == 6; },
                                      windowtest::kUserWaitMs));
}

}  // namespace
