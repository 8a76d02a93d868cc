#pragma once
// Files of the web folder (scripts, styles, pictures) and of the shared "Lang" folder,
// with the validators browsers cache by (ETag, Last-Modified, 304), byte ranges and
// pre-compressed ".gz" copies. The served folder is one the program keeps: it, and each
// folder on the way to a file, must pass the kept-folder check at the moment of the
// request, and is opened without following a link, each inside the one before; a file
// is served only as the program's own (this user's, its only name, a regular file).
// Whoever could write the folder, or put a second name of a record in it, would
// otherwise serve their script to the logon page, or the record to anyone. ".."
// components and absolute paths are refused. Connection thread only.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>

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

// The reply of a plain file opened as fd (size bytes): 206 with the first range of the
// "Range" value (rangeValue, "" for none), else 200 with the whole file, each followed by
// the bytes; or the 416 reply when the range lies outside. True when a 200 or 206 went
// out whole.
bool LWebSendFileRange(LTaskMonitor& monitor, LSocket* socket, int fd, const char* path, uint64_t size,
                       const LWebMimeType& mime, const LWebValidators& validators, const char* rangeValue);
// The 200 reply of a pre-compressed copy opened as fd (length bytes), with the type,
// disposition (named after path, the plain file) and validators of the plain file. True
// when it went out whole.
bool LWebSendGzipFile(LTaskMonitor& monitor, LSocket* socket, int fd, uint64_t length, const char* path,
                      const LWebMimeType& mime, const LWebValidators& validators);

// Serves relativePath of the kept folder root (the web folder, the Lang folder);
// request (null allowed) gives the peer for the log line, "Range" and
// "Accept-Encoding". A missing file gets LWebSendFileNotFound; one that is there but
// refused (a folder on the way or the file fails the checks above) gets the same 404,
// unless the program holds the file itself (LWebOwnAsset): then its own copy is sent.
// A refused ".gz" copy is not sent, the plain file is. Each refusal's reason is logged
// once per engine run, not at every request for it. True when a reply other than 404 or
// 416 went out. keepAlive is cleared when the reply failed midway.
bool LWebSendStaticFile(LTaskMonitor& monitor, LSocket* socket, const char* root, const char* relativePath,
                        const char* ifNoneMatch, const char* ifModifiedSince, LWebRequest* request);
// The 404 of a missing file, with its throttled log line.
void LWebSendFileNotFound(LTaskMonitor& monitor, LSocket* socket, const char* path, LWebRequest* request);
// The handler "_webscriptlxamapdownload": the parameter "file" (its last component)
// from the shared "Lang" folder, served as the other static files are.
void LWebSendLangFile(LWebRequest& request);
// Test seam: the tests point the Lang folder elsewhere (null restores the shared folder's).
void LWebSetLangFolderOverride(const char* folder);
