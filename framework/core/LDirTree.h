#pragma once
// Creating, copying, deleting and opening up folder trees. Walks look at each entry
// itself (lstat) and never follow a symbolic link into another folder: a link is
// copied as a link and deleted as an entry. Folders are made 0700. Any thread.

// Creates the folder and its missing parents; true when the folder itself was made
// (false when it existed already).
bool LDirCreateWithParents(const char* path);
// Copies everything inside src into dst (created when missing). Entries already in
// dst are replaced by the copies. A file larger than any the program reads
// (kOutsideFileMaxBytes) is no data and stays behind: a sparse file of gigabytes would
// be written out whole.
void LDirCopyTree(const char* src, const char* dst);
// Deletes the folder with everything in it; true when it is gone.
bool LDirDeleteTree(const char* path);
// The same, first making read-only folders inside writable again.
bool LDirDeleteTreeForce(const char* path);
// Deletes the entries that are not folders, then tries to remove the folder; true when
// the folder is gone.
// Interface: a folder's files deleted, then the folder when it is empty.
bool LDirDeleteFiles(const char* path);
// Gives the owner access to the whole tree: folders 0700, files 0600 (0700 when the
// owner could run them). Nothing else gets access.
void LPathChmodTree(const char* path);
