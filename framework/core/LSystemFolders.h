#pragma once
// The user's own folders (Pictures, Documents, Downloads) as the desktop names them in
// its user-dirs file, with a folder under the home folder when it names none. Any thread.
#include "framework/core/LStringShortTemplate.h"

// The codes callers pass for the folders.
constexpr int kSystemFolderDocuments = 9;
constexpr int kSystemFolderAppSupport = 14;
constexpr int kSystemFolderDownloads = 15;
constexpr int kSystemFolderPictures = 19;

// The folder the desktop's user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs) names for the
// code; when it names none, the home folder joined with fallbackName, created (owner
// only) when missing. Code 14 is the program's Application Support folder.
void LFileGetSystemFolder(LStringShortTemplate<char>& out, int code, const char* fallbackName);
void LFileGetPicturesFolder(LStringShortTemplate<char>& out);
void LFileGetDocumentsFolder(LStringShortTemplate<char>& out);
void LFileGetDownloadsFolder(LStringShortTemplate<char>& out);
