#pragma once
// The guard in front of every request that changes something: it must carry the
// session's token when there is a session (the token is never put into an address, so
// only the page's own form can send it); without a session (logon, lost
// password) the browser's own origin headers must not name another site. The token is
// random text kept in the session and written into every form. Connection thread only.
struct LWebRequest;

// The parameter and the session value that carry the token.
constexpr const char* kWebTokenName = "csrftoken";
constexpr int kWebTokenLetters = 32;

// The session's token, made (from the kernel's generator) when the session has none;
// "" without a session.
const char* LWebSessionToken(LWebRequest& request);
// Gives a new session its token (done at logon).
bool LWebSessionNewToken(LWebRequest& request);
// True when the request may change state: a POST, carrying the token.
bool LWebSubmitAllowed(const LWebRequest& request);
