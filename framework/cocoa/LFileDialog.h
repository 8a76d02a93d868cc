#pragma once
// The file panels: a save panel with file kinds and extension checks, an open panel
// and a folder chooser, each a GTK file chooser run modally over the owner's window
// (local files only; the main menu greyed for exactly the run). Paths are UTF-8 in
// caller buffers of 260 bytes; a chosen path that does not fit is refused with a
// message and the buffers stay as they were. Main thread.
#include "framework/gui/LWindow.h"

typedef struct _GtkWindow GtkWindow;

// The save panel. fileName may carry a folder part, which then replaces folder. The
// name field proposes fileName's title (or "無題") with the default extension. On OK
// the full path goes to fileName and its folder to folder; chosenGroup (optional)
// gets the file kind shown at the end (1-based). False when cancelled.
bool LFileDialogRunSavePanel(LViewHandle owner, char* fileName, const char* title, char* folder, const char* filter,
                             const char* defaultExtension, int* chosenGroup);
bool LFileDialogSave(LViewHandle owner, char* fileName, const char* title, char* folder, const char* filter,
                     const char* defaultExtension);
bool LFileDialogSaveFile(LViewHandle owner, char* fileName, const char* title, char* folder, const char* filter,
                         const char* defaultExtension);

// One folder: starts in startFolder, else folder, else the Documents folder; the
// button says prompt (or "選択"). The chosen folder goes to folder.
bool LFileDialogChooseFolder(LViewHandle owner, char* folder, const char* title, bool& allowNewFolders,
                             const char* prompt, const char* startFolder);

// The open panel for one existing file: path gets the file, folder (when another
// buffer) its folder without the final slash; groupIndex (optional) the file kind
// chosen when kinds were shown.
bool ShowFileDialog(LViewHandle parent, char* path, const char* title, char* folder, const char* filter,
                    const char* prompt, int* groupIndex);
bool ShowChooseFolderDialog(LViewHandle parent, const char* title, const char* startFolder, char* path);

// The open panel for one existing file, or for the folder it shows through a button
// titled folderButton: path gets the chosen file or folder. Starts in startFolder when
// it is a folder.
bool ShowFileOrFolderDialog(LViewHandle parent, char* path, const char* title, const char* startFolder,
                            const char* filter, const char* folderButton);

// Test seam: the tests answer the chooser being run (null when none) through it.
GtkWindow* LCocoaCurrentFileChooser();
