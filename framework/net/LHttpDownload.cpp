/*
 * Fetches a URL into a file or a caller's buffer, and posts one file as a multipart form. The
 * calls that take a URL connect first, then pass the open connection to Download, which sends the
 * GET and leaves the reply to ReadReply; a redirect goes from there back to the top with a new
 * connection. The body is written straight into the target file, which is opened only after a 2xx
 * status and removed if anything fails later. Calls given a connected socket or descriptor leave
 * it open for their caller. kWaitTimeout is the result for failures in general, such as a bad URL
 * or a failed write, not just for an expired wait.
 */
#include "framework/core/LFileOpen.h"
#include "framework/net/LHttpDownload.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LHttpClient.h"
#include "framework/net/LHttpUrl.h"
#include "framework/net/LSocket.h"
#include "framework/net/LSocketFd.h"
#include "framework/net/LSocketReadLine.h"

namespace {

constexpr unsigned kDownloadConnectMs = kHttpDownloadConnectMs;
constexpr unsigned kDownloadHeadMs = 33194;
// Covers the wait from the sent request to the first line of the reply, so it includes the
// server's own working time.
constexpr unsigned kDownloadStatusMs = 180000;
constexpr unsigned kDownloadLineMs = 60000;
constexpr unsigned kDownloadRedirectLineMs = 10000;
// Applies to each chunk of up to 8192 bytes separately; the download as a whole has no time limit.
constexpr unsigned kDownloadChunkMs = 60000;
constexpr size_t kDownloadChunk = 8192;
constexpr unsigned kDownloadLockMs = 200;
constexpr size_t kPathSize = 8194;

// Appears in three forms that must agree: bare in the request's Content-Type, after two dashes
// before the part, and between two pairs of dashes at the end.
constexpr const char* kMultipartBoundary = "Tq7Rm3Yb4Al9Wp8Hg2Co1Bj5Nv6";
constexpr size_t kMultipartChunk = 4096;
// The wait for the upload's status line is fixed and doesn't follow the caller's timeoutMs.
constexpr unsigned kMultipartStatusMs = 30000;

bool IsHttpsUrl(const char* url) { return strncasecmp(url, "https:", 6) == 0; }

// Host and path of a URL for a request line; false when they cannot be sent safely.
bool SplitForRequest(const char* url, char* host260, LStringLongTemplate<char>* path) {
    path->Reserve(kPathSize);
    LHttpSplitUrl(url, host260, path->GetBuffer(), kPathSize);
    // The split wrote through the raw buffer, so the string's length has to be set from the
    // terminator.
    path->Resize(strlen(path->GetText()));
    if (path->IsEmpty()) path->SetText("/");
    // Both strings are formatted into the request head without escaping, so this check has to come
    // before any sending.
    return host260[0] && !LHttpHasUnsafeBytes(host260) && !LHttpHasUnsafeBytes(path->GetText());
}

// Closes and removes a partly written file. The descriptor becomes -1 so that it can't be closed
// twice.
void DropFile(int* fd, const char* path) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
    unlink(path);
}

// A body without a length ends only at the peer's orderly close; a reset or a
// time-out cuts it. Only a plain connection can tell (a TLS one keeps its old rule).
bool PeerClosedCleanly(LSocket* socket) {
    if (socket->tls) return true;
    char byte;
    // Peeking leaves a waiting byte in place, and MSG_DONTWAIT keeps the check from blocking. The
    // result is 0 only after an orderly close; a reset or a silent but open connection gives -1,
    // and unread data gives 1.
    ssize_t n = recv(socket->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0;
}

int ReadReply(LTaskMonitor& monitor, LSocket* socket, const char* url, const char* filePath, bool followRedirects);

int Download(LTaskMonitor& monitor, LSocket* socket, const char* url, const char* filePath, bool followRedirects) {
    if (!socket->IsOpen() || !filePath) return kWaitTimeout;
    char host[260];
    LStringLongTemplate<char> path;
    if (!SplitForRequest(url, host, &path)) return kWaitTimeout;
    LStringLongTemplate<char> head;
    // HTTP/1.0 matters here: ReadReply has no decoding for chunked bodies and would store the
    // chunk sizes as file content.
    head.Format("GET %s HTTP/1.0\r\nHost: %s\r\n\r\n", path.GetText(), host);
    int r = LSocketSendAll(monitor, socket, head.GetText(), head.GetLength(), kDownloadHeadMs);
    if (r != kWaitReady) return r;
    return ReadReply(monitor, socket, url, filePath, followRedirects);
}

int ReadReply(LTaskMonitor& monitor, LSocket* socket, const char* url, const char* filePath, bool followRedirects) {
    int r;

    char line[260];
    LBoundedTextBuffer text(line, sizeof line);
    r = LSocketReadLineBounded(monitor, socket, &text, kDownloadStatusMs);
    if (r != kWaitReady) return r;
    if (text.length < 4 || strncasecmp(line, "HTTP", 4) != 0) return kWaitTimeout;
    char digits[4] = {};
    // In "HTTP/1.1 200 OK" the code starts at offset 9, so the line needs at least 12 characters.
    // A shorter line leaves the status at 0, which fails the 2xx test below.
    if (text.length >= 12) memcpy(digits, line + 9, 3);
    int status = atoi(digits);

    if (status >= 300 && status <= 399 && followRedirects) {
        for (;;) {
            text = LBoundedTextBuffer(line, sizeof line);
            r = LSocketReadLineBounded(monitor, socket, &text, kDownloadRedirectLineMs);
            // Headers that end without a Location are a failure; only a stop keeps its own result.
            if (r != kWaitReady || text.length == 0) return r == kWaitStopped ? r : kWaitTimeout;
            if (LHttpHeaderValue(line, "Location:")) break;
        }
        LStringLongTemplate<char> next;
        if (!LHttpResolveUrl(&next, url, LHttpHeaderValue(line, "Location:"))) return kWaitTimeout;
        bool nextTls = IsHttpsUrl(next.GetText());
        // A secure download never continues in the clear.
        if (socket->tls && !nextTls) return kWaitTimeout;
        // Passing false limits the chain to one redirect: a second 3xx fails the status test. The
        // first connection stays open until the new download returns.
        return nextTls ? HttpsDownloadToFile(monitor, next.GetText(), filePath, false)
                       : HttpDownloadToFile(monitor, next.GetText(), filePath, false);
    }
    if (status < 200 || status > 299) return kWaitTimeout;

    // Opened only now, so a refused request or a redirect without a usable target leaves an
    // existing file untouched.
    int file = LFileOpenOwn(filePath, kStreamedFileMaxBytes);
    if (file < 0) return kWaitTimeout;
    // Truncating waits for the lock, so content that another lock holder is using isn't emptied.
    if (LFileLockWithRetry(file, LOCK_EX, kDownloadLockMs) != 0 || ftruncate(file, 0) != 0) {
        DropFile(&file, filePath);
        return kWaitTimeout;
    }
    bool known = false;
    // Without a Content-Length this serves as the upper bound of the read loop, and the peer's
    // close is expected to come first.
    uint64_t length = 4294967295ull;
    for (;;) {
        text = LBoundedTextBuffer(line, sizeof line);
        r = LSocketReadLineBounded(monitor, socket, &text, kDownloadLineMs);
        if (r != kWaitReady) {
            DropFile(&file, filePath);
            return r;
        }
        if (text.length == 0) break;
        if (const char* v = LHttpHeaderValue(line, "Content-Length:")) {
            length = strtoull(v, nullptr, 10);
            known = true;
        }
    }
    if (known && length == 0) {
        close(file);
        return kWaitReady;
    }
    // One step per expected chunk: 20000 bytes give 20000 / 8192 + 1 = 3 steps of a third each.
    // With no known length a step is 1/524288, so progress barely moves.
    double step = 1.0 / static_cast<double>(length / kDownloadChunk + 1), progress = 0;
    char chunk[kDownloadChunk];
    while (length > 0) {
        if (monitor.IsStopRequested()) {
            DropFile(&file, filePath);
            return kWaitStopped;
        }
        size_t want = length < kDownloadChunk ? static_cast<size_t>(length) : kDownloadChunk;
        size_t got = 0;
        r = LSocketReceiveExact(monitor, socket, chunk, want, &got, kDownloadChunkMs);
        // A short read is accepted only when no length was announced, nobody asked to stop and the
        // peer closed in order; its last bytes are then still written below. With a Content-Length
        // of 20000 and a close after 10000, the second chunk gets 1808 bytes and the file is
        // dropped.
        if (r != kWaitReady && (known || r == kWaitStopped || !PeerClosedCleanly(socket))) {
            DropFile(&file, filePath);
            return r;
        }
        // write may take fewer bytes than offered, so the loop resumes at done; an interrupted
        // call is simply repeated.
        for (size_t done = 0; done < got;) {
            ssize_t w = write(file, chunk + done, got - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                DropFile(&file, filePath);
                return kWaitTimeout;
            }
            done += static_cast<size_t>(w);
        }
        progress += step;
        monitor.SetProgress(progress);
        if (r != kWaitReady) break;  // without a length the peer's close ends the body
        length -= got;
    }
    close(file);
    return kWaitReady;
}

}  // namespace

int LHttpsDownloadToFile(LTaskMonitor& monitor, LSocket* socket, const char* url, const char* filePath,
                         bool followRedirects) {
    return Download(monitor, socket, url, filePath, followRedirects);
}

int LHttpDownloadToFile(LTaskMonitor& monitor, int* descriptor, const char* url, const char* filePath,
                        bool followRedirects) {
    LSocket socket;
    if (*descriptor >= 0) {
        // Adopt is given a copy, so the caller's variable keeps its value whatever Adopt does to
        // its argument.
        int lent = *descriptor;
        socket.Adopt(&lent);
    }
    int r = Download(monitor, &socket, url, filePath, followRedirects);
    socket.fd = -1;  // the descriptor stays the caller's
    return r;
}

int LHttpDownloadRequestToFile(LTaskMonitor& monitor, int* descriptor, const char* path, const char* host,
                               const char* filePath) {
    // This path doesn't go through SplitForRequest, so it makes the same checks on host and path
    // itself.
    if (*descriptor < 0 || !filePath || !path || !host || LHttpHasUnsafeBytes(path) || LHttpHasUnsafeBytes(host))
        return kWaitTimeout;
    LSocket socket;
    int lent = *descriptor;
    socket.Adopt(&lent);
    LStringLongTemplate<char> head;
    head.Format("GET %s HTTP/1.0\r\nHost: %s\r\n\r\n", path, host);
    int r = LSocketSendAll(monitor, &socket, head.GetText(), head.GetLength(), kDownloadHeadMs);
    // ReadReply needs the URL only to resolve a redirect. Redirects are off here, so a 3xx reply
    // fails.
    if (r == kWaitReady) r = ReadReply(monitor, &socket, "", filePath, false);
    socket.fd = -1;  // the descriptor stays the caller's
    return r;
}

int HttpDownloadToFile(LTaskMonitor& monitor, const char* url, const char* filePath, bool followRedirects) {
    if (!url) return kWaitTimeout;
    if (IsHttpsUrl(url)) return HttpsDownloadToFile(monitor, url, filePath, followRedirects);
    // Connecting needs only the host, so the path goes into a small scratch array; Download splits
    // the URL again to get the path it sends.
    char host[260], path[8];
    LHttpSplitUrl(url, host, path, sizeof path);
    int fd = -1;
    int r = LHttpConnect(monitor, &fd, host, kDownloadConnectMs);
    if (r != kWaitReady) return r;
    r = LHttpDownloadToFile(monitor, &fd, url, filePath, followRedirects);
    close(fd);
    return r;
}

// The scheme isn't examined: the connection uses TLS whatever the URL says.
int HttpsDownloadToFile(LTaskMonitor& monitor, const char* url, const char* filePath, bool followRedirects,
                        unsigned connectTimeoutMs) {
    if (!url) return kWaitTimeout;
    char host[260], path[8];
    LHttpSplitUrl(url, host, path, sizeof path);
    LSocket socket;
    int r = LHttpsConnect(monitor, &socket, host, connectTimeoutMs);
    if (r != kWaitReady) return r;
    r = LHttpsDownloadToFile(monitor, &socket, url, filePath, followRedirects);
    socket.Close();
    return r;
}

int HttpGetToBuffer(LTaskMonitor& monitor, const char* url, char* buffer, size_t size, unsigned timeoutMs) {
    // Emptied first, so an early failure still leaves a valid text; a size of 0 has no room even
    // for the terminator.
    if (size) buffer[0] = 0;
    char host[260];
    LStringLongTemplate<char> path;
    if (!url || !SplitForRequest(url, host, &path)) return kWaitTimeout;
    int fd = -1;
    // The connection is plain whatever the scheme, and timeoutMs is given to the connect and to
    // the exchange separately.
    int r = LHttpConnect(monitor, &fd, host, timeoutMs);
    if (r != kWaitReady) return r;
    r = LHttpGetToBuffer(monitor, &fd, host, path.GetText(), buffer, size, timeoutMs);
    close(fd);
    return r;
}

int LHttpMultipartUpload(LTaskMonitor& monitor, const char* url, const char* filePath, const char* fileName,
                         const char* contentType, int* status, unsigned timeoutMs) {
    // A status of 0 after the call means that no status code was read.
    if (status) *status = 0;
    if (monitor.IsStopRequested()) return kWaitStopped;
    // contentType is copied into a part header, where a line break would begin another header.
    if (!url || !filePath || (contentType && strpbrk(contentType, "\r\n"))) return kWaitTimeout;
    // Its one caller names a descriptor it opened and checked itself, through
    // /proc/self/fd: that link must be followed. Still never a pipe or a device.
    int file = open(filePath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return kWaitTimeout;
    struct stat st;
    // The size taken here is later promised as Content-Length. The shared lock, held until the
    // final close, keeps out programs that take an exclusive flock before writing.
    if (!LFileCheckOpened(file, kStreamedFileMaxBytes, LFileTrust::Outside, &st) || flock(file, LOCK_SH | LOCK_NB) != 0) {
        close(file);
        return kWaitTimeout;
    }
    char host[260];
    LStringLongTemplate<char> path;
    int fd = -1;
    // From here on r carries the first failure: later steps run only while it is kWaitReady, and
    // all paths reach the two closes at the end.
    int r = SplitForRequest(url, host, &path) ? kWaitReady : kWaitTimeout;
    if (r == kWaitReady && monitor.IsStopRequested()) r = kWaitStopped;
    if (r == kWaitReady) r = LHttpConnect(monitor, &fd, host, timeoutMs);

    // The name goes inside a quoted header value: nothing may end the quotes or the line.
    char safeName[260];
    // Cuts the name to 259 bytes and treats null as empty. Each forbidden character then becomes
    // one underscore, so a"b.txt is sent as a_b.txt.
    snprintf(safeName, sizeof safeName, "%s", fileName ? fileName : "");
    for (char* p = safeName; *p; p++)
        if (*p == '"' || *p == '\\' || *p == '\r' || *p == '\n') *p = '_';
    LStringLongTemplate<char> partHead, head, closing;
    partHead.Format("--%s\r\nContent-Disposition: form-data; name=\"file\"; filename=\"%s\"\r\nContent-Type: %s\r\n\r\n",
                    kMultipartBoundary, safeName, contentType ? contentType : "application/octet-stream");
    closing.Format("\r\n--%s--\r\n", kMultipartBoundary);
    uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    // The length must count the framing as well as the file; the closing boundary alone adds 35
    // bytes.
    uint64_t bodyLength = fileSize + partHead.GetLength() + closing.GetLength();
    // The length is printed as a 32-bit unsigned number, where 4294967296 would wrap to 0, so
    // larger bodies are refused before anything is sent.
    if (r == kWaitReady && bodyLength > 4294967294ull) r = kWaitTimeout;
    if (r == kWaitReady) {
        head.Format("POST %s HTTP/1.0\r\nHost: %s\r\nContent-Type: multipart/form-data; boundary=%s\r\n"
                    "Content-Length: %u\r\n\r\n",
                    path.GetText(), host, kMultipartBoundary, static_cast<unsigned>(bodyLength));
        r = monitor.IsStopRequested() ? kWaitStopped
                                      : LSocketFdSendAll(monitor, &fd, head.GetText(), head.GetLength(), timeoutMs);
    }
    if (r == kWaitReady)
        r = monitor.IsStopRequested() ? kWaitStopped
                                       : LSocketFdSendAll(monitor, &fd, partHead.GetText(), partHead.GetLength(), timeoutMs);
    char chunk[kMultipartChunk];
    // A 10000-byte file goes out as 4096, 4096 and 1808 bytes. An empty file skips the loop, and
    // with it the division by fileSize.
    for (uint64_t sent = 0; r == kWaitReady && sent < fileSize;) {
        if (monitor.IsStopRequested()) {
            r = kWaitStopped;
            break;
        }
        size_t want = fileSize - sent < kMultipartChunk ? static_cast<size_t>(fileSize - sent) : kMultipartChunk;
        ssize_t got = read(file, chunk, want);
        // The length has already been announced, so a file that became shorter can't be completed
        // and the upload fails.
        if (got != static_cast<ssize_t>(want)) {
            r = kWaitTimeout;
            break;
        }
        r = LSocketFdSendAll(monitor, &fd, chunk, want, timeoutMs);
        sent += want;
        monitor.SetProgress(static_cast<double>(sent) / static_cast<double>(fileSize));
    }
    if (r == kWaitReady)
        r = monitor.IsStopRequested() ? kWaitStopped
                                      : LSocketFdSendAll(monitor, &fd, closing.GetText(), closing.GetLength(), timeoutMs);
    if (r == kWaitReady) {
        LStringLongTemplate<char> line;
        r = LSocketReadLine(monitor, &fd, &line, kMultipartStatusMs);
        if (r == kWaitReady) {
            int code = 0;
            // Starred fields are skipped and not counted, so a result of 1 means the code was
            // read. "HTTP/1.1 404 Not Found" therefore returns kWaitReady with 404 in status:
            // callers must judge the code themselves.
            r = sscanf(line.GetText(), "HTTP/%*d.%*d %d %*s", &code) == 1 ? kWaitReady : kWaitTimeout;
            if (status) *status = code;
        }
    }
    if (fd >= 0) close(fd);
    // Closing the file also releases the shared lock.
    close(file);
    return r;
}
