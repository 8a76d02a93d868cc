#pragma once
// Components the program ships beside itself ("components" in the resources folder),
// installed once into the user's components folder, and that folder's access rights.
// Main thread, at entry.

// "Components" in the data root, created when missing; false when it cannot be.
bool GetComponentsFolder(char* out260);
// The component's name: the entry's name without its extension, without the one
// lower-case 'a' or 'i' that marks a processor variant. "" for an entry never
// installed ("arm64").
void ComponentNameOfEntry(const char* entry, char* out260);
// The shipped components: the resources folder's "components" ("" without one).
void GetBundledComponentsPath(char* out260);
// A shipped file / folder tree copied as componentsFolder + name (null: the user's
// components folder); 0 when the target exists afterwards, else 2.
int ComponentCopyToSupportFolder(const char* name, const char* file, const char* componentsFolder = nullptr);
int ComponentCopyFolderToSupportFolder(const char* name, const char* folder, const char* componentsFolder = nullptr);
// Every entry of source whose component is missing (ComponentGetPath): folders and
// plain files are copied
// under the component's name, ".zip" archives go to the archive seam. Links are passed
// over. A failed entry leaves its component missing and the next one goes on.
void InstallComponentsFrom(const char* source, const char* componentsFolder);
// InstallComponentsFrom the shipped folder into the user's; nothing without either.
void InstallComponentsFromBundle();
// Gives the owner read, write and search on the folder and everything below it, and
// takes group and world write away; follows no link and runs no program. False when
// something could not be changed.
bool FixComponentsFolderPermissions(const char* folder);
// The same on the user's components folder.
void FixComponentsFolderPermissions();
