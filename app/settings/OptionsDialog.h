#pragma once
// The Options dialog as far as its pages exist: today the web access page ("Webアクセス"),
// in a preferences dialog. Commands 1015 and 'pref' of the main window open it. Main
// thread.
#include "framework/gui/LWindow.h"

// The Options dialog's index of the web access page.
constexpr int kOptionsWebAccessPage = 19;

// Runs the dialog over owner's window on the page of that index (the first page when it
// does not exist); true when it ended with OK.
bool OpenOptionsDialog(LViewHandle owner, int pageIndex);
