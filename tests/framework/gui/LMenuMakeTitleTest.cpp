#include "framework/gui/LMenuMakeTitle.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/LUtf.h"

TEST(LMenuMakeTitle, ShowsTheMnemonicAsGtkDoesAndDropsTheTabText) {
    struct Case {
        const char* caption;
        const char* title;     // what the menu shows
        const char* mnemonic;  // what GTK is given
    } cases[] = {
        {"請求書(&I)", "請求書(I)", "請求書(_I)"},
        {"Orvanta (&I)", "Orvanta(I)", "Orvanta(_I)"},  // the blank only set the group apart
        {"営業担当者  (&S)", "営業担当者(S)", "営業担当者(_S)"},
        {"A&&B", "A&B", "A&B"},
        {"&File", "File", "_File"},
        {"開く\tCtrl+O", "開く", "開く"},
        {"保存(&S)...\tCtrl+S", "保存(S)...", "保存(_S)..."},
        {"(&X)", "(X)", "(_X)"},
        {"a(&b", "a(b", "a(_b"},  // no closing parenthesis: still the letter's mark
        {"HDR_COL", "HDR_COL", "HDR__COL"},  // an underscore shows as itself
        {"末尾&", "末尾", "末尾"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        char out[kMenuTitleSize];
        LMenuMakeTitle(out, c.caption);
        EXPECT_STREQ(out, c.title) << c.caption;
        LMenuMakeMnemonicLabel(out, c.caption);
        EXPECT_STREQ(out, c.mnemonic) << c.caption;
    }
    char out[kMenuTitleSize] = "x";
    LMenuMakeTitle(out, nullptr);
    EXPECT_STREQ(out, "");
}

TEST(LMenuMakeTitle, CutsALongJapaneseCaptionOnACharacterBoundary) {
    std::string caption;
    while (caption.size() < 300) caption += "請";  // three bytes each
    char out[kMenuTitleSize];
    LMenuMakeTitle(out, caption.c_str());
    EXPECT_EQ(std::string(out).size(), 258u);
    EXPECT_TRUE(LUtf8IsValid(out, 258));
    // A doubled underscore never loses its second half at the cut.
    std::string underscores(300, '_');
    LMenuMakeMnemonicLabel(out, underscores.c_str());
    EXPECT_EQ(std::string(out).size(), 258u);
}
