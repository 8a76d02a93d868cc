#pragma once
// Signing in to a webmail provider whose SMTP host takes OAuth2 tokens, before its
// settings are stored: 0 when a usable token is (or now is) cached, 1 cancelled, 2
// failed (shown in a message box). Main thread.
//
// The sign-in in the user's browser is installed through EmailOAuthSetBrowserSignIn;
// until one is, a host without a cached token fails with a message.
class LWindow;

int LEmailOAuthSignIn(LWindow* parent, const char* host);

using LEmailBrowserSignIn = int (*)(LWindow* parent, const char* host);
void EmailOAuthSetBrowserSignIn(LEmailBrowserSignIn signIn);
