/*
 * Gives the page handlers their shared steps: reading the account and business from the session,
 * checking document ids, looking after the session's working draft, and writing small question and
 * message pages. The draft is named by "draftid", "draftkind" and "draftprofile" together, because
 * an id alone does not say which kind or business it belongs to. Stored drafts carry a tag made
 * from the session's id, and the functions that drop them compare that tag. A draft must be
 * dropped before its session values are removed, since those values say where to find it. The
 * confirmation functions all go through Confirm.
 */
#include "app/webpages/WebPageHelpers.h"

#include "app/records/CustomerRules.h"

#include <cstdio>
#include <cstring>

#include "app/records/CreditNoteRoutines.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/WorkingDrafts.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebDialog.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebFrame.h"
#include "framework/web/LWebPage.h"
#include "framework/web/LWebQueryString.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSession.h"
#include "framework/web/LWebSubmitGuard.h"

namespace {

// A whole page written by the helpers below.
class LHelperPage : public LWebPage {
public:
    // Keeps the title's pointer, not a copy, so the text must outlive the page; the callers here
    // pass literals. CheckAccess lets every request through, so whether the user may be here has
    // to be settled before a helper writes this page.
    LHelperPage(LWebRequest& request, const char* title) : LWebPage(request, ""), m_title(title) {}
    bool CheckAccess() override { return true; }
    void Build() override {}
    void Run(const char* html) {
        WebWriteTopLinks(*this, m_title);
        Write(html);
        LWebEndHtml(*this);
        Flush();
    }

private:
    const char* m_title;
};

// "yes" posts back to yesUrl?id=<id>&<extraQuery> with the answer and the token.
bool Confirm(LWebRequest& request, const char* answerName, const char* yesUrl, const char* noUrl,
             const char* question, const char* yesCaption, const char* noCaption, const char* extraQuery) {
    // False means the question was answered and the caller may go on; true means the question page
    // has been written and the caller must stop. An answer that LWebSubmitAllowed refuses counts
    // as no answer, and the question is asked again.
    if (*request.GetParam(answerName) && LWebSubmitAllowed(request)) return false;
    LStringShortTemplate<char> id(request.GetParam("id"));
    LStringLongTemplate<char> action, html;
    // With yesUrl "del", id "7" and extraQuery "a=1" the form posts to "del?id=7&a=1". extraQuery
    // is added as it stands, so the caller must already have encoded its values.
    action.AppendFormat("%s?id=%U", yesUrl, id.GetText());
    if (extraQuery && *extraQuery) action.AppendFormat("&%s", extraQuery);
    LStringShortTemplate<char> no;
    LWebSafeReturnUrl(noUrl, "main", no);
    // "Yes" is a form post that carries the session's token, which the test at the top relies on.
    // "No" is a plain link because it changes nothing.
    html.AppendFormat("<center><font color=#a00000>%H</font><p><form method=post action=\"%H\" style='margin:0'>"
                      "<input type=hidden name=%s value=yes><input type=hidden name=%s value=\"%H\">"
                      "<button type=submit id=confirmyes>%H</button></form><br><a href=\"%H\" id=confirmno>%H</a><p>"
                      "</center>",
                      question, action.GetText(), answerName, kWebTokenName, LWebSessionToken(request), yesCaption,
                      no.GetText(), noCaption);
    LHelperPage page(request, "確認");
    page.Run(html.GetText());
    return true;
}

}  // namespace

// Overwrites the request's own parameter named by the id in decimal, so id 105 sets "105". Null is
// stored as an empty text.
void WebPageSetControlValue(LWebPage& page, int id, const char* text) {
    char name[16];
    snprintf(name, sizeof name, "%d", id);
    page.request.parameters.SetText(name, text ? text : "");
}

// Fails when the session names no user and also when no account is found for that name, so a
// session with a user is no guarantee of a record.
bool WebSessionOpenUserRecord(LWebRequest& request, LRecord& record) {
    const char* user = request.session.GetValue("user");
    if (!*user) return false;
    LRecordTable table;
    WebAccountsOpenTable(table);
    return WebAccountFind(user, record, table);
}

int WebSessionPrivileges(LWebRequest& request) {
    LRecord account;
    // An account that cannot be opened counts as 0. The key must keep this spelling, or values
    // stored under it would no longer be found.
    return WebSessionOpenUserRecord(request, account) ? account.GetInt("Priviligies", 0) : 0;
}

bool WebRefuseViewOnly(LWebRequest& request) {
    if (WebSessionPrivileges(request) != kWebPrivilegeViewOnly) return false;
    // No reply is written here. Turning keepAlive off keeps the connection from serving further
    // requests, and the caller should return at once on true.
    request.keepAlive = false;
    return true;
}

void WebOpenSessionBusiness(LWebRequest& request, LProfile& profile) {
    // The business is selected first because LoadRegionalOptions works on the profile that was
    // chosen.
    SelectBusiness(profile, request.session.GetValue("profile"));
    LoadRegionalOptions(profile);
}

void WebSessionBusinessName(LWebRequest& request, LStringShortTemplate<char>& out) {
    const char* folder = request.session.GetValue("profile");
    const char* slash = strrchr(folder, '/');
    // The name is the last part of the folder: "data/Shop" gives "Shop", and a text without a
    // slash is taken whole. No folder, or the shared folder itself, gives an empty name.
    out.Set(*folder && strcmp(folder, LSharedFolderPathCached()) != 0 ? (slash ? slash + 1 : folder) : "");
}

void WebAddBusinessNameField(LWebDialog& page) {
    LStringShortTemplate<char> name;
    WebSessionBusinessName(page.request, name);
    page.AddHiddenField("profile", name.GetText());
}

bool WebCheckShortFields(LWebDialog& page, const int* ids, int count) {
    for (int k = 0; k < count; k++) {
        // Blanks at the ends are trimmed before storing, so they do not count.
        const char* text = page.GetValue(ids[k]);
        while (*text == ' ') text++;
        size_t length = strlen(text);
        while (length > 0 && text[length - 1] == ' ') length--;
        // The length must stay below kShortTextSize so that the ending zero fits too. Three
        // leading blanks and kShortTextSize - 1 other bytes pass. The first field that is too long
        // gets the error, and later ones are not looked at.
        if (length < kShortTextSize) continue;
        page.SetError(ids[k], kWebFieldTooLong);
        return false;
    }
    return true;
}

bool WebIsSafeDocumentId(const char* id) {
    if (!id || !*id || strcmp(id, ".") == 0 || strcmp(id, "..") == 0) return false;
    // The bytes are read as unsigned because where char is signed, those from 0x80 up would be
    // negative, fall below 0x20, and make every Japanese id fail. Dots inside an id are allowed:
    // "a..b" passes, while ".." alone does not.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(id); *c; c++)
        if (*c < 0x20 || *c == 0x7f || *c == '/' || *c == '\\') return false;
    return true;
}

namespace {

// The finders share one signature on the base type, but each kind needs its own record class to
// read into, hence the template. customer is written only on success.
template <typename Record>
bool FoundAs(bool (*find)(LProfile&, LDocumentRecord&, const char*), LProfile& business, const char* id,
             char* customer) {
    Record document;
    if (!find(business, document, id)) return false;
    document.record.GetString("Customer", "", customer);
    return true;
}

}  // namespace

bool WebDocumentCustomer(LProfile& business, int type, const char* id, char* customer) {
    // Cleared before the first return, so a failed lookup leaves an empty text and not the
    // caller's old one.
    customer[0] = 0;
    if (!WebIsSafeDocumentId(id)) return false;
    // These types run from 1 to 4, whereas the working drafts below count their kinds from 0 to 3,
    // so a number from one set must not be passed to the other.
    switch (type) {
        case 1: return FoundAs<LInvoiceRecord>(ProfileFindInvoice, business, id, customer);
        case 2: return FoundAs<LOrderRecord>(ProfileFindOrder, business, id, customer);
        case 3: return FoundAs<LQuoteRecord>(ProfileFindQuote, business, id, customer);
        case 4: return FoundAs<LCreditNoteRecord>(ProfileFindCreditNote, business, id, customer);
        default: return false;
    }
}

bool WebDocumentExists(LProfile& business, int type, const char* id) {
    char customer[kShortTextSize];
    return WebDocumentCustomer(business, type, id, customer);
}

bool WebRecordExists(const LProfile& business, const char* table, const char* id) {
    if (!WebIsSafeDocumentId(id)) return false;
    LRecordTable records;
    records.OpenFolder(business.dataFolder, table);
    return records.RecordExists(id);
}

void WebEnsureNamedRecord(const char* folder, const char* tableName, const char* name) {
    EnsureNamedRecord(folder, tableName, name);
}

namespace {

// The kind of the session's working draft, -1 when none is named. The four kinds
// count their draft ids apart, so an id alone may name a saved draft of another kind.
int WorkingDraftKind(const LStringTreeMap& values) {
    const char* kind = values.Get("draftkind", "");
    // Exactly one digit from 0 to 3 is accepted: "2" gives 2, while "4", "12" and an empty text
    // give -1, which matches no kind.
    return kind[0] >= '0' && kind[0] <= '3' && !kind[1] ? kind[0] - '0' : -1;
}

// What the editors keep in the session about the document being edited.
const char* const kEditingValues[] = {"draftid", "draftkind", "draftprofile", "oldid", "olddigest", "fromquote",
                                      "fromorder"};

void RemoveIfPresent(LWebRequest& request, const char* name) {
    // Removing a value locks the session file until the reply is sent: a page that has
    // nothing to remove must not make the session's other requests wait for it.
    if (request.session.values.Find(name)) request.session.RemoveValue(name);
}

// Used as the callback that picks the drafts to drop; context is the tag of the session whose
// drafts should go.
bool SameTag(const char* tag, void* context) { return strcmp(tag, static_cast<const char*>(context)) == 0; }

}  // namespace

void WebSessionDraftTag(const LWebRequest& request, char out[33]) { LWebSessionTag(request.session.id, out); }

void WebMarkWorkingDraft(const LWebRequest& request, LRecord& draft) {
    char tag[33];
    WebSessionDraftTag(request, tag);
    DocumentMarkWorkingDraft(draft, tag);
}

void WebSessionSetWorkingDraft(LWebRequest& request, int type, const char* draftId) {
    // The kind is a single character, so type must be 0 to 3; a 4 would be stored as "4" and read
    // back as -1.
    char kind[2] = {char('0' + type), 0};
    request.session.SetValue("draftid", draftId);
    request.session.SetValue("draftkind", kind);
    // The business is noted beside the draft so that the draft can still be found there if the
    // session's "profile" changes. A draft named earlier is not dropped here, only replaced in the
    // session.
    request.session.SetValue("draftprofile", request.session.GetValue("profile"));
}

const char* WebSessionWorkingDraft(const LWebRequest& request, int type) {
    const LStringTreeMap& values = request.session.values;
    const char* draftId = values.Get("draftid", "");
    // An empty text means the session has no draft of this type here, whether the id is missing,
    // of another kind or not acceptable. Do not keep the pointer past a change of "draftid".
    if (!*draftId || WorkingDraftKind(values) != type || !WebIsSafeDocumentId(draftId)) return "";
    // A draft made in another business is never this business's, whatever its number.
    const char* business = values.Get("profile", "");
    return *business && strcmp(values.Get("draftprofile", ""), business) == 0 ? draftId : "";
}

void WebDropWorkingDraft(LWebRequest& request, bool handBack) {
    const LStringTreeMap& values = request.session.values;
    const char* draftId = values.Get("draftid", "");
    if (!*draftId) return;
    char tag[33];
    WebSessionDraftTag(request, tag);
    // In the business the draft was made in, and only while it is still this session's
    // unsaved copy: a draft a user saved under that number stays.
    if (WebIsSafeDocumentId(draftId))
        DocumentDropWorkingDraft(values.Get("draftprofile", ""), WorkingDraftKind(values), draftId, tag, handBack);
    // These go even when the id was not acceptable and nothing was dropped, so the session does
    // not stay tied to an unusable draft name.
    for (const char* name : {"draftid", "draftkind", "draftprofile"}) RemoveIfPresent(request, name);
}

void WebDiscardWorkingDraft(LWebRequest& request, int type) {
    if (!*request.session.GetValue("profile")) return;
    // Only a draft of the given kind is dropped, but "oldid" is removed whatever the kind. Without
    // a business in the session nothing happens at all.
    if (WorkingDraftKind(request.session.values) == type) WebDropWorkingDraft(request);
    RemoveIfPresent(request, "oldid");
}

void WebDiscardAllWorkingDrafts(LWebRequest& request) {
    // The session names one draft at most, so one pass at most drops something; after it the kind
    // reads as -1.
    for (int type = 0; type <= 3; type++) WebDiscardWorkingDraft(request, type);
}

bool WebCancelWorkingDraft(LWebRequest& request, int type, bool handBack) {
    const char* mine = WebSessionWorkingDraft(request, type);
    // With draft "12" in the session, a tab that cancels "11" gets false and "12" stays. When the
    // session names no draft the cancel succeeds, so repeating it does no harm.
    if (*request.session.GetValue("draftid", "") && (!*mine || strcmp(mine, request.GetParam("id")) != 0)) return false;
    WebDropWorkingDraft(request, handBack);
    return true;
}

void WebForgetWorkingDraft(LWebRequest& request) {
    // Only the session's values go; a stored draft stays in its table. Drop it first if it should
    // disappear.
    for (const char* name : kEditingValues) RemoveIfPresent(request, name);
}

void WebLeaveBusiness(LWebRequest& request) {
    // Must run while "profile" still names the business being left, because the sweep below reads
    // it. Forgetting comes last, as the drop needs the draft's values.
    WebDropWorkingDraft(request);
    // Copies left behind by a tab whose draft the session no longer names go too.
    char tag[33];
    WebSessionDraftTag(request, tag);
    const char* leaving = request.session.GetValue("profile");
    if (*leaving) DocumentDropWorkingDraftsIn(leaving, SameTag, tag);
    WebForgetWorkingDraft(request);
}

// Only the ended session's id is used, so the tag is made straight from it and the drafts are
// looked for everywhere, not just in one business.
void WebDropEndedSessionWorkingDrafts(const char* id, const LStringTreeMap&) {
    char tag[33];
    LWebSessionTag(id, tag);
    DocumentDropWorkingDraftsEverywhere(SameTag, tag);
}

int WebDropOrphanWorkingDrafts() {
    LStringListTemplate<char> live;
    // Without the list of sessions every draft would look abandoned: nothing goes.
    if (!LWebSessionLiveTags(live)) return 0;
    // This callback has the opposite sense to SameTag: it returns true, so the draft goes, only
    // when no live session has its tag.
    return DocumentDropWorkingDraftsEverywhere(
        [](const char* tag, void* context) {
            const LStringListTemplate<char>& sessions = *static_cast<const LStringListTemplate<char>*>(context);
            for (uint64_t i = 0; i < sessions.GetCount(); i++)
                if (strcmp(sessions.Get(i), tag) == 0) return false;
            return true;
        },
        &live);
}

void WebWriteTopLinks(LWebPage& page, const char* title) {
    // In the header's own cell, as every page has them: its style draws them light on
    // the dark header, and the help address is made as for every page.
    static const LWebTopLink kLinks[] = {{"main", "メイン", false},
                                         {"logoff", "ログオフ", false},
                                         {"help/index.html", "ヘルプ", true},
                                         {nullptr, nullptr, false}};
    // Emptied first so that links added earlier do not appear beside these. kLinks is passed
    // without a count and ends with a null entry.
    page.topLinks.Empty();
    page.AddTopLinks(kLinks);
    LWebWriteFrameHead(page, page.topLinks.GetText(), title, "", "");
}

bool WebConfirmDelete(LWebRequest& request, const char* yesUrl, const char* noUrl, const char* extraQuery) {
    return Confirm(request, "confirmed", yesUrl, noUrl, "選択した項目を削除します。よろしいですか？",
                   "はい、削除します。", "いいえ、削除しません。", extraQuery);
}

bool WebConfirm(LWebRequest& request, const char* yesUrl, const char* noUrl, const char* question,
                const char* extraQuery) {
    // Shares the answer name "confirmed" with WebConfirmDelete, so one answer satisfies both. A
    // handler that needs two separate questions must use another name.
    return Confirm(request, "confirmed", yesUrl, noUrl, question, "はい", "いいえ", extraQuery);
}

bool WebConfirmDeletePaid(LWebRequest& request, const char* yesUrl, const char* noUrl, const char* extraQuery) {
    // Its own answer name keeps a yes to the plain delete question from counting as a yes here. To
    // ask both in turn, carry the first answer along in extraQuery.
    return Confirm(request, "confirmeddelpaid", yesUrl, noUrl,
                   "この請求書は入金処理済みです。この請求書を削除してもよろしいですか？", "はい、削除します。",
                   "いいえ、削除しません。", extraQuery);
}

bool WebConfirmAsk(LWebRequest& request, const char* answerName, const char* yesUrl, const char* noUrl,
                   const char* question, const char* yesCaption, const char* noCaption, const char* extraQuery) {
    // answerName goes into the form as it stands, so it must be a plain field name, and a
    // different one for each question a handler asks.
    return Confirm(request, answerName, yesUrl, noUrl, question, yesCaption, noCaption, extraQuery);
}

void WebWriteMessageOk(LWebRequest& request, const char* url, const char* message) {
    LStringShortTemplate<char> target;
    LWebSafeReturnUrl(url, "main", target);
    LStringLongTemplate<char> html;
    // The message is escaped, so markup in it shows as text. This writes a whole page, so the
    // caller must not write another reply after it.
    html.AppendFormat("<center><font color=#a00000>%H</font><p><a href=\"%H\">OK</a><br><p></center>", message,
                      target.GetText());
    LHelperPage page(request, "お知らせ");
    page.Run(html.GetText());
}
