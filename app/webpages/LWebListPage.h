#pragma once
// The framed page that shows one list (customers, items, reports, users): a page that
// needs a login for the session's business. Connection thread only.
#include "framework/web/LWebPage.h"

class LWebListPage : public LWebPage {
public:
    LWebListPage(LWebRequest& request, const char* title);
    bool CheckAccess() override;
};

// Writes the session's token for the page's own scripts (every request that changes
// something posts it back as "csrftoken").
void WebExposeToken(LWebResponse& page);
