#include "framework/store/LRecordSecondNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/LKeptFolder.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordFileIo.h"
#include "framework/store/LRecordStoreConfig.h"

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool IsRecordFileName(const char* name) {
    size_t length = strlen(name), extension = strlen(kRecordFileExtension);
    return length > extension && strcmp(name + length - extension, kRecordFileExtension) == 0;
}

// Names of a folder looked at by one thread at most: a folder of 100,000 records takes
// 330 ms to look at on one thread of a loaded machine here, 100 ms on four.
constexpr size_t kNamesPerLooker = 4096;
constexpr unsigned kLookersMax = 4;

// The record files of the folder (open as folderFd) among names that have a second name
// and are the user's.
std::vector<std::string> LinkedAmong(int folderFd, const std::vector<std::string>& names) {
    unsigned lookers = unsigned(std::min<size_t>(names.size() / kNamesPerLooker + 1, kLookersMax));
    lookers = std::max(1u, std::min(lookers, std::thread::hardware_concurrency()));
    std::vector<std::vector<std::string>> found(lookers);
    auto look = [&](unsigned looker) {
        for (size_t i = looker; i < names.size(); i += lookers) {
            struct stat st;
            if (fstatat(folderFd, names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && RecordFileIsSound(st) &&
                RecordFileHasSecondName(st))
                found[looker].push_back(names[i]);
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned looker = 1; looker < lookers; looker++) helpers.emplace_back(look, looker);
    look(0);
    for (std::thread& helper : helpers) helper.join();
    std::vector<std::string> linked;
    for (auto& some : found) linked.insert(linked.end(), some.begin(), some.end());
    return linked;
}

}  // namespace

bool RecordFileHasSecondName(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink > 1; }

bool RecordFileSetAsideLocked(const char* path, int fd, const struct stat& locked) {
    const char* slash = strrchr(path, '/');
    char folder[kRecordPathSize];
    size_t folderLength = slash ? size_t(slash - path) : 0;
    if (!slash || folderLength >= sizeof folder) return false;
    memcpy(folder, path, folderLength);
    folder[folderLength] = 0;
    // A folder another user could change is written by nothing (nor are its records
    // read): its record stays as it is.
    if (LKeptFolderCheck(folder) != LKeptFolderFault::None) {
        RecordStoreLog(1, "Record file %s has a second name in a folder another user could change: not read", path);
        return false;
    }
    LStringLongTemplate<char> text;
    char temp[kRecordPathSize];
    int written = -1;
    if (!RecordFileReadAll(fd, text, uint64_t(locked.st_size)) || !RecordTempWrite(folder, text, temp, &written))
        return false;
    // The name beside the record is given before the copy takes the record's name, while
    // the name still leads to the locked file; it is checked to be that file.
    LStringLongTemplate<char> aside;
    struct stat asideInfo;
    bool besides = LKeptFolderSetAsideName(path, aside) && link(path, aside.GetText()) == 0;
    if (besides && (lstat(aside.GetText(), &asideInfo) != 0 || !SameFile(asideInfo, locked))) {
        // Replaced at its name by something that does not take the store's locks.
        unlink(aside.GetText());
        unlink(temp);
        close(written);
        RecordStoreLog(1, "Record file %s was replaced while it was set aside: not read", path);
        return false;
    }
    bool placed = rename(temp, path) == 0;
    if (placed) RecordTempPlaced(written);
    close(written);
    if (!placed) {
        unlink(temp);
        if (besides) unlink(aside.GetText());
        RecordStoreLog(1, "Record file %s has a second name and could not be set aside: not read", path);
        return false;
    }
    RecordFolderSync(folder);
    if (besides)
        RecordStoreLog(2,
                       "Record file %s had a second name (a hard link made outside the program): a copy took its "
                       "name; the file, with its other name and what it held, is kept beside it as %s",
                       path, aside.GetText());
    else
        RecordStoreLog(2,
                       "Record file %s had a second name (a hard link made outside the program): a copy took its "
                       "name; the file keeps its other name",
                       path);
    return true;
}

bool RecordFileSetAsideSecondName(const char* path) {
    int fd = -1;
    struct stat locked;
    // The store's exclusive opening sets aside what it locks.
    LRecordOpenResult opened = RecordFileOpenLocked(path, LOCK_EX, fd, locked);
    if (opened != LRecordOpenResult::kLocked) return false;
    close(fd);
    return true;
}

unsigned RecordFolderSetAsideSecondNames(const char* folder) {
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0) close(fd);
        return 0;
    }
    std::vector<std::string> names;
    while (struct dirent* entry = readdir(dir))
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) && IsRecordFileName(entry->d_name))
            names.push_back(entry->d_name);
    std::vector<std::string> linked = LinkedAmong(dirfd(dir), names);
    closedir(dir);
    unsigned setAside = 0;
    for (const std::string& name : linked)
        if (RecordFileSetAsideSecondName((std::string(folder) + "/" + name).c_str())) setAside++;
    return setAside;
}
