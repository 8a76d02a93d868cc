// The key of this user's kept listings (see LRecordKeptListing.h). It lives in the
// user's configuration folder: never in the data folder, which travels with sync and
// backups, nor in the cache folder beside the listings it vouches for, which whoever
// plants a listing can write.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/core/LFileOpen.h"
#include "framework/core/LFormat.h"
#include "framework/core/LRandom.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordKeptListing.h"
#include "framework/store/LRecordStoreConfig.h"

namespace {

constexpr const char* kKeyFileName = "KeptListings.key";

// The key at path when it is one: a regular file of the key's size that this user owns
// and nobody else may read or change (a key others could read would let them tag a
// listing). present tells whether anything is at path.
bool ReadKey(const char* path, uint8_t key[kRecordKeptKeyBytes], bool* present) {
    struct stat st;
    int fd = LFileOpenRead(path, kRecordKeptKeyBytes, LFileTrust::Own, &st);
    *present = fd >= 0 || errno != ENOENT;
    if (fd < 0) return false;
    bool ok = (st.st_mode & 077) == 0 && st.st_size == off_t(kRecordKeptKeyBytes) &&
              pread(fd, key, kRecordKeptKeyBytes, 0) == ssize_t(kRecordKeptKeyBytes);
    close(fd);
    return ok;
}

}  // namespace

bool RecordKeptListingKeyPath(char* out, size_t size) {
    LStringShortTemplate<char> config;
    if (!LStandardFolderPath(LStandardFolder::Config, config)) return false;
    return LFormatToChars(out, size, "%s/%s", config.GetText(), kKeyFileName) < size - 1;
}

bool RecordKeptListingKey(uint8_t key[kRecordKeptKeyBytes]) {
    char path[kRecordPathSize], temp[kRecordPathSize];
    if (!RecordKeptListingKeyPath(path, sizeof path)) return false;
    bool present = false;
    if (ReadKey(path, key, &present)) return true;
    // Missing or unfit: a new key, which no listing kept so far carries. It appears whole
    // or not at all (written aside, then linked or renamed into place).
    uint8_t made[kRecordKeptKeyBytes];
    if (!LRandomSecureBytes(made, sizeof made) ||
        LFormatToChars(temp, sizeof temp, "%s.%d.%ld.tmp", path, int(getpid()), long(syscall(SYS_gettid))) >=
            sizeof temp - 1)
        return false;
    int fd = LFileCreateNew(temp, 0600, true);
    if (fd < 0) return false;
    bool ok = write(fd, made, sizeof made) == ssize_t(sizeof made);
    ok = close(fd) == 0 && ok;
    // Two processes may make one at once: where there was none, the first one linked in
    // is the key, and the other takes it.
    if (ok) ok = present ? rename(temp, path) == 0 : link(temp, path) == 0;
    int error = errno;
    unlink(temp);
    if (ok) {
        memcpy(key, made, sizeof made);
        // The first key of a user is no event; one that replaces an unfit key is.
        if (present) RecordStoreLog(2, "The key of kept listings was unfit and is made anew: listings are written anew");
        return true;
    }
    if (!present && error == EEXIST) return ReadKey(path, key, &present);
    RecordStoreLog(1, "No key for kept listings could be made at %s: walks check their folders", path);
    return false;
}
