#pragma once
// A record file with a second name (a hard link made outside the store) is never read as
// the user's: whoever holds the other name can change the record's bytes in place, past
// every lock and check of the store, and a later read would take them for the user's.
// Such a file is set aside before any read: under the record's exclusive lock its bytes
// are written to a temp file and renamed over the record, as a save writes, so the
// record becomes a file of its own; the file it was keeps its other name with what it
// held, and one more name beside the record ("<name>.untrusted-<date>", which nothing
// reads), so the other name stays a second name to every reader that refuses those (a
// picture, a web file, a session) and what the record held then can be looked at. Any
// thread.
#include <sys/stat.h>

// A regular file of more than one name.
bool RecordFileHasSecondName(const struct stat& st);

// The setting aside, by the holder of the exclusive lock of fd, the record file at path
// (checked to be the file at the path under the lock), of that status. False (nothing
// changed) when it could not be done, and in a folder another user could change, which
// nothing writes: the record is then not read either.
bool RecordFileSetAsideLocked(const char* path, int fd, const struct stat& locked);

// Sets aside the record file at path when it has a second name, taking its lock as a
// save does. True when it has one name now.
bool RecordFileSetAsideSecondName(const char* path);

// Sets aside every record file of the folder that has a second name, before anything
// reads them: what a program start does for each table folder, since a walk may take a
// record's values from a listing kept by another process without looking at its file.
// Record files of another user are left as they are: the store reads them as damaged.
// Returns how many were set aside.
unsigned RecordFolderSetAsideSecondNames(const char* folder);
