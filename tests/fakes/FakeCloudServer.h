#pragma once
// A fake cloud storage provider on 127.0.0.1, written from the provider's published HTTP
// contract: one TLS listener per host role (web, API, content, notify; each serves one
// connection on a thread of its own), the authorize page (redirecting to the caller's loopback address with the
// state echoed, or forged on request), the token endpoint (authorization code with PKCE
// S256, refresh), the account request, and a per-request fault script. Times come from a
// settable clock. Every request is recorded.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "fakes/TestPeer.h"

namespace testfakes {

enum class CloudRole { Web = 0, Api = 1, Content = 2, Notify = 3 };

struct CloudRequest {
    CloudRole role = CloudRole::Api;
    std::string method;
    std::string path;   // without the query
    std::string query;  // after '?'
    std::string head;   // request line and headers
    std::string body;
    // The value of a header (case-insensitive name), "" when absent.
    std::string Header(const char* name) const;
};

// What the next request to a path gets instead of its normal answer.
struct CloudFault {
    int status = 0;           // nonzero: this status with errorBody
    int retryAfter = -1;      // >= 0: a Retry-After header
    std::string errorBody = "{\"error_summary\":\"too_many_requests/\"}";
    bool cutBody = false;     // the normal reply announced whole but cut in half
    bool cutNoLength = false; // the normal reply without a length, cut in half
    bool badJson = false;     // 200 with text that is not JSON
    std::string errorSummary; // 200 carrying {"error_summary":...}
    bool close = false;       // the connection closed without any reply
    int stallMs = 0;          // wait this long (or until stopped) before answering
    std::string argContains;  // only requests whose argument (header or body) holds this
};

class FakeCloudServer {
public:
    explicit FakeCloudServer(const TestPki& pki);
    ~FakeCloudServer();

    // "https://127.0.0.1:<port>" of a role.
    std::string Url(CloudRole role) const;

    // The registration the authorize and token endpoints expect; an empty secret means
    // the client sends none.
    void SetClient(const std::string& appKey, const std::string& appSecret);
    // The clock of token expiry and file times (Unix seconds); 0 follows the real clock.
    void SetNow(int64_t now);
    // A bearer token accepted until expiry (0: never expires).
    void AddToken(const std::string& token, int64_t expiry = 0);
    // A refresh token the token endpoint accepts.
    void AddRefreshToken(const std::string& refreshToken);
    // Authorize: answer with error=<error> instead of a code ("" for a code).
    void SetAuthorizeError(const std::string& error);
    // Authorize: redirect with a state other than the one asked for.
    void SetForgeState(bool forge);
    // Token endpoint: the body of a successful reply instead of a fresh token ("" for normal).
    void SetTokenReplyBody(const std::string& body);
    // Lifetime of issued access tokens, and whether a refresh token goes with them.
    void SetIssuedLifetime(int64_t seconds, bool withRefreshToken);

    // Answers API requests to one path (after the fault script and raw replies) with a
    // whole HTTP reply; an empty answer leaves the request to the built-in handling. The
    // bearer token is checked first. Runs on the serving thread without the server's lock.
    using Handler = std::function<std::string(const CloudRequest&)>;
    void SetHandler(const std::string& path, Handler handler);

    void AddFault(const std::string& path, const CloudFault& fault);
    // A fixed 200 JSON body for every request to path (hostile or scripted listings).
    void SetRawReply(const std::string& path, const std::string& body);

    // The stored tree: files and folders by display path ("/a/b.dat"), each change giving
    // a new revision and the clock's time.
    void PutFile(const std::string& path, const std::string& content);
    void PutFolder(const std::string& path);
    bool Exists(const std::string& path);
    std::string Content(const std::string& path);
    // SHA-256 (hex) of a stored file; "" when there is none.
    std::string Sha256(const std::string& path);
    // Removes a file as another device would (listed as deleted to cursors).
    void RemoveFile(const std::string& path);
    // Entries per listing page (cursor pages).
    void SetPageSize(size_t entries);
    // How long a long poll without changes is held before "changes": false.
    void SetLongPollMs(int ms);
    // Holds the n-th request from now (1 = the next) whose path contains pathPart
    // ("" any): a download is sent half, anything else is not answered, until
    // ReleaseHeld (which also cancels a hold still to come) or the server stops.
    // Released, it fails, or with answerOnRelease gets the answer the tree gives then
    // (what another client did meanwhile counts). HeldCount tells how many are being held.
    void HoldRequest(int n, const std::string& pathPart = "", bool answerOnRelease = false);
    int HeldCount();
    void ReleaseHeld();
    std::vector<CloudRequest> Requests();
    // The access tokens issued so far, in order.
    std::vector<std::string> IssuedTokens();

private:
    struct Item {
        std::string display;
        bool folder = false;
        std::string content;
        std::string rev;
        int64_t modified = 0;
    };
    struct PendingCode {
        std::string challenge;
        std::string redirectUri;
    };

    int64_t Now() const;  // under m_lock
    void Serve(CloudRole role, PeerConnection& connection);
    std::string Answer(const CloudRequest& request);
    std::string Authorize(const CloudRequest& request);
    std::string Token(const CloudRequest& request);
    std::string IssueToken(bool withRefresh);
    bool Authorized(const CloudRequest& request);
    std::string Files(const CloudRequest& request);
    std::string ContentHost(const CloudRequest& request);
    std::string Commit(const std::string& arg, const std::string& data);
    std::string Metadata(const Item& item);
    std::string ListPage(const std::string& folder, bool recursive, size_t offset);
    std::string ChangesPage(size_t from);
    std::string LongPoll(const CloudRequest& request);
    void Logged(const std::string& lowerPath);
    bool TakeHold(const CloudRequest& request);
    void Hold(PeerConnection& connection);

    std::mutex m_lock;  // guards everything below
    std::string m_appKey = "appkey";
    std::string m_appSecret;
    int64_t m_now = 1700000000;
    std::map<std::string, int64_t> m_tokens;
    std::set<std::string> m_refreshTokens;
    std::map<std::string, PendingCode> m_codes;
    std::string m_authorizeError;
    bool m_forgeState = false;
    std::string m_tokenReplyBody;
    int64_t m_lifetime = 14400;
    bool m_issueRefresh = true;
    int m_serial = 0;
    std::vector<std::string> m_issued;
    std::map<std::string, std::deque<CloudFault>> m_faults;
    std::vector<CloudRequest> m_requests;
    std::map<std::string, std::string> m_raw;
    std::map<std::string, Handler> m_handlers;
    std::map<std::string, Item> m_items;  // by lower-case path
    size_t m_pageSize = 1000;
    std::string m_sessionDir;                        // upload sessions, one file each
    std::map<std::string, std::string> m_sessions;   // session id -> its file
    std::vector<std::string> m_changes;  // lower-case paths in the order they changed
    std::map<std::string, std::string> m_deleted;  // lower-case path -> display path
    int m_longPollMs = 200;
    int m_holdCountdown = 0;
    std::string m_holdPart;
    bool m_holdAnswers = false;
    int m_held = 0;
    int m_holdGeneration = 0;   // one per HoldRequest
    int m_releasedUpTo = 0;     // holds of this generation and older are released
    std::vector<std::unique_ptr<TestPeer>> m_peers;
};

// A stand-in for the user's browser: fetches url (http or https on loopback, trusting
// caFile), and when the reply is a redirect, fetches its Location once. The last
// reply's raw text; "" when a fetch failed.
std::string FakeBrowserFollow(const std::string& url, const std::string& caFile);

// The string value of a top-level member of a JSON argument, escapes decoded ("" when absent).
std::string JsonArgument(const std::string& json, const std::string& name);

// A whole HTTP reply with a JSON body.
std::string CloudJsonReply(int status, const std::string& body);

// URL decoding of one form or query value.
std::string FormValue(const std::string& form, const std::string& name);

}  // namespace testfakes
