#pragma once
// The access checks of the application's pages and handlers, made on the server for
// every request (a page that hides a button is no check). Connection thread only.
struct LWebRequest;
class LWebResponse;
template <typename C>
class LStringLongTemplate;

// The check of the application's pages: a session whose account ("user") exists, is
// enabled and may open the business of the session ("profile"). Otherwise the session
// is ended, the reply is the redirect to "logon" and the result false. A session that
// has chosen no business yet is kept and sent to "chooseprofile": it never falls back
// to the shared business. A session that cannot be checked because the store refused a
// folder of the records (the accounts', Shared or the business's: another user could
// change it) is kept and sent to "logon", which says why: once the folder is private
// the same cookie is served at once.
bool WebCheckLogin(LWebResponse& page);
// The check of the business choice itself: a session of an existing, enabled account
// (a refused folder as above).
bool WebCheckAccount(LWebResponse& page);
// For the logon page: whether the request's session passes the access check of the
// pages (or lacks only its business choice), nothing written. A session of a deleted or
// disabled account, or of a business it may no longer open, is ended; one that could not
// be checked for a refused folder is kept, and refusedWhy names the folder, why and the
// way out (empty otherwise).
bool WebSessionSignedIn(LWebRequest& request, LStringLongTemplate<char>& refusedWhy);
// After a change of the account (or its deletion): ends at once every session of it
// that its access check would now refuse (the account gone or disabled, or a business
// it may no longer open). Returns how many were ended.
int WebAccountEndRefusedSessions(const char* user);
// The connection's check before a handler of the given LWebAccessLevel runs; on refusal
// the answer (a redirect) has gone out and the handler must not run.
bool WebPassAccessGate(LWebRequest& request, int access);
// The account of the session's "user" has "Administrator" set.
bool WebIsAdministrator(LWebRequest& request);
// The account of the session's "user" is view only (its changes are refused).
bool WebIsViewOnly(LWebRequest& request);
// What an account that may only read is told when it asks for a change.
constexpr const char* kWebViewOnlyRefusal = "閲覧のみのアカウントでは変更できません。";
// The 403 page of that refusal (a link back to the main page): nothing was changed.
void WebWriteViewOnlyRefusal(LWebRequest& request);
// A page of the site saying message (escaped) with a link back to the main page, under
// the status line given ("422 Unprocessable Content"): nothing was done.
void WebWriteRefusal(LWebRequest& request, const char* title, const char* status, const char* message);
// The 404 of a document or record that does not exist (or no longer does), as a page of
// the site that leads back to the main page, never as an empty document.
void WebWriteMissingRecord(LWebRequest& request);
// The answer of a request handler reached without a session: a framed page without
// links or title saying the session has ended, with a link to the logon.
void WebWriteSessionExpired(LWebRequest& request);
// True when the request has a session; otherwise the return addresses "onok" and
// "oncancel" lead to the logon (where the request names none) and the session-expired
// page is written.
bool WebRequireSession(LWebRequest& request);
// Sets the request parameters "onok" and "oncancel" to ok and cancel where the request
// has no value for them.
void WebDialogSetReturnUrls(LWebRequest& request, const char* ok, const char* cancel);
