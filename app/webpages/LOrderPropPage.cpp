/*
 * Runs the editor for one order on top of the shared document editor. The form's content comes
 * from a quote, from the session's working draft or from a new document with the business's
 * defaults, and LoadFromDocument puts it into the controls that WriteForm later draws. Between
 * requests the session remembers the working draft, the order it was made from ("oldid") and the
 * quote it was copied from ("fromquote"). The flag fixed must be settled before loading, because
 * it decides how the quote number is both loaded and drawn.
 */
#include "app/webpages/LOrderPropPage.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/records/DocumentCopies.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/OrderQuoteRoutines.h"
#include "app/webpages/WebEditorItemTable.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebEditorScripts.h"
#include "app/webpages/WebEditorWriters.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LTextUtils.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebControlScripts.h"
#include "framework/web/LWebRequest.h"

namespace {

const char* const kOrderTypes[] = {"recorded", "draft", "all", "recurring", nullptr};
// The position in this list is one less than the stored terms: cash on delivery is stored as 1 and
// stands at 0, credit is stored as 2 and stands at 1.
const char* const kTermsCaptions[] = {"代引き", "売掛け（日数）", nullptr};

// LoadFromQuote stores the quote's number in the session under this same name, so the two must
// agree.
const char* const kSources[] = {"fromquote", nullptr};

// Hands the shared editor what differs for an order: where its drafts are kept, how an order is
// found and numbered, its digest and its messages.
const LDocumentEditorKind kOrderEditorKind = {
    kWebDraftOrder, kKindOrder, &LProfile::draftOrders, ProfileFindOrder, OrderGetNextDraftNumber,
    OrderEditorDigest, "この注文書の編集は終了しています。もう一度開いてください。", "注文書を保存できませんでした。",
    "この注文書は見つかりません。", kOrderTypes, kSources, "orderlist", &kOrderRecording};

// The page's script: the submit buttons follow the date, the days and the rows; the
// live totals ask with the order's tax choice only (an order has no shipping). A new
// order's quote choice opens it anew on that quote's rows, as the invoice editor's
// order choice does; a stored order only changes its quote reference and keeps its
// rows and number.
constexpr const char* kPageScript =
    "function testInput() {var b = document.getElementById(szDiscountPercentageButton);if (b) b.disabled = "
    "(iDiscountFixed != iNoDiscountFixedItem);disableSubmitButtons();if (!bAllowEditing) return;var d = "
    "document.getElementById(213);if (!d || !trimAll(d.value)) return;var days = document.getElementById(117);if "
    "(days && !days.disabled && !IsNumber(days.value)) return;if (!testListInput()) return;"
    "enableSubmitButtons();}\n"
    "function generateRequestTax() {var t = document.getElementById(123);"
    "cbTaxSelChange('pdltaxselchange?cbtax=' + (t ? t.selectedIndex : 0), '108');}\n"
    "function doChangeQuote(s) {var o = document.getElementById('origid');"
    "var q = s.selectedIndex > 0 ? s.options[s.selectedIndex].text : '';"
    "if (q && !(o && o.value)) openFromSource('orderprop', 'quoteid', q, 'orderlist');"
    "else testInput();}\n";

// Terms are 0 (none chosen), 1 (cash on delivery) or 2 (credit): larger and negative
// values read as credit.
int LimitTerms(long terms) { return static_cast<unsigned long>(terms) > 2 ? 2 : static_cast<int>(terms); }

}  // namespace

LOrderPropPage::LOrderPropPage(LWebRequest& webRequest) : LKindEditorPage(webRequest, kOrderEditorKind) {
    // Keeps a setting already made by the base class and adds the case of a given "orderid". A
    // fixed form shows its quote number as read-only text.
    fixed = fixed || *request.GetParam("orderid") != 0;
    // Added in reverse order of display: each goes to the head of the list.
    if (!viewOnly)
        AddConfirmButton("記録してメール送信", listUrl, "PDF形式の注文書を電子メールにて取引先に送付します。");
    if (!viewOnly) AddConfirmButton("記録してFax送信", listUrl, "この注文書のコピーはFaxにて取引先に送付します。");
    if (!viewOnly) AddButton("記録して印刷", listUrl);
    if (!phone) AddButton("定期発行として保存", listUrl);
    // Added last and therefore displayed first. With every button present the page shows draft,
    // recurring, print, fax and mail, in that order.
    AddButton("下書きとして保存", listUrl);
    SetReturns(true);
    const char* id = request.GetParam("id");
    if (*id) {
        LStringLongTemplate<char> text;
        text.Format("注文書を編集 [%s]", id);
        SetTitle(text.GetText());
    } else {
        SetTitle("新規受注書");
    }
    heading.Set(title);
    AddEditorTopLinks("注文書一覧", "help/ordermainweb.html");
}

// Returns true when it has taken charge of filling the form. On false nothing has been loaded
// here, and the caller has to find the content elsewhere.
bool LOrderPropPage::LoadFromSource(LProfile& business, const char* given) {
    char quoteId[kShortTextSize];
    // Copied into a buffer because the trimming changes the text in place.
    snprintf(quoteId, sizeof quoteId, "%s", request.GetParam("quoteid"));
    LStringTrim(quoteId);
    if (*quoteId) {
        // A quote asked for without an order always starts a new draft. With an order given, its
        // own quote number decides: an order made from quote 12 keeps its rows when "quoteid" is
        // 12 and starts anew when it is 15.
        bool fromQuote = !*given;
        if (!fromQuote) {
            LOrderRecord order;
            char number[kShortTextSize] = "";
            if (WebIsSafeDocumentId(given) && ProfileFindOrder(business, order, given))
                order.record.GetString("QuoteNumber", "", number);
            // If the order could not be found, number is still empty and differs from the quote
            // asked for, so the quote is used.
            fromQuote = strcmp(number, quoteId) != 0;
        }
        if (fromQuote) {
            LoadFromQuote(business, quoteId);
            return true;
        }
    }
    if (!*given) return false;
    LStringShortTemplate<char> session(WebSessionWorkingDraft(request, kWebDraftOrder));
    // The session's working draft is taken over only for the order it was made from
    // (after a failed fax the form goes on editing the order just recorded).
    LOrderRecord draft;
    // The checks depend on their order: there must be a working draft, it must belong to the given
    // order, and its id must be well formed before it is used to open a record.
    if (session.IsEmpty() || strcmp(request.session.GetValue("oldid", ""), given) != 0 ||
        !WebIsSafeDocumentId(session) || !business.draftOrders->OpenRecord(draft.record, session))
        return false;
    // From here on the request speaks of the working draft and no longer of the recorded order.
    request.parameters.SetText("id", session.GetText());
    LoadFromDocument(business, draft);
    return true;
}

// Gives a new order the business's default terms, or credit with 30 days when none are set.
void LOrderPropPage::NewDocument(LProfile& business, LDocumentRecord& draft) {
    LRecord settings;
    WebReadMiscRecord(business, "Order", settings);
    draft.record.SetInt("PaymentTerms", LimitTerms(settings.GetInt("PaymentTerms", 2)));
    draft.record.SetInt("PaymentTermsDays", settings.GetInt("PaymentTermsDays", 30));
}

// Starts a new working draft from a quote. If the quote cannot be opened, the draft is still
// started and published, but empty.
void LOrderPropPage::LoadFromQuote(LProfile& business, const char* quoteId) {
    LQuoteRecord quote;
    bool found = WebIsSafeDocumentId(quoteId) && business.recordedQuotes->OpenRecord(quote.record, quoteId);
    LOrderRecord draft;
    StartWorkingDraft();
    // Breaks the tie to an order edited before, which LoadFromSource would otherwise go on
    // comparing with.
    request.session.RemoveValue("oldid");
    // The page script reopens the form on another quote only while "origid" is empty, so it is
    // emptied for this new order.
    request.parameters.SetText("origid", "");
    if (found) {
        LRecord tax;
        WebReadMiscRecord(business, "Tax", tax);
        InvoiceCopyFromQuote(tax, quote.record, draft.record);
        char text[kShortTextSize];
        quote.record.GetString("Date", "", text);
        draft.record.SetString("Date", text);
        // The customer's own terms; none when the customer has no record.
        draft.record.RemoveValue("PaymentTerms");
        draft.record.RemoveValue("PaymentTermsDays");
        quote.record.GetString("Customer", "", text);
        LRecordTable customers;
        customers.OpenFolder(business.dataFolder, "Customers");
        LRecord customer;
        // A customer record without terms of its own gives credit and 30 days; without a customer
        // record both fields stay removed.
        if (*text && customers.OpenRecord(customer, text)) {
            draft.record.SetInt("PaymentTerms", LimitTerms(customer.GetInt("PaymentTerms", 2)));
            draft.record.SetInt("PaymentTermsDays", customer.GetInt("PaymentTermsDays", 30));
        }
        request.session.SetValue("fromquote", quoteId);
        // Comes after the copying, since the totals depend on the rows taken from the quote.
        OrderRecalculateTotals(business, draft);
    }
    // A draft that could not be published is not shown, so the form never presents rows without a
    // draft behind them.
    if (!Publish(business, draft)) return;
    LoadFromDocument(business, draft);
}

void LOrderPropPage::LoadFromDocument(LProfile& business, LDocumentRecord& document) {
    const LRecord& order = document.record;
    LoadCommonValues(order);
    LoadTexts(order, {{kInvoiceShipById, "ShipBy"}, {kInvoiceTrackingId, "TrackingRef"}, {kInvoiceCustomerPoId, "CustomerPO"}},
              {});
    char quote[kShortTextSize];
    order.GetString("QuoteNumber", "", quote);
    // Must match WriteForm, which draws a text field for a fixed form and a list otherwise. The
    // list is set by its text because its entries are quote numbers.
    if (fixed) SetValue(kInvoiceOrderNumberId, quote);
    else SetSelectText(kInvoiceOrderNumberId, quote);
    int terms = LimitTerms(order.GetInt("PaymentTerms", 2));
    // Turns the stored terms into a list position: 1 becomes 0, 2 becomes 1, and 0 becomes -1,
    // which is no entry at all.
    SetIntValue(kInvoiceTermsId, terms - 1);
    SetIntValue(kInvoiceTermsDaysId, order.GetInt("PaymentTermsDays", 30));
    LoadItemRowsFrom(business, document);
}

// Draws the controls from top to bottom and then the page's script. The values shown were set
// earlier by LoadFromDocument.
void LOrderPropPage::WriteForm(LProfile& business, const LRecord& tax, LRecord& draft) {
    char ownQuote[kShortTextSize];
    // Read before the draft is closed on the next line, because the quote list below still needs
    // it.
    draft.GetString("QuoteNumber", "", ownQuote);
    draft.Close();
    WriteRenameChoices();
    WriteCustomerControl(business, fixed);
    WriteDateField();
    if (fixed) {
        WebWriteTextField(*this, kInvoiceOrderNumberId, "見積書番号：", "readonly", 24, true);
    } else {
        // The open quotes and the order's own.
        std::vector<std::string> ids;
        LQuoteRecord quote;
        LRecordEnumerator* walk = business.recordedQuotes->EnumerateRecords(quote.record);
        // The order's own quote is let through whatever its Status; otherwise the current choice
        // would be missing from the list. The enumerator may be null, and the walk ends when the
        // record is no longer bound.
        for (; walk && quote.record.IsBound(); walk->Next(quote.record))
            if (quote.record.GetInt("Status", 0) == 0 || strcmp(quote.record.GetId(), ownQuote) == 0)
                ids.push_back(quote.record.GetId());
        // The enumerator is released by its own method and not by delete.
        if (walk) walk->DeleteThis();
        WriteIdChoice(kInvoiceOrderNumberId, "見積書番号：", ids, "onchange=\"doChangeQuote(this);\"");
    }
    AddDropDown(kInvoiceTermsId, "支払条件：", kTermsCaptions, true, "onchange=\"doChangePaymentTerms();\"");
    WebWriteTextField(*this, kInvoiceTermsDaysId, "日数：", "onblur=\"doChangeDays();\"", 24, true);
    WebWriteTextField(*this, kInvoiceTrackingId, "配送伝票番号：", "", 24, true);
    WebWriteTextField(*this, kInvoiceCustomerPoId, "取引先の注文番号：", "", 24, true);
    WriteIdCombo(business, kInvoiceSalesPersonId, "営業担当者：", "SalesPerson");
    WriteIdCombo(business, kInvoiceShipById, "発送方法：", "ShipBy");
    WriteTaxChoice(fixed);
    WriteAddresses();
    WriteFormTail(business, tax);

    LStringLongTemplate<char> data;
    AppendScriptData(business, data);
    data.Append(kPageScript);
    // The days can be typed only at list position 1, which is credit; the same state is set here
    // for the first display. The function is left without its closing brace, so EndPageScript has
    // to follow directly.
    data.AppendFormat("function EvOnLoad() {"
                      "document.getElementById(%d).disabled = (document.getElementById(%d).selectedIndex != 1);"
                      "createEditableSelect(document.getElementById(%d));",
                      kInvoiceTermsDaysId, kInvoiceTermsId, kInvoiceShipById);
    EndPageScript(data);
}

// The page object lives for this one request; what must last longer is kept in the session or in
// the draft.
void WebHandleOrderProp(LWebRequest& request) {
    LOrderPropPage page(request);
    page.Process();
}
