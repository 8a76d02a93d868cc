/*
 * Speaks HTTP over plain and TLS sockets, at two levels. LHttpGet and LHttpSend take a URL,
 * connect through OpenTarget, send a head and any body, then read status line, headers and body in
 * that order, moving the monitor's progress as they go. The lower functions work on a socket the
 * caller holds: LHttpExchange chains LHttpSendRequest, the body and LHttpReadStatusAndLength, and
 * LHttpsRequest adds the connection. Results are kWaitReady, kWaitStopped for a user's stop, and
 * kWaitTimeout for other failures, not just elapsed time. The shared state is an atomic limit on
 * replies gathered in growing buffers.
 */
#include "framework/core/LFileOpen.h"
#include "framework/net/LHttpClient.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "framework/core/LByteBuffer.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LHttpDownload.h"
#include "framework/net/LHttpUrl.h"
#include "framework/net/LNetHostAddresses.h"
#include "framework/net/LSocket.h"
#include "framework/net/LSocketFd.h"
#include "framework/net/LSocketReadLine.h"

namespace {

std::atomic<uint64_t> gMemoryBodyLimit{kHttpMemoryBodyLimit};

constexpr unsigned kGetConnectMs = 20000;
constexpr unsigned kGetLineMs = 20000;
constexpr unsigned kGetRedirectLineMs = 10000;
constexpr unsigned kGetChunkMs = 40000;
constexpr size_t kGetChunk = 8192;
// Stands in for the body length when computing progress steps if the server sent none.
constexpr uint64_t kGetProgressDefaultLength = 104857600;

constexpr unsigned kSendConnectMs = 40000;
constexpr unsigned kSendHeadMs = 40000;
constexpr unsigned kSendChunkMs = 120000;
constexpr size_t kSendChunk = 32768;
constexpr unsigned kSendReplyLineMs = 40000;
constexpr unsigned kSendReplyBodyMs = 60000;
constexpr size_t kChunkPiece = 4096;
constexpr uint64_t kShortUploadBytes = 65536;

constexpr unsigned kHttpsRequestConnectMs = 60000;
constexpr unsigned kGetToBufferExtraMs = 15025;
constexpr size_t kReadToEndStep = 32768;

// Starting count of bytes still to come when there is no Content-Length; the peer's close then
// ends the body.
constexpr uint64_t kUnknownLength = 4294967295ull;

// Connects the socket for a split URL and starts TLS when the URL asks for it.
int OpenTarget(LTaskMonitor& monitor, LSocket* socket, const LHttpTarget& target, unsigned timeoutMs) {
    LNetHostAddresses addresses;
    LNetResolveHostPort(&addresses, target.hostSpec, target.port);
    socket->Reset();
    snprintf(socket->peerName, sizeof socket->peerName, "%s", target.host);
    int r = LNetConnectWithTimeout(monitor, socket, target.hostSpec, &addresses, timeoutMs);
    if (r != kWaitReady) return r;
    // StartTls only answers true or false, so the monitor is asked whether a failure was really
    // the user's stop.
    if (target.tls && !socket->StartTls(monitor, timeoutMs)) return monitor.IsStopRequested() ? kWaitStopped : kWaitTimeout;
    return kWaitReady;
}

// "host" or "host:port" when the port is not the scheme's own.
void HostHeader(const LHttpTarget& target, char* out, size_t size) {
    // Port 443 with TLS gives just the host, while 8080 gives "host:8080".
    if (target.port == (target.tls ? 443 : 80))
        snprintf(out, size, "%s", target.host);
    else
        snprintf(out, size, "%s:%u", target.host, target.port);
}

bool FitsInMemory(uint64_t have, uint64_t more) {
    uint64_t limit = LHttpMemoryBodyLimit();
    // Written as a subtraction because have + more could wrap around for a huge declared length
    // and appear to fit.
    return more <= limit && have <= limit - more;
}

// Drops an unfinished download. The descriptor is reset so that it cannot be closed a second time.
void RemoveFile(int* fd, const char* path) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
    unlink(path);
}

// Opens (creating) the file for a download, locked and empty; -1 on failure.
int OpenDownloadFile(const char* path, unsigned lockBudgetMs) {
    int fd = LFileOpenOwn(path, kStreamedFileMaxBytes);
    if (fd < 0) return -1;
    if (LFileLockWithRetry(fd, LOCK_EX, lockBudgetMs) != 0 || ftruncate(fd, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// write may take only part of the data, so the loop goes on from where it stopped; an interrupting
// signal just repeats the call.
bool WriteWhole(int fd, const char* data, size_t n) {
    while (n) {
        ssize_t w = write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool ReadWhole(int fd, char* data, size_t n) {
    while (n) {
        ssize_t r = read(fd, data, n);
        if (r < 0 && errno == EINTR) continue;
        // End of file before n bytes is a failure too: the sender has already announced the
        // length.
        if (r <= 0) return false;
        data += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// Reads header lines until the empty one, handing each to onLine.
template <typename OnLine>
int ReadHeaders(LTaskMonitor& monitor, LSocket* socket, unsigned timeoutMs, OnLine onLine) {
    // One buffer serves every line, so the text given to onLine holds only during that call; a
    // handler must copy what it wants to keep.
    LStringLongTemplate<char> line;
    for (;;) {
        line.Empty();
        int r = LSocketReadLine(monitor, socket, &line, timeoutMs);
        if (r != kWaitReady) return r;
        if (line.IsEmpty()) return kWaitReady;
        onLine(line.GetText());
    }
}

}  // namespace

uint64_t LHttpMemoryBodyLimit() { return gMemoryBodyLimit.load(); }
void LHttpSetMemoryBodyLimit(uint64_t bytes) { gMemoryBodyLimit = bytes; }

int LHttpConnect(LTaskMonitor& monitor, int* descriptor, const char* hostSpec, unsigned timeoutMs) {
    LNetHostAddresses addresses;
    LNetResolveHostPort(&addresses, hostSpec, 80);
    return LSocketFdConnectAny(monitor, descriptor, &addresses, timeoutMs);
}

int LHttpsConnect(LTaskMonitor& monitor, LSocket* socket, const char* hostSpec, unsigned timeoutMs) {
    // An open socket keeps the peer name it already has; otherwise the name is the host part of
    // hostSpec, without its port.
    if (!socket->IsOpen()) {
        uint16_t port = 0;
        LNetSplitHostPort(hostSpec, socket->peerName, 443, &port);
    }
    LNetHostAddresses addresses;
    LNetResolveHostPort(&addresses, hostSpec, 443);
    int r = LNetConnectWithTimeout(monitor, socket, hostSpec, &addresses, timeoutMs);
    if (r != kWaitReady) return r;
    if (!socket->StartTls(monitor, timeoutMs)) return monitor.IsStopRequested() ? kWaitStopped : kWaitTimeout;
    return kWaitReady;
}

int LHttpGet(LTaskMonitor& monitor, const char* url, const char* query, const char* extraHeaders,
             const char* filePath, LStringLongTemplate<char>* toBuffer, int* status, bool followRedirects,
             char* etag260, const LHttpGetCheck* check) {
    // The outputs are emptied before anything can fail, so an early return leaves no text from a
    // previous call.
    if (toBuffer) toBuffer->Empty();
    if (check && check->headerValue) check->headerValue->Empty();
    if (check && check->errorBody) check->errorBody->Empty();
    const char* filePathTarget = filePath;
    if (status) *status = 0;
    monitor.SetProgress(0);
    LHttpTarget target;
    if (!LHttpSplitTarget(url, &target) || (query && LHttpHasUnsafeBytes(query))) return kWaitTimeout;
    if (monitor.IsStopRequested()) return kWaitStopped;

    LSocket socket;
    int r = OpenTarget(monitor, &socket, target, kGetConnectMs);
    if (r != kWaitReady) return r;
    monitor.SetProgress(0.05);

    char host[280];
    HostHeader(target, host, sizeof host);
    bool hasQuery = query && query[0];
    bool hasExtra = extraHeaders && extraHeaders[0];
    LStringLongTemplate<char> head;
    // HTTP/1.0 keeps the server from answering in chunks, which the body loop below does not
    // decode. The caller's extra headers come without a final CR LF, since one is added here.
    head.Format("GET %s%s%s HTTP/1.0\r\nHost: %s\r\n%s%s\r\n", target.path.GetText(), hasQuery ? "?" : "",
                hasQuery ? query : "", host, hasExtra ? extraHeaders : "", hasExtra ? "\r\n" : "");
    // One more millisecond is allowed per byte: a head of 500 bytes gets 20500 ms.
    r = LSocketSendAll(monitor, &socket, head.GetText(), head.GetLength(),
                       kGetLineMs + static_cast<unsigned>(head.GetLength()));
    if (r != kWaitReady) return r;

    LStringLongTemplate<char> line;
    r = LSocketReadLine(monitor, &socket, &line, kGetLineMs);
    if (r != kWaitReady) return r;
    monitor.SetProgress(0.1);
    int code = LHttpParseStatusCode(line.GetText());
    if (status) *status = code;
    bool ok2xx = code >= 200 && code <= 299;
    // Redirects are followed only for downloads to a file; without filePath a 3xx is treated like
    // any other refusal.
    bool redirect = code >= 300 && code <= 399 && followRedirects && filePath;
    if (!ok2xx && !redirect && !toBuffer && check && check->errorBody) {
        // The refusal's body goes to the caller; nothing is written and no check runs.
        toBuffer = check->errorBody;
        filePath = nullptr;
        check = nullptr;
    }

    uint64_t length = kUnknownLength;
    bool known = false;
    // With a buffer to fill, a refused request is still read to its end, so the caller gets the
    // server's error text; the final result remains kWaitTimeout.
    if (toBuffer || ok2xx) {
        r = ReadHeaders(monitor, &socket, kGetLineMs, [&](const char* text) {
            if (const char* v = LHttpHeaderValue(text, "Content-Length:")) {
                length = strtoull(v, nullptr, 10);
                known = true;
            } else if (const char* e = LHttpHeaderValue(text, "ETag:")) {
                if (etag260) snprintf(etag260, 260, "%s", e);
            } else if (check && check->headerName && check->headerValue &&
                       strncasecmp(text, check->headerName, strlen(check->headerName)) == 0 &&
                       text[strlen(check->headerName)] == ':') {
                // The name must be followed directly by a colon, so asking for "X-Sum" does not
                // pick up "X-Summary: 1".
                const char* v = text + strlen(check->headerName) + 1;
                while (*v == ' ' || *v == '\t') v++;
                check->headerValue->SetText(v);
            }
        });
        if (r != kWaitReady) return r;
        monitor.SetProgress(0.15);
    } else if (code >= 300 && code <= 399 && followRedirects && filePath) {
        LStringLongTemplate<char> location;
        for (;;) {
            line.Empty();
            r = LSocketReadLine(monitor, &socket, &line, kGetRedirectLineMs);
            // Headers that end without a Location leave nowhere to go, which is a failure even
            // though the read itself succeeded.
            if (r != kWaitReady || line.IsEmpty()) return r == kWaitStopped ? r : kWaitTimeout;
            if (const char* v = LHttpHeaderValue(line.GetText(), "Location:")) {
                location.SetText(v);
                break;
            }
        }
        // Closed now, so that this connection is not held open while the next one runs.
        socket.Close();
        LStringLongTemplate<char> next;
        // Location may be relative, so it is resolved against the URL just asked.
        if (!LHttpResolveUrl(&next, url, location.GetText())) return kWaitTimeout;
        bool nextTls = strncasecmp(next.GetText(), "https:", 6) == 0;
        // A secure request never continues in the clear.
        if (target.tls && !nextTls) return kWaitTimeout;
        LSubProgress sub(&monitor, 0.1, 0.9);
        // Only the new URL and the file are passed on; the query and extra headers of this request
        // are not sent to the next address.
        return nextTls ? HttpsDownloadToFile(sub, next.GetText(), filePath, true)
                       : HttpDownloadToFile(sub, next.GetText(), filePath, true);
    } else {
        return kWaitTimeout;
    }

    int file = -1;
    // The body goes beside the target first, so a failure never leaves it half written.
    LStringLongTemplate<char> temp;
    if (filePath) {
        // The temporary file sits in the target's own directory, hence on the same file system, so
        // the final rename can replace the target in one step.
        temp.Format("%s.partXXXXXX", filePath);
        file = mkostemp(temp.GetBuffer(), O_CLOEXEC);
        if (file < 0) return kWaitTimeout;
        // Held until the file is closed: a cleaner of stale temp files (the sync's) tells
        // a download still at work by it, however long the peer pauses.
        flock(file, LOCK_EX);
        // From here filePath names the temporary file and filePathTarget the real one.
        filePath = temp.GetText();
    }
    uint64_t received = 0;
    // A declared length over the limit is refused before any of the body is received.
    if (toBuffer && known && !FitsInMemory(0, length)) {
        if (file >= 0) RemoveFile(&file, filePath);
        return kWaitTimeout;
    }
    // Spreads 0.8 over the expected chunks. For 81920 bytes, 81920 / 8193 + 1 is 10, so ten chunks
    // of 8192 add 0.08 each and take progress from 0.15 to 0.95.
    double step = 0.8 / static_cast<double>((known ? length : kGetProgressDefaultLength) / 8193 + 1);
    double progress = 0.15;
    uint64_t remaining = length;
    char chunk[kGetChunk];
    while (remaining > 0) {
        size_t want = remaining < kGetChunk ? static_cast<size_t>(remaining) : kGetChunk;
        size_t got = 0;
        r = LSocketReceiveExact(monitor, &socket, chunk, want, &got, kGetChunkMs);
        // Bytes that came before a failed read are kept. A 10000-byte body without a length
        // arrives as 8192 bytes, then 1808 together with a result other than kWaitReady.
        if (toBuffer && got) {
            if (!FitsInMemory(toBuffer->GetLength(), got)) {
                if (file >= 0) RemoveFile(&file, filePath);
                return kWaitTimeout;
            }
            toBuffer->Append(chunk, got);
        }
        // The loop is left below in this case, before the normal count, so the last partial chunk
        // is added here.
        if (r != kWaitReady) received += got;
        if (file >= 0 && got && !WriteWhole(file, chunk, got)) {
            RemoveFile(&file, filePath);
            return kWaitTimeout;
        }
        if (r != kWaitReady) {
            // With a declared length, a short body is an error and the temporary file goes.
            // Without one, only a stop is.
            if (known || r == kWaitStopped) {
                if (file >= 0) RemoveFile(&file, filePath);
                return r;
            }
            break;  // without a length the peer's close ends the body
        }
        remaining -= got;
        received += got;
        progress += step;
        monitor.SetProgress(progress < 0.95 ? progress : 0.95);
    }
    // Judged before the rename, so a body the caller refuses does not replace an existing target.
    bool accepted = !check || !check->accept ||
                    check->accept(check->context, check->headerValue ? check->headerValue->GetText() : "", received);
    if (file >= 0) {
        // The data is flushed to disk before the rename, so that after a crash the target's name
        // does not point at contents that were not yet written.
        if (!accepted || fsync(file) != 0) {
            RemoveFile(&file, filePath);
            return kWaitTimeout;
        }
        close(file);
        if (rename(filePath, filePathTarget) != 0) {
            unlink(filePath);
            return kWaitTimeout;
        }
    }
    // Without a file, accept can still turn a complete download into a failure.
    if (!accepted || (toBuffer && !ok2xx)) return kWaitTimeout;
    return kWaitReady;
}

int LHttpSend(LTaskMonitor& monitor, const char* method, const char* url, const char* extraHeaders,
              const char* filePath, const char* body, uint64_t bodyLength, LStringLongTemplate<char>* reply,
              const char* contentType, unsigned statusTimeoutMs) {
    if (reply) reply->Empty();
    monitor.EndIndeterminateProgress();
    monitor.SetProgress(0);
    LHttpTarget target;
    if (!method || LHttpHasUnsafeBytes(method) || !LHttpSplitTarget(url, &target)) return kWaitTimeout;
    // A line break in the type would add header lines of its own to the request.
    if (contentType && strpbrk(contentType, "\r\n")) return kWaitTimeout;
    LSocket socket;
    int r = OpenTarget(monitor, &socket, target, kSendConnectMs);
    if (r != kWaitReady) return r;
    monitor.SetProgress(0.05);

    uint64_t length = bodyLength;
    if (filePath) {
        struct stat st;
        if (stat(filePath, &st) != 0) return kWaitTimeout;
        // The file's size overrides bodyLength. It is announced in the head before the file is
        // opened, so the loop below must send exactly this many bytes or fail.
        length = static_cast<uint64_t>(st.st_size);
    } else if (!body) {
        length = 0;
    }

    char host[280];
    HostHeader(target, host, sizeof host);
    bool hasExtra = extraHeaders && extraHeaders[0];
    LStringLongTemplate<char> typeLine;
    // Other methods send no Content-Type even when the caller gives one.
    if ((strcmp(method, "POST") == 0 || strcmp(method, "PUT") == 0) && contentType && contentType[0])
        typeLine.Format("Content-Type: %s\r\n", contentType);
    LStringLongTemplate<char> head;
    // Being HTTP/1.1, this request may be answered in chunks, so the reply code below decodes
    // them.
    head.Format("%s %s HTTP/1.1\r\nHost: %s\r\n%s%s%sContent-Length: %llu\r\n\r\n", method, target.path.GetText(),
                host, hasExtra ? extraHeaders : "", hasExtra ? "\r\n" : "", typeLine.GetText(),
                static_cast<unsigned long long>(length));
    r = LSocketSendAll(monitor, &socket, head.GetText(), head.GetLength(), kSendHeadMs);
    if (r != kWaitReady) return r;
    monitor.SetProgress(0.1);

    int file = -1;
    if (filePath) {
        file = LFileOpenRead(filePath, kStreamedFileMaxBytes, LFileTrust::Outside);
        // The shared lock is tried for up to 1000 ms and held until the file is closed after the
        // upload.
        if (file < 0 || LFileLockWithRetry(file, LOCK_SH, 1000) != 0) {
            if (file >= 0) close(file);
            return kWaitTimeout;
        }
    }
    double progress = 0.1;
    // For 100000 bytes, 100000 / 32768 + 1 is 4 chunks of 0.2125 each, so progress ends at 0.95,
    // leaving the rest for the reply.
    double step = 0.85 / static_cast<double>(length / kSendChunk + 1);
    uint64_t sent = 0;
    // Only a file needs this buffer; a body in memory is sent straight from the caller's bytes.
    char* chunk = file >= 0 ? static_cast<char*>(malloc(kSendChunk)) : nullptr;
    if (file >= 0 && !chunk) {
        close(file);
        return kWaitTimeout;
    }
    while (sent < length) {
        size_t want = length - sent < kSendChunk ? static_cast<size_t>(length - sent) : kSendChunk;
        const char* data = body + sent;
        if (file >= 0) {
            if (!ReadWhole(file, chunk, want)) {
                r = kWaitTimeout;
                break;
            }
            data = chunk;
        }
        r = LSocketSendAll(monitor, &socket, data, want, kSendChunkMs);
        if (r != kWaitReady) break;
        sent += want;
        progress += step;
        monitor.SetProgress(progress);
        if (file >= 0) {
            if (length <= kShortUploadBytes)
                monitor.SetStatusText("ファイルをアップロード中...", 1);
            else
                ProgressSetTextF(monitor, 1, "ファイルをアップロード中... [%llu（%llu KB中）]",
                                 static_cast<unsigned long long>(sent / 1024),
                                 static_cast<unsigned long long>(length / 1024));
        }
    }
    // Failures in the loop break out rather than return, so that the buffer and the file are
    // released here first.
    free(chunk);
    if (file >= 0) close(file);
    if (r != kWaitReady) return r;

    LStringLongTemplate<char> line;
    r = LSocketReadLine(monitor, &socket, &line, statusTimeoutMs);
    if (r != kWaitReady) return r;
    int code = LHttpParseStatusCode(line.GetText());
    // Kept until the reply has been read: an error status still delivers its body to the caller,
    // but the call ends as kWaitTimeout.
    int result = code >= 200 && code <= 299 ? kWaitReady : kWaitTimeout;
    // A caller that wants no reply is answered from the status line alone; headers and body stay
    // unread.
    if (!reply) return result;

    bool known = false, chunked = false;
    uint64_t replyLength = 0;
    r = ReadHeaders(monitor, &socket, kSendReplyLineMs, [&](const char* text) {
        if (const char* v = LHttpHeaderValue(text, "Content-Length:")) {
            replyLength = strtoull(v, nullptr, 10);
            known = true;
        } else if (const char* t = LHttpHeaderValue(text, "Transfer-Encoding:")) {
            chunked = strncasecmp(t, "chunked", 7) == 0;
        }
    });
    if (r != kWaitReady) return r;

    // Chunks take precedence over a Content-Length when a reply has both.
    if (chunked) {
        char piece[kChunkPiece];
        for (;;) {
            line.Empty();
            r = LSocketReadLine(monitor, &socket, &line, kSendReplyLineMs);
            if (r != kWaitReady) return r;
            unsigned size = 0;
            // The size is hexadecimal, so "1A" announces 26 bytes. Reading stops at the first
            // other character, which passes over an extension after a semicolon.
            if (sscanf(line.GetText(), "%x", &size) != 1) return kWaitTimeout;
            if (size == 0) {
                // The chunk of size 0 ends the body, but optional trailer lines and an empty line
                // still follow it.
                r = ReadHeaders(monitor, &socket, kSendReplyLineMs, [](const char*) {});
                return r != kWaitReady ? r : result;
            }
            // Checked against the total gathered so far, before any byte of this chunk is read.
            if (!FitsInMemory(reply->GetLength(), size)) return kWaitTimeout;
            for (unsigned left = size; left > 0;) {
                size_t want = left < kChunkPiece ? left : kChunkPiece;
                r = LSocketReadAll(monitor, &socket, piece, want, kSendReplyLineMs);
                if (r != kWaitReady) return r;
                reply->Append(piece, want);
                left -= static_cast<unsigned>(want);
            }
            // Each chunk's data is followed by CR LF, which must be consumed or the next size line
            // would read as empty.
            r = LSocketReadAll(monitor, &socket, piece, 2, kSendReplyLineMs);
            if (r != kWaitReady) return r;
        }
    }
    if (known) {
        if (!FitsInMemory(0, replyLength) || !reply->Reserve(replyLength + 1)) return kWaitTimeout;
        // The body is received straight into the string's storage, so Resize has to set its length
        // afterwards; a partial body is emptied instead.
        r = LSocketReadAll(monitor, &socket, reply->GetBuffer(), static_cast<size_t>(replyLength), kSendReplyBodyMs);
        if (r != kWaitReady) {
            reply->Empty();
            return r;
        }
        reply->Resize(replyLength);
        return result;
    }
    // Neither a length nor chunks: the body runs to the peer's close, kept as sent.
    char piece[kReadToEndStep];
    for (;;) {
        size_t got = 0;
        r = LSocketReceive(monitor, &socket, piece, sizeof piece, &got, kSendReplyLineMs);
        if (r == kWaitStopped) {
            reply->Empty();
            return r;
        }
        // Any result other than ready or stopped marks the end of the body, and the status line
        // decides the outcome.
        if (r != kWaitReady) return result;
        if (!FitsInMemory(reply->GetLength(), got)) return kWaitTimeout;
        reply->Append(piece, got);
    }
}

// Sends the head only. The caller must follow it with exactly bodyLength bytes, as LHttpExchange
// does. HTTP/1.0 is used because the readers below do not decode chunks.
int LHttpSendRequest(LTaskMonitor& monitor, LSocket* socket, const char* method, const char* host, const char* path,
                     size_t bodyLength, const char* extraHeaders, unsigned timeoutMs) {
    if (!method || !host || !path || LHttpHasUnsafeBytes(method) || LHttpHasUnsafeBytes(host) ||
        LHttpHasUnsafeBytes(path))
        return kWaitTimeout;
    bool hasExtra = extraHeaders && extraHeaders[0];
    LStringLongTemplate<char> head;
    head.Format("%s %s HTTP/1.0\r\nHost: %s\r\nContent-Length: %zu\r\n%s%s\r\n", method, path[0] ? path : "/", host,
                bodyLength, hasExtra ? extraHeaders : "", hasExtra ? "\r\n" : "");
    return LSocketSendAll(monitor, socket, head.GetText(), head.GetLength(), timeoutMs);
}

int LHttpReadBodyOfLength(LTaskMonitor& monitor, LSocket* socket, uint64_t length, LByteBuffer* reply,
                          unsigned timeoutMs) {
    // The size stays 0 until the whole body has arrived, so a failed read does not pass for a
    // short reply.
    reply->size = 0;
    if (!FitsInMemory(0, length) || !reply->Reserve(static_cast<size_t>(length) + 1)) return kWaitTimeout;
    int r = LSocketReadAll(monitor, socket, reply->data, static_cast<size_t>(length), timeoutMs);
    if (r != kWaitReady) return r;
    reply->size = static_cast<size_t>(length);
    return kWaitReady;
}

int LHttpReadBodyToEnd(LTaskMonitor& monitor, LSocket* socket, LByteBuffer* reply, unsigned timeoutMs) {
    reply->size = 0;
    for (;;) {
        // Room for a full step is demanded before each read, whatever then arrives. With a limit
        // of 100000 bytes, reading goes on only while the size is at most 67232.
        if (!FitsInMemory(reply->size, kReadToEndStep)) return kWaitTimeout;
        // The buffer grows only when less than one step is free, so small reads reuse the space
        // left over.
        if (reply->capacity - reply->size < kReadToEndStep && !reply->Reserve(reply->size + kReadToEndStep))
            return kWaitTimeout;
        size_t got = 0;
        int r = LSocketReceive(monitor, socket, reply->data + reply->size, kReadToEndStep, &got, timeoutMs);
        if (r == kWaitStopped) return r;
        if (r != kWaitReady) return kWaitReady;
        reply->size += got;
    }
}

int LHttpReadStatusAndLength(LTaskMonitor& monitor, LSocket* socket, int* status, LByteBuffer* reply,
                             unsigned timeoutMs) {
    LStringLongTemplate<char> line;
    int r = LSocketReadLine(monitor, socket, &line, timeoutMs);
    if (r != kWaitReady) return r;
    int code = 0;
    // The starred fields are skipped without being counted, so "HTTP/1.1 200 OK" gives 1 with code
    // 200. A line without a status number is a failure.
    if (sscanf(line.GetText(), "HTTP/%*d.%*d %d %*s", &code) != 1) return kWaitTimeout;
    if (status) *status = code;
    bool known = false;
    uint64_t length = 0;
    r = ReadHeaders(monitor, socket, timeoutMs, [&](const char* text) {
        // The first Content-Length wins; later headers are read only to reach the body.
        if (known) return;
        if (const char* v = LHttpHeaderValue(text, "Content-Length:")) {
            length = strtoull(v, nullptr, 10);
            known = true;
        }
    });
    if (r != kWaitReady) return r;
    // The status is reported but not judged here: a complete 404 reply gives kWaitReady, so
    // callers must look at *status.
    return known ? LHttpReadBodyOfLength(monitor, socket, length, reply, timeoutMs)
                 : LHttpReadBodyToEnd(monitor, socket, reply, timeoutMs);
}

int LHttpExchange(LTaskMonitor& monitor, LSocket* socket, const char* method, const char* host, const char* path,
                  const char* extraHeaders, const void* body, size_t bodyLength, int* status, LByteBuffer* reply,
                  unsigned sendTimeoutMs, unsigned replyTimeoutMs) {
    // Cleared first, so a status of 0 afterwards tells the caller that no status line was
    // understood.
    if (status) *status = 0;
    reply->size = 0;
    int r = LHttpSendRequest(monitor, socket, method, host, path, bodyLength, extraHeaders, sendTimeoutMs);
    if (r != kWaitReady) return r;
    if (bodyLength) {
        r = LSocketSendAll(monitor, socket, body, bodyLength, sendTimeoutMs);
        if (r != kWaitReady) return r;
    }
    return LHttpReadStatusAndLength(monitor, socket, status, reply, replyTimeoutMs);
}

int LHttpsRequest(LTaskMonitor& monitor, const char* method, const char* url, const char* extraHeaders,
                  const void* body, size_t bodyLength, int* status, LByteBuffer* reply, unsigned sendTimeoutMs,
                  unsigned replyTimeoutMs) {
    if (status) *status = 0;
    reply->size = 0;
    char host[260];
    LStringLongTemplate<char> path;
    path.Reserve(8194);
    LHttpSplitUrl(url, host, path.GetBuffer(), 8194);
    // The splitter wrote into the raw storage, so the string's length is set from the terminator.
    path.Resize(strlen(path.GetText()));
    LSocket socket;
    int r = LHttpsConnect(monitor, &socket, host, kHttpsRequestConnectMs);
    if (r != kWaitReady) return r;
    return LHttpExchange(monitor, &socket, method, host, path.GetText(), extraHeaders, body, bodyLength, status, reply,
                         sendTimeoutMs, replyTimeoutMs);
}

// Fills buffer with the raw reply, status line and headers included, cut to size - 1 bytes and
// terminated. Failures other than a stop also answer kWaitReady, so the caller has to judge by the
// buffer's contents.
int LHttpGetToBufferPlain(LTaskMonitor& monitor, LSocket* socket, const char* host, const char* path, char* buffer,
                          size_t size, unsigned timeoutMs) {
    if (size) buffer[0] = 0;
    if (!socket->IsOpen() || size == 0) return kWaitReady;
    if (!host || !path || LHttpHasUnsafeBytes(host) || LHttpHasUnsafeBytes(path)) return kWaitReady;
    LStringLongTemplate<char> head;
    head.Format("GET %s HTTP/1.0\r\nHost: %s\r\n\r\n", path[0] ? path : "/", host);
    int r = LSocketSendAll(monitor, socket, head.GetText(), head.GetLength(), timeoutMs + kGetToBufferExtraMs);
    if (r == kWaitStopped) return r;
    size_t have = 0;
    // One byte is always held back for the terminator: a size of 100 takes at most 99 bytes.
    while (r == kWaitReady && have + 1 < size) {
        size_t got = 0;
        r = LSocketReceive(monitor, socket, buffer + have, size - 1 - have, &got, timeoutMs);
        have += got;
    }
    buffer[have] = 0;
    return r == kWaitStopped ? kWaitStopped : kWaitReady;
}

int LHttpGetToBuffer(LTaskMonitor& monitor, int* descriptor, const char* host, const char* path, char* buffer,
                     size_t size, unsigned timeoutMs) {
    LSocket socket;
    if (*descriptor >= 0) {
        // A copy is handed to Adopt, so the caller's own variable keeps its value.
        int lent = *descriptor;
        socket.Adopt(&lent);
    }
    int r = LHttpGetToBufferPlain(monitor, &socket, host, path, buffer, size, timeoutMs);
    socket.fd = -1;  // the descriptor stays the caller's
    return r;
}
