#pragma once
// What the request handlers without a page of their own share: the login check that
// answers for them, the empty reply of a refused account, the plain-text replies of the
// page scripts and the opening of the session's business. Connection thread only.
#include <ctime>

#include "framework/core/LStringLongTemplate.h"

class LProfile;
struct LWebRequest;

// True when the session's account may open its business; otherwise the reply is written
// (the session-expired page without a session, else the logon redirect) and the handler
// ends.
bool WebHandlerLogin(LWebRequest& request);
// The reply of a handler that refuses: a 200 without body, and the connection closes.
void WebAnswerNothing(LWebRequest& request);
// A request that may change something: a POST with the session's token from an account
// that may change things.
bool WebHandlerMayChange(LWebRequest& request);
// A text/plain reply of the page scripts: body as it stands.
void WebSendAjaxReply(LWebRequest& request, const LStringLongTemplate<char>& body);

// Test seam: the tests fix the day the lists and pages date things by.
// The clock of the list filters and the pages that date things (a test sets its own;
// null restores the system's).
void WebPagesSetClock(time_t (*now)());
time_t WebPagesNow();
