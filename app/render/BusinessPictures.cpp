/*
 * Copies chosen pictures into the shared images folder and deletes a copy once no business's
 * records name it. Copying holds the whole source in memory and tries numbered names until one is
 * free or already has the same bytes; new bytes go to a temporary file that gets its final name by
 * a hard link. Use is judged by comparing path text exactly, so the path handed out must be stored
 * unchanged.
 */
#include "app/render/BusinessPictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/records/BusinessList.h"
#include "app/render/PicturePaths.h"
#include "framework/core/LFileOpen.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

std::string ImagesFolder() {
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    return std::string(shared.GetText()) + "/" + kSharedImagesFolderName;
}

// Appends to out, so callers pass an empty string; after false, out may hold part of the file.
bool ReadAll(const char* path, std::string& out, LFileTrust trust) {
    int fd = LFileOpenRead(path, kOutsideFileMaxBytes, trust);
    if (fd < 0) return false;
    bool ok = true;
    char buffer[65536];
    for (ssize_t n; ok && (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        out.append(buffer, size_t(n));
    }
    close(fd);
    return ok;
}

// write may take fewer bytes than asked, so each round goes on from done. A failed fsync counts as
// a failed write, which keeps the file from getting its final name.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return fsync(fd) == 0;
}

// "<stem>-<n><ext>" of a file name; n 1 is the name itself.
std::string Numbered(const std::string& name, int n) {
    if (n == 1) return name;
    size_t dot = name.rfind('.');
    // Without a dot, or with only a leading one, the number goes at the end: ".logo" becomes
    // ".logo-2", while "logo.png" becomes "logo-2.png".
    if (dot == 0 || dot == std::string::npos) dot = name.size();
    return name.substr(0, dot) + "-" + std::to_string(n) + name.substr(dot);
}

}  // namespace

bool CopyPictureIntoImages(const char* source, char* out4096) {
    out4096[0] = 0;
    if (!source || !*source) return false;
    const char* slash = strrchr(source, '/');
    std::string name = slash ? slash + 1 : source;
    // A source ending in "/" leaves an empty name, and "." or ".." would name a folder.
    if (name.empty() || name == "." || name == "..") return false;
    std::string bytes;
    // The picture handed over may lie anywhere and be anyone's: its bytes are copied in.
    if (!ReadAll(source, bytes, LFileTrust::Outside)) return false;
    // Images holds the business's pictures: one found open to others is not repaired
    // here, nor written into (the user is asked at start).
    LStringShortTemplate<char> images;
    if (!LSharedSubfolderPath(kSharedImagesFolderName, images)) return false;
    std::string folder = images.GetText();
    for (int n = 1; n < 10000; n++) {
        std::string target = folder + "/" + Numbered(name, n);
        std::string existing;
        struct stat info;
        // lstat does not follow a symbolic link, so even a dangling one counts as taken and the
        // next number is tried.
        if (lstat(target.c_str(), &info) == 0) {
            // Taken: the same picture is reused, another one is never replaced.
            if (S_ISREG(info.st_mode) && ReadAll(target.c_str(), existing, LFileTrust::Own) && existing == bytes) {
                snprintf(out4096, 4096, "%s", target.c_str());
                return true;
            }
            continue;
        }
        // The temporary file lies in the same folder because a hard link cannot cross file
        // systems.
        std::string temp = folder + "/.picture-XXXXXX";
        int fd = mkstemp(temp.data());
        if (fd < 0) return false;
        fchmod(fd, 0600);
        bool written = WriteAll(fd, bytes);
        close(fd);
        // link() never replaces a file another writer put there meanwhile.
        bool linked = written && link(temp.c_str(), target.c_str()) == 0;
        // Saved before unlink, which may overwrite errno.
        int linkError = errno;
        unlink(temp.c_str());
        if (linked) {
            snprintf(out4096, 4096, "%s", target.c_str());
            return true;
        }
        // EEXIST means the name was taken after the lstat above, so the next number is tried;
        // other failures would not be cured by a new name.
        if (!written || linkError != EEXIST) return false;
    }
    return false;
}

bool PictureInUseByAnyBusiness(const char* path) {
    if (!path || !*path) return false;
    LBusinessList businesses;
    BusinessCollectList(businesses);
    for (uint64_t i = 0; i < businesses.GetCount(); i++) {
        LRecordTable misc;
        misc.OpenFolder(businesses.folders.Get(i), "Misc");
        for (const LBusinessPictureKey& k : kBusinessPictureKeys) {
            LRecord record;
            if (!misc.OpenRecord(record, k.record)) continue;
            LStringLongTemplate<char> stored;
            record.GetLongString(k.key, "", stored);
            if (strcmp(stored.GetText(), path) == 0) return true;
        }
    }
    return false;
}

bool RemovePictureIfUnused(const char* path) {
    if (!path || !*path) return false;
    std::string folder = ImagesFolder() + "/";
    const char* slash = strrchr(path, '/');
    // The last slash of path must be the one that ends folder, so "a/b.png" or "../b.png" below it
    // is refused.
    if (strncmp(path, folder.c_str(), folder.size()) != 0 || slash != path + folder.size() - 1) return false;
    if (PictureInUseByAnyBusiness(path)) return false;
    return unlink(path) == 0;
}
