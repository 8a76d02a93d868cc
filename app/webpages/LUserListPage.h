#pragma once
// "userlist": the web accounts, for administrators only. Connection thread only.
#include "app/webpages/LWebListPage.h"

class LUserListPage : public LWebListPage {
public:
    explicit LUserListPage(LWebRequest& request);
    bool CheckAccess() override;
    void Build() override;
};

// The account pages are for administrators: otherwise the request goes to "main" (a
// submit gets a script that does so) and false.
bool WebRequireAdministrator(LWebResponse& page);
