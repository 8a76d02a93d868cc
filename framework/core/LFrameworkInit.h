#pragma once
// Process start-up: the first call of main, and what it keeps for the rest of the run
// (the argument vector and the locale name). Main thread, before anything else.

// In this order: names the thread "MAIN", sets the file-creation mask to 077 (files
// 0600, folders 0700 unless a caller asks for less; the mask it replaces is kept for
// the files the user saves, LUserFileMode.h), keeps the arguments, sets the
// locale, and raises the soft open-file limit to 4096. Returns true.
bool LFrameworkInit(int argc, char** argv);

// The soft open-file limit start-up asks for.
constexpr unsigned long kOpenFileLimit = 4096;
// The file-creation mask of the process: private to the user.
constexpr unsigned kProcessUmask = 077;

// Keeps a process-wide NULL-terminated copy of the argument pointers, without a second
// argument that begins with "-psn" (a process serial number some launchers add).
void LArgsKeep(int argc, char** argv);
int LArgsGetCount();
// The kept vector; never null (an empty vector before LArgsKeep).
char** LArgsGetVector();

// Where the locale comes from when the environment names none: the "AppleLocale"
// preference of the program's own domain. The preference store is the reader unless
// another is installed (null puts it back). The reader writes at most size bytes and
// returns false when there is no value.
using LLocalePreferenceReader = bool (*)(char* out, unsigned size);
// Test seam: the tests install a reader that names the locale they need.
void LLocaleSetPreferenceReader(LLocalePreferenceReader reader);

// On the first call picks the locale text (such as "ja_JP": the environment's, else the
// preference's), sets the whole process locale to its UTF-8 form and caches the name
// that setlocale reports for the category; every later call returns that name.
const char* LLocaleInit(int category);
// The at most 5-character locale text ("ja_JP") of a locale name such as
// "ja_JP.UTF-8@x"; "" for "C", "POSIX" and empty names. out holds 6 bytes or more.
void LLocaleTextFromName(const char* name, char* out);
