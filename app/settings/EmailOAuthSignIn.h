#pragma once
// Signing in to a webmail provider whose SMTP host takes OAuth2 tokens, before its
// settings are stored or tested. The provider's page opens in the user's browser; its
// redirect comes back to a receiver on 127.0.0.1 (the port is part of the redirect
// address) while a panel waits, whose close box (or Cancel) ends the sign-in. Every request
// carries a random state and a PKCE S256 challenge; a redirect with another state is
// refused. Results: 0 a usable token is cached, 1 cancelled, 2 failed (shown in a
// message box). Main thread.
class LWindow;

int LEmailOAuthSignIn(LWindow* parent, const char* host);
// The first provider: its page, then the code's exchange; the granted scopes recorded.
int GoogleOAuthLogin(LWindow* parent, const char* title, const char* section, const char* scopes);
// The second provider: its three cached values are deleted first, whatever follows.
int MicrosoftOAuthLogin(LWindow* parent, const char* scopes);

// Test seam: the tests sign in through their own browser and wait less.
// How the provider's page is opened (null: the desktop's browser), and how long the
// receiver waits for the redirect (0: ten minutes). For tests.
using LEmailBrowserOpener = bool (*)(const char* address);
void EmailOAuthSetBrowserOpener(LEmailBrowserOpener opener);
void EmailOAuthSetRedirectTimeoutMs(unsigned ms);
