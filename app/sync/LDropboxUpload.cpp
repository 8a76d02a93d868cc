// Uploads: one request for a file up to the chunk size, an upload session above it.
// The file is streamed from disk in small blocks; nothing of a session is kept.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "framework/core/LFileOpen.h"
#include "app/sync/LDropboxApi.h"
#include "app/sync/LDropboxClient.h"
#include "framework/core/LByteBuffer.h"
#include "framework/core/LJson.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LHttpClient.h"
#include "framework/net/LHttpUrl.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/LSocket.h"

namespace {

// UploadFile opens and share-locks the local file, then loops: DropboxNextUpload picks the kind
// and length of the next request from size, sent and chunk, and DropboxPostChunk sends that many
// bytes over a connection of its own. Every request reads the same descriptor and nothing seeks
// it, so its file position has to stay in step with sent. The session id taken from the start
// reply goes into the arguments of later requests. Of the results set here, 1 means stopped and 2
// failed.
constexpr size_t kBlock = 4096;
constexpr unsigned kChunkTimeoutMs = 40000;
constexpr unsigned kConnectTimeoutMs = 60000;
constexpr int kLockWaitMs = 3000;

// One request whose body is length bytes of fd from its current position.
int DropboxPostChunk(LTaskMonitor& monitor, const char* address, const char* headers, int fd, uint64_t length,
                     int* status, LByteBuffer* reply, unsigned sendTimeoutMs, unsigned replyTimeoutMs) {
    monitor.SetProgress(0);
    LHttpTarget target;
    if (!LHttpSplitTarget(address, &target)) return 2;
    LSocket socket;
    int r = LHttpsConnect(monitor, &socket, target.hostSpec, kConnectTimeoutMs);
    if (r != 0) return r;
    r = LHttpSendRequest(monitor, &socket, "POST", target.host, target.path.GetText(), length, headers, sendTimeoutMs);
    char block[kBlock];
    // A failed request head leaves r nonzero and skips the loop. A length of 10000 goes out as
    // blocks of 4096, 4096 and 1808; a length of 0 sends no body.
    for (uint64_t left = length; r == 0 && left > 0;) {
        if (monitor.IsStopRequested()) {
            r = 1;
            break;
        }
        size_t want = left < kBlock ? static_cast<size_t>(left) : kBlock;
        ssize_t got = read(fd, block, want);
        // The head has already announced length bytes, so a file that ends early or cannot be read
        // fails the request.
        if (got != static_cast<ssize_t>(want)) {
            r = 2;
            break;
        }
        r = LSocketSendAll(monitor, &socket, block, want, sendTimeoutMs);
        left -= want;
        // The last tenth is left for the reply. Length cannot be 0 here, as the loop runs only
        // with bytes left.
        monitor.SetProgress(0.9 * static_cast<double>(length - left) / static_cast<double>(length));
    }
    // A result of 0 means only that a reply came; the caller judges the HTTP status.
    if (r == 0) r = LHttpReadStatusAndLength(monitor, &socket, status, reply, replyTimeoutMs);
    socket.Close();
    if (r == 0) monitor.SetProgress(1);
    return r;
}

bool LockShared(int fd) {
    // Tries at 0, 50, ... 3000 ms, so 61 attempts before giving up. Any flock error is retried,
    // not only a lock held elsewhere.
    for (int waited = 0;; waited += 50) {
        if (flock(fd, LOCK_SH | LOCK_NB) == 0) return true;
        if (waited >= kLockWaitMs) return false;
        usleep(50000);
    }
}

}  // namespace

int LDropboxClient::UploadFile(LTaskMonitor& monitor, const char* cloudPath, const char* localPath, bool overwrite,
                               const char* revision) {
    monitor.SetStatusText("アップロードするファイル", 0);
    monitor.SetStatusText("アップロードの準備中...", 1);
    monitor.SetProgress(0);
    char apiPath[260];
    if (!DropboxApiPath(cloudPath, apiPath)) return 2;
    int fd = LFileOpenRead(localPath, kStreamedFileMaxBytes, LFileTrust::Outside);
    if (fd < 0) return 2;
    struct stat st;
    // The size is taken under the lock, so a writer that honours flock cannot change it before the
    // upload ends.
    if (!LockShared(fd) || fstat(fd, &st) != 0) {
        close(fd);
        return 2;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    const uint64_t chunk = DropboxChunkSize();
    // Used for progress only, rounded to the nearest whole: with a chunk of 100, a size of 250
    // gives 3 steps and 240 gives 2.
    const double steps = size > chunk ? static_cast<double>((size + chunk / 2) / chunk) : 1;
    const char* content = LOAuthGetProviders().cloudContentUrl;
    LLongString sessionId;
    int r = 0;
    uint64_t sent = 0;
    for (int request = 0; r == 0; request++) {
        if (monitor.IsStopRequested()) {
            r = 1;
            break;
        }
        int kind;
        uint64_t length;
        DropboxNextUpload(size, sent, chunk, &kind, &length);
        LLongString argument, headers, url(content);
        if (!DropboxUploadArgument(argument, kind, apiPath, overwrite, revision, sessionId.GetText(), sent)) {
            r = 2;
            break;
        }
        // Indexed by kind, so the order must match the values of the kUpload constants.
        static const char* const kPaths[] = {"/2/files/upload", "/2/files/upload_session/start",
                                             "/2/files/upload_session/append_v2", "/2/files/upload_session/finish"};
        url.Append(kPaths[kind]);
        AuthorizationHeader(headers);
        headers.Append("\r\nDropbox-API-Arg: ");
        headers.AppendString(argument);
        headers.Append("\r\nContent-Type: application/octet-stream");
        int status = 0;
        LByteBuffer reply;
        unsigned timeout = kind == kUploadWhole ? kDropboxRequestTimeoutMs : kChunkTimeoutMs;
        double from = request / steps;
        // Maps the request's own 0 to 1 onto its slice: with 3 steps, request 1 fills from 1/3 to
        // 2/3.
        LSubProgress part(&monitor, from, 1 / steps);
        r = DropboxPostChunk(part, url.GetText(), headers.GetText(), fd, length, &status, &reply, timeout, timeout);
        if (r != 0) break;
        if (status < 200 || status > 299) {
            r = 2;
            break;
        }
        if (kind == kUploadWhole || kind == kUploadFinish) {
            // Done only when the reply names the committed file with all its bytes: a
            // reply that cannot be read is no proof the file is there.
            LLongString text;
            text.Append(reinterpret_cast<const char*>(reply.data), reply.size);
            DropboxQuietMonitor quiet(monitor);
            LJsonMember root;
            LJsonMember* bytes = nullptr;
            if (DropboxParseReply(quiet, text.GetText(), root) != 0 || !(bytes = root.node.FindMember("size")) ||
                bytes->node.type != kJsonNumber || static_cast<uint64_t>(bytes->node.GetInt64()) != size)
                r = 2;
            break;
        }
        // Advanced only after a 2xx status, so the next argument carries the count of bytes
        // already accepted.
        sent += length;
        if (kind == kUploadStart) {
            LLongString text;
            text.Append(reinterpret_cast<const char*>(reply.data), reply.size);
            LJsonMember root;
            if ((r = DropboxParseReply(monitor, text.GetText(), root)) != 0) break;
            const char* id = DropboxJsonText(root, "session_id");
            // Without an id no later request could name the session; r = 2 ends the loop at its
            // condition.
            if (!id[0]) r = 2;
            sessionId.SetText(id);
        }
    }
    // Every way out of the loop passes here, and closing the descriptor also drops the shared
    // lock.
    close(fd);
    if (r == 0) {
        monitor.SetStatusText("アップロードが完了しました", 1);
        monitor.SetProgress(1);
    }
    return r;
}
