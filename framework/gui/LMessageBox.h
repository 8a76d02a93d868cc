#pragma once
// The one message box of the application: the caller fills the descriptor (heading,
// detail, up to three buttons, style, an optional check box) and Run shows it modally
// over the owner's window. Note the argument order: the detail comes before the
// heading. Main thread.
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LWindow.h"

constexpr int kMessageBoxWarning = 0;
constexpr int kMessageBoxInformational = 1;
constexpr int kMessageBoxCritical = 2;

struct LMessageBox {
    // Texts are copied; the heading is cut on a character boundary to fit.
    LMessageBox(LViewHandle ownerView, const char* detail, const char* headingText);
    LMessageBox(const LMessageBox&) = delete;
    LMessageBox& operator=(const LMessageBox&) = delete;

    // Shows the box and waits: 1 for the first button, 3 for the third, 2 for the
    // second and for any other way the box ends (Escape, closing). checkBoxState then
    // holds the check box as the user left it (false when none was shown).
    int Run();

    // Copy a title into one of the fields below, cut on a character boundary.
    static void SetText(char (&field)[260], const char* text);

    LViewHandle owner;  // 0: a free-standing box
    int style = kMessageBoxInformational;
    bool showCheckBox = false;
    char checkBoxText[260] = {};
    bool checkBoxState = false;
    LStringLongTemplate<char> detailText;
    char heading[260] = {};
    char button1[260] = "OK";
    char button2[260] = {};  // empty: no second button
    char button3[260] = {};  // empty: no third button
    // The box's window title; empty: none (a box over its window needs none).
    char title[260] = {};
};

// One "OK", informational.
void LMessageBoxOK(LViewHandle ownerView, const char* detail, const char* heading);
// One "OK", critical, over no window.
void LMessageBoxOKNoOwner(const char* detail, const char* heading);
// True only for the first button.
bool LMessageBoxYesNo(LViewHandle ownerView, const char* detail, const char* heading, const char* firstTitle,
                      const char* secondTitle);
// The fifth argument is the third button's title, the sixth the second's; 1, 2 or 3.
int LMessageBoxThreeButtons(LViewHandle ownerView, const char* detail, const char* heading, const char* firstTitle,
                            const char* thirdTitle, const char* secondTitle);
