/*
 * Lets a list page through only after the login check, then puts the session's token into the
 * page's script as the variable csrftoken.
 */
#include "app/webpages/LWebListPage.h"

#include "framework/web/LWebAccess.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSubmitGuard.h"

LWebListPage::LWebListPage(LWebRequest& request, const char* pageTitle) : LWebPage(request, pageTitle) {}

bool LWebListPage::CheckAccess() {
    if (!WebCheckLogin(*this)) return false;
    WebExposeToken(*this);
    return true;
}

void WebExposeToken(LWebResponse& page) {
    page.AppendScriptFormat("var csrftoken = '%V';", LWebSessionToken(page.request));
}
