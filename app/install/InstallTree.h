#pragma once
// The shipped tree of web and template files ("install" in the resources folder) and
// its copy into the user's Shared folder. Nothing follows a symbolic link, in the
// shipped tree or in the user's, and what the copy makes is the user's alone (folders
// 0700, files 0600). Any thread.

struct RefreshedInstallFile {
    const char* folder;
    const char* name;
};

constexpr int kRefreshedInstallFileCount = 175;
extern const RefreshedInstallFile kRefreshedInstallFiles[kRefreshedInstallFileCount];

// "folder/name" relative to the install tree's root.
bool IsRefreshedInstallFile(const char* relativePath);
// The resources folder joined with name ("" without resources).
void GetResourcesSubfolder(const char* name, char* out260);
// The resources folder's "install" folder ("" without resources).
void GetInstallResourcesPath(char* out260);
// Copies the source folder into the target folder (made when missing): missing files
// are copied, existing ones replaced (whole, through a rename) only when refreshed;
// root is the folder the relative paths are counted from. Links are passed over.
void CopyInstallTree(const char* root, const char* source, const char* target);
// CopyInstallTree of the shipped tree into sharedFolder, when the tree exists.
void InstallerCopySharedFiles(const char* sharedFolder);
