#pragma once
// Files of the web folder (scripts, styles, pictures) and of the shared "Lang" folder,
// with the validators browsers cache by (ETag, Last-Modified, 304), byte ranges and
// pre-compressed ".gz" copies. Only files inside the served folder are ever opened:
// ".." components, absolute paths and symbolic links that lead out are refused.
// Connection thread only.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "framework/core/LStringShortTemplate.h"

class LTaskMonitor;
struct LSocket;
struct LWebRequest;

constexpr unsigned kWebStaticLockTimeoutMs = 1000;
constexpr size_t kWebStaticChunk = 8192;

struct LWebMimeType {
    const char* type;
    int cacheSeconds;
    bool isInline;
};

// By the extension of the last component, compared without case.
LWebMimeType LWebMimeTypeOf(const char* path);

struct LWebValidators {
    char etag[64];
    char lastModified[64];
    bool modified;
};
// ETag and Last-Modified of a file, and whether it counts as modified given the
// "If-None-Match" and "If-Modified-Since" values ("" when absent).
void LWebHttpDate(time_t modificationTime, uint64_t size, const char* ifNoneMatch, const char* ifModifiedSince,
                  LWebValidators* out);

enum LWebRangeResult : int { kWebRangeNone = 0, kWebRangeOk = 1, kWebRangeUnsatisfiable = 2 };
// The one byte range of a "Range" value against a file of size bytes: first and last
// byte (inclusive). Another unit, several ranges, a range whose start lies after its
// end or anything unreadable is none (the whole file).
int LWebParseRange(const char* value, uint64_t size, uint64_t* first, uint64_t* last);

// Joins root and a relative request path into out when the path stays inside root:
// no ".." component, not absolute, and no symbolic link on the way that leads out.
// False otherwise (also for a missing file).
bool LWebResolveUnderRoot(const char* root, const char* relativePath, LStringShortTemplate<char>& out);

// The reply of a plain file opened as fd (size bytes): 206 with the first range of the
// "Range" value (rangeValue, "" for none), else 200 with the whole file, each followed by
// the bytes; or the 416 reply when the range lies outside. True when a 200 or 206 went
// out whole.
bool LWebSendFileRange(LTaskMonitor& monitor, LSocket* socket, int fd, const char* path, uint64_t size,
                       const LWebMimeType& mime, const LWebValidators& validators, const char* rangeValue);
enum LWebGzipResult : int { kWebGzipFailed = 0, kWebGzipSent = 1, kWebGzipMissing = 2 };
// The 200 reply of the pre-compressed copy path + ".gz" with the plain file's type,
// disposition and validators. Missing (nothing sent) when the copy cannot be opened and
// share-locked, so the caller serves the plain file.
int LWebSendGzipFile(LTaskMonitor& monitor, LSocket* socket, const char* path, const LWebMimeType& mime,
                     const LWebValidators& validators);

// Serves the file at path (already resolved under its root); request (null allowed)
// gives the peer for the log line, "Range" and "Accept-Encoding". True when a reply
// other than 404 or 416 went out. keepAlive is cleared when the reply failed midway.
bool LWebSendStaticFile(LTaskMonitor& monitor, LSocket* socket, const char* path, const char* ifNoneMatch,
                        const char* ifModifiedSince, LWebRequest* request);
// The 404 of a missing file, with its throttled log line.
void LWebSendFileNotFound(LTaskMonitor& monitor, LSocket* socket, const char* path, LWebRequest* request);
// The handler "_webscriptlxamapdownload": the parameter "file" (its last component)
// from the shared "Lang" folder.
void LWebSendLangFile(LWebRequest& request);
// Tests may point the Lang folder elsewhere (null restores the shared folder's).
void LWebSetLangFolderOverride(const char* folder);
