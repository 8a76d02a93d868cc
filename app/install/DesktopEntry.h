#pragma once
// The program in the desktop's application menu (where the original puts it in the
// Dock): after an installation, an installed program that the menu does not know yet
// gets "orvanta.desktop" in the user's applications folder. A program run from a build
// tree (its resources beside it) writes none. Main thread.

// The entry for the program at path (the entry program "<prefix>/bin/orvanta"): nothing
// for an empty path, a build tree's program, or when a desktop entry "orvanta" is found
// already. True when an entry was written.
bool AddAppToDock(const char* path);
// The entry's text for the program at path with its icon (empty: none).
void MakeProgramDesktopEntry(const char* path, const char* icon, char* out1024);
