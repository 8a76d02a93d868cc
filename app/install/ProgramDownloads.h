#pragma once
// Fetching one of the maker's programs, or another language's edition of this one, and
// installing it for this user: the archive comes over HTTPS with a verified certificate
// into a private temporary folder, is checked before anything is unpacked (no links, no
// special files, no name leaving its folder), and its program folder lands in
// "$XDG_DATA_HOME/Solquen/Applications/<name>" with a desktop entry in the user's
// applications folder. There are no disk images here: the archive holds the program
// folder an image would. Nothing runs through a shell and nothing is made group- or
// world-accessible. Results 0 done, 1 stopped, 2 failed. Main thread, inside a progress
// task.
#include "app/install/RelatedPrograms.h"

class LTaskMonitor;

// Tests point these elsewhere; null takes the program's own.
struct ProgramDownloadHooks {
    const char* applicationsFolder = nullptr;  // $XDG_DATA_HOME/Solquen/Applications
    // Connecting and the TLS handshake, per address; 0 is the download's own minute.
    unsigned connectTimeoutMs = 0;
    // "host" or "host:port" in place of the maker's second and main site in the language
    // editions' addresses; null keeps the address's own host.
    const char* siteHosts[2] = {nullptr, nullptr};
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
struct LDiskImageMount {
    const char* imagePath = nullptr;
    char mountFolder[260] = {};
    char mountPoint[260] = {};
};
// Interface: mounting a disk image, which cannot be done here: always false, with
// mountFolder and mountPoint left empty. The installs below take the program folder
// straight from the archive instead.
bool DiskImageMount(LDiskImageMount* mount, const char* imagePath);

// The program folder "<name>" of the archive, unpacked beside its place and moved into
// the programs folder over an older copy, with "<name>.desktop" written for it: what
// copying the application out of its disk image does where the archive holds the image.
// 1 when stopped before, 2 when the archive holds no such folder with its own desktop
// entry and program, or it cannot be placed.
int InstallAppFromDiskImage(LTaskMonitor& monitor, const char* archive, const char* name);
// Starts the program of an installed program folder (the file its own desktop entry's
// Exec names) without arguments, to run on alone; 0 started, else 2.
int LaunchAppBundle(const char* programFolder);

// Tries "https://<host>/components/jp/<file>", then ".../components/<file>", then
// "https://<host>/<web folder>/<file>"; the last attempt's result.
int DownloadProgramArchive(LTaskMonitor& monitor, const char* host, const char* archiveName, const char* filePath,
                           const RelatedProgramRequest& request);
// Downloads "<download stem>maci.zip" (lower case) from host and installs the program
// folder named by the catalogue's application name (InstallAppFromDiskImage). 2 as well
// for an archive holding only a disk image.
int DownloadAndInstallProgram(LTaskMonitor& monitor, const char* host, const RelatedProgramRequest& request);

// Another language's edition of this program: its archive from the row's primary
// address, then its fallback (both https), into a private temporary folder; the program
// folder the catalogue names for "Orvanta" installed from it (InstallAppFromDiskImage)
// and started (LaunchAppBundle). 0 started, 1 stopped; 2, after the monitor has shown
// "インストーラをダウンロードできませんでした。", when neither address gives the archive,
// or the archive does not hold the edition, or it cannot be placed or started. The
// temporary folder is always removed.
int DownloadAndLaunchLanguageVersion(LTaskMonitor& monitor, const LanguageVersionRow& row);
