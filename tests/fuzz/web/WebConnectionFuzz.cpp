// The request reader of a real connection over a socket pair: the bytes arrive as a
// client sent them (then the client closes), and the connection answers until it ends.
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/LDetachedThread.h"
#include "framework/web/LWebConnection.h"
#include "framework/web/LWebHost.h"
#include "framework/web/LWebHostCheck.h"
#include "framework/web/LWebRateTable.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSession.h"

namespace {

constexpr size_t kMaxInput = 60000;

void Echo(LWebRequest& request) {
    LWebPrintf(request, "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\n\r\n%s", strlen(request.path), request.path);
}

void Quiet(int, const char*) {}
void QuietTrace(int, const char*) {}

std::string g_root;

void SetUpOnce() {
    char folder[] = "/tmp/orvanta-fuzz-XXXXXX";
    if (!mkdtemp(folder)) abort();
    g_root = std::string(folder) + "/Web";
    mkdir(g_root.c_str(), 0700);
    FILE* file = fopen((g_root + "/a.css").c_str(), "w");
    if (file) {
        fputs("0123456789", file);
        fclose(file);
    }
    LWebSessionSetFolderOverride((std::string(folder) + "/SessionData").c_str());
    LWebHost host;
    host.log = Quiet;
    host.trace = QuietTrace;
    host.getInt = [](const char*, const char*, int64_t value) { return value; };
    host.getText = [](const char*, const char*, char*) { return false; };
    host.setText = [](const char*, const char*, const char*) {};
    LWebSetHost(host);
    // Names in Host headers are never looked up in a real DNS from here.
    LWebHostSetResolver([](const char*, unsigned*, int) { return 0; });
    LWebRegisterHandler("", Echo, true);
    LWebRegisterHandler("p", Echo, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (SetUpOnce(), true);
    (void)ready;
    if (size > kMaxInput) return 0;
    LWebRateTablesReset();
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 0;
    int sendSize = (int)kMaxInput * 2;
    setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &sendSize, sizeof sendSize);
    size_t done = 0;
    while (done < size) {
        ssize_t n = send(pair[0], data + done, size - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += (size_t)n;
    }
    shutdown(pair[0], SHUT_WR);

    LWebConnectionTimeouts timeouts;
    timeouts.requestLineMs = 100;
    timeouts.headerLineMs = 100;
    timeouts.refusedSessionPauseMs = 0;
    timeouts.bodyExtraMs = 100;
    timeouts.lingerMs = 100;
    LDetachedThreadList connections;
    // A client of this machine, as the server knows it: its address and its user.
    LWebPeer peer;
    peer.address = 0x0100007f;
    peer.user = uint32_t(getuid());
    peer.local = true;
    LWebConnection* connection = new LWebConnection(peer, g_root.c_str(), timeouts);
    connection->socket.Adopt(&pair[1]);
    connections.Add(connection);
    if (connection->Start(&connections, 20) != 0) delete connection;
    char reply[4096];
    while (read(pair[0], reply, sizeof reply) > 0) {
    }
    connections.StopAll();
    close(pair[0]);
    return 0;
}
