// Stands in for the background engine as the agent program in the web access tests.
// FAKE_ENGINE_MODE: "exit" ends at once with status 3; "old" answers the version
// request with another version's text; "silent" accepts connections and never answers.
// SIGTERM ends it and removes its socket, as the real engine does.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/core/LStringShortTemplate.h"
#include "framework/web/LEngineProtocol.h"
#include "framework/web/LNamedPipe.h"

namespace {

volatile sig_atomic_t g_stop = 0;
void OnTerm(int) { g_stop = 1; }

bool ReadExactly(int fd, void* data, size_t length) {
    size_t got = 0;
    while (got < length) {
        ssize_t n = recv(fd, static_cast<char*>(data) + got, length - got, 0);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

void Reply(int fd, uint32_t sequence, uint32_t result, const char* text) {
    LEngineHeader header;
    header.kind = kEngineKindReply;
    header.code = result;
    header.length = text ? uint32_t(strlen(text) + 1) : 0;
    header.sequence = sequence;
    uint8_t bytes[kEngineHeaderSize];
    LEngineHeaderEncode(header, bytes);
    send(fd, bytes, sizeof bytes, MSG_NOSIGNAL);
    if (text) send(fd, text, header.length, MSG_NOSIGNAL);
}

// One message of a client; false when the client has gone.
bool Serve(int fd, bool silent) {
    uint8_t bytes[kEngineHeaderSize];
    LEngineHeader header;
    if (!ReadExactly(fd, bytes, sizeof bytes) || !LEngineHeaderDecode(bytes, header)) return false;
    if (LEngineHeaderHasPayload(header)) {
        std::vector<char> payload(header.length);
        if (!ReadExactly(fd, payload.data(), payload.size())) return false;
    }
    if (silent) return true;
    uint16_t kind = header.kind & uint16_t(~kEngineKindValueFlag);
    if (kind == kEngineKindRequestData) Reply(fd, header.sequence, 1, "12.16JP");
    if (kind == kEngineKindRequestResult) Reply(fd, header.sequence, 1, nullptr);
    return true;
}

}  // namespace

int main() {
    const char* mode = getenv("FAKE_ENGINE_MODE");
    mode = mode ? mode : "old";
    if (strcmp(mode, "exit") == 0) return 3;
    bool silent = strcmp(mode, "silent") == 0;
    struct sigaction action = {};
    action.sa_handler = OnTerm;
    sigaction(SIGTERM, &action, nullptr);
    LStringShortTemplate<char> path;
    LNamedPipe::GetPath(kEnginePipeName, path);
    int listener = LNamedPipe::Listen(path.GetText());
    if (listener < 0) return 4;
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    while (!g_stop) {
        if (poll(fds.data(), fds.size(), 100) <= 0) continue;
        for (size_t i = fds.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            if (i == 0) {
                int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) fds.push_back({client, POLLIN, 0});
            } else if (!Serve(fds[i].fd, silent)) {
                close(fds[i].fd);
                fds.erase(fds.begin() + long(i));
            }
        }
    }
    unlink(path.GetText());
    return 0;
}
