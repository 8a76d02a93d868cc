#include "app/settings/EmailOAuthSignIn.h"

#include "framework/core/LPlainTaskMonitor.h"
#include "framework/gui/LWindow.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/OAuthTokens.h"

namespace {

LEmailBrowserSignIn g_browserSignIn = nullptr;

bool HasRegistration(const char* host) {
    const LOAuthProviders& providers = LOAuthGetProviders();
    const char* clientId = LEmailIsMailApiHost(host) ? providers.mailApiClientId : providers.smtpClientId;
    return clientId && *clientId;
}

void Fail(LWindow* parent, const char* detail) {
    if (parent) parent->MessageBox(detail, "ログインに失敗しました");
}

}  // namespace

void EmailOAuthSetBrowserSignIn(LEmailBrowserSignIn signIn) { g_browserSignIn = signIn; }

int LEmailOAuthSignIn(LWindow* parent, const char* host) {
    // A token still usable (or refreshed without the user) needs no browser.
    LPlainTaskMonitor monitor;
    if (OAuthCheckAccessToken(monitor, host) == kWaitReady) return kWaitReady;
    // Without the program's registration the provider would refuse the request: no
    // browser is opened for it.
    if (!HasRegistration(host)) {
        Fail(parent, "このプロバイダーのクライアント登録が設定されていません。");
        return kWaitTimeout;
    }
    if (!g_browserSignIn) {
        Fail(parent, "このプロバイダーへのサインインはまだ利用できません。");
        return kWaitTimeout;
    }
    return g_browserSignIn(parent, host);
}
