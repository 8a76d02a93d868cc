#pragma once
// The mode of files the user saves to a place of their own choosing (a PDF, CSV or EDI
// file through a save panel). The process works with a file-creation mask of 077, so
// its data folder stays the user's alone; a file saved elsewhere is the user's
// document and takes the mode the user's own mask gives a new file, or keeps the mode
// of the file it replaces. Any thread.
#include <sys/types.h>

// The mask the process started with, as start-up found it before setting 077; a test
// may set another.
void LUserUmaskRemember(mode_t mask);
mode_t LUserUmask();
// The user's mask as a process started by this program should take it: found is the
// mask the process started with, which a launcher of this program set to 077, so the
// mask the launcher handed over in the environment comes first.
mode_t LUserUmaskAtStart(mode_t found);
// Hands the user's mask to the programs this process starts from now on (environment).
void LUserUmaskHandOver();
// 0666 less the user's mask: the mode a new document gets.
mode_t LUserFileMode();
// The permission bits of the file at path when there is one, else LUserFileMode(): the
// mode for a file written beside path and renamed over it.
mode_t LUserFileModeFor(const char* path);
// Opens path for reading and writing as a saved document: a file that is made now gets
// LUserFileMode(), an existing one keeps its mode. -1 with errno on failure.
int LUserFileOpen(const char* path);
