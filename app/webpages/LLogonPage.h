#pragma once
// The application's logon page ("logon"): the framework's logon form, and after a
// successful logon the choice of the business the account works in (the last used one,
// the only one it may open, or the business choice page). Connection thread only.
#include "framework/web/LWebLogonPages.h"

class LLogonPage : public LWebLogonPage {
public:
    explicit LLogonPage(LWebRequest& request) : LWebLogonPage(request) {}
    void Build() override;
    void Load() override;
    bool Submit() override;
    // The framework's check (rate limit, password, failures counted) and an enabled
    // account.
    bool CheckLogon(const char* email, const char* password) override;
};
