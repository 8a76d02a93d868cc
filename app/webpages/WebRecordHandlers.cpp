/*
 * Answers the web requests that delete, convert or complete records of the session's business, and
 * the question about a changed tax rate. A changing handler runs in stages: login and write
 * permission, a check that the record exists, a confirmation page, the change itself, then a
 * redirect to a list. The confirmation ends the first request, and its answer enters the same
 * handler again from the top, so the earlier checks run anew before anything is changed. No state
 * is kept here between the two; what the second pass needs travels in the query built for the
 * question.
 */
#include "app/webpages/WebRecordHandlers.h"

#include <cstring>

#include "app/records/CreditNoteRoutines.h"
#include "app/records/DocumentDeletion.h"
#include "app/records/DocumentItemChanges.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/InvoiceRemoval.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LEngineProtocol.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebFrame.h"
#include "framework/web/LWebPage.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSubmitGuard.h"
#include "framework/web/LWebletEngine.h"

namespace {

// The common frame of a writing handler: a login, and the refusal page for an account
// that may only read. True when the handler goes on.
bool MayWrite(LWebRequest& request) {
    // The login comes first because the view-only test reads the privileges of the session's
    // account.
    if (!WebHandlerLogin(request)) return false;
    if (WebRefuseViewOnly(request)) {
        WebWriteViewOnlyRefusal(request);
        return false;
    }
    return true;
}

// A request naming a record that is not there is told so (the 404 page) before any
// question, never sent on as if it had been done. type: 1 invoice, 2 order, 3 quote,
// 4 credit note (any table of the kind); 0 for the plain table named.
bool Missing(LWebRequest& request, const char* id, int type, const char* table = nullptr) {
    // True means the 404 page has been written and the caller must return at once. With type 0 the
    // table decides, so a caller passing 0 must name one, as in 0 with "Items"; with any other
    // type the table is ignored.
    LProfile business;
    WebOpenSessionBusiness(request, business);
    if (type ? WebDocumentExists(business, type, id) : WebRecordExists(business, table, id)) return false;
    WebWriteMissingRecord(request);
    return true;
}

// The list type the request came from, with "recorded" standing in for an absent or empty one, so
// the addresses built from it carry a type in either case.
const char* TypeOf(LWebRequest& request) {
    const char* type = request.GetParam("type");
    return *type ? type : "recorded";
}

// "<list>?type=<type>", the type encoded.
void ListAddress(LWebRequest& request, const char* list, LStringShortTemplate<char>& out) {
    LStringLongTemplate<char> text;
    text.AppendFormat("%s?type=%U", list, TypeOf(request));
    out.Set(text.GetText());
}

// Builds the extra query a confirmation hands back to its handler. The type is encoded but more is
// appended as it stands, so it must already be query text with its own leading '&':
// "&confirmed=yes" gives "type=recorded&confirmed=yes".
void TypeQuery(LWebRequest& request, const char* more, LStringShortTemplate<char>& out) {
    LStringLongTemplate<char> text;
    text.AppendFormat("type=%U%s", TypeOf(request), more);
    out.Set(text.GetText());
}

// The inventory link is woken when a delete queued stock for it.
void WakeInventoryLink(const LDocumentDeletion& deletion) {
    if (deletion.stockQueued) LWebSendToEngine(kEngineCodeStockChanged, nullptr, 0);
}

// A page of its own for the questions whose answers are plain links.
class LQuestionPage : public LWebPage {
public:
    // Build stays empty because Run writes the body itself, between the top links and the end of
    // the page. The html goes out as given, so the caller must have escaped the texts in it.
    explicit LQuestionPage(LWebRequest& request) : LWebPage(request, "") {}
    void Build() override {}
    void Run(const LStringLongTemplate<char>& html) {
        WebWriteTopLinks(*this, "確認");
        Write(html.GetText());
        LWebEndHtml(*this);
        Flush();
    }
};

// Changes no record itself: it checks the source document and redirects to the editor that makes
// the new one. The format must take exactly two texts, the type and then the id; sourceType is the
// kind converted from. For id 12 without a type, the quote-to-order format gives
// "orderprop?type=recorded&quoteid=12&cncl=quotelist".
void Convert(LWebRequest& request, const char* format, int sourceType) {
    if (!MayWrite(request)) return;
    // The lists reach a conversion by a plain link; a form posted to it must be the
    // session's own, as every other post that leads to a change.
    if (request.method == kWebMethodPost && !LWebSubmitAllowed(request)) {
        WebAnswerNothing(request);
        return;
    }
    if (Missing(request, request.GetParam("id"), sourceType)) return;
    LStringLongTemplate<char> target;
    target.AppendFormat(format, TypeOf(request), request.GetParam("id"));
    LStringShortTemplate<char> cut(target.GetText());
    LWebRedirect(request, cut);
}

// What sets the four kinds apart in ItemsSave. The path must be the address of the handler that
// passes the struct, since the confirmed answer is posted back to it, and type must number the
// same kind of document that find opens.
struct ItemsSaveKind {
    const char* path;
    const char* list;
    const char* question;
    bool (*find)(LProfile&, LDocumentRecord&, const char*);
    int type;
};

// Runs twice for one save: the first pass ends with the question, the confirmed one adds the
// document's unlisted items to the item list. Both a finished save and a declined question lead to
// the same return address.
void ItemsSave(LWebRequest& request, const ItemsSaveKind& kind) {
    if (!MayWrite(request)) return;
    if (Missing(request, request.GetParam("id"), kind.type)) return;
    LStringShortTemplate<char> back, onok, query;
    ListAddress(request, kind.list, back);
    const char* asked = request.GetParam("onok");
    // The request may name where to go afterwards; the kind's own list is the default and also the
    // fallback handed to LWebSafeReturnUrl.
    LWebSafeReturnUrl(*asked ? asked : back.GetText(), back.GetText(), onok);
    LStringLongTemplate<char> extra;
    // The return address travels with the question, encoded because it can hold '?' and '&' of its
    // own. Without it the confirmed pass would find no "onok" and go to the list instead.
    extra.AppendFormat("type=%U&onok=%U", TypeOf(request), onok.GetText());
    query.Set(extra.GetText());
    if (WebConfirm(request, kind.path, onok, kind.question, query)) return;
    const char* id = request.GetParam("id");
    if (WebIsSafeDocumentId(id)) {
        LProfile business;
        WebOpenSessionBusiness(request, business);
        // One record type serves all four kinds, as find takes the document by its LDocumentRecord
        // base. When find fails no items are created, and the redirect still follows.
        LInvoiceRecord document;
        if (kind.find(business, document, id)) DocumentCreateMissingItems(business, document, WebPagesNow());
    }
    LWebRedirect(request, onok);
}

}  // namespace

void WebHandleItemDelete(LWebRequest& request) {
    if (!MayWrite(request)) return;
    if (Missing(request, request.GetParam("id"), 0, "Items")) return;
    if (WebConfirmDelete(request, "itemdelete", "itemlist", "")) return;
    const char* id = request.GetParam("id");
    if (WebIsSafeDocumentId(id)) {
        LProfile business;
        WebOpenSessionBusiness(request, business);
        char message[600];
        // An item that could not be deleted is answered with the reason from message and an OK
        // link to the list, in place of the redirect.
        if (DeleteItemUnlessUsed(business, id, message, sizeof message) != ItemDeleteResult::Deleted) {
            WebWriteMessageOk(request, "itemlist", message);
            return;
        }
    }
    LWebRedirect(request, "itemlist");
}

void WebHandleQuoteDelete(LWebRequest& request) {
    if (!MayWrite(request)) return;
    if (Missing(request, request.GetParam("id"), 3)) return;
    LStringShortTemplate<char> back, query;
    ListAddress(request, "quotelist", back);
    TypeQuery(request, "", query);
    if (WebConfirmDelete(request, "quotedelete", back, query)) return;
    const char* id = request.GetParam("id");
    // An id that fails this test deletes nothing, and the browser returns to the list as it does
    // after a deletion.
    if (WebIsSafeDocumentId(id)) {
        LProfile business;
        WebOpenSessionBusiness(request, business);
        ProfileDeleteQuote(business, id);
    }
    LWebRedirect(request, back);
}

// Can ask two questions: the usual one, then a second when payments are recorded for the invoice.
// Each answer starts the handler again, so the paid amount is read afresh before the delete.
void WebHandleInvoiceDelete(LWebRequest& request) {
    if (!MayWrite(request)) return;
    if (Missing(request, request.GetParam("id"), 1)) return;
    LStringShortTemplate<char> back, query;
    ListAddress(request, "invoicelist", back);
    TypeQuery(request, "", query);
    if (WebConfirmDelete(request, "invoicedelete", back, query)) return;
    const char* id = request.GetParam("id");
    // Leaves early because the payment lookup and the delete below both use the id.
    if (!WebIsSafeDocumentId(id)) {
        LWebRedirect(request, back);
        return;
    }
    LProfile business;
    WebOpenSessionBusiness(request, business);
    {
        // The block ends the life of the invoice record before the invoice is deleted.
        LInvoiceRecord invoice;
        // The second question needs a paid amount of at least 1; with 0 paid the delete goes
        // straight on.
        if (ProfileFindInvoice(business, invoice, id) && DocumentGetAmountPaid(business, id) >= 1) {
            LStringShortTemplate<char> paidQuery;
            // The answer to the second question must also pass the first one when the handler runs
            // again. Carrying "confirmed=yes" along does that; without it the user would be asked
            // the first question once more.
            TypeQuery(request, "&confirmed=yes", paidQuery);
            if (WebConfirmDeletePaid(request, "invoicedelete", back, paidQuery)) return;
        }
    }
    WakeInventoryLink(InvoiceDeleteWithStock(business, id));
    LWebRedirect(request, back);
}

void WebHandleOrderDelete(LWebRequest& request) {
    if (!MayWrite(request)) return;
    if (Missing(request, request.GetParam("id"), 2)) return;
    LStringShortTemplate<char> back, query;
    ListAddress(request, "orderlist", back);
    TypeQuery(request, "", query);
    if (WebConfirmDelete(request, "orderdelete", back, query)) return;
    const char* id = request.GetParam("id");
    if (WebIsSafeDocumentId(id)) {
        LProfile business;
        WebOpenSessionBusiness(request, business);
        WakeInventoryLink(OrderDeleteWithStock(business, id));
    }
    LWebRedirect(request, back);
}

void WebHandlePaymentDelete(LWebRequest& request) {
    if (!MayWrite(request)) return;
    if (Missing(request, request.GetParam("id"), 0, "Payments")) return;
    LStringShortTemplate<char> query;
    TypeQuery(request, "", query);
    if (WebConfirmDelete(request, "paymentdelete", "paymentlist", query)) return;
    const char* id = request.GetParam("id");
    if (WebIsSafeDocumentId(id)) {
        LProfile business;
        WebOpenSessionBusiness(request, business);
        PaymentDelete(id, business, false);
    }
    LWebRedirect(request, "paymentlist");
}

// Here "id" is a list of payment ids separated by commas, not one record, so there is no check for
// a missing record before the question. The user comes from an invoice and returns to the invoice
// list.
void WebHandlePaymentDeleteFi(LWebRequest& request) {
    if (!MayWrite(request)) return;
    LStringShortTemplate<char> back, query;
    ListAddress(request, "invoicelist", back);
    TypeQuery(request, "", query);
    if (WebConfirmAsk(request, "confirmed", "paymentdeletefi", back,
                      "この請求書に対する入金があります。それらも一緒に削除しますか？", "はい、削除します。",
                      "いいえ、削除しません。", query))
        return;
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LCommaTokenizer ids;
    // Each id is tested by itself, so a refused one does not stop the rest: "3,a/b,5" deletes
    // payments 3 and 5 and passes over the middle one.
    for (ids.Begin(request.GetParam("id")); !ids.IsEnd(); ids.Next())
        if (WebIsSafeDocumentId(ids.GetField())) PaymentDelete(ids.GetField(), business, false);
    LWebRedirect(request, back);
}

// The number at the end is the kind of the source, not of the result: 3 for a quote, 2 for an
// order. "cncl" names the list of that source kind.
void WebHandleQuoteCo(LWebRequest& request) { Convert(request, "orderprop?type=%U&quoteid=%U&cncl=quotelist", 3); }
void WebHandleOrderCi(LWebRequest& request) { Convert(request, "invoiceprop?type=%U&orderid=%U&cncl=orderlist", 2); }
void WebHandleQuoteCi(LWebRequest& request) { Convert(request, "invoiceprop?type=%U&quoteid=%U&cncl=quotelist", 3); }

void WebHandleInvoiceApplyPayment(LWebRequest& request) {
    if (!MayWrite(request)) return;
    // Looks in the "Invoices" table alone, where type 1 would accept an invoice from any table of
    // its kind. The fixed return address to the recorded list goes with that.
    if (Missing(request, request.GetParam("id"), 0, "Invoices")) return;
    const char* back = "invoicelist?type=recorded";
    if (WebConfirm(request, "invoiceapplypayment", back, "取引先には過払い金があります。この請求書に適用しますか？",
                   ""))
        return;
    LStringShortTemplate<char> id(request.GetParam("id"));
    if (WebIsSafeDocumentId(id)) {
        LProfile business;
        WebOpenSessionBusiness(request, business);
        PaymentApplyOverpayment(business, id);
    }
    LWebRedirect(request, back);
}

void WebHandleInvoiceItemsSave(LWebRequest& request) {
    static const ItemsSaveKind kKind = {
        "invoiceitemssave", "invoicelist",
        "この請求書にある品目のいくつかは、品目一覧に記載されていません。これらの品目情報を作成し保存しますか？",
        ProfileFindInvoice, 1};
    ItemsSave(request, kKind);
}

void WebHandleQuoteItemsSave(LWebRequest& request) {
    static const ItemsSaveKind kKind = {
        "quoteitemssave", "quotelist",
        "この見積書にある品目のいくつかは、品目一覧に記載されていません。これらの品目情報を作成し保存しますか？",
        ProfileFindQuote, 3};
    ItemsSave(request, kKind);
}

void WebHandleOrderItemsSave(LWebRequest& request) {
    static const ItemsSaveKind kKind = {
        "orderitemssave", "orderlist",
        "この注文書内の品目のいくつかは、品目一覧に記載されていません。これらの品目情報を作成し保存しますか？",
        ProfileFindOrder, 2};
    ItemsSave(request, kKind);
}

void WebHandleCreditNoteDelete(LWebRequest& request) {
    if (!MayWrite(request)) return;
    if (Missing(request, request.GetParam("id"), 4)) return;
    LStringShortTemplate<char> back, query;
    ListAddress(request, "creditnotelist", back);
    TypeQuery(request, "", query);
    if (WebConfirmDelete(request, "creditnotedelete", back, query)) return;
    const char* id = request.GetParam("id");
    if (WebIsSafeDocumentId(id)) {
        LProfile business;
        WebOpenSessionBusiness(request, business);
        CreditNoteDelete(business, id);
    }
    LWebRedirect(request, back);
}

void WebHandleCreditNoteItemsSave(LWebRequest& request) {
    static const ItemsSaveKind kKind = {
        "creditnoteitemssave", "creditnotelist",
        "この貸方票に品目一覧に無い品目が含まれています。新しい品目を作成しますか？", ProfileFindCreditNote, 4};
    ItemsSave(request, kKind);
}

// Needs a login but no write permission, since it only offers two links and changes nothing.
void WebHandleRateChanged(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    // The answer only opens an editor; the editor path must be one of ours.
    static const char* const kEditors[] = {"invoiceprop", "orderprop", "quoteprop", "creditnoteprop"};
    const char* editor = request.GetParam("class");
    bool known = false;
    // The name must match exactly; an absent or unknown one opens the invoice editor, so the
    // request's own text never becomes the link's path.
    for (const char* name : kEditors) known = known || strcmp(name, editor) == 0;
    if (!known) editor = "invoiceprop";
    // The two links differ only in "oldrate". Values are encoded twice for two purposes: %U keeps
    // a type or id from breaking the query, then %H makes the whole address fit the href
    // attribute, where its '&' must be escaped.
    LStringLongTemplate<char> yes, no, html;
    yes.AppendFormat("%s?type=%U&id=%U&oldrate=true", editor, TypeOf(request), request.GetParam("id"));
    no.AppendFormat("%s?type=%U&id=%U&oldrate=false", editor, TypeOf(request), request.GetParam("id"));
    html.AppendFormat("<center><font color=#a00000>%H</font><p><a href=\"%H\" id=confirmyes>はい</a><br>"
                      "<a href=\"%H\" id=confirmno>いいえ</a><p></center>",
                      "税率が変更されています。以前の税率を使いますか？", yes.GetText(), no.GetText());
    LQuestionPage page(request);
    page.Run(html);
}
