#pragma once
// Opens an address or a file in the user's default application ("file://" addresses
// and paths starting with '/' as files; a text without "://" gets the web scheme).
// Any thread; the opener runs detached.
using LOpenUrlHandler = bool (*)(const char* url);

bool OpenURL(const char* text);
// Replaces the opener (tests record instead of starting a program); null restores it.
void OpenURLSetHandler(LOpenUrlHandler handler);
