#pragma once
// The download-and-redirect page: the browser fetches a download address after a few
// seconds (through a refresh) and is then moved on while a progress bar fills. Both
// addresses must be relative paths inside the application; any other address is
// replaced by "main" so that a crafted link cannot send the browser elsewhere.
// Connection thread only.
#include "framework/core/LStringShortTemplate.h"
#include "framework/web/LWebPage.h"

class LReportRedirectPage : public LWebPage {
public:
    explicit LReportRedirectPage(LWebRequest& request);
    void Process() override;
    void Build() override;

    LStringShortTemplate<char> download;
    LStringShortTemplate<char> redirect;
    int downloadTime = 0;  // seconds
    int redirectTime = 0;  // milliseconds
};
