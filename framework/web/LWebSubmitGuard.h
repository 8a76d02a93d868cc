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

// A one-time form: of two posts of one form that arrive together (a double click, a
// resent request) only the first is taken; the other finds the form's id claimed until
// the first is done with it. Ids are kept in memory for the claim's lifetime only.
// Any thread.
// The answer to the second of two posts of one form.
constexpr const char* kFormAlreadyPosted = "このフォームは既に送信されています。一覧で結果を確認してください。";

class LWebFormClaim {
public:
    LWebFormClaim() = default;
    ~LWebFormClaim() { Release(); }
    LWebFormClaim(const LWebFormClaim&) = delete;
    LWebFormClaim& operator=(const LWebFormClaim&) = delete;

    // True when this object now holds id (or held it already); false while another does.
    bool Claim(const char* id);
    void Release();

private:
    char m_id[260] = {};
};
