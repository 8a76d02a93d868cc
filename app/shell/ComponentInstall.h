#pragma once
// Installing a component from its zip archive into the Components folder: unpacked with
// the archive checks of the program downloads (no links, special files or names leaving
// the folder), then made the owner's alone (folders and programs 0700, files 0600).
// Main thread. Results 0 done, 2 failed.

// Into componentsFolder; the installed item is componentsFolder + name ("libunrarx64"
// is "libunrarx64.dylib"), which must exist afterwards. The archive is deleted when
// asked.
int ComponentInstallInto(const char* componentsFolder, const char* name, const char* archive, bool deleteArchive);
// The shell's seam: the component named by the archive's file name, the archive kept.
bool InstallComponentArchive(const char* archive, const char* componentsFolder);
