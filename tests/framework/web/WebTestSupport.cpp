/*
 * Runs the web server inside the test process and talks to it as a client would. A LogCapture puts
 * its functions into the host, so that log lines and settings land in two globals behind one
 * mutex. A Server starts a listener over a temporary root and waits for its port; a Client
 * connects there and cuts the byte stream into replies. The host, session folder, resolver and
 * rate tables belong to the whole process, so the destructors reset them and two such objects
 * alive at once would share them.
 */
#include "WebTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <map>
#include <thread>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebHost.h"
#include "framework/web/LWebHostCheck.h"
#include "framework/web/LWebRateTable.h"
#include "framework/web/LWebSession.h"

namespace webtest {

namespace {

std::mutex g_lock;  // guards g_lines and g_settings
std::vector<std::string> g_lines;
std::map<std::string, std::string> g_settings;

void KeepLog(int level, const char* text) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_lines.push_back(text);
}

// The category goes in front: category 3 with the text "x" is kept as "[3] x", while KeepLog drops
// its level and keeps the bare text.
void KeepTrace(int category, const char* text) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_lines.push_back("[" + std::to_string(category) + "] " + text);
}

// A missing entry gives false and leaves out untouched. The buffer must hold 260 bytes; a longer
// text is cut to 259 and a NUL.
bool GetText(const char* section, const char* key, char* out) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = g_settings.find(std::string(section) + "/" + key);
    if (found == g_settings.end()) return false;
    snprintf(out, 260, "%s", found->second.c_str());
    return true;
}

// A missing or empty entry gives the default, but a text that does not begin with a number gives
// 0. GetText takes the lock itself, so it must not be held here: the mutex is not recursive.
int64_t GetInt(const char* section, const char* key, int64_t defaultValue) {
    char text[260];
    if (!GetText(section, key, text) || !text[0]) return defaultValue;
    return strtoll(text, nullptr, 10);
}

void SetText(const char* section, const char* key, const char* text) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_settings[std::string(section) + "/" + key] = text;
}

}  // namespace

LogCapture::LogCapture() {
    Clear();
    LWebHost host;
    host.log = KeepLog;
    host.trace = KeepTrace;
    host.getInt = GetInt;
    host.getText = GetText;
    host.setText = SetText;
    LWebSetHost(host);
}

// An empty host takes the sinks out; the kept lines stay in the globals until the next Clear.
LogCapture::~LogCapture() { LWebSetHost(LWebHost()); }

// Returns a copy made under the lock, so a caller can walk the lines while another thread adds
// more.
std::vector<std::string> LogCapture::Lines() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_lines;
}

bool LogCapture::Contains(const std::string& part) {
    for (const std::string& line : Lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    // Each test starts with no line of any kind written yet.
    LWebLogThrottleReset();
    std::lock_guard<std::mutex> guard(g_lock);
    g_lines.clear();
    // The settings go too, so a test that clears midway must store its settings again.
    g_settings.clear();
}

// The address is stored in network order, and the user is this process's effective id.
LWebPeer OwnPeer(uint32_t loopbackAddress) {
    LWebPeer peer;
    peer.address = htonl(loopbackAddress);
    peer.user = uint32_t(geteuid());
    peer.local = true;
    return peer;
}

std::string OwnPeerText(uint32_t loopbackAddress) {
    char text[kWebPeerTextSize];
    LWebFormatPeer(OwnPeer(loopbackAddress), text);
    return text;
}

Client::Client(uint16_t port) { Connect(port, 0); }

Client::Client(uint16_t port, uint32_t sourceAddress) { Connect(port, sourceAddress); }

Client::Client(uint16_t port, uint32_t sourceAddress, uint32_t serverAddress) {
    Connect(port, sourceAddress, serverAddress);
}

// A failed connect leaves m_fd at -1, which Connected() reports and the destructor skips.
void Client::Connect(uint16_t port, uint32_t sourceAddress, uint32_t serverAddress) {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct timeval timeout = {3, 0};
    // Without this a server that never answers would hang the test; now recv fails after 3 seconds
    // and the readers return what they have.
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Only the address is fixed; the source port stays 0, so the system picks a free one. A
    // sourceAddress of 0 leaves both to the system.
    if (sourceAddress) {
        struct sockaddr_in source = {};
        source.sin_family = AF_INET;
        source.sin_addr.s_addr = htonl(sourceAddress);
        bind(m_fd, (struct sockaddr*)&source, sizeof source);
    }
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(serverAddress);
    if (connect(m_fd, (struct sockaddr*)&address, sizeof address) != 0) {
        close(m_fd);
        m_fd = -1;
    }
}

Client::~Client() {
    if (m_fd >= 0) close(m_fd);
}

bool Client::Send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error instead of a SIGPIPE that would end the test process.
        ssize_t n = send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

std::string Client::ReadReply() {
    // Starts with what an earlier read took beyond its own reply, so several replies on one
    // connection come out one by one.
    std::string data = m_pending;
    m_pending.clear();
    char buffer[8192];
    size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) return data;
        data.append(buffer, (size_t)n);
    }
    std::string head = data.substr(0, headEnd + 4);
    if (head.find("\r\nTransfer-Encoding: chunked\r\n") != std::string::npos) {
        // Each chunk: its size in hex, CR LF, the bytes, CR LF; a chunk of 0 ends the body.
        size_t at = head.size();
        std::string body;
        for (;;) {
            size_t lineEnd;
            while ((lineEnd = data.find("\r\n", at)) == std::string::npos) {
                ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
                if (n <= 0) return head + body;
                data.append(buffer, (size_t)n);
            }
            size_t size = strtoul(data.c_str() + at, nullptr, 16);
            // For "5\r\nhello\r\n" read from at = 0, lineEnd is 1 and size 5, so end is 1 + 2 + 5
            // + 2 = 10, where the next size line starts.
            size_t end = lineEnd + 2 + size + 2;
            while (data.size() < end) {
                ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
                if (n <= 0) return head + body;
                data.append(buffer, (size_t)n);
            }
            body.append(data, lineEnd + 2, size);
            at = end;
            // The CR LF after the last chunk is already counted in end, so m_pending begins with
            // the next reply.
            if (size == 0) break;
        }
        m_pending = data.substr(at);
        return head + body;
    }
    size_t lengthAt = head.find("Content-Length: ");
    if (lengthAt == std::string::npos) {
        // A 304 has no body; reading on would wait for the close or the time-out on a connection
        // kept open.
        if (head.find(" 304 ") != std::string::npos) {
            m_pending = data.substr(head.size());
            return head;
        }
        // m_pending is empty here, so ReadToEnd gives only new bytes and data goes before them.
        std::string rest = ReadToEnd();
        return data + rest;
    }
    // 16 is the length of "Content-Length: ". With a head of 60 bytes and a length of 10, the
    // reply ends at byte 70 and the rest is kept.
    size_t length = strtoul(head.c_str() + lengthAt + 16, nullptr, 10);
    while (data.size() < head.size() + length) {
        ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) return data;
        data.append(buffer, (size_t)n);
    }
    m_pending = data.substr(head.size() + length);
    return data.substr(0, head.size() + length);
}

std::string Client::ReadToEnd() {
    std::string data = m_pending;
    m_pending.clear();
    char buffer[8192];
    for (;;) {
        ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        // A reset is noted only here; a time-out ends the loop as well but leaves m_reset false.
        if (n < 0 && errno == ECONNRESET) m_reset = true;
        if (n <= 0) return data;
        data.append(buffer, (size_t)n);
    }
}

// Bytes still pending count as not closed. Otherwise it waits at most 300 ms for one byte, and a
// time-out means the connection is still open.
bool Client::ServerClosed() {
    if (!m_pending.empty()) return false;
    char byte;
    struct timeval timeout = {0, 300000};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ssize_t n = recv(m_fd, &byte, 1, 0);
    timeout = {3, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Puts the byte back for the next read, which would otherwise miss the start of its reply.
    if (n == 1) m_pending.assign(1, byte);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

std::string Inflate(const std::string& packed) {
    z_stream z = {};
    // 15 is the largest window, and adding 32 makes zlib accept a gzip or a zlib header.
    if (inflateInit2(&z, 15 + 32) != Z_OK) return "<init failed>";
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    std::string out;
    char buffer[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        // When the input runs out before the stream's end, inflate can make no progress and
        // returns Z_BUF_ERROR, which ends the loop and gives "<broken stream>".
        result = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return result == Z_STREAM_END ? out : "<broken stream>";
}

// The request should make the server close; otherwise this returns only after the 3-second
// time-out. A failed connect or send gives "".
std::string Exchange(uint16_t port, const std::string& request) {
    Client client(port);
    if (!client.Send(request)) return "";
    return client.ReadToEnd();
}

Server::Server() : Server(LWebConnectionTimeouts()) {}

Server::Server(const LWebConnectionTimeouts& timeouts, uint32_t bindAddress) {
    m_root = m_dir.Sub("Web");
    mkdir(m_root.c_str(), 0700);
    LWebSessionSetFolderOverride(m_dir.Sub("SessionData").c_str());
    LWebRateTablesReset();
    // No test looks a Host name up in a real DNS; a test may install its own answer.
    LWebHostSetResolver([](const char*, unsigned*, int) { return 0; });
    m_listener = std::make_unique<LWebListener>();
    m_listener->timeouts = timeouts;
    snprintf(m_listener->webRoot, sizeof m_listener->webRoot, "%s", m_root.c_str());
    // Port 0 lets the system choose a free one, so tests running side by side do not collide.
    m_listener->port = 0;
    m_listener->bindAddress = htonl(bindAddress);
    m_listener->Start(20);
    // Polls up to 500 × 10 ms, 5 seconds, for the port; if none appears, Port() stays 0.
    for (int i = 0; i < 500 && !m_listener->ListeningPort(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m_port = m_listener->ListeningPort();
}

// The listener goes first, because it serves with the overrides cleared after it.
Server::~Server() {
    m_listener->Shutdown();
    m_listener.reset();
    LWebSessionSetFolderOverride(nullptr);
    LWebRateTablesReset();
    LWebHostSetResolver(nullptr);
}

bool AddEnabledAccount(const char* id, const char* password) {
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord record;
    table.BindRecord(record, id);
    // A refused password returns before WriteRecord is reached.
    if (!WebAccountSetPassword(record, password)) return false;
    record.SetString("Enabled", "1");
    return table.WriteRecord(record);
}

}  // namespace webtest
