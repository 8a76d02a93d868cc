#pragma once
// The pieces of an OAuth2 sign-in in the system browser that every provider shares: the
// random state that ties a redirect to the sign-in that asked for it, the PKCE S256
// verifier and challenge, and the exchange of a webmail provider's authorization code
// for its first tokens (stored in the token caches). Any thread; no window. Results 0
// done, 1 stopped, 2 failed (shown through the monitor).
#include "framework/core/LStringLongTemplate.h"

class LTaskMonitor;

// letters random letters (getrandom) and a NUL into out; false when none could be had.
bool OAuthMakeState(char* out, int letters);
// A 43-character verifier and its S256 challenge, both Base64url without padding.
bool OAuthMakePkce(LStringLongTemplate<char>& verifier, LStringLongTemplate<char>& challenge);

// The first provider: code (as received), redirectUri and the PKCE verifier go to its
// token endpoint; the access token (protected), its expiry and the refresh token
// (protected) are stored under section.
int GoogleOAuthExchangeCode(LTaskMonitor& monitor, const char* code, const char* section, const char* redirectUri,
                            const char* verifier);
// The second provider ("MicrosoftAuth"): the reply's token, expiry and refresh token.
int MicrosoftOAuthExchangeCode(LTaskMonitor& monitor, const char* code, const char* redirectUri, const char* verifier);
