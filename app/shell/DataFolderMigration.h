#pragma once
// Record files that an older layout kept directly in a data folder move into that
// folder's "Misc" table, where the record store looks for them. Runs at every start
// before the main window is filled; nothing is reported, and a file that could not move
// is tried again at the next start. A move never replaces a record already in "Misc".
// Main thread.

// The shared folder (the base business), then every business of its "MultiBus" folder.
void MigrateAllDataFolders();
// The same below a given shared folder.
void MigrateAllDataFoldersIn(const char* sharedFolder);
// One data folder: "Misc" is made (owner only) and every top-level "*.dat" moves into it.
void MigrateDataFolderLayout(const char* folder);

// Test seam: the tests force the move across file systems.
// Moves from to to without replacing an existing to: 0 when moved, else the errno
// (EEXIST for a taken name, EXDEV across file systems). Tests replace it to force the
// cross-device path; null restores the system's own.
using DataFolderRenameFunction = int (*)(const char* from, const char* to);
void DataFolderMigrationSetRename(DataFolderRenameFunction rename);
