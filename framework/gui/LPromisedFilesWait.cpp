/*
 * Polls a receiving folder until the promised files have arrived, then optionally moves them. Each
 * turn of LPromisedFilesWait calls Scan, which updates job.files and tells whether anything is
 * still happening; one quiet look with enough files ends the wait. MoveToDestination then places
 * the files one by one through MoveNoReplace and rewrites their paths in the job. A stop request
 * is tested between looks, and the move does not test for it.
 */
#include "framework/core/LFileOpen.h"
#include "framework/gui/LPromisedFilesWait.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "framework/core/LDirTree.h"
#include "framework/core/LFileCopy.h"
#include "framework/core/LPath.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTaskMonitor.h"

namespace {

// Shared by all waits and read again before each sleep, so a change applies from the next pause.
unsigned g_scanIntervalMs = 1000;

// Still being written when the sender holds it locked.
bool IsReady(const char* path) {
    // A file that can't be opened counts as not ready, which keeps the wait going.
    int fd = LFileOpenRead(path, kStreamedFileMaxBytes, LFileTrust::Outside);
    if (fd < 0) return false;
    // A shared lock is refused while another holder has an exclusive one, and LOCK_NB makes that
    // refusal immediate instead of blocking the scan. Closing the descriptor gives the lock back.
    bool free = flock(fd, LOCK_SH | LOCK_NB) == 0;
    close(fd);
    return free;
}

// One look at the folder; true when a file is new, grew or is still locked.
bool Scan(LTaskMonitor& monitor, LPromisedFilesJob& job) {
    DIR* dir = opendir(job.receivingFolder.c_str());
    // A folder that can't be opened reports no change, so the caller decides by the files already
    // known.
    if (!dir) return false;
    bool changed = false;
    while (struct dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        std::string path = job.receivingFolder + "/" + entry->d_name;
        struct stat st;
        // lstat does not follow links, so a symbolic link is skipped along with folders and
        // devices.
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // A file its sender holds locked is still being written, whether or not an
        // earlier look saw it before the lock was taken: the wait goes on.
        if (!IsReady(path.c_str())) {
            // The file is not recorded while locked, so it does not yet count towards the expected
            // number.
            changed = true;
            continue;
        }
        LPromisedFile* known = nullptr;
        for (LPromisedFile& f : job.files)
            if (f.path == path) known = &f;
        if (known) {
            if (st.st_size > known->size) {
                known->size = st.st_size;
                changed = true;
            }
        } else {
            // The size seen first is only a starting point: the file needs a later look without
            // growth. A file seen at 10 bytes, then at 30, then at 30 again is settled on the
            // third look.
            job.files.insert(job.files.begin(), LPromisedFile{path, st.st_size});
            monitor.SetStatusText(entry->d_name, 1);
            changed = true;
        }
    }
    closedir(dir);
    return changed;
}

// Moves source to target without ever replacing a file there; across file systems a
// copy (under a temporary name) then the same no-replace rename, the source kept when
// anything fails. 0 moved, EEXIST when the target name is taken, another errno else.
int MoveNoReplace(const char* source, const char* target) {
    if (renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return 0;
    // Only EXDEV, a target on another file system, leads to the copy; other errors go back to the
    // caller with the source untouched.
    if (errno != EXDEV) return errno;
    LStringShortTemplate<char> folder, name, temporary;
    LPathGetFileName(name, target);
    strncpy(folder.GetText(), target, folder.Size() - 1);
    char* slash = strrchr(folder.GetText(), '/');
    if (slash) *slash = 0;
    std::string partName = "." + std::string(name.GetText()) + ".part";
    // The temporary file lies in the target's own folder, so the second rename stays within one
    // file system and the final name appears only once the copy is complete.
    LPathMakeUnique(temporary, folder.GetText(), partName.c_str(), "");
    if (!LFileCopy(source, temporary.GetText())) {
        unlink(temporary.GetText());
        return EIO;
    }
    if (renameat2(AT_FDCWD, temporary.GetText(), AT_FDCWD, target, RENAME_NOREPLACE) != 0) {
        // Saved before unlink, which may overwrite errno.
        int error = errno;
        unlink(temporary.GetText());
        return error;
    }
    unlink(source);
    return 0;
}

void MoveToDestination(LTaskMonitor& monitor, LPromisedFilesJob& job) {
    monitor.SetStatusText("ファイルを移動中...", 0);
    for (LPromisedFile& file : job.files) {
        LStringShortTemplate<char> name, title, extension, target;
        LPathGetFileName(name, file.path.c_str());
        monitor.SetStatusText(name.GetText(), 1);
        LPathGetTitle(title, name.GetText());
        LPathGetExtension(extension, name.GetText());
        LPathJoin(target, job.destination.c_str(), name.GetText(), "");
        bool renamed = false;
        int result = EEXIST;
        for (int attempt = 0; attempt < 100; attempt++) {
            struct stat st;
            // The first attempt uses the plain name if it is free. If "a.txt" is taken, a unique
            // name is made, and should that one appear before the rename, EEXIST brings the loop
            // round to choose again, up to 100 times.
            if (lstat(target.GetText(), &st) == 0) {
                LPathMakeUnique(target, job.destination.c_str(), title.GetText(), extension.GetText());
                renamed = true;
            }
            result = MoveNoReplace(file.path.c_str(), target.GetText());
            if (result != EEXIST) break;  // a name that appeared meanwhile: the next one
        }
        if (renamed && result == 0) {
            LLongString message;
            message.AppendFormat("「%s」がコピー先フォルダに既に存在するため、ファイル名を「%s」に変更します",
                                 name.GetText(), target.GetText());
            monitor.ShowMessage(message.GetText());
        }
        if (result == 0) {
            // Only a moved file gets a new path; a failed one keeps pointing into the receiving
            // folder.
            file.path = target.GetText();
        } else {
            LLongString message;
            message.AppendFormat("%sを%sに移動できませんでした。", file.path.c_str(), target.GetText());
            monitor.ShowMessage(message.GetText());
        }
    }
    // rmdir removes only an empty folder, so files that could not be moved stay where they are.
    rmdir(job.receivingFolder.c_str());
}

}  // namespace

void LPromisedFilesJob::Init(const char* receiving, uint64_t expectedCount, const char* destinationFolder) {
    files.clear();
    receivingFolder = receiving ? receiving : "";
    destination = destinationFolder ? destinationFolder : "";
    expected = expectedCount;
}

void LPromisedFilesSetScanIntervalMs(unsigned ms) { g_scanIntervalMs = ms; }

int LPromisedFilesWait(LTaskMonitor& monitor, LPromisedFilesJob& job) {
    monitor.SetStatusText("ファイルがコピーされるのを待っています...", 0);
    while (!monitor.IsStopRequested()) {
        bool changed = Scan(monitor, job);
        if (!changed && job.files.size() >= job.expected) {
            if (!job.destination.empty()) MoveToDestination(monitor, job);
            return 0;
        }
        // One file is left out of the count: with 3 files of 4 expected the bar shows 2/4, or 0.5.
        if (job.files.size() > 1 && job.expected > 0)
            monitor.SetProgress(static_cast<double>(job.files.size() - 1) / static_cast<double>(job.expected));
        monitor.Sleep(g_scanIntervalMs);
    }
    // The list is emptied because its paths name files that are about to be deleted.
    job.files.clear();
    LDirDeleteTree(job.receivingFolder.c_str());
    return 1;
}
