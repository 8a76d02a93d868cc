#include "app/webpages/LInvoicePropPage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "app/records/BusinessFormat.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/TaxSettings.h"
#include "app/webpages/InvoiceEditorSession.h"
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

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

void Today(char* out32) {
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    snprintf(out32, 32, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void Trimmed(const char* text, char* out260) {
    while (*text == ' ' || *text == '\t') text++;
    snprintf(out260, kShortTextSize, "%s", text);
    size_t n = strlen(out260);
    while (n > 0 && (out260[n - 1] == ' ' || out260[n - 1] == '\t')) out260[--n] = 0;
}

}  // namespace

bool InvoiceIsValidDateText(const char* text) {
    int year = 0, month = 0, day = 0;
    char end = 0;
    if (sscanf(text, "%4d-%2d-%2d%c", &year, &month, &day, &end) != 3) return false;
    if (year < 1970 || year > 2999 || month < 1 || month > 12 || day < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int last = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
    return day <= last;
}

LInvoicePropPage::LInvoicePropPage(LWebRequest& webRequest) : LWebRecordEditorPage(webRequest, 0) {
    viewOnly = WebSessionPrivileges(request) == kWebPrivilegeViewOnly;
    phone = LWebIsMobileBrowser(request.GetHeader("User-Agent"));
    oldRateView = strcmp(request.GetParam("oldrate"), "true") == 0;
    // A submit carries no query: its order is the session's.
    bool submitting = *request.GetParam("submit") != 0;
    fixed = viewOnly || oldRateView ||
            (submitting ? *request.session.GetValue("fromorder", "") != 0 : *request.GetParam("orderid") != 0);
    // The list kinds only: the type is carried into addresses.
    const char* typeParam = request.GetParam("type");
    for (const char* known : {"recorded", "draft", "recurring", "all"})
        if (strcmp(typeParam, known) == 0) snprintf(type, sizeof type, "%s", known);
    const char* id = request.GetParam("id");
    bool existing = *id && !*request.GetParam("fromdraftid") && !*request.GetParam("orderid") &&
                    !*request.GetParam("quoteid");
    char listUrl[kShortTextSize];
    snprintf(listUrl, sizeof listUrl, "invoicelist?type=%s", type);
    // Added in reverse order of display: each goes to the head of the list.
    if (!viewOnly)
        AddConfirmButton("記録してメール送信", listUrl, "PDF形式の請求書を電子メールにて取引先に送付します。");
    if (!viewOnly) AddButton("記録して印刷", listUrl);
    if (!phone) AddButton("定期発行として保存", listUrl);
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
    okCaption = "記録";
    SetDefaultOkUrl(listUrl);
    const char* cancelPage = request.GetParam("cncl");
    if (*cancelPage && strspn(cancelPage, "abcdefghijklmnopqrstuvwxyz") == strlen(cancelPage)) {
        char cancelUrl[kShortTextSize];
        snprintf(cancelUrl, sizeof cancelUrl, "%s?type=%s", cancelPage, type);
        SetDefaultCancelUrl(cancelUrl);
    } else {
        SetDefaultCancelUrl(listUrl);
    }
    SetTitle(existing ? "請求書を編集" : "新規請求書を追加");
    heading.Set(title);
}

void LInvoicePropPage::Publish(LDocumentRecord& draft) {
    draft.record.Flush();
    request.session.SetValue("draftid", draft.record.GetId());
    request.parameters.SetText("id", draft.record.GetId());
}

bool LInvoicePropPage::TakeWorkingDraft(LProfile& business, LDocumentRecord& draft) {
    WebDiscardWorkingDraft(request, kWebDraftInvoice);
    InvoiceEditorForgetSources(request);
    return InvoiceGetNextDraftNumber(business, draft);
}

void LInvoicePropPage::NothingToEdit(const char* message) {
    errorText.SetText(message);
    request.session.RemoveValue("draftid");
    request.parameters.SetText("id", "");
    request.parameters.SetText("origid", "");
}

void LInvoicePropPage::Load() {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LStringShortTemplate<char> given(request.GetParam("id"));
    request.parameters.SetText("origid", given.GetText());
    char source[kShortTextSize];
    const char* kind = nullptr;
    if (*request.GetParam("fromdraftid")) kind = "fromdraftid";
    else if (*request.GetParam("orderid")) kind = "orderid";
    else if (*request.GetParam("quoteid")) kind = "quoteid";
    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);

    if (kind) {
        Trimmed(request.GetParam(kind), source);
        request.parameters.SetText("origid", "");
        LInvoiceRecord from;
        LOrderRecord order;
        LQuoteRecord quote;
        bool found = WebIsSafeDocumentId(source) &&
                     (strcmp(kind, "fromdraftid") == 0 ? business.draftInvoices->OpenRecord(from.record, source)
                      : strcmp(kind, "orderid") == 0   ? business.recordedOrders->OpenRecord(order.record, source)
                                                       : business.recordedQuotes->OpenRecord(quote.record, source));
        // A missing quote still gives an empty invoice dated today; a missing order or
        // draft opens nothing.
        if (!found && strcmp(kind, "quoteid") != 0) {
            NothingToEdit("元の文書が見つかりません。");
            return;
        }
        LInvoiceRecord draft;
        if (!TakeWorkingDraft(business, draft)) return;
        if (strcmp(kind, "fromdraftid") == 0) {
            draft.record.CopyValuesFrom(from.record);
        } else if (strcmp(kind, "orderid") == 0) {
            InvoiceCopyFromOrder(tax, order.record, draft.record);
            request.session.SetValue("fromorder", source);
            SetSelectText(kInvoiceUseId, "注文書");
        } else {
            if (found) InvoiceCopyFromQuote(tax, quote.record, draft.record);
            char date[32];
            Today(date);
            draft.record.SetString("Date", date);
            request.session.SetValue("fromquote", source);
        }
        InvoiceRecalculateTotals(business, draft);
        Publish(draft);
        SetSelectText(kInvoiceUseId, strcmp(kind, "fromdraftid") == 0 ? "下書き請求書"
                                     : strcmp(kind, "orderid") == 0   ? "注文書"
                                                                      : "見積書");
        LoadFromDocument(business, draft);
        return;
    }

    if (!given.IsEmpty()) {
        LInvoiceRecord invoice;
        if (!WebIsSafeDocumentId(given) || !ProfileFindInvoice(business, invoice, given)) {
            NothingToEdit("この請求書は見つかりません。");
            return;
        }
        LInvoiceRecord draft;
        if (!TakeWorkingDraft(business, draft)) return;
        draft.record.CopyValuesFrom(invoice.record);
        draft.record.Flush();
        request.session.SetValue("oldid", given.GetText());
        // What recording compares the stored invoice with, to tell another session's change.
        char digest[33];
        InvoiceEditorDigest(invoice.record, digest);
        request.session.SetValue("olddigest", digest);
        Publish(draft);
        LoadFromDocument(business, draft);
        return;
    }

    LInvoiceRecord draft;
    if (!TakeWorkingDraft(business, draft)) return;
    char date[32];
    Today(date);
    LRecord settings;
    WebReadMiscRecord(business, "Invoice", settings);
    int terms = settings.GetInt("PaymentTerms", 2);
    draft.record.SetString("Date", date);
    draft.record.SetInt("TaxRate", tax.GetBool("DefaultExempt", 0) ? 1 : 0);
    draft.record.SetInt("PaymentTerms", terms > 2 ? 2 : terms);
    draft.record.SetInt("PaymentTermsDays", settings.GetInt("PaymentTermsDays", 30));
    Publish(draft);
    request.session.RemoveValue("oldid");
    LoadFromDocument(business, draft);
}

void LInvoicePropPage::LoadFromDocument(LProfile& business, LDocumentRecord& document) {
    const LRecord& invoice = document.record;
    char text[kShortTextSize];
    struct {
        int control;
        const char* key;
    } const texts[] = {{kInvoiceCustomerId, "Customer"},    {kInvoiceDateId, "Date"},
                       {kInvoiceOrderNumberId, "OrderNumber"}, {kInvoiceSalesPersonId, "SalesPerson"},
                       {kInvoiceShipById, "ShipBy"},         {kInvoiceTrackingId, "TrackingRef"},
                       {kInvoiceCustomerPoId, "CustomerPO"}};
    for (const auto& entry : texts) {
        invoice.GetString(entry.key, "", text);
        SetValue(entry.control, text);
    }
    struct {
        int control;
        const char* key;
    } const longTexts[] = {{kInvoiceAddressId, "Address"},
                           {kInvoiceShipAddressId, "ShippingAddress"},
                           {kInvoiceNotesId, "Notes"},
                           {kInvoiceInternalNotesId, "NotesIternal"}};
    for (const auto& entry : longTexts) {
        LStringLongTemplate<char> value;
        invoice.GetLongString(entry.key, "", value);
        value.ReplaceAll("\r\n", "\n");
        SetValue(entry.control, value.GetText());
    }
    SetIntValue(kInvoiceTaxId, invoice.GetInt("TaxRate", 0) == 1 ? 1 : 0);
    int terms = invoice.GetInt("PaymentTerms", 2);
    // 1 cash on delivery, 0 nothing chosen, anything else credit.
    SetIntValue(kInvoiceTermsId, terms == 0 ? -1 : terms == 1 ? 0 : 1);
    SetIntValue(kInvoiceTermsDaysId, invoice.GetInt("PaymentTermsDays", 30));
    business.currencyFormat.FormatAmount(invoice.GetInt64("ShippingCosts", 0), text, "", false);
    SetValue(kInvoiceShippingId, text);
    invoice.GetString("ShippingTaxName", kTaxNameNone, text);
    SetSelectText(kInvoiceShippingTaxId, text);

    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);
    bool anyDiscount = false;
    const LCurrencyFormat& format = business.currencyFormat;
    for (int n = 0, count = document.GetItemCount(); n < count; n++) {
        char code[kShortTextSize], taxName[kShortTextSize], unitText[kShortTextSize];
        document.GetItemCode(n, code);
        LStringLongTemplate<char> description;
        document.GetItemDescription(n, description);
        description.ReplaceAll("\r", "");
        double rate = 0, second = 0;
        bool flag = false;
        int choice = DocumentGetItemTaxRate(invoice, n, rate, second, flag);
        if (choice < 0) document.GetItemTaxName(n, taxName);
        else GetTaxNameByIndex(tax, choice, taxName);
        int digits = document.GetItemUnitValueDigits(n);
        if (digits < 0) digits = format.currencyDecimals;
        FormatMoney(format, document.GetItemUnitValue(n), unitText, "", digits, false, false, true);
        double discount = document.GetItemDiscount(n);
        if (discount > 0) anyDiscount = true;
        WebEditorWriteItemRow(*this, business, code, description.GetText(), taxName, unitText, document.GetItemQty(n),
                              discount, kWebItemRowBase + kWebItemRowIds * n, false);
    }
    if (anyDiscount) {
        // An invoice with line discounts shows the column for good.
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        misc.UpdateRecordWith("Options", [](LRecord& options) {
            options.SetString("DontShowDiscountColumn", "0");
            return true;
        });
    }
}

void LInvoicePropPage::Cancel() {
    const char* work = request.session.GetValue("draftid", "");
    if (*work && WebIsSafeDocumentId(work)) {
        LProfile business;
        WebOpenSessionBusiness(request, business);
        if (business.draftInvoices->DeleteRecord(work)) DocumentDraftCounterStepBack(business, kKindInvoice);
    }
    InvoiceEditorForgetAll(request);
}

void WebHandleInvoiceProp(LWebRequest& request) {
    LInvoicePropPage page(request);
    page.Process();
}
