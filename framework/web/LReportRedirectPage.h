#pragma once
// The download-and-redirect page: after a few seconds the page fetches the download
// address itself and hands the file to the browser; a progress bar fills meanwhile and
// stops when the file has arrived, and a link leads back to the redirect address. Both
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
