#include "framework/gui/LMenuMakeTitle.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/LUtf.h"

TEST(LMenuMakeTitle, DropsAcceleratorMarksAndTabText) {
    struct Case {
        const char* caption;
        const char* title;
    } cases[] = {
        {"請求書(&I)", "請求書"},
        {"A&&B", "A&B"},
        {"&File", "File"},
        {"開く\tCtrl+O", "開く"},
        {"保存(&S)...\tCtrl+S", "保存..."},
        {"(&X)", ""},
        {"a(&b", "a(b"},  // no closing parenthesis: only the ampersand goes
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[kMenuTitleSize];
        LMenuMakeTitle(out, c.caption);
        EXPECT_STREQ(out, c.title) << c.caption;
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
}
