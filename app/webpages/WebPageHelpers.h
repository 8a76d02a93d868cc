#pragma once
// Small operations the pages and handlers of the web access share: the session's
// account and business, working drafts, the confirmation and message pages and the
// refusal of accounts that may only read. They write into the reply of the request they
// are given and keep no state. Connection thread only.
#include <cstdint>

#include "framework/core/LStringShortTemplate.h"

class LProfile;
class LRecord;
class LStringTreeMap;
class LWebDialog;
class LWebPage;
class LWebResponse;
struct LWebRequest;

// Document types of the working drafts.
enum : int { kWebDraftInvoice = 0, kWebDraftOrder = 1, kWebDraftQuote = 2, kWebDraftCreditNote = 3 };

// Sets the request parameter of control id (in decimal) to text.
void WebPageSetControlValue(LWebPage& page, int id, const char* text);

// Single-line fields are kept in short texts (259 bytes): a longer one is refused with
// this message at the field rather than cut unseen. False (the message set on the first
// overlong field of ids) when one is too long.
constexpr const char* kWebFieldTooLong = "入力が長すぎます。半角259文字（全角86文字）以内で入力してください。";
bool WebCheckShortFields(LWebDialog& page, const int* ids, int count);
template <int N>
bool WebCheckShortFields(LWebDialog& page, const int (&ids)[N]) {
    return WebCheckShortFields(page, ids, N);
}

// Reads the account named by the session value "user"; false when there is none.
bool WebSessionOpenUserRecord(LWebRequest& request, LRecord& record);
// Its "Priviligies" (0 when the account or the value is missing).
int WebSessionPrivileges(LWebRequest& request);
// True (having answered) when the session's account may only read: a writing handler
// then ends at once. Handlers without a page answer an empty reply.
bool WebRefuseViewOnly(LWebRequest& request);
// Opens the business of the session value "profile" (the Shared folder when empty).
void WebOpenSessionBusiness(LWebRequest& request, LProfile& profile);
// The session's business as pages name it (the hidden "profile" fields, the links of the
// print views): "" for the default business, else the name of its folder among the
// other businesses. The data folder's path on the server stays in the session file; no
// request is ever answered from a business a page names.
void WebSessionBusinessName(LWebRequest& request, LStringShortTemplate<char>& out);
// The page's hidden "profile" field with that name.
void WebAddBusinessNameField(LWebDialog& page);

// Whether a document id from the request may name a record: ids holding "/", a
// backslash or control bytes, and "." or ".." alone, are refused like a missing record
// (the store escapes every id, but a document id also names files beside its record).
// escapes every id, but a document id also names files beside its record).
bool WebIsSafeDocumentId(const char* id);
// The document id of type (1 invoice, 2 order, 3 quote, 4 credit note; any of its
// kind's tables) or the record id of a plain table exists in the business.
bool WebDocumentExists(LProfile& business, int type, const char* id);
// The same document's customer name into customer (kShortTextSize), empty and false
// when the document is not there.
bool WebDocumentCustomer(LProfile& business, int type, const char* id, char* customer);
bool WebRecordExists(const LProfile& business, const char* table, const char* id);
// A record of that name (its "Name" the same) in the business folder's table, made when
// missing; nothing for an empty name.
void WebEnsureNamedRecord(const char* folder, const char* tableName, const char* name);

// The session's working draft: its id ("draftid"), kind ("draftkind") and the business
// it was made in ("draftprofile", the session's business when it was made). The draft
// record carries the session's tag (its id's, WebSessionDraftTag), so nothing but its
// own session, in its own business, ever drops it, and nobody's list shows it.
void WebSessionDraftTag(const LWebRequest& request, char out[33]);
// Marks a draft record as the session's working draft, before it is first written.
void WebMarkWorkingDraft(const LWebRequest& request, LRecord& draft);
void WebSessionSetWorkingDraft(LWebRequest& request, int type, const char* draftId);
// The id of the session's working draft of kind type while the session still works in
// the business it was made in; "" otherwise.
const char* WebSessionWorkingDraft(const LWebRequest& request, int type);
// Drops the session's working draft, whatever its kind, and forgets it; its number is
// handed back unless told not to.
void WebDropWorkingDraft(LWebRequest& request, bool handBack = true);
// The same when it is of kind type (a list of that kind is shown); "oldid" is forgotten
// in any case.
void WebDiscardWorkingDraft(LWebRequest& request, int type);
void WebDiscardAllWorkingDrafts(LWebRequest& request);
// A form's Cancel: the session's working draft of kind type is dropped when the form
// posted it ("id"); false, and nothing touched, when the session's working draft is
// another form's (a tab whose editing has already ended).
bool WebCancelWorkingDraft(LWebRequest& request, int type, bool handBack = true);
// Forgets everything the editors keep about the session's working draft: the draft, the
// document it replaces ("oldid", "olddigest") and where it came from.
void WebForgetWorkingDraft(LWebRequest& request);
// Before the session works in another business: every working draft it made in the
// business it leaves goes, and what the editors kept of them is forgotten.
void WebLeaveBusiness(LWebRequest& request);
// A session that ends (logged off, refused, purged after its time) takes its working
// drafts with it, in every business. Installed as the session store's end hook.
void WebDropEndedSessionWorkingDrafts(const char* id, const LStringTreeMap& values);
// At the engine's start: working drafts whose session is gone (left by an engine that
// was killed) are dropped. How many went.
int WebDropOrphanWorkingDrafts();

// The frame head with the links to the main page, log-off and help (no session id in
// any link: the session travels in its cookie only).
void WebWriteTopLinks(LWebPage& page, const char* title);
// The confirmation pages before a deletion or another change: false when the request is
// the confirmed answer (a POST with the session's token and "confirmed" set), and the
// caller goes on; otherwise writes the question as a small form that posts the answer
// back to yesUrl with the "id" and extraQuery, and returns true. A link or a GET that
// names "confirmed" only asks again.
bool WebConfirmDelete(LWebRequest& request, const char* yesUrl, const char* noUrl, const char* extraQuery);
bool WebConfirm(LWebRequest& request, const char* yesUrl, const char* noUrl, const char* question,
                const char* extraQuery);
bool WebConfirmDeletePaid(LWebRequest& request, const char* yesUrl, const char* noUrl, const char* extraQuery);
// The same question page with its own answer name and captions.
bool WebConfirmAsk(LWebRequest& request, const char* answerName, const char* yesUrl, const char* noUrl,
                   const char* question, const char* yesCaption, const char* noCaption, const char* extraQuery);
// A message with an OK link to url.
void WebWriteMessageOk(LWebRequest& request, const char* url, const char* message);
