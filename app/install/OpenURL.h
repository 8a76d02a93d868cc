#pragma once
// Opens an address or a file in the user's default application. A text starting with
// "file://" names the file after those seven characters, one starting with '/' is a
// file path; both become a file URL. Any other text is a web address ("http://" is put
// in front when it holds no "://"), escaped when it is not a valid address as it
// stands. The URL goes as one argument to the desktop's opener, never through a shell.
// Any thread.
#include "framework/core/LStringLongTemplate.h"

using LOpenUrlHandler = bool (*)(const char* url);

// The URL that OpenURL would open; false (out empty) when none can be made.
bool OpenURLMakeUrl(const char* text, LStringLongTemplate<char>& out);
// False when no URL could be made or the opener did not start.
bool OpenURL(const char* text);
// Test seam: the tests record the addresses opened.
// Replaces the opener (tests record instead of starting a program); null restores it.
void OpenURLSetHandler(LOpenUrlHandler handler);
