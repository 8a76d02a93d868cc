/*
 * Plays a Dropbox-like cloud service on four local TLS peers, one for each CloudRole, with files,
 * change log, tokens and upload sessions held for the tests to set and inspect. A connection
 * carries one request: Serve reads and records it, applies a matching hold or fault, and otherwise
 * sends what Answer produces. Answer routes by role and path to the OAuth steps, the file calls,
 * the content calls or the long poll. Connections are served concurrently, so shared state is
 * guarded by m_lock, a mutex that must not be locked twice by one thread; helpers such as Commit,
 * ListPage and IssueToken expect the caller to hold it. FakeBrowserFollow stands in for the user's
 * browser in the log-on.
 */
#include "fakes/FakeCloudServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

namespace testfakes {
namespace {

// The reason phrase is a plain X, as the status number carries the meaning. Each line in
// extraHeaders must bring its own CRLF, because the Content-Type line follows directly.
std::string Reply(int status, const std::string& body, const std::string& extraHeaders = "") {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\n" + extraHeaders +
           "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Base64 with the URL alphabet and no padding, the form a PKCE challenge takes. The extra byte in
// the buffer is for the NUL that EVP_EncodeBlock writes. A 32-byte digest needs 44 characters and
// one NUL; dropping the single '=' leaves 43.
std::string Base64Url(const unsigned char* data, size_t n) {
    std::string out(4 * ((n + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(n));
    out.resize(static_cast<size_t>(length));
    while (!out.empty() && out.back() == '=') out.pop_back();
    for (char& c : out) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return out;
}

// Decodes form encoding, where '+' is a space: "a+b%2Fc" becomes "a b/c". A '%' with fewer than
// two characters after it is copied as it stands.
std::string UrlDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Works on bytes, so a UTF-8 character becomes one escape per byte: 0xC3 0xA9 gives "%C3%A9".
std::string UrlEncode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (isalnum(c) || strchr("-._~", c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

// Finds a string value by text search instead of parsing: the first "name":" in the JSON wins, at
// whatever depth, and no space may stand around the colon. Numbers and booleans are not found. A
// missing name gives the same empty string as an empty value. The result is UTF-8 with the escapes
// resolved.
std::string JsonArgument(const std::string& json, const std::string& name) {
    size_t at = json.find("\"" + name + "\":\"");
    if (at == std::string::npos) return "";
    std::string out;
    // The 4 counts the two quotes of the name, the colon and the opening quote of the value.
    for (size_t i = at + name.size() + 4; i < json.size() && json[i] != '"'; i++) {
        if (json[i] != '\\') {
            out += json[i];
            continue;
        }
        char e = json[++i];
        if (e != 'u') {
            // An escape without a special meaning stands for itself, which covers the quote, the
            // backslash and the slash.
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : e == 'f' ? '\f' : e;
            continue;
        }
        unsigned code = std::stoul(json.substr(i + 1, 4), nullptr, 16);
        i += 4;
        if (code >= 0xD800 && code < 0xDC00 && json.compare(i + 1, 2, "\\u") == 0) {
            unsigned low = std::stoul(json.substr(i + 3, 4), nullptr, 16);
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::string CloudJsonReply(int status, const std::string& body) { return Reply(status, body); }

// Serves both query strings and form bodies. The text is split at '&' and '=' before decoding, so
// an encoded "%26" inside a value does not end it. The first pair with the name wins, and a
// missing name gives an empty string.
std::string FormValue(const std::string& form, const std::string& name) {
    size_t at = 0;
    while (at <= form.size()) {
        size_t end = form.find('&', at);
        if (end == std::string::npos) end = form.size();
        std::string pair = form.substr(at, end - at);
        size_t equals = pair.find('=');
        if (equals != std::string::npos && UrlDecode(pair.substr(0, equals)) == name)
            return UrlDecode(pair.substr(equals + 1));
        at = end + 1;
    }
    return "";
}

// The search moves past a CRLF before comparing, so the request line is not taken for a header.
// Names match without regard to case, and the colon check keeps "Content" from matching
// "Content-Length". Spaces before the value are dropped; an absent header gives an empty string.
std::string CloudRequest::Header(const char* name) const {
    size_t at = 0;
    size_t n = strlen(name);
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (strncasecmp(head.c_str() + at, name, n) == 0 && head[at + n] == ':') {
            size_t start = head.find_first_not_of(' ', at + n + 1);
            size_t end = head.find("\r\n", at);
            return head.substr(start, end - start);
        }
    }
    return "";
}

FakeCloudServer::FakeCloudServer(const TestPki& pki) {
    // Upload sessions go to files in a private folder, as a provider streams them to its
    // storage: a session of any size costs no memory until it is committed.
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fakecloud-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern then holds the real folder name. If
    // it fails m_sessionDir stays empty, and starting an upload session is answered with 500.
    if (mkdtemp(pattern.data())) m_sessionDir = pattern;
    PeerOptions options;
    options.tls = true;
    options.concurrent = true;
    // The peers are created in the numeric order of CloudRole, because Url and LongPoll use the
    // role as an index into m_peers. The role is captured by value, so each peer keeps its own
    // after the loop moves on.
    for (int role = 0; role < 4; role++) {
        m_peers.push_back(std::make_unique<TestPeer>(
            [this, role](PeerConnection& c) { Serve(static_cast<CloudRole>(role), c); }, options, &pki));
    }
}

// The peers stop first, because their handlers still use the session map and its files. The files
// of unfinished sessions must be gone before rmdir, which removes empty folders only.
FakeCloudServer::~FakeCloudServer() {
    for (auto& peer : m_peers) peer->Stop();
    for (const auto& [id, file] : m_sessions) unlink(file.c_str());
    if (!m_sessionDir.empty()) rmdir(m_sessionDir.c_str());
}

std::string FakeCloudServer::Url(CloudRole role) const {
    return "https://" + m_peers[static_cast<int>(role)]->HostSpec();
}

void FakeCloudServer::SetClient(const std::string& appKey, const std::string& appSecret) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_appKey = appKey;
    m_appSecret = appSecret;
}

// A time set by SetNow stays fixed until it is changed; 0 returns to the system clock. It reads
// m_now without locking, so callers hold m_lock.
int64_t FakeCloudServer::Now() const { return m_now ? m_now : int64_t(time(nullptr)); }

void FakeCloudServer::SetNow(int64_t now) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_now = now;
}

// An expiry of 0 means that the token does not expire; otherwise Authorized compares it with Now
// in seconds.
void FakeCloudServer::AddToken(const std::string& token, int64_t expiry) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_tokens[token] = expiry;
}

void FakeCloudServer::AddRefreshToken(const std::string& refreshToken) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_refreshTokens.insert(refreshToken);
}

void FakeCloudServer::SetAuthorizeError(const std::string& error) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_authorizeError = error;
}

void FakeCloudServer::SetForgeState(bool forge) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_forgeState = forge;
}

void FakeCloudServer::SetTokenReplyBody(const std::string& body) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_tokenReplyBody = body;
}

void FakeCloudServer::SetIssuedLifetime(int64_t seconds, bool withRefreshToken) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_lifetime = seconds;
    m_issueRefresh = withRefreshToken;
}

// Faults for a path queue up and each is used once. Serve takes the first whose argContains text
// matches, so adding two equal faults makes the next two matching requests fail and the third
// succeed.
void FakeCloudServer::AddFault(const std::string& path, const CloudFault& fault) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults[path].push_back(fault);
}

// An empty handler removes the one set before, which brings the built-in answer back.
void FakeCloudServer::SetHandler(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (handler) {
        m_handlers[path] = std::move(handler);
    } else {
        m_handlers.erase(path);
    }
}

void FakeCloudServer::SetRawReply(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_raw[path] = body;
}

namespace {
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

// Items are keyed by the lower-cased path, so "/Docs/A.txt" and "/docs/a.txt" are one file, while
// display keeps the spelling last written. The serial number makes each write's rev new, which is
// what an update commit compares.
void FakeCloudServer::PutFile(const std::string& path, const std::string& content) {
    std::lock_guard<std::mutex> guard(m_lock);
    Item& item = m_items[Lower(path)];
    item.display = path;
    item.content = content;
    item.rev = "0" + std::to_string(++m_serial) + "a1b2c3";
    item.modified = Now();
    Logged(Lower(path));
}

// The display spelling moves to m_deleted, since a change page has to name the entry after the
// item itself is gone. Removing an unknown path logs nothing.
void FakeCloudServer::RemoveFile(const std::string& path) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_items.find(Lower(path));
    if (it == m_items.end()) return;
    m_deleted[it->first] = it->second.display;
    m_items.erase(it);
    Logged(Lower(path));
}

// The log only grows, and a change cursor is a position in it: "d|3" means that the first three
// changes have been seen. Whatever alters m_items must log the lower-cased path, or cursors and
// long polls miss the change. The caller holds m_lock.
void FakeCloudServer::Logged(const std::string& lowerPath) { m_changes.push_back(lowerPath); }

void FakeCloudServer::SetLongPollMs(int ms) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_longPollMs = ms;
}

// Arms a hold for the nth matching request from now: 1 catches the next one, 3 lets two pass. An
// empty pathPart matches any request. The new generation number keeps an earlier ReleaseHeld from
// letting this hold go at once.
void FakeCloudServer::HoldRequest(int n, const std::string& pathPart, bool answerOnRelease) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_holdCountdown = n;
    m_holdPart = pathPart;
    m_holdAnswers = answerOnRelease;
    m_holdGeneration++;
}

int FakeCloudServer::HeldCount() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_held;
}

// Frees the requests held so far and also disarms a hold that has not been reached yet.
void FakeCloudServer::ReleaseHeld() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_releasedUpTo = m_holdGeneration;
    m_holdCountdown = 0;
}

// Counts down on matching requests and is true exactly when the count reaches 0, so one arming
// catches one request. The text may match in the path or anywhere in the head, such as in an
// argument header. The caller holds m_lock.
bool FakeCloudServer::TakeHold(const CloudRequest& request) {
    if (m_holdCountdown <= 0) return false;
    if (!m_holdPart.empty() && request.path.find(m_holdPart) == std::string::npos &&
        request.head.find(m_holdPart) == std::string::npos)
        return false;
    return --m_holdCountdown == 0;
}

// Blocks the connection's handler until its generation is released or the peer stops. The lock is
// taken for each check only, because ReleaseHeld and HeldCount need it while the request waits. A
// test can poll HeldCount to learn that the request has arrived.
void FakeCloudServer::Hold(PeerConnection& connection) {
    int generation;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_held++;
        generation = m_holdGeneration;
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_releasedUpTo >= generation) break;
        }
        if (connection.peer->Stopping()) break;
        connection.SleepMs(5);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_held--;
}

void FakeCloudServer::PutFolder(const std::string& path) {
    std::lock_guard<std::mutex> guard(m_lock);
    Item& item = m_items[Lower(path)];
    item.display = path;
    item.folder = true;
    Logged(Lower(path));
}

bool FakeCloudServer::Exists(const std::string& path) {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_items.count(Lower(path)) > 0;
}

std::string FakeCloudServer::Content(const std::string& path) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_items.find(Lower(path));
    return it == m_items.end() ? "" : it->second.content;
}

void FakeCloudServer::SetPageSize(size_t entries) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_pageSize = entries;
}

std::vector<CloudRequest> FakeCloudServer::Requests() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

std::vector<std::string> FakeCloudServer::IssuedTokens() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_issued;
}

// The order of effects is fixed: stall, hold, connection reset, error reply, normal answer. A
// fault with nothing but a stall therefore delays a correct answer. A held request without
// answerHeld ends in a reset and never reaches the later steps.
void FakeCloudServer::Serve(CloudRole role, PeerConnection& connection) {
    CloudRequest request;
    request.role = role;
    request.head = connection.ReadUntil("\r\n\r\n", 65536);
    size_t space = request.head.find(' ');
    size_t space2 = request.head.find(' ', space + 1);
    // A request line without two spaces, also the empty head of a client that left, is dropped
    // without being recorded.
    if (space == std::string::npos || space2 == std::string::npos) return;
    request.method = request.head.substr(0, space);
    std::string target = request.head.substr(space + 1, space2 - space - 1);
    size_t question = target.find('?');
    request.path = target.substr(0, question);
    if (question != std::string::npos) request.query = target.substr(question + 1);
    std::string length = request.Header("Content-Length");
    if (!length.empty()) {
        size_t want = std::stoull(length);
        while (request.body.size() < want) {
            std::string more = connection.ReadUntil("", want - request.body.size());
            // An empty read means that no more is coming, so a client that gives up midway is
            // recorded with the shorter body it sent.
            if (more.empty()) break;
            request.body += more;
        }
    }
    CloudFault fault;
    bool faulted = false;
    bool hold = false;
    bool answerHeld = false;
    {
        // Recording the request, counting the hold and taking the fault happen under one lock, so
        // concurrent requests cannot use up the same fault. The fault is copied out before erase
        // destroys it.
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.push_back(request);
        hold = TakeHold(request);
        answerHeld = hold && m_holdAnswers;
        auto it = m_faults.find(request.path);
        if (it != m_faults.end()) {
            // Content calls carry their arguments in a header and the other calls in the body.
            // Looking at 4096 bytes of the body covers the latter without scanning a whole upload.
            std::string arg = request.Header("Dropbox-API-Arg") + request.body.substr(0, 4096);
            for (auto f = it->second.begin(); f != it->second.end(); ++f) {
                if (!f->argContains.empty() && arg.find(f->argContains) == std::string::npos) continue;
                fault = *f;
                it->second.erase(f);
                faulted = true;
                break;
            }
        }
    }
    if (faulted && fault.stallMs > 0) {
        // Waits in short steps so that stopping the server does not have to sit out the stall.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(fault.stallMs);
        while (!connection.peer->Stopping() && std::chrono::steady_clock::now() < until) connection.SleepMs(5);
    }
    if (hold && answerHeld) {
        Hold(connection);
        if (connection.peer->Stopping()) {
            connection.Reset();
            return;
        }
    } else if (hold) {
        // A held download first delivers the full head and half of the content, so the client is
        // caught in the middle of a transfer. With 1000 bytes of content it gets 500, then the
        // reset once the hold ends.
        if (request.path == "/2/files/download") {
            std::string reply = Answer(request);
            size_t bodyAt = reply.find("\r\n\r\n") + 4;
            connection.Send(reply.substr(0, bodyAt + (reply.size() - bodyAt) / 2));
        }
        Hold(connection);
        connection.Reset();
        return;
    }
    if (faulted && fault.close) {
        connection.Reset();
        return;
    }
    if (faulted && fault.status) {
        std::string headers = fault.retryAfter >= 0 ? "Retry-After: " + std::to_string(fault.retryAfter) + "\r\n" : "";
        connection.Send(Reply(fault.status, fault.errorBody, headers));
    } else if (faulted && fault.badJson) {
        connection.Send(Reply(200, "{\"entries\":[{\".tag\":"));
    } else if (faulted && !fault.errorSummary.empty()) {
        connection.Send(Reply(200, "{\"error_summary\":\"" + fault.errorSummary + "\"}"));
    } else {
        std::string reply = Answer(request);
        // Both cuts send half of the body. With cutBody the Content-Length still gives the full
        // size, so the client can tell that bytes are missing; with cutNoLength the header is
        // removed and only the close marks the end.
        if (faulted && (fault.cutBody || fault.cutNoLength)) {
            size_t bodyAt = reply.find("\r\n\r\n") + 4;
            std::string body = reply.substr(bodyAt);
            std::string head = reply.substr(0, bodyAt);
            if (fault.cutNoLength) {
                size_t at = head.find("Content-Length:");
                head.erase(at, head.find("\r\n", at) + 2 - at);
            }
            reply = head + body.substr(0, body.size() / 2);
        }
        connection.Send(reply);
    }
    connection.Close();
}

// Accepts a known token that has no expiry or one later than Now. A token that expires at 4600
// passes at 4599 and is refused at 4600. It locks m_lock itself, so it must be called without the
// lock.
bool FakeCloudServer::Authorized(const CloudRequest& request) {
    std::string header = request.Header("Authorization");
    if (header.rfind("Bearer ", 0) != 0) return false;
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_tokens.find(header.substr(7));
    return it != m_tokens.end() && (it->second == 0 || it->second > Now());
}

// The order decides what a test can replace. The OAuth and account calls come first and cannot be
// overridden; raw replies come next, for any role and without a token check; then handlers, for
// the Api role only; then the built-in calls. Runs without m_lock, as the methods it calls take it
// themselves.
std::string FakeCloudServer::Answer(const CloudRequest& request) {
    if (request.role == CloudRole::Web && request.path == "/oauth2/authorize") return Authorize(request);
    if (request.role == CloudRole::Api && request.path == "/oauth2/token") return Token(request);
    if (request.role == CloudRole::Api && request.path == "/2/users/get_current_account") {
        if (!Authorized(request)) return Reply(401, "{\"error_summary\":\"invalid_access_token/\"}");
        return Reply(200, "{\"account_id\":\"dbid:fake\",\"email\":\"owner@example.test\"}");
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto raw = m_raw.find(request.path);
        if (raw != m_raw.end()) return Reply(200, raw->second);
    }
    // The handler is copied under the lock and called outside it, so it may use PutFile, Content
    // and the other locking methods without a deadlock. An empty answer from it falls through to
    // the built-in behaviour.
    Handler handler;
    if (request.role == CloudRole::Api) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_handlers.find(request.path);
        if (it != m_handlers.end()) handler = it->second;
    }
    if (handler) {
        if (!Authorized(request)) return Reply(401, "{\"error_summary\":\"invalid_access_token/\"}");
        std::string answer = handler(request);
        if (!answer.empty()) return answer;
    }
    if (request.role == CloudRole::Notify && request.path == "/2/files/list_folder/longpoll") return LongPoll(request);
    if (request.role == CloudRole::Content) {
        if (!Authorized(request)) return Reply(401, "{\"error_summary\":\"invalid_access_token/\"}");
        return ContentHost(request);
    }
    if (request.role == CloudRole::Api && request.path.rfind("/2/files/", 0) == 0) {
        if (!Authorized(request)) return Reply(401, "{\"error_summary\":\"invalid_access_token/\"}");
        return Files(request);
    }
    return Reply(404, "{\"error_summary\":\"not_found/\"}");
}

namespace {
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Utc(int64_t when) {
    time_t t = static_cast<time_t>(when);
    struct tm fields;
    gmtime_r(&t, &fields);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
    return text;
}

// Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole text is returned.
std::string Name(const std::string& path) { return path.substr(path.rfind('/') + 1); }
}  // namespace

std::string FakeCloudServer::Metadata(const Item& item) {
    if (item.folder)
        return "{\".tag\":\"folder\",\"name\":" + Quote(Name(item.display)) + ",\"path_display\":" +
               Quote(item.display) + ",\"path_lower\":" + Quote(Lower(item.display)) + "}";
    return "{\".tag\":\"file\",\"name\":" + Quote(Name(item.display)) + ",\"path_display\":" + Quote(item.display) +
           ",\"path_lower\":" + Quote(Lower(item.display)) + ",\"rev\":" + Quote(item.rev) + ",\"size\":" +
           std::to_string(item.content.size()) + ",\"server_modified\":" + Quote(Utc(item.modified)) + "}";
}

// Builds one page from the items below folder, with offset counting the matching entries already
// sent. For "/Docs" the prefix is "/docs/": "/docs/a.txt" is listed, "/docs/sub/b.txt" only when
// recursive, and the folder itself not at all. The root is the empty string, which makes the
// prefix "/". The caller holds m_lock.
std::string FakeCloudServer::ListPage(const std::string& folder, bool recursive, size_t offset) {
    std::vector<const Item*> inside;
    std::string prefix = Lower(folder) + "/";
    for (const auto& [key, item] : m_items) {
        if (key.rfind(prefix, 0) != 0) continue;
        if (!recursive && key.find('/', prefix.size()) != std::string::npos) continue;
        inside.push_back(&item);
    }
    std::string body = "{\"entries\":[";
    size_t end = std::min(inside.size(), offset + m_pageSize);
    for (size_t i = offset; i < end; i++) body += (i > offset ? "," : "") + Metadata(*inside[i]);
    // The cursor carries all that the next page needs, so the server keeps no listing state:
    // "c|/docs|n|2" goes on with the non-recursive listing of /docs at its third entry.
    std::string cursor = "c|" + folder + "|" + (recursive ? "r" : "n") + "|" + std::to_string(end);
    // A whole recursive listing of the root goes on as a change feed from this moment.
    if (end >= inside.size() && recursive && folder.empty()) cursor = "d|" + std::to_string(m_changes.size());
    return body + "],\"cursor\":" + Quote(cursor) + ",\"has_more\":" + (end < inside.size() ? "true" : "false") + "}";
}

// Reports each logged path as it is now, not as it was when logged: a file put and then removed
// shows up twice as deleted. With 5 changes and a page size of 2, from 2 covers entries 2 and 3
// and returns the cursor "d|4" with has_more true. The caller holds m_lock.
std::string FakeCloudServer::ChangesPage(size_t from) {
    std::string body = "{\"entries\":[";
    size_t end = std::min(m_changes.size(), from + m_pageSize);
    for (size_t i = from; i < end; i++) {
        if (i > from) body += ",";
        auto it = m_items.find(m_changes[i]);
        if (it != m_items.end()) {
            body += Metadata(it->second);
        } else {
            std::string display = m_deleted.count(m_changes[i]) ? m_deleted[m_changes[i]] : m_changes[i];
            body += "{\".tag\":\"deleted\",\"name\":" + Quote(Name(display)) + ",\"path_display\":" + Quote(display) +
                    ",\"path_lower\":" + Quote(m_changes[i]) + "}";
        }
    }
    return body + "],\"cursor\":" + Quote("d|" + std::to_string(end)) +
           ",\"has_more\":" + (end < m_changes.size() ? "true" : "false") + "}";
}

// Waits until the log is longer than the cursor's position: with 5 changes "d|5" waits, and the
// sixth change ends the wait. A cursor of another kind reports changes at once. The time limit is
// read once at the start, so SetLongPollMs affects later polls only.
std::string FakeCloudServer::LongPoll(const CloudRequest& request) {
    std::string cursor = JsonArgument(request.body, "cursor");
    auto until = std::chrono::steady_clock::now();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        until += std::chrono::milliseconds(m_longPollMs);
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (cursor.rfind("d|", 0) != 0 || std::stoul(cursor.substr(2)) < m_changes.size())
                return Reply(200, "{\"changes\":true}");
        }
        if (m_peers[static_cast<int>(CloudRole::Notify)]->Stopping() || std::chrono::steady_clock::now() >= until)
            return Reply(200, "{\"changes\":false}");
        // The sleep is outside the lock, or no other request could add the change being waited
        // for.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string FakeCloudServer::Sha256(const std::string& path) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_items.find(Lower(path));
    if (it == m_items.end()) return "";
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(it->second.content.data()), it->second.content.size(), digest);
    std::string hex;
    char two[3];
    for (unsigned char b : digest) {
        snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

// Stores a finished upload under one of three rules. Overwrite replaces whatever is there; update
// needs an existing file whose rev equals the one given; anything else is a plain add and
// conflicts with an existing item. A client that updates with an old rev therefore gets 409 and
// the stored content stays. The caller holds m_lock.
std::string FakeCloudServer::Commit(const std::string& arg, const std::string& data) {
    std::string path = JsonArgument(arg, "path");
    auto it = m_items.find(Lower(path));
    bool overwrite = arg.find("\"mode\":\"overwrite\"") != std::string::npos;
    bool update = arg.find("\".tag\":\"update\"") != std::string::npos;
    if (update && (it == m_items.end() || it->second.rev != JsonArgument(arg, "update")))
        return Reply(409, "{\"error_summary\":\"path/conflict/file/..\"}");
    if (!overwrite && !update && it != m_items.end())
        return Reply(409, "{\"error_summary\":\"path/conflict/file/..\"}");
    Item& item = m_items[Lower(path)];
    item.display = path;
    item.content = data;
    item.rev = "0" + std::to_string(++m_serial) + "ffee";
    item.modified = Now();
    m_deleted.erase(Lower(path));
    Logged(Lower(path));
    return Reply(200, Metadata(item));
}

std::string FakeCloudServer::ContentHost(const CloudRequest& request) {
    std::string arg = request.Header("Dropbox-API-Arg");
    for (unsigned char c : arg)
        if (c >= 0x80) return Reply(400, "{\"error_summary\":\"bad header/\"}");
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string& op = request.path;
    if (op == "/2/files/upload") return Commit(arg, request.body);
    if (op == "/2/files/upload_session/start") {
        std::string id = "session-" + std::to_string(++m_serial);
        std::string file = m_sessionDir + "/" + id;
        std::ofstream out(file, std::ios::binary);
        out << request.body;
        // Flushing before the check brings out a write error that the stream buffer would
        // otherwise hide.
        if (m_sessionDir.empty() || !out.flush()) return Reply(500, "{\"error_summary\":\"internal_error/\"}");
        m_sessions[id] = file;
        return Reply(200, "{\"session_id\":\"" + id + "\"}");
    }
    if (op == "/2/files/upload_session/append_v2" || op == "/2/files/upload_session/finish") {
        auto it = m_sessions.find(JsonArgument(arg, "session_id"));
        size_t at = arg.find("\"offset\":");
        if (it == m_sessions.end() || at == std::string::npos) return Reply(404, "{\"error_summary\":\"not_found/\"}");
        struct stat st;
        if (stat(it->second.c_str(), &st) != 0) return Reply(500, "{\"error_summary\":\"internal_error/\"}");
        // The offset must equal the bytes stored so far, and the file's size is that count. After
        // 10 bytes an append of 5 needs offset 10 and the next one 15; repeating offset 10 then
        // gives 409 and writes nothing.
        if (std::stoull(arg.substr(at + 9)) != uint64_t(st.st_size))
            return Reply(409, "{\"error_summary\":\"incorrect_offset/\"}");
        {
            // The inner scope closes the file before a finish call reads it back below.
            std::ofstream out(it->second, std::ios::binary | std::ios::app);
            out << request.body;
            if (!out.flush()) return Reply(500, "{\"error_summary\":\"internal_error/\"}");
        }
        if (op == "/2/files/upload_session/append_v2") return Reply(200, "null");
        std::ifstream in(it->second, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The session ends before the commit is decided, so a finish that meets a conflict has
        // also used it up and the client must upload again.
        unlink(it->second.c_str());
        m_sessions.erase(it);
        size_t commit = arg.find("\"commit\":");
        return Commit(arg.substr(commit), data);
    }
    if (op == "/2/files/download") {
        std::string path = JsonArgument(arg, "path");
        // Searches all files because the path may also be "rev:" and a revision, which is not a
        // key. Only the current rev of a file can be found this way.
        for (const auto& [key, item] : m_items) {
            if (item.folder) continue;
            if (key == Lower(path) || "rev:" + item.rev == path)
                return "HTTP/1.1 200 OK\r\nDropbox-API-Result: " + Metadata(item) +
                       "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                       std::to_string(item.content.size()) + "\r\n\r\n" + item.content;
        }
        return Reply(409, "{\"error_summary\":\"path/not_found/..\"}");
    }
    return Reply(404, "{\"error_summary\":\"not_found/\"}");
}

// Answers the file calls whose arguments come as a JSON body. The lock is held for the whole call,
// so a check and the change that follows it cannot be split by another request.
std::string FakeCloudServer::Files(const CloudRequest& request) {
    const std::string& arg = request.body;
    const std::string& op = request.path;
    const std::string notFound = "{\"error_summary\":\"path/not_found/..\"}";
    std::lock_guard<std::mutex> guard(m_lock);
    if (op == "/2/files/get_metadata" || op == "/2/files/delete") {
        auto it = m_items.find(Lower(JsonArgument(arg, "path")));
        if (it == m_items.end()) return Reply(409, notFound);
        // The reply describes the item as it was, so it is built before a delete erases it. The
        // key is copied for the same reason: the erase destroys the string that the iterator
        // points to.
        std::string meta = Metadata(it->second);
        if (op == "/2/files/delete") {
            std::string key = it->first;
            m_deleted[key] = it->second.display;
            m_items.erase(it);
            Logged(key);
        }
        return Reply(200, meta);
    }
    if (op == "/2/files/create_folder_v2") {
        std::string path = JsonArgument(arg, "path");
        if (m_items.count(Lower(path))) return Reply(409, "{\"error_summary\":\"path/conflict/folder/..\"}");
        m_items[Lower(path)] = Item{path, true, "", "", 0};
        Logged(Lower(path));
        return Reply(200, "{\"metadata\":" + Metadata(m_items[Lower(path)]) + "}");
    }
    if (op == "/2/files/copy_v2" || op == "/2/files/move_v2") {
        auto from = m_items.find(Lower(JsonArgument(arg, "from_path")));
        std::string to = JsonArgument(arg, "to_path");
        if (from == m_items.end()) return Reply(409, notFound);
        // The target is compared in lower case, so a move that only changes the case of a name
        // meets its own item and is answered with 409.
        if (m_items.count(Lower(to))) return Reply(409, "{\"error_summary\":\"to/conflict/file/..\"}");
        Item copy = from->second;
        copy.display = to;
        if (op == "/2/files/move_v2") {
            // The log entry and the deleted name are taken from the old item, so both come before
            // the erase. The copy keeps its rev, size and time under the new path.
            m_deleted[from->first] = from->second.display;
            Logged(from->first);
            m_items.erase(from);
        }
        m_items[Lower(to)] = copy;
        Logged(Lower(to));
        return Reply(200, "{\"metadata\":" + Metadata(copy) + "}");
    }
    if (op == "/2/files/list_folder") {
        std::string path = JsonArgument(arg, "path");
        // A folder must have its own entry to be listed. Storing "/Docs/a.txt" does not create
        // "/docs", so listing it gives 409 until PutFolder or create_folder_v2 adds it. The root
        // needs no entry.
        if (!path.empty() && !m_items.count(Lower(path))) return Reply(409, notFound);
        return Reply(200, ListPage(path, arg.find("\"recursive\":true") != std::string::npos, 0));
    }
    if (op == "/2/files/list_folder/continue") {
        std::string cursor = JsonArgument(arg, "cursor");
        if (cursor.rfind("d|", 0) == 0) return Reply(200, ChangesPage(std::stoul(cursor.substr(2))));
        // For "c|/docs|n|2" the bars are at 1, 7 and 9, which gives the folder "/docs", the flag
        // 'n' and the offset 2. A cursor of any other shape is answered with a reset error, which
        // tells the client to list again.
        size_t a = cursor.find('|'), b = cursor.find('|', a + 1), c = cursor.find('|', b + 1);
        if (cursor.rfind("c|", 0) != 0 || c == std::string::npos) return Reply(409, "{\"error_summary\":\"reset/\"}");
        return Reply(200, ListPage(cursor.substr(a + 1, b - a - 1), cursor[b + 1] == 'r', std::stoul(cursor.substr(c + 1))));
    }
    if (op == "/2/files/list_folder/get_latest_cursor") {
        return Reply(200, "{\"cursor\":" + Quote("d|" + std::to_string(m_changes.size())) + "}");
    }
    return Reply(404, "{\"error_summary\":\"not_found/\"}");
}

// Plays the consent page with an immediate yes or, when SetAuthorizeError gave a text, an
// immediate no. Only a PKCE S256 request with the right client id and a redirect to a loopback
// port is accepted. The challenge and the redirect are stored with the code, as Token checks both
// later; a refusal stores no code.
std::string FakeCloudServer::Authorize(const CloudRequest& request) {
    const std::string& q = request.query;
    std::string redirect = FormValue(q, "redirect_uri");
    std::lock_guard<std::mutex> guard(m_lock);
    if (FormValue(q, "client_id") != m_appKey || FormValue(q, "response_type") != "code" ||
        FormValue(q, "code_challenge_method") != "S256" || FormValue(q, "code_challenge").empty() ||
        redirect.rfind("http://127.0.0.1:", 0) != 0)
        return Reply(400, "{\"error_summary\":\"invalid_request/\"}");
    // A forged state lets a test see whether the client compares the state that comes back with
    // the one it sent.
    std::string state = m_forgeState ? "forged" + FormValue(q, "state") : FormValue(q, "state");
    std::string location = redirect + "?state=" + UrlEncode(state);
    if (!m_authorizeError.empty()) {
        location += "&error=" + UrlEncode(m_authorizeError) + "&error_description=refused";
    } else {
        std::string code = "code-" + std::to_string(++m_serial);
        m_codes[code] = {FormValue(q, "code_challenge"), redirect};
        location += "&code=" + code;
    }
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

// Makes an access token and registers it, so Authorized accepts it at once. The 1200 extra
// characters make it long enough to show up buffers sized for short tokens. A lifetime of 3600 at
// time 1000 expires at 4600; a lifetime of 0 or less is stored as no expiry, though the reply
// still states the number. The caller holds m_lock.
std::string FakeCloudServer::IssueToken(bool withRefresh) {
    std::string token = "at-" + std::to_string(++m_serial) + std::string(1200, 'x');
    m_tokens[token] = m_lifetime > 0 ? Now() + m_lifetime : 0;
    m_issued.push_back(token);
    std::string body = "{\"access_token\":\"" + token + "\",\"token_type\":\"bearer\",\"expires_in\":" +
                       std::to_string(m_lifetime);
    if (withRefresh) {
        std::string refresh = "rt-" + std::to_string(++m_serial);
        m_refreshTokens.insert(refresh);
        body += ",\"refresh_token\":\"" + refresh + "\"";
    }
    return body + "}";
}

// Exchanges a code or a refresh token after checking the client id and secret. A refresh gives a
// new access token without a new refresh token, and the old refresh token stays valid. Everything
// refused after the client check is answered with the same invalid_grant.
std::string FakeCloudServer::Token(const CloudRequest& request) {
    const std::string& form = request.body;
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string bad = "{\"error\":\"invalid_grant\"}";
    if (FormValue(form, "client_id") != m_appKey || FormValue(form, "client_secret") != m_appSecret)
        return Reply(400, "{\"error\":\"invalid_client\"}");
    std::string grant = FormValue(form, "grant_type");
    if (grant == "refresh_token") {
        if (!m_refreshTokens.count(FormValue(form, "refresh_token"))) return Reply(400, bad);
        return Reply(200, IssueToken(false));
    }
    if (grant != "authorization_code") return Reply(400, bad);
    auto it = m_codes.find(FormValue(form, "code"));
    if (it == m_codes.end()) return Reply(400, bad);
    // The entry is copied because the erase invalidates it. Erasing before the checks means that a
    // wrong verifier also uses up the code.
    PendingCode pending = it->second;
    m_codes.erase(it);  // a code is good once
    std::string verifier = FormValue(form, "code_verifier");
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    // This is the PKCE proof: the SHA-256 of the verifier, in URL base64, must equal the challenge
    // sent to Authorize. A verifier below 43 characters is too short by the standard.
    if (verifier.size() < 43 || Base64Url(digest, sizeof digest) != pending.challenge ||
        FormValue(form, "redirect_uri") != pending.redirectUri)
        return Reply(400, bad);
    // A reply body set by the test is sent only after the request has passed all checks, and no
    // token is registered for it.
    if (!m_tokenReplyBody.empty()) return Reply(200, m_tokenReplyBody);
    return Reply(200, IssueToken(m_issueRefresh));
}

namespace {

// One GET of an http(s)://127.0.0.1:port/... address; the raw reply.
std::string Fetch(const std::string& url, const std::string& caFile) {
    bool tls = url.rfind("https://", 0) == 0;
    size_t hostAt = url.find("://") + 3;
    size_t pathAt = url.find('/', hostAt);
    std::string hostPort = url.substr(hostAt, pathAt - hostAt);
    std::string path = pathAt == std::string::npos ? "/" : url.substr(pathAt);
    size_t colon = hostPort.find(':');
    if (hostPort.substr(0, colon) != "127.0.0.1" || colon == std::string::npos) return "";
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(std::stoi(hostPort.substr(colon + 1))));
    // Limits each receive to 5 seconds, so a silent server cannot hang the test.
    struct timeval tv = {5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return "";
    }
    SSL_CTX* ctx = nullptr;
    SSL* ssl = nullptr;
    if (tls) {
        ctx = SSL_CTX_new(TLS_client_method());
        SSL_CTX_load_verify_locations(ctx, caFile.c_str(), nullptr);
        // With SSL_VERIFY_PEER the handshake fails unless the server's certificate leads to one in
        // caFile; the reply is then empty.
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
        ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        if (SSL_connect(ssl) != 1) {
            SSL_free(ssl);
            SSL_CTX_free(ctx);
            close(fd);
            return "";
        }
    }
    // "Connection: close" matters because the reply is read until the connection ends, not by
    // Content-Length.
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + hostPort + "\r\nConnection: close\r\n\r\n";
    std::string reply;
    char buffer[4096];
    if (ssl) {
        SSL_write(ssl, request.data(), static_cast<int>(request.size()));
        int n;
        while ((n = SSL_read(ssl, buffer, sizeof buffer)) > 0) reply.append(buffer, static_cast<size_t>(n));
        // SSL_free does not close a descriptor given by SSL_set_fd, so fd is closed separately
        // below.
        SSL_free(ssl);
        SSL_CTX_free(ctx);
    } else {
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        ssize_t n;
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return reply;
}

}  // namespace

// Follows one redirect at most, which is the whole log-on: the authorize page sends the browser to
// the client's loopback address, and the client's own page is returned. A reply other than 302
// comes back as received, such as the 400 for a bad authorize request. The 10 below is the length
// of "Location: ".
std::string FakeBrowserFollow(const std::string& url, const std::string& caFile) {
    std::string reply = Fetch(url, caFile);
    if (reply.rfind("HTTP/1.1 302", 0) != 0) return reply;
    size_t at = reply.find("Location: ");
    if (at == std::string::npos) return reply;
    size_t end = reply.find("\r\n", at);
    return Fetch(reply.substr(at + 10, end - at - 10), caFile);
}

}  // namespace testfakes
