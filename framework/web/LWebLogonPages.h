#pragma once
// The framework's own pages for logging on and off and for passwords, and their
// handlers. Each page is built by its handler for one request, run and destroyed.
// Connection thread only.
#include "framework/web/LWebDialog.h"
#include "framework/web/LWebPage.h"

// Fixed control ids.
enum : int {
    kWebLogonEmailId = 101,
    kWebLogonPasswordId = 102,
    kWebLogonRememberId = 103,
    kWebOldPasswordId = 101,
    kWebNewPasswordId = 102,
    kWebRetypePasswordId = 103,
    kWebLostEmailId = 101,
};

class LWebLogonPage : public LWebDialog {
public:
    explicit LWebLogonPage(LWebRequest& request);
    bool CheckAccess() override { return true; }
    void Build() override;
    void Load() override;
    bool Submit() override;
    // True when the logon is accepted (rate limit, then the account and password).
    virtual bool CheckLogon(const char* email, const char* password);
    // Shown above the form when the browser's session is kept but could not be checked
    // for a refused folder (why: which folder, why and the way out, WebSessionSignedIn).
    void ShowSessionFolderRefused(const LStringLongTemplate<char>& why);

protected:
    // What a refused logon tells the user: a wrong password, or, when the accounts could
    // not be read because their folder was refused, that folder and the way out (no
    // password can help then, and none is counted against the address).
    void LogonFailureText(LStringLongTemplate<char>& out) const;
    LStringLongTemplate<char> refusedFolder;
};

class LWebLogoffPage : public LWebPage {
public:
    // Ends the request's session (its file is deleted) and tells the browser to forget it.
    explicit LWebLogoffPage(LWebRequest& request);
    bool CheckAccess() override { return true; }
    void Build() override;
};

class LWebChangePasswordPage : public LWebDialog {
public:
    explicit LWebChangePasswordPage(LWebRequest& request);
    void Build() override;
    bool Submit() override;
};

class LWebPasswordChangedPage : public LWebPage {
public:
    explicit LWebPasswordChangedPage(LWebRequest& request) : LWebPage(request, "") {}
    void Build() override;
};

class LWebLostPasswordPage : public LWebDialog {
public:
    explicit LWebLostPasswordPage(LWebRequest& request);
    bool CheckAccess() override { return true; }
    void Build() override;
    bool Submit() override;
};

class LWebPasswordSentPage : public LWebPage {
public:
    explicit LWebPasswordSentPage(LWebRequest& request) : LWebPage(request, "") {}
    bool CheckAccess() override { return true; }
    void Build() override;
};

// Where the link of a login-details e-mail leads: a new password set with the link's
// one-time token ("account" and "token" parameters).
class LWebResetPasswordPage : public LWebDialog {
public:
    explicit LWebResetPasswordPage(LWebRequest& request);
    bool CheckAccess() override { return true; }
    void Build() override;
    bool Submit() override;
};

// The logon's handler: a session that passes the pages' check goes on to "onok"
// ("main" when absent); one kept for a refused folder gets the page saying why.
void LWebHandleLogon(LWebRequest& request);
void LWebHandleLogoff(LWebRequest& request);
void LWebHandleChangePassword(LWebRequest& request);
void LWebHandlePasswordChanged(LWebRequest& request);
void LWebHandleLostPassword(LWebRequest& request);
void LWebHandlePasswordSent(LWebRequest& request);
void LWebHandleResetPassword(LWebRequest& request);
// Registers the pages above under "logon", "logoff", "changepassword",
// "changepasswordchanged", "lostpassword", "lostpasswordsent" and "resetpassword".
void LWebRegisterAccountPages();
