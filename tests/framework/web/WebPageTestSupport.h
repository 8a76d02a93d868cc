#pragma once
// Helpers of the page and form tests: a request built in memory (no socket; pages keep
// their reply in output), hashes made cheap, and a home of their own so the Shared
// folder, its "Accounts" and the session files live in a temporary tree.
#include <string>

#include "framework/core/LStandardFolders.h"
#include "framework/platform/LPasswordHash.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSession.h"
#include "support/TempDir.h"

namespace webpagetest {

inline void Param(LWebRequest& request, const char* name, const char* value) { request.parameters.SetText(name, value); }
// A form's button pressed: posted, as a browser sends it.
inline void Press(LWebRequest& request, const char* caption, const char* name = "submit") {
    request.method = kWebMethodPost;
    request.parameters.SetText(name, caption);
}
inline void Header(LWebRequest& request, const char* name, const char* value) { request.SetHeader(name, value); }

// The body of a reply (after the blank line that ends the head).
// The UTF-8 file name a download offers (its "filename*"), decoded; "" when none.
inline std::string DownloadName(const std::string& reply) {
    size_t at = reply.find("filename*=UTF-8''");
    if (at == std::string::npos) return "";
    std::string out;
    for (size_t i = at + 17; i < reply.size() && reply[i] != '\r' && reply[i] != ';'; i++) {
        if (reply[i] == '%' && i + 2 < reply.size()) {
            out += char(std::stoi(reply.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += reply[i];
        }
    }
    return out;
}

inline std::string BodyOf(const std::string& reply) {
    size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? reply : reply.substr(end + 4);
}

class PageEnvironment {
public:
    PageEnvironment() {
        LSharedFolderPathCachedReset();
        LPasswordHashSetIterations(1000);
        sessions = home.Home() + "/sessions";
        LWebSessionSetFolderOverride(sessions.c_str());
    }
    ~PageEnvironment() {
        LWebSessionSetFolderOverride(nullptr);
        LPasswordHashSetIterations(0);
        LSharedFolderPathCachedReset();
    }
    testsupport::ScopedUserHome home;
    std::string sessions;
};

}  // namespace webpagetest
