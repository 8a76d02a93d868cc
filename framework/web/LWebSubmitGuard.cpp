/*
 * Decides whether a request may change state, and keeps two posts of one form from being handled
 * together. With a session, the decision rests on the stored token; without one, on the browser's
 * origin headers. Form claims share one set of ids under a mutex, and each claim object remembers
 * its own id for release.
 */
#include "framework/web/LWebSubmitGuard.h"

#include <cstdio>

#include <string>

#include <set>

#include <mutex>

#include <cstring>

#include "framework/core/LRandom.h"
#include "framework/platform/LPasswordHash.h"
#include "framework/web/LWebRequest.h"

namespace {

// "http://host" or "https://host" where host is the request's own Host header.
bool OriginIsOwnHost(const char* origin, const char* host) {
    const char* rest = nullptr;
    if (strncmp(origin, "http://", 7) == 0) rest = origin + 7;
    else if (strncmp(origin, "https://", 8) == 0) rest = origin + 8;
    return rest && *host && strcmp(rest, host) == 0;
}

}  // namespace

bool LWebSessionNewToken(LWebRequest& request) {
    if (!request.HasSession()) return false;
    char token[kWebTokenLetters + 1];
    if (!LRandomSecureLetters(token, kWebTokenLetters)) return false;
    request.session.SetValue(kWebTokenName, token);
    return true;
}

const char* LWebSessionToken(LWebRequest& request) {
    if (!request.HasSession()) return "";
    if (!*request.session.GetValue(kWebTokenName)) LWebSessionNewToken(request);
    return request.session.GetValue(kWebTokenName);
}

bool LWebSubmitAllowed(const LWebRequest& request) {
    if (request.method != kWebMethodPost) return false;
    if (request.HasSession()) {
        const char* expected = request.session.GetValue(kWebTokenName);
        const char* given = request.GetParam(kWebTokenName);
        size_t length = strlen(expected);
        // A session whose token is still empty refuses every post, even one with an empty
        // parameter.
        return length > 0 && strlen(given) == length && LConstantTimeEquals(expected, given, length);
    }
    const char* site = request.GetHeader("Sec-Fetch-Site");
    if (*site && strcmp(site, "same-origin") != 0 && strcmp(site, "none") != 0) return false;
    const char* origin = request.GetHeader("Origin");
    return !*origin || OriginIsOwnHost(origin, request.GetHeader("Host"));
}

namespace {

std::mutex g_claimsLock;  // guards g_claims
std::set<std::string> g_claims;

}  // namespace

bool LWebFormClaim::Claim(const char* id) {
    if (!id || !*id) return false;
    if (m_id[0]) {
        if (strcmp(m_id, id) == 0) return true;
        // Must run before the guard below: Release takes the same non-recursive mutex.
        Release();
    }
    std::lock_guard<std::mutex> guard(g_claimsLock);
    // On failure m_id stays empty, so the destructor cannot erase the other holder's claim.
    if (!g_claims.insert(id).second) return false;
    snprintf(m_id, sizeof m_id, "%s", id);
    return true;
}

void LWebFormClaim::Release() {
    if (!m_id[0]) return;
    std::lock_guard<std::mutex> guard(g_claimsLock);
    g_claims.erase(m_id);
    m_id[0] = 0;
}
