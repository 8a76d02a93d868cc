#pragma once
// The main page of the web access (the root path and "main"): the tasks the account's
// privileges allow, with pictures, and the list of common tasks. Showing it drops the
// session's working drafts. Connection thread only.
#include "framework/web/LWebPage.h"

struct LWebTask {
    const char* url;  // null ends a table
    const char* caption;
    const char* description;  // HTML
    const char* icon;
    const char* attributes;
    const char* image;
};

struct LWebCommonTask {
    const char* url;
    const char* caption;  // null ends a table
};

class LWebMainPage : public LWebPage {
public:
    explicit LWebMainPage(LWebRequest& request);
    void Process() override;
    bool CheckAccess() override;
    void Build() override {}

    const char* sideImage = "";
    const LWebTask* tasks = nullptr;
    const LWebCommonTask* commonTasks = nullptr;
    bool phone = false;
};
