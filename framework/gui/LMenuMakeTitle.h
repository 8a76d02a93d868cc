#pragma once
// Menu captions come in the Windows form ("請求書(&I)", "A&&B", "開く\tCtrl+O"). GTK shows a
// mnemonic as an underlined letter, so a "(&x)" group stays as "(x)" with x underlined, as
// Japanese GTK programs show theirs ("ファイル(F)"); the accelerator text after a tab is not shown.
constexpr int kMenuTitleSize = 260;

// out = the text a menu shows: a blank before a "(&x)" group dropped and the group kept as
// "(x)", a single "&" dropped ("&&" gives "&"), cut at the first tab; at most 259 bytes,
// never ending inside a UTF-8 character.
void LMenuMakeTitle(char (&out)[kMenuTitleSize], const char* caption);

// out = the same text in GTK's mnemonic form: the letter after a single "&" is marked with
// "_", and a "_" of the caption is doubled so that it shows as itself.
void LMenuMakeMnemonicLabel(char (&out)[kMenuTitleSize], const char* caption);
