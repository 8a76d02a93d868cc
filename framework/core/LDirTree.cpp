/*
 * Folder trees are walked through open folder descriptors: ForEachEntry reads one folder, looks at
 * each entry without following links, and passes it to a callback that recurses into subfolders.
 * Whoever passes a descriptor to ForEachEntry gives it away, so the recursive helpers close their
 * walked folder by the time they return. The public functions check the path, open the root and
 * start the matching walk. Failures on single entries do not stop a walk; the delete functions
 * judge success by whether the root folder is gone at the end, and the copy and chmod functions
 * report nothing.
 */
#include "framework/core/LDirTree.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "framework/core/LFileCopy.h"
#include "framework/core/LFileOpen.h"
#include "framework/core/LPath.h"

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
constexpr mode_t kProgramMode = 0700;

bool IsDotName(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

// Opens a folder without following a link in its last component.
int OpenFolderAt(int parent, const char* name) {
    int fd;
    do fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Calls visit(folderFd, name, stat) for every entry but "." and ".."; takes over fd.
template <typename Visit>
void ForEachEntry(int fd, Visit visit) {
    // From here the DIR owns fd and closedir closes it; only when fdopendir fails must fd be
    // closed by hand.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    while (struct dirent* entry = readdir(dir)) {
        if (IsDotName(entry->d_name)) continue;
        struct stat st;
        // An entry that vanished after readdir returned it, or that cannot be examined, is passed
        // over and the walk goes on.
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        visit(dirfd(dir), entry->d_name, st);
    }
    closedir(dir);
}

// skip: the target folder itself, so copying a tree into a folder inside it ends.
void CopyContents(int srcFd, int dstFd, const struct stat& skip) {
    ForEachEntry(srcFd, [dstFd, &skip](int folder, const char* name, const struct stat& st) {
        if (S_ISDIR(st.st_mode)) {
            // Device and inode together identify a folder whatever path led to it. Copying /a into
            // /a/b meets b during the walk and skips it; otherwise b would be copied into itself,
            // one level deeper each time.
            if (st.st_dev == skip.st_dev && st.st_ino == skip.st_ino) return;
            // The result is not needed: a folder that already exists is merged into, and if the
            // name is taken by something else or cannot be made, opening it below fails and this
            // subtree is left out.
            mkdirat(dstFd, name, kFolderMode);
            int childSrc = OpenFolderAt(folder, name);
            int childDst = OpenFolderAt(dstFd, name);
            // CopyContents takes over childSrc but only borrows childDst. So childSrc is closed
            // here only when it was not handed on, and childDst in either case.
            if (childSrc >= 0 && childDst >= 0) CopyContents(childSrc, childDst, skip);
            else if (childSrc >= 0) close(childSrc);
            if (childDst >= 0) close(childDst);
        } else {
            LFileCopyAt(folder, name, dstFd, name, kOutsideFileMaxBytes);
        }
    });
}

void DeleteContents(int fd, bool force) {
    // Removing an entry needs write and search permission on the folder that holds it, so the mode
    // is changed before the walk starts.
    if (force) fchmod(fd, kFolderMode);
    ForEachEntry(fd, [force](int folder, const char* name, const struct stat& st) {
        if (S_ISDIR(st.st_mode)) {
            int child = OpenFolderAt(folder, name);
            if (child >= 0) DeleteContents(child, force);
            // Removes only an empty folder. If anything inside could not be deleted this fails,
            // the folders above stay as well, and the root's rmdir reports it.
            unlinkat(folder, name, AT_REMOVEDIR);
        } else {
            unlinkat(folder, name, 0);
        }
    });
}

// A folder that is already missing counts as removed, for instance when another process deleted it
// first.
bool RemoveFolder(const char* path) { return rmdir(path) == 0 || errno == ENOENT; }

bool DeleteTree(const char* path, bool force) {
    if (!path || !*path) return false;
    struct stat st;
    if (lstat(path, &st) != 0) return errno == ENOENT;
    // A link given as the tree is removed as a link; its target stays untouched.
    if (!S_ISDIR(st.st_mode)) return unlink(path) == 0;
    int fd = OpenFolderAt(AT_FDCWD, path);
    // DeleteContents closes fd. If the folder could not be opened, the rmdir below still succeeds
    // when it is empty.
    if (fd >= 0) DeleteContents(fd, force);
    return RemoveFolder(path);
}

void ChmodContents(int fd) {
    // Done before the walk, because entries can be examined only in a folder the owner may search.
    fchmod(fd, kFolderMode);
    ForEachEntry(fd, [](int folder, const char* name, const struct stat& st) {
        if (S_ISDIR(st.st_mode)) {
            int child = OpenFolderAt(folder, name);
            if (child >= 0) ChmodContents(child);
        } else if (S_ISREG(st.st_mode)) {
            // Only the owner's execute bit decides: 0755 becomes 0700, while 0644 and 0655 become
            // 0600.
            mode_t mode = (st.st_mode & S_IXUSR) ? kProgramMode : kFileMode;
            fchmodat(folder, name, mode, AT_SYMLINK_NOFOLLOW);
        }
    });
}

}  // namespace

bool LDirCreateWithParents(const char* path) {
    if (!path || !*path) return false;
    LStringShortTemplate<char> parent;
    LPathGetFolder(parent, path);
    // The recursion climbs until a parent exists, is empty or equals the path itself, then makes
    // the folders from the top down.
    if (!parent.IsEmpty() && strcmp(parent.GetText(), path) != 0 && !FileExists(parent.GetText())) {
        // Another process may make the same parent at this moment: what counts is that
        // it is there when this folder is made in it.
        struct stat st;
        if (!LDirCreateWithParents(parent.GetText()) && !(stat(parent.GetText(), &st) == 0 && S_ISDIR(st.st_mode)))
            return false;
    }
    // An existing folder makes mkdir fail, so callers that accept one must test for it themselves,
    // as LDirCopyTree does.
    return mkdir(path, kFolderMode) == 0;
}

void LDirCopyTree(const char* src, const char* dst) {
    struct stat st;
    if (!src || !dst || stat(src, &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if (stat(dst, &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (!LDirCreateWithParents(dst)) return;
    }
    // The two roots are the caller's choice and may be links; below them nothing is
    // followed.
    int srcFd = open(src, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (srcFd < 0) return;
    int dstFd = open(dst, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat dstStat;
    // The identity of dst is read from the open descriptor, so the folder skipped during the walk
    // is the very one being written to.
    if (dstFd < 0 || fstat(dstFd, &dstStat) != 0) {
        close(srcFd);
        if (dstFd >= 0) close(dstFd);
        return;
    }
    // srcFd is closed by the walk; only dstFd is still open here.
    CopyContents(srcFd, dstFd, dstStat);
    close(dstFd);
}

bool LDirDeleteTree(const char* path) { return DeleteTree(path, false); }

bool LDirDeleteTreeForce(const char* path) { return DeleteTree(path, true); }

bool LDirDeleteFiles(const char* path) {
    if (!path || !*path) return false;
    int fd = OpenFolderAt(AT_FDCWD, path);
    // Subfolders are left alone, and one of them is enough to make the final rmdir fail: the
    // result is then false although the files are gone.
    if (fd >= 0)
        ForEachEntry(fd, [](int folder, const char* name, const struct stat& st) {
            if (!S_ISDIR(st.st_mode)) unlinkat(folder, name, 0);
        });
    return RemoveFolder(path);
}

void LPathChmodTree(const char* path) {
    if (!path || !*path) return;
    struct stat st;
    if (lstat(path, &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        int fd = OpenFolderAt(AT_FDCWD, path);
        if (fd >= 0) ChmodContents(fd);
    } else if (S_ISREG(st.st_mode)) {
        chmod(path, (st.st_mode & S_IXUSR) ? kProgramMode : kFileMode);
    }
}
