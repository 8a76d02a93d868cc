#include "framework/core/LFileOpen.h"
#include "app/render/PicturePaths.h"
#include "app/render/TemplateRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "framework/core/LKeptFolder.h"
#include "framework/core/LLog.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

const LBusinessPictureKey kBusinessPictureKeys[4] = {
    {"Company", "LogoJpeg"}, {"Invoice", "LeftStampPath"}, {"Invoice", "MiddleStampPath"}, {"Invoice", "RightStampPath"}};

namespace {

void ImagesFolder(LStringShortTemplate<char>& out) { LSharedSubfolderPath(kSharedImagesFolderName, out); }

// The last part of a stored path ("/" or "\" separated); null for none, "." or "..".
const char* PictureName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; p++)
        if (*p == '/' || *p == '\\') name = p + 1;
    if (!*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return nullptr;
    return name;
}

// Whether path is exactly Images/<name>.
bool LiesInImages(const char* path, const char* images) {
    size_t length = strlen(images);
    return strncmp(path, images, length) == 0 && path[length] == '/' && PictureName(path) == path + length + 1;
}

// The regular file name in Images, opened without following links or blocking; -1 else.
// A picture there is one of the program's own copies: the user's, with no second name
// (a hard link at a picture's name to an account record would serve the record to
// anyone who may see the picture), in a folder nobody else may write.
int OpenInImages(const char* images, const char* name) {
    int folder = LKeptFolderOpen(images);
    if (folder < 0) return -1;
    int fd = LFileOpenReadAt(folder, name, kOutsideFileMaxBytes, LFileTrust::Own);
    close(folder);
    if (fd < 0) return -1;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool IsPictureInImages(const char* images, const char* name) {
    int fd = OpenInImages(images, name);
    if (fd < 0) return false;
    close(fd);
    return true;
}

}  // namespace

bool PictureUsablePath(const LRecord& record, const char* key, char* out260) {
    out260[0] = 0;
    char path[kShortTextSize];
    record.GetString(key, "", path);
    if (!path[0]) return false;
    LStringShortTemplate<char> images;
    ImagesFolder(images);
    const char* name = PictureName(path);
    if (name && IsPictureInImages(images.GetText(), name)) {
        snprintf(out260, kShortTextSize, "%s/%s", images.GetText(), name);
        return true;
    }
    LLogFormatThrottled(60, "The picture %s names %s, which is no picture of the picture folder; it is not used", key,
                        path);
    return false;
}

int PictureOpen(const char* path) {
    if (!path || !*path) return -1;
    LStringShortTemplate<char> images;
    ImagesFolder(images);
    if (!LiesInImages(path, images.GetText())) return -1;
    return OpenInImages(images.GetText(), PictureName(path));
}

bool PictureRead(const char* path, LStringLongTemplate<char>& out) {
    out.Empty();
    int fd = PictureOpen(path);
    if (fd < 0) return false;
    char buffer[65536];
    bool ok = true;
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || out.GetLength() + uint64_t(n) > kPictureMaxBytes) {
            ok = false;
            break;
        }
        out.Append(buffer, uint64_t(n));
    }
    close(fd);
    if (!ok) out.Empty();
    return ok;
}

void PictureRestorePaths(const char* dataFolder) {
    LRecordTable misc;
    misc.OpenFolder(dataFolder, "Misc");
    for (const LBusinessPictureKey& picture : kBusinessPictureKeys) {
        LRecord record;
        if (!misc.OpenRecord(record, picture.record)) continue;
        char usable[kShortTextSize];
        if (TemplateFixImagePath(record, picture.key, usable, true) && !misc.WriteRecord(record))
            LLogFormatError("Cannot store the picture path %s of %s", picture.key, dataFolder);
    }
}
