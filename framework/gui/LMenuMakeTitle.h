#pragma once
// Menu captions come in the Windows form ("請求書(&I)", "A&&B", "開く\tCtrl+O"); menus
// show them without accelerator marks and without the accelerator text after a tab.
constexpr int kMenuTitleSize = 260;

// out = caption without "(&x)" groups, single "&" dropped ("&&" gives "&"), cut at
// the first tab; at most 259 bytes, never ending inside a UTF-8 character.
void LMenuMakeTitle(char (&out)[kMenuTitleSize], const char* caption);
