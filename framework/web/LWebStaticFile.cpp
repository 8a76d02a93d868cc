#include "framework/core/LFileOpen.h"
#include "framework/web/LWebStaticFile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "framework/core/LFileLock.h"
#include "framework/core/LFormat.h"
#include "framework/core/LKeptFolder.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/net/LSocket.h"
#include "framework/web/LWebAssets.h"
#include "framework/web/LWebHost.h"
#include "framework/web/LWebPeer.h"
#include "framework/web/LWebRateTable.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"

namespace {

constexpr time_t kEtagTimeModulus = 10000000;
constexpr int64_t kRecentInstallSeconds = 86400;
constexpr int64_t kRecentNotFoundSeconds = 259200;

const LWebMimeType kMimeRows[] = {
    {"text/html", 3600, true},  {"text/css", 3600, true},   {"image/jpeg", 14400, true},
    {"image/png", 14400, true}, {"image/jpeg", 14400, true}, {"image/gif", 14400, true},
    {"image/webp", 14400, true}, {"image/x-icon", 14400, true}, {"text/javascript", 3600, true},
    {"application/pdf", 0, false},
};
const char* const kMimeExtensions[] = {"html", "css", "jpg", "png", "jpeg", "gif", "webp", "ico", "js", "pdf"};
const LWebMimeType kOctetStream = {"application/octet-stream", 0, false};
const char kNotFoundReply[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";

const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::mutex g_langLock;  // guards g_langOverride
LStringShortTemplate<char> g_langOverride;

const char* LastComponent(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The file's own name in the disposition line: once quoted (with nothing that could end
// the header) and once URL-encoded.
void AppendDisposition(LStringLongTemplate<char>& out, const char* path, const LWebMimeType& mime) {
    if (mime.isInline) return;
    LStringShortTemplate<char> name(LastComponent(path));
    out.Append("Content-Disposition: attachment; filename=\"");
    for (const char* p = name.GetText(); *p; p++) {
        unsigned char b = (unsigned char)*p;
        if (b < 32 || b == 127) continue;
        if (b == '"' || b == '\\') out.AppendChar('\\');
        out.AppendChar((char)b);
    }
    out.AppendFormat("\"; filename*=UTF-8''%U\r\n", name.GetText());
}

// Each refusal is logged once per engine run: a page loads the same script on every
// view, and one line per request would bury the log. Remembered by a hash of what the
// line says, in a ring (an old refusal may be told again once many others came after).
constexpr size_t kRefusalsRemembered = 256;
std::mutex g_refusalLock;  // guards g_refusals, g_refusalNext
uint64_t g_refusals[kRefusalsRemembered];
size_t g_refusalNext;

bool RefusalIsNew(const char* key) {
    uint64_t hash = 14695981039346656037ull;
    for (const char* p = key; *p; p++) hash = (hash ^ (unsigned char)*p) * 1099511628211ull;
    std::lock_guard<std::mutex> guard(g_refusalLock);
    for (uint64_t seen : g_refusals)
        if (seen == hash) return false;
    g_refusals[g_refusalNext] = hash;
    g_refusalNext = (g_refusalNext + 1) % kRefusalsRemembered;
    return true;
}

// Why a file of the folder is not the program's own, as what follows its name.
void FileRefusalText(int error, const struct stat& info, LStringLongTemplate<char>& out) {
    switch (error) {
    case ELOOP: out.SetText("はシンボリックリンクです"); break;
    case EPERM: out.Format("は他のユーザー（uid %u）の所有です", unsigned(info.st_uid)); break;
    case EMLINK: out.Format("には別の名前もあります（名前 %u 個）", unsigned(info.st_nlink)); break;
    default: out.SetText("は通常のファイルではありません"); break;
    }
}

enum class Opened { Yes, Missing, Refused };

// A file the server reads: its folder (for the compressed copy beside it) and the file,
// share-locked. Closed with the object.
struct ServedFile {
    ~ServedFile() {
        if (fd >= 0) close(fd);
        if (folder >= 0) close(folder);
    }
    int folder = -1;
    int fd = -1;
    struct stat info {};
};

// The folder of relativePath under root: root and every folder on the way pass the
// kept-folder check as they are opened, each opened inside the one before and never
// through a link, so nothing another user could change or redirect is read. name
// receives the file's own name (a part of relativePath); why, the reason of a refusal.
Opened OpenFolderOf(const char* root, const char* relativePath, int* folderFd, const char** name,
                    LStringLongTemplate<char>& why) {
    *name = nullptr;
    if (!root || !*root || !relativePath || relativePath[0] == '/' || strstr(relativePath, "..")) return Opened::Missing;
    LStringLongTemplate<char> shown(root);
    struct stat info;
    LKeptFolderFault fault;
    int folder = LKeptFolderOpen(root, &fault, &info);
    const char* rest = relativePath;
    for (;;) {
        if (folder < 0) {
            if (fault == LKeptFolderFault::Missing) return Opened::Missing;
            // One line for the folder, whichever of its files was asked for.
            LKeptFolderSentence(shown.GetText(), fault, info, why);
            return Opened::Refused;
        }
        const char* slash = strchr(rest, '/');
        if (!slash) break;
        LStringLongTemplate<char> component;
        component.Append(rest, uint64_t(slash - rest));
        shown.AppendFormat("/%s", component.GetText());
        int inner = LKeptFolderOpenAt(folder, component.GetText(), &fault, &info);
        close(folder);
        folder = inner;
        rest = slash + 1;
    }
    *folderFd = folder;
    *name = rest;
    return Opened::Yes;
}

// name in the folder open at folder, as one of the program's own files (this user's,
// its only name, a regular file, no link), share-locked. A file that cannot be had for
// a reason of its own (gone, a folder, locked past the wait) is missing. why receives
// the reason of a refusal.
Opened OpenOwnFile(int folder, const char* name, const char* shownPath, int* fd, struct stat* info,
                   LStringLongTemplate<char>& why) {
    *fd = LFileOpenReadAt(folder, name, kStreamedFileMaxBytes, LFileTrust::Own, info);
    if (*fd < 0) {
        int error = errno;
        if (error != ELOOP && error != EPERM && error != EMLINK && error != EINVAL) return Opened::Missing;
        LStringLongTemplate<char> what;
        FileRefusalText(error, *info, what);
        why.Format("ファイル %s %s", shownPath, what.GetText());
        return Opened::Refused;
    }
    if (LFileLockWithRetry(*fd, LOCK_SH, kWebStaticLockTimeoutMs) != 0 || fstat(*fd, info) != 0) {
        close(*fd);
        *fd = -1;
        return Opened::Missing;
    }
    return Opened::Yes;
}

// A file that is there but not served: its reason logged once (the same words are the
// same refusal).
void LogRefused(const char* path, const LStringLongTemplate<char>& why, LWebRequest* request) {
    if (!RefusalIsNew(why.GetText())) return;
    char peer[kWebPeerTextSize] = "unknown";
    if (request) LWebFormatPeer(request->peer, peer);
    LWebLogFormat(kWebLogError, "Weblet: File refused: %s for connection %s: %s", path, peer, why.GetText());
}

// The 404 of a refused file, its reason logged once.
void SendRefused(LTaskMonitor& monitor, LSocket* socket, const char* path, const LStringLongTemplate<char>& why,
                 LWebRequest* request) {
    LogRefused(path, why, request);
    LSocketSendAll(monitor, socket, kNotFoundReply, sizeof kNotFoundReply - 1, kWebHeaderSendTimeoutMs);
}

// The program's own copy of an asset as a file to send from: an anonymous file in memory.
// -1 when none could be made.
int OwnCopyFd(const LWebAsset& asset) {
    int fd = memfd_create("orvanta-asset", MFD_CLOEXEC);
    if (fd < 0) return -1;
    for (uint64_t done = 0; done < asset.size;) {
        ssize_t n = write(fd, asset.data + done, size_t(asset.size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            return -1;
        }
        done += uint64_t(n);
    }
    return fd;
}

bool SendText(LTaskMonitor& monitor, LSocket* socket, const LStringLongTemplate<char>& text) {
    return LSocketSendAll(monitor, socket, text.GetText(), text.GetLength(), kWebHeaderSendTimeoutMs) == 0;
}

// The head goes out together with the first piece of the body: one packet for a small
// file, and no wait on the client's delayed acknowledgement between head and body.
bool SendHeadAndBody(LTaskMonitor& monitor, LSocket* socket, const LStringLongTemplate<char>& head, int fd,
                     uint64_t offset, uint64_t length) {
    char chunk[kWebStaticChunk];
    LStringLongTemplate<char> first;
    first.Reserve(head.GetLength() + sizeof chunk + 1);
    first.Append(head.GetText(), head.GetLength());
    bool headSent = false;
    while (!headSent || length > 0) {
        size_t want = length < sizeof chunk ? (size_t)length : sizeof chunk;
        ssize_t n = 0;
        if (want > 0) {
            n = pread(fd, chunk, want, (off_t)offset);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
        }
        int result;
        if (!headSent) {
            first.Append(chunk, (uint64_t)n);
            result = LSocketSendAll(monitor, socket, first.GetText(), first.GetLength(), kWebHeaderSendTimeoutMs);
            headSent = true;
        } else {
            result = LSocketSendAll(monitor, socket, chunk, (size_t)n, kWebBodySendTimeoutMs);
        }
        if (result != 0) return false;
        offset += (uint64_t)n;
        length -= (uint64_t)n;
    }
    return true;
}

// The disposition line of a file that is not shown inline, then the validators.
void AppendCacheLines(LStringLongTemplate<char>& header, const char* path, const LWebMimeType& mime,
                      const LWebValidators& validators) {
    AppendDisposition(header, path, mime);
    if (strcmp(mime.type, "text/html") == 0) header.Append(kWebFrameHeaders);
    header.AppendFormat("Cache-Control: max-age=%d\r\nLast-Modified: %s\r\nETag: \"%s\"\r\n\r\n", mime.cacheSeconds,
                        validators.lastModified, validators.etag);
}

bool ReadNumber(const char*& p, uint64_t* value) {
    if (*p < '0' || *p > '9') return false;
    uint64_t v = 0;
    for (; *p >= '0' && *p <= '9'; p++) v = v > (UINT64_MAX - 9) / 10 ? UINT64_MAX : v * 10 + (uint64_t)(*p - '0');
    *value = v;
    return true;
}

}  // namespace

LWebMimeType LWebMimeTypeOf(const char* path) {
    const char* name = LastComponent(path);
    const char* dot = strrchr(name, '.');
    if (!dot) return kOctetStream;
    for (size_t i = 0; i < sizeof kMimeExtensions / sizeof kMimeExtensions[0]; i++)
        if (strcasecmp(dot + 1, kMimeExtensions[i]) == 0) return kMimeRows[i];
    return kOctetStream;
}

void LWebHttpDate(time_t modificationTime, uint64_t size, const char* ifNoneMatch, const char* ifModifiedSince,
                  LWebValidators* out) {
    snprintf(out->etag, sizeof out->etag, "%x%llx", (unsigned)(modificationTime % kEtagTimeModulus),
             (unsigned long long)size);
    struct tm utc = {};
    gmtime_r(&modificationTime, &utc);
    snprintf(out->lastModified, sizeof out->lastModified, "%s, %.2d %s %.4d %.2d:%.2d:%.2d GMT",
             kDayNames[utc.tm_wday % 7], utc.tm_mday, kMonthNames[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour,
             utc.tm_min, utc.tm_sec);
    out->modified = true;
    if (ifNoneMatch && *ifNoneMatch && strstr(ifNoneMatch, out->etag)) {
        out->modified = false;
        return;
    }
    if (ifModifiedSince && *ifModifiedSince) out->modified = strcasecmp(ifModifiedSince, out->lastModified) != 0;
}

int LWebParseRange(const char* value, uint64_t size, uint64_t* first, uint64_t* last) {
    if (!value) return kWebRangeNone;
    while (*value == ' ') value++;
    // Only byte ranges are known; any other unit is ignored.
    if (strncasecmp(value, "bytes", 5) != 0) return kWebRangeNone;
    const char* p = value + 5;
    while (*p == ' ') p++;
    if (*p != '=') return kWebRangeNone;
    p++;
    // Several ranges would need a multipart reply: the whole file is served instead.
    if (strchr(p, ',')) return kWebRangeNone;
    while (*p == ' ') p++;
    uint64_t a = 0, b = 0;
    bool hasFirst = ReadNumber(p, &a);
    while (*p == ' ') p++;
    if (*p != '-') return kWebRangeNone;
    p++;
    while (*p == ' ') p++;
    bool hasLast = ReadNumber(p, &b);
    while (*p == ' ') p++;
    if (*p || (!hasFirst && !hasLast)) return kWebRangeNone;
    // A range that ends before it starts is invalid, and an invalid range is ignored.
    if (hasFirst && hasLast && a > b) return kWebRangeNone;
    // An empty file has no byte to give.
    if (size == 0) return kWebRangeUnsatisfiable;
    if (!hasFirst) {
        if (b == 0) return kWebRangeUnsatisfiable;
        a = b > size ? 0 : size - b;
        b = size - 1;
    } else if (!hasLast || b > size - 1) {
        b = size - 1;
    }
    if (a > b) return kWebRangeUnsatisfiable;
    *first = a;
    *last = b;
    return kWebRangeOk;
}

void LWebSendFileNotFound(LTaskMonitor& monitor, LSocket* socket, const char* path, LWebRequest* request) {
    char peer[kWebPeerTextSize] = "unknown";
    if (request) LWebFormatPeer(request->peer, peer);
    int64_t now = (int64_t)time(nullptr);
    int64_t installed = LWebSettingsGetInt("Settings", "InstallDateFirst", 0);
    int64_t lastNotFound = LWebSettingsGetInt("Settings", "LastWebletErrorFileNotFound", 0);
    bool recent = now - installed < kRecentInstallSeconds || now - lastNotFound < kRecentNotFoundSeconds;
    LWebLogFormat(recent ? kWebLogError : kWebLogWarning, "Weblet: File not found: %s for connection %s", path, peer);
    char stamp[32];
    snprintf(stamp, sizeof stamp, "%lld", (long long)now);
    LWebSettingsSetText("Settings", "LastWebletErrorFileNotFound", stamp);
    LSocketSendAll(monitor, socket, kNotFoundReply, sizeof kNotFoundReply - 1, kWebHeaderSendTimeoutMs);
}

bool LWebSendStaticFile(LTaskMonitor& monitor, LSocket* socket, const char* root, const char* relativePath,
                        const char* ifNoneMatch, const char* ifModifiedSince, LWebRequest* request) {
    LStringLongTemplate<char> path;
    path.Format("%s/%s", root ? root : "", relativePath ? relativePath : "");
    ServedFile file;
    const char* name = nullptr;
    LStringLongTemplate<char> why;
    Opened opened = OpenFolderOf(root, relativePath, &file.folder, &name, why);
    if (opened == Opened::Yes) opened = OpenOwnFile(file.folder, name, path.GetText(), &file.fd, &file.info, why);
    // A file the program holds itself is sent from its own copy when the folder's is
    // refused: another user who could write the folder must not take the logon page's
    // script or style away until the next start writes them again.
    const LWebAsset* own = opened == Opened::Refused ? LWebOwnAsset(root, relativePath) : nullptr;
    if (own && (file.fd = OwnCopyFd(*own)) >= 0) {
        LogRefused(path.GetText(), why, request);
        if (file.folder >= 0) close(file.folder);
        file.folder = -1;
        file.info = {};
        file.info.st_size = off_t(own->size);
        file.info.st_mtime = time_t(LWebOwnAssetsSince());
        name = LastComponent(relativePath);
        opened = Opened::Yes;
    }
    if (opened != Opened::Yes) {
        if (opened == Opened::Refused)
            SendRefused(monitor, socket, path.GetText(), why, request);
        else
            LWebSendFileNotFound(monitor, socket, path.GetText(), request);
        return false;
    }
    LWebMimeType mime = LWebMimeTypeOf(name);
    uint64_t size = (uint64_t)file.info.st_size;
    LWebValidators validators;
    LWebHttpDate(file.info.st_mtime, size, ifNoneMatch, ifModifiedSince, &validators);
    LStringLongTemplate<char> header;
    if (!validators.modified) {
        header.AppendFormat("HTTP/1.1 304 Not Modified\r\nCache-Control: max-age=%d\r\nLast-Modified: %s\r\nETag: \"%s\"\r\n\r\n",
                            mime.cacheSeconds, validators.lastModified, validators.etag);
        return SendText(monitor, socket, header);
    }
    const char* range = request ? request->GetHeader("Range") : "";
    const char* encodings = request ? request->GetHeader("Accept-Encoding") : "";
    bool sent = false, compressed = false;
    if (!*range && strstr(encodings, "gzip") && file.folder >= 0) {
        // The copy is held to the same rules as the file it stands for.
        LStringLongTemplate<char> gzName(name), gzPath(path.GetText());
        gzName.Append(".gz");
        gzPath.Append(".gz");
        struct stat gzInfo;
        int gzipFd = -1;
        Opened copy = OpenOwnFile(file.folder, gzName.GetText(), gzPath.GetText(), &gzipFd, &gzInfo, why);
        // A refused copy is not sent; the plain file it stands for still is.
        if (copy == Opened::Refused) LogRefused(gzPath.GetText(), why, request);
        if (copy == Opened::Yes) {
            compressed = true;
            sent = LWebSendGzipFile(monitor, socket, gzipFd, (uint64_t)gzInfo.st_size, name, mime, validators);
            close(gzipFd);
        }
    }
    if (!compressed) {
        uint64_t first = 0, last = 0;
        sent = LWebSendFileRange(monitor, socket, file.fd, name, size, mime, validators, range);
        // A refused range is an answer, not a cut-short body.
        if (!sent && *range && LWebParseRange(range, size, &first, &last) == kWebRangeUnsatisfiable) return false;
    }
    // A body cut short leaves the client counting bytes that never come.
    if (!sent && request) request->keepAlive = false;
    return sent;
}

bool LWebSendFileRange(LTaskMonitor& monitor, LSocket* socket, int fd, const char* path, uint64_t size,
                       const LWebMimeType& mime, const LWebValidators& validators, const char* rangeValue) {
    uint64_t first = 0, last = 0;
    int rangeResult = rangeValue && *rangeValue ? LWebParseRange(rangeValue, size, &first, &last) : kWebRangeNone;
    LStringLongTemplate<char> header;
    if (rangeResult == kWebRangeUnsatisfiable) {
        header.AppendFormat("HTTP/1.1 416 Requested Range Not Satisfiable\r\nContent-Range: bytes */%llu\r\nContent-Length: 0\r\n\r\n",
                            (unsigned long long)size);
        SendText(monitor, socket, header);
        return false;
    }
    uint64_t offset = 0, length = size;
    if (rangeResult == kWebRangeOk) {
        offset = first;
        length = last - first + 1;
        header.AppendFormat("HTTP/1.1 206 Partial Content\r\nContent-Length: %llu\r\nContent-Range: bytes %llu-%llu/%llu\r\nContent-Type: %s\r\n",
                            (unsigned long long)length, (unsigned long long)first, (unsigned long long)last,
                            (unsigned long long)size, mime.type);
    } else {
        header.AppendFormat("HTTP/1.1 200 OK\r\nContent-Length: %llu\r\nContent-Type: %s\r\nAccept-Ranges: bytes\r\n",
                            (unsigned long long)length, mime.type);
    }
    AppendCacheLines(header, path, mime, validators);
    return SendHeadAndBody(monitor, socket, header, fd, offset, length);
}

bool LWebSendGzipFile(LTaskMonitor& monitor, LSocket* socket, int fd, uint64_t length, const char* path,
                      const LWebMimeType& mime, const LWebValidators& validators) {
    LStringLongTemplate<char> header;
    header.AppendFormat("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: %llu\r\nContent-Type: %s\r\n",
                        (unsigned long long)length, mime.type);
    AppendCacheLines(header, path, mime, validators);
    return SendHeadAndBody(monitor, socket, header, fd, 0, length);
}

void LWebSetLangFolderOverride(const char* folder) {
    std::lock_guard<std::mutex> guard(g_langLock);
    g_langOverride.Set(folder);
}

void LWebSendLangFile(LWebRequest& request) {
    const char* file = request.GetParam("file");
    const char* slash = strrchr(file, '/');
    const char* backslash = strrchr(file, '\\');
    const char* name = file;
    if (slash && slash + 1 > name) name = slash + 1;
    if (backslash && backslash + 1 > name) name = backslash + 1;
    LStringShortTemplate<char> component(name);
    LStringShortTemplate<char> folder;
    {
        std::lock_guard<std::mutex> guard(g_langLock);
        folder.Set(g_langOverride.GetText());
    }
    if (folder.IsEmpty()) LSharedSubfolderPath("Lang", folder);
    if (!request.monitor || !request.socket) return;
    LWebSendStaticFile(*request.monitor, request.socket, folder.GetText(), component.GetText(),
                       request.GetHeader("If-None-Match"), request.GetHeader("If-Modified-Since"), &request);
}
