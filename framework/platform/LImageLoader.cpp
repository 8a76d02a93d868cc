/*
 * Turns a file path into a filled pixel image: the extension gives a type code, the code picks a
 * decoder, and the decoder reads from an opened file under a shared lock. Existence, type and the
 * caller's filter are checked before the open, so a refused file is neither opened nor locked. The
 * monitor is asked about stopping between these stages. The extension table, the dispatch and the
 * load all rely on the same type codes, which therefore have to change together.
 */
#include "framework/core/LFileOpen.h"
#include "framework/platform/LImageLoader.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "framework/core/LFileLock.h"
#include "framework/core/LMemory.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"
#include "framework/platform/LImageDecoder.h"
#include "framework/platform/LPixelImage.h"

namespace {

constexpr const char* kMessageNotFound = "ファイルが見つかりませんでした。";
constexpr const char* kMessageUnknownType = "ファイルタイプを認識することができません。";
constexpr const char* kMessageUnsupported = "ファイルフォーマットがサポートされていません。";
constexpr const char* kMessageCannotOpen = "ファイルを開くことができません。";
constexpr const char* kMessageCannotRead = "画像を読み込むことができませんでした。";

constexpr int kTypeSvg = 28;

struct Extension {
    const char* text;
    int type;
};

// Several extensions may share a code. Code 0 is a real type (.bmp), so "unknown" has to be tested
// as below zero, not as zero.
constexpr Extension kExtensions[] = {
    {".bmp", 0},   {".dng", 1},   {".heic", 3},  {".heif", 3},  {".jpg", 4},   {".jpeg", 4},  {".jpe", 4},
    {".jfif", 4},  {".pcx", 6},   {".png", 8},   {".pnm", 9},   {".pbm", 10},  {".pgm", 11},  {".ppm", 12},
    {".psd", 13},  {".ras", 14},  {".raw", 15},  {".cr2", 16},  {".crw", 16},  {".erf", 17},  {".raf", 18},
    {".dcr", 19},  {".kdc", 19},  {".mos", 20},  {".mrw", 21},  {".nef", 22},  {".nrw", 22},  {".orf", 23},
    {".rw2", 24},  {".pef", 25},  {".ptx", 25},  {".srw", 26},  {".arw", 27},  {".srf", 27},  {".sr2", 27},
    {".svg", 28},  {".tga", 29},  {".tif", 30},  {".tiff", 30}, {".wbmp", 31},
};

const char* FileName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; p++)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

bool FileExists(const char* path) { return access(path, F_OK) == 0; }

}  // namespace

// Only the last part of the path is searched, so a dot in a folder name does not count:
// "a.png/notes" gives -1. The last dot decides: "scan.old.PNG" compares ".PNG" without regard to
// case and gives 8.
int LImageTypeFromPath(const char* path) {
    const char* name = FileName(path);
    const char* dot = strrchr(name, '.');
    if (!dot) return -1;
    for (const Extension& e : kExtensions)
        if (strcasecmp(dot, e.text) == 0) return e.type;
    return -1;
}

int LImageDecodeByType(LTaskMonitor& monitor, LImageDecodeRequest& request) {
    int type = request.typeCode;
    // Tested ahead of the switch, so a new code placed between 15 and 27 would go to this decoder
    // whatever the switch says.
    if (type == 1 || (type >= 15 && type <= 27)) return LImageDecodeRAW(monitor, request);
    switch (type) {
    case 0: return LImageDecodeBMP(monitor, request);
    case 3: return LImageDecodeWithImageIO(monitor, request);
    case 4: return LPixelImageDecodeJpeg(monitor, request);
    case 6: return LImageDecodePCX(monitor, request);
    case 8: return TemplateDecodePng(monitor, request);
    case 9:
    case 10:
    case 11:
    case 12: return LImageDecodePNM(monitor, request);
    case 13: return LImageDecodePSD(monitor, request);
    case 14: return LImageDecodeRAS(monitor, request);
    case 29: return LImageDecodeTGA(monitor, request);
    case 30: return LImageDecodeTIFF(monitor, request);
    case 31: return LImageDecodeWBMP(monitor, request);
    default: return 2;
    }
}

int LPixelImageLoadFileWithMonitor(LPixelImageLoadRequest& request, LTaskMonitor& monitor) {
    if (monitor.IsStopRequested()) return 1;
    const char* path = request.path.GetText();
    char name[259];
    const char* fileName = FileName(path);
    size_t n = strlen(fileName);
    // Longer names are cut to 258 bytes, which leaves room for the terminator.
    if (n > sizeof name - 1) n = sizeof name - 1;
    memcpy(name, fileName, n);
    name[n] = 0;
    char shortName[260];
    LTextShortenMiddle(shortName, name, 21);
    char status[300];
    snprintf(status, sizeof status, "%sを読み込んでいます", shortName);
    monitor.SetStatusText(status, 0);

    if (!FileExists(path)) {
        monitor.ShowMessage(kMessageNotFound);
        return 2;
    }
    int type = LImageTypeFromPath(path);
    if (monitor.IsStopRequested()) return 1;
    if (type < 0) {
        monitor.ShowMessage(kMessageUnknownType);
        return 2;
    }
    if (request.typeFilter) {
        if (!request.typeFilter(type, 2)) {
            monitor.ShowMessage(kMessageUnsupported);
            return 2;
        }
        if (monitor.IsStopRequested()) return 1;
    }
    int fd = LFileOpenRead(path, kOutsideFileMaxBytes, LFileTrust::Outside);
    if (fd < 0) {
        monitor.ShowMessage(kMessageCannotOpen);
        return 2;
    }
    // LOCK_NB makes an attempt return at once instead of blocking, so the wait is governed by
    // lockTimeoutMs and not by whoever holds the lock. The shared mode lets other readers in.
    if (LFileLockWithRetry(fd, LOCK_SH | LOCK_NB, request.lockTimeoutMs) != 0) {
        close(fd);
        monitor.ShowMessage(kMessageCannotOpen);
        return 2;
    }
    // Getting the lock may have taken a while, so a stop asked for meanwhile is honoured before
    // decoding starts. From the open onwards, every return has to close fd first.
    if (monitor.IsStopRequested()) {
        close(fd);
        return 1;
    }
    monitor.SetProgress(0.1);
    LImageFileSource source(fd);
    LImageDecodeRequest decode;
    decode.reader = &source;
    decode.typeCode = type;
    decode.target = request.target;
    LSubProgress sub(&monitor, 0.1, 0.9);
    int result;
    // This code has no case in LImageDecodeByType, so the result rests on whether the target
    // already holds a valid image.
    if (type == kTypeSvg) {
        result = request.target->IsValid() ? 0 : 2;
        if (result == 2) monitor.ShowMessage(kMessageCannotRead);
    } else {
        result = LImageDecodeByType(sub, decode);
        bool hasDecoder = type != 2 && type != 5 && type != 7;
        // A decoder that reports success but leaves no valid image counts as failed.
        if (result == 0 && !request.target->IsValid()) result = 2;
        if (result == 2 && hasDecoder) monitor.ShowMessage(kMessageCannotRead);
    }
    // Handed back whatever the result, so callers should look at the result before using it.
    request.bitsPerPixel = decode.bitsPerPixel;
    close(fd);
    return result;
}

// The request is local, so the caller gets the image and the result but not the bits per pixel.
int LPixelImageLoadFile(LPixelImage& target, const char* path, unsigned lockTimeoutMs) {
    LPlainTaskMonitor never;
    LPixelImageLoadRequest request;
    request.path.Set(path);
    request.lockTimeoutMs = lockTimeoutMs;
    request.target = &target;
    return LPixelImageLoadFileWithMonitor(request, never);
}
