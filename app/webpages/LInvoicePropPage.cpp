/*
 * Sets up the invoice editor's page and fills its form from settings, a stored invoice, or an
 * order, quote or draft to copy. The base class drives the editing and reaches the invoice tables
 * and lookups through kInvoiceEditorKind. LoadFromSource builds a working draft, recalculates and
 * publishes it, then hands it to LoadFromDocument, which fills the controls. The session value
 * "fromorder" outlives the opening request, so the later submit still knows that the invoice came
 * from an order.
 */
#include "app/webpages/LInvoicePropPage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "app/records/DocumentCopies.h"
#include "app/records/BusinessFormat.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/StoredDocument.h"
#include "app/records/TaxSettings.h"
#include "app/records/WorkingDrafts.h"
#include "app/webpages/WebEditorItemTable.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"

namespace {

// Both lists end with a null pointer, which must stay last when an entry is added.
const char* const kInvoiceTypes[] = {"recorded", "draft", "recurring", "all", nullptr};
const char* const kSources[] = {"fromquote", "fromorder", nullptr};

// The initialisers are positional, so their order must follow the fields of LDocumentEditorKind.
// Only the address of kInvoiceRecording is taken here, so its definition can stay with the submit
// code.
const LDocumentEditorKind kInvoiceEditorKind = {
    kWebDraftInvoice, kKindInvoice, &LProfile::draftInvoices, ProfileFindInvoice, InvoiceGetNextDraftNumber,
    InvoiceEditorDigest, "この請求書の編集は終了しています。もう一度開いてください。", "請求書を保存できませんでした。",
    "この請求書は見つかりません。", kInvoiceTypes, kSources, "invoicelist", &kInvoiceRecording};

// Strips spaces and tabs from both ends; out260 must hold kShortTextSize bytes. For example, two
// spaces, "Q12" and a tab give "Q12", and a text of blanks alone gives an empty string.
void Trimmed(const char* text, char* out260) {
    while (*text == ' ' || *text == '\t') text++;
    // Leading blanks are skipped before the copy, so they use up none of the buffer when a long
    // text is cut.
    snprintf(out260, kShortTextSize, "%s", text);
    size_t n = strlen(out260);
    while (n > 0 && (out260[n - 1] == ' ' || out260[n - 1] == '\t')) out260[--n] = 0;
}

}  // namespace

LInvoicePropPage::LInvoicePropPage(LWebRequest& webRequest) : LKindEditorPage(webRequest, kInvoiceEditorKind) {
    // A submit carries no query: its order is the session's.
    bool submitting = *request.GetParam("submit") != 0;
    // When the page opens, "orderid" in the query marks an invoice made from an order; on submit
    // the session value set by LoadFromSource does. A value of true from the base class is kept.
    fixed = fixed || (submitting ? *request.session.GetValue("fromorder", "") != 0 : *request.GetParam("orderid") != 0);
    const char* id = request.GetParam("id");
    // An id counts as an existing invoice only without a source parameter: a copy of a draft,
    // order or quote is titled as a new invoice even if an id came along.
    bool existing = *id && !*request.GetParam("fromdraftid") && !*request.GetParam("orderid") &&
                    !*request.GetParam("quoteid");
    // Added in reverse order of display: each goes to the head of the list.
    if (!viewOnly)
        AddConfirmButton("記録してメール送信", listUrl, "PDF形式の請求書を電子メールにて取引先に送付します。");
    if (!viewOnly) AddButton("記録して印刷", listUrl);
    if (!phone) AddButton("定期発行として保存", listUrl);
    // New invoices, ids starting with "DFT" and submits get the draft button without a lookup. For
    // the rest the stored "IsDraft" flag decides, so a recorded invoice is not offered to be saved
    // as a draft.
    bool draftButton = !existing || strncmp(id, "DFT", 3) == 0 || request.GetParam("submit")[0];
    if (!draftButton) {
        LProfile business;
        WebOpenSessionBusiness(request, business);
        LInvoiceRecord invoice;
        if (WebIsSafeDocumentId(id) && ProfileFindInvoice(business, invoice, id))
            draftButton = invoice.record.GetBool("IsDraft", 0);
    }
    if (draftButton) AddButton("下書きとして保存", listUrl);
    if (!viewOnly) AddButton("記録して入金処理", listUrl);
    SetReturns(true);
    SetTitle(existing ? "請求書を編集" : "新規請求書を追加");
    heading.Set(title);
    // A recorded invoice shows its own number; a new one gets its number when recorded.
    if (existing && strncmp(id, "DFT", 3) != 0 && WebIsSafeDocumentId(id)) {
        char text[kShortTextSize];
        snprintf(text, sizeof text, "請求書を編集（請求書番号：%s）", id);
        heading.Set(text);
    }
}

// Returns false only when the request names no source. True means the request was dealt with, even
// if the source was missing or damaged or publishing failed, so the caller must not take true for
// a loaded invoice. If several parameters are given, the draft wins over the order and the order
// over the quote.
bool LInvoicePropPage::LoadFromSource(LProfile& business, const char* given) {
    char source[kShortTextSize];
    const char* kind = nullptr;
    if (*request.GetParam("fromdraftid")) kind = "fromdraftid";
    else if (*request.GetParam("orderid")) kind = "orderid";
    else if (*request.GetParam("quoteid")) kind = "quoteid";
    if (!kind) return false;
    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);
    Trimmed(request.GetParam(kind), source);
    // The new invoice is not an edit of a stored one, so code reading "origid" after this finds it
    // empty.
    request.parameters.SetText("origid", "");
    LInvoiceRecord from;
    LOrderRecord order;
    LQuoteRecord quote;
    // The id check comes first and short-circuits, so an unsuitable id never reaches a table. Just
    // one of the three records is opened.
    bool found = WebIsSafeDocumentId(source) &&
                 (strcmp(kind, "fromdraftid") == 0 ? business.draftInvoices->OpenRecord(from.record, source)
                  : strcmp(kind, "orderid") == 0   ? business.recordedOrders->OpenRecord(order.record, source)
                                                   : business.recordedQuotes->OpenRecord(quote.record, source));
    // A draft to copy is one a user saved: an editor's unsaved copy is nobody's draft.
    if (found && strcmp(kind, "fromdraftid") == 0 && DocumentIsWorkingDraft(from.record)) found = false;
    // A missing quote still gives an empty invoice dated today; a missing order or
    // draft opens nothing.
    if (!found && strcmp(kind, "quoteid") != 0) {
        NothingToEdit("元の文書が見つかりません。");
        return true;
    }
    // A damaged source gives no invoice: its rows and amounts cannot be read.
    const LRecord& sourceRecord = strcmp(kind, "fromdraftid") == 0 ? from.record
                                  : strcmp(kind, "orderid") == 0   ? order.record
                                                                   : quote.record;
    // A missing quote gets this far with an empty record, hence the test of found before the
    // damage check.
    if (found && DocumentIsDamaged(sourceRecord, business.currencyFormat.currencyDecimals)) {
        NothingToEdit(kDocumentDamagedMessage);
        return true;
    }
    LInvoiceRecord draft;
    // Started after the checks above, so a missing or damaged source returns before any working
    // draft is begun.
    StartWorkingDraft();
    if (strcmp(kind, "fromdraftid") == 0) {
        draft.record.CopyValuesFrom(from.record);
    } else if (strcmp(kind, "orderid") == 0) {
        InvoiceCopyFromOrder(tax, order.record, draft.record);
        // StoreForm and MovesStock read this value on submit: it keeps the order's customer, tax
        // choice and rows, and leaves stock movements to the order.
        request.session.SetValue("fromorder", source);
        SetSelectText(kInvoiceUseId, "注文書");
    } else {
        if (found) InvoiceCopyFromQuote(tax, quote.record, draft.record);
        char date[32];
        WebTodayDateText(date);
        // Set after the copy, so the invoice carries today's date whatever the quote held.
        draft.record.SetString("Date", date);
        request.session.SetValue("fromquote", source);
    }
    // Totals are recalculated before publishing, so the published draft and the form filled from
    // it show the same amounts.
    InvoiceRecalculateTotals(business, draft);
    if (!Publish(business, draft)) return true;
    SetSelectText(kInvoiceUseId, strcmp(kind, "fromdraftid") == 0 ? "下書き請求書"
                                 : strcmp(kind, "orderid") == 0   ? "注文書"
                                                                  : "見積書");
    LoadFromDocument(business, draft);
    return true;
}

// Takes the payment terms from the business's "Invoice" settings. Missing settings give terms 2
// (credit) and 30 days.
void LInvoicePropPage::NewDocument(LProfile& business, LDocumentRecord& draft) {
    LRecord settings;
    WebReadMiscRecord(business, "Invoice", settings);
    int terms = settings.GetInt("PaymentTerms", 2);
    // Values above 2 are stored as 2, so a setting of 5 becomes 2, while 0 and 1 stay as they are.
    draft.record.SetInt("PaymentTerms", terms > 2 ? 2 : terms);
    draft.record.SetInt("PaymentTermsDays", settings.GetInt("PaymentTermsDays", 30));
}

void LInvoicePropPage::LoadFromDocument(LProfile& business, LDocumentRecord& document) {
    const LRecord& invoice = document.record;
    char text[kShortTextSize];
    LoadCommonValues(invoice);
    LoadTexts(invoice,
              {{kInvoiceOrderNumberId, "OrderNumber"},
               {kInvoiceShipById, "ShipBy"},
               {kInvoiceTrackingId, "TrackingRef"},
               {kInvoiceCustomerPoId, "CustomerPO"}},
              {});
    // The control holds the stored value less one, and StoreForm adds the one back: 0 shows as -1,
    // 1 as 0, and 2 as 1. A stored 3 also shows as 1 and is therefore saved as 2.
    int terms = invoice.GetInt("PaymentTerms", 2);
    // 1 cash on delivery, 0 nothing chosen, anything else credit.
    SetIntValue(kInvoiceTermsId, terms == 0 ? -1 : terms == 1 ? 0 : 1);
    SetIntValue(kInvoiceTermsDaysId, invoice.GetInt("PaymentTermsDays", 30));
    business.currencyFormat.FormatAmount(invoice.GetInt64("ShippingCosts", 0), text, "", false);
    SetValue(kInvoiceShippingId, text);
    // An invoice without a shipping tax name selects the "none" entry, not a blank one.
    invoice.GetString("ShippingTaxName", kTaxNameNone, text);
    SetSelectText(kInvoiceShippingTaxId, text);

    LoadItemRowsFrom(business, document);
}

void WebHandleInvoiceProp(LWebRequest& request) {
    LInvoicePropPage page(request);
    page.Process();
}
