#pragma once
// Fetching one of the maker's programs and installing it for this user: the archive comes
// over HTTPS with a verified certificate into a private temporary folder, is checked
// before anything is unpacked (no links, no special files, no name leaving its folder),
// and its program folder lands in "$XDG_DATA_HOME/Solquen/Applications/<name>" with a
// desktop entry in the user's applications folder. Nothing runs through a shell and
// nothing is made group- or world-accessible. Results 0 done, 1 stopped, 2 failed.
// Main thread, inside a progress task.
#include "app/install/RelatedPrograms.h"

class LTaskMonitor;

// Tests point these elsewhere; null takes the program's own.
struct ProgramDownloadHooks {
    const char* applicationsFolder = nullptr;  // $XDG_DATA_HOME/Solquen/Applications
    // Connecting and the TLS handshake, per address; 0 is the download's own minute.
    unsigned connectTimeoutMs = 0;
};
// Test seam: the tests download from their own server.
void ProgramDownloadsSetHooks(const ProgramDownloadHooks& hooks);

// "$XDG_DATA_HOME/Solquen/Applications" (not created).
void ProgramApplicationsFolder(char* out260);
// The user's desktop-entry folder "$XDG_DATA_HOME/applications" (not created).
void UserDesktopEntryFolder(char* out260);

// A path a desktop entry's Exec key holds inside double quotes without escapes.
bool IsPlainExecPath(const char* path);
// Writes text to path through a temporary file and a rename, readable by the owner only.
bool WritePrivateTextFile(const char* path, const char* text);

// Unpacks a zip archive into target with /usr/bin/unzip; false (target left as it was
// or partly filled) when the archive cannot be listed, holds a link, a special file or
// a name that is absolute or climbs with "..", or unzip fails. Unpacked folders become
// 0700, files 0600 (0700 when they were executable).
bool UnzipArchive(const char* archive, const char* targetFolder);
// There are no disk images here: always false, mountPoint left empty.
struct LDiskImageMount {
    const char* imagePath = nullptr;
    char mountFolder[260] = {};
    char mountPoint[260] = {};
};
bool DiskImageMount(LDiskImageMount* mount, const char* imagePath);

// Tries "https://<host>/components/jp/<file>", then ".../components/<file>", then
// "https://<host>/<web folder>/<file>"; the last attempt's result.
int DownloadProgramArchive(LTaskMonitor& monitor, const char* host, const char* archiveName, const char* filePath,
                           const RelatedProgramRequest& request);
// Downloads "<download stem>maci.zip" (lower case) from host and installs the program
// folder named by the catalogue's application name, replacing an older copy; writes
// "<name>.desktop". 2 as well for an archive holding only a disk image.
int DownloadAndInstallProgram(LTaskMonitor& monitor, const char* host, const RelatedProgramRequest& request);

// The installer of another language's edition: the row's primary address, then its
// fallback, into a private temporary folder ("インストーラをダウンロードできませんでした。"
// when neither comes), unpacked there. Its disk image cannot be mounted here, so nothing
// is started: 2, or 1 when stopped. The folder is always removed.
int DownloadAndLaunchLanguageVersion(LTaskMonitor& monitor, const LanguageVersionRow& row);
