#pragma once
// "recordemailinfo": e-mailing a recorded document from the browser. Until documents
// can be e-mailed from the web, the logged-on user gets a message page saying so, with
// an OK link back to the main page. Connection thread only.
struct LWebRequest;

void WebHandleRecordEmailInfo(LWebRequest& request);
