#include "app/webpages/LInvoicePropPage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/records/CustomerBalance.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyText.h"
#include "app/records/Numbering.h"
#include "app/records/TaxSettings.h"
#include "app/webpages/WebEditorItemTable.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebRequest.h"

namespace {

constexpr int kTaxChoicesMax = 32;
const char* const kTermsCaptions[] = {"代引き", "売掛け（日数）", nullptr};
const char* const kSessionValues[] = {"fromquote", "fromorder", "draftid", "oldid"};

void ForgetWorkingDraft(LWebRequest& request) {
    for (const char* name : kSessionValues) request.session.RemoveValue(name);
}

// Lone line feeds become CR LF, as the customer windows keep addresses.
void CrLfLines(const char* text, LStringLongTemplate<char>& out) {
    for (const char* c = text; *c; c++) {
        if (*c == '\n' && (c == text || c[-1] != '\r')) out.AppendChar('\r');
        out.AppendChar(*c);
    }
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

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
    SetTitle("新規請求書を追加");
    heading.Set(title);
    okCaption = "記録";
    SetDefaultOkUrl("invoicelist?type=recorded");
    SetDefaultCancelUrl("invoicelist?type=recorded");
}

void LInvoicePropPage::Load() {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    WebDiscardWorkingDraft(request, kKindInvoice);
    LInvoiceRecord draft;
    if (!InvoiceGetNextDraftNumber(business, draft)) return;
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char date[32];
    snprintf(date, sizeof date, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    LRecord tax, settings;
    WebReadMiscRecord(business, "Tax", tax);
    WebReadMiscRecord(business, "Invoice", settings);
    int terms = settings.GetInt("PaymentTerms", 2);
    draft.record.SetString("Date", date);
    draft.record.SetInt("TaxRate", tax.GetBool("DefaultExempt", 0) ? 1 : 0);
    draft.record.SetInt("PaymentTerms", terms > 2 ? 2 : terms);
    draft.record.SetInt("PaymentTermsDays", settings.GetInt("PaymentTermsDays", 30));
    draft.record.Flush();
    request.session.SetValue("draftid", draft.record.GetId());
    request.session.RemoveValue("oldid");
    request.parameters.SetText("id", draft.record.GetId());
    SetValue(kInvoiceDateId, date);
    SetIntValue(kInvoiceTermsId, terms >= 2 ? 1 : 0);
    SetIntValue(kInvoiceTermsDaysId, settings.GetInt("PaymentTermsDays", 30));
}

void LInvoicePropPage::Build() {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    AddTextField(kInvoiceCustomerId, "取引先", 40);
    AddDropDown(kInvoiceTermsId, "支払条件", kTermsCaptions, true, "");
    AddTextField(kInvoiceTermsDaysId, "日数", 5);
    AddTextField(kInvoiceSalesPersonId, "営業担当者", 20);
    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);
    char names[kTaxChoicesMax][kShortTextSize] = {};
    const char* captions[kTaxChoicesMax + 1] = {};
    int count = 0;
    captions[count++] = "デフォルト";
    captions[count++] = "無し";
    for (int n = 1; n <= tax.GetInt("TaxSystem", 0) && count < kTaxChoicesMax; n++) {
        GetTaxName(tax, n, names[count]);
        captions[count] = names[count];
        count++;
    }
    AddDropDown(kInvoiceTaxId, "税金", captions, true, "");
    AddTextArea(kInvoiceAddressId, "住所", 4, 40);
    AddTextArea(kInvoiceShipAddressId, "発送先住所", 4, 40);
    AddTextField(kInvoiceDateId, "日付", 12);
    AddTextField(kInvoiceShippingId, "送料", 10);
    LRecord options;
    WebReadMiscRecord(business, "Options", options);
    WebEditorWriteItemTable(*this, business, atoi(request.GetParam("iRowLength")),
                            options.GetBool("DontShowDiscountColumn", 1), false);
    AddHiddenField("id", request.GetParam("id"));
    Write("<div id=textst></div><div id=textt></div>");
}

bool LInvoicePropPage::ValidateForRecord(LProfile& business) {
    char text[kShortTextSize];
    GetValueCopy(kInvoiceTermsDaysId, text);
    if (!NormalizeNumberText(business, text)) {
        SetError(kInvoiceTermsDaysId, "日数には正数を入力してください。");
        return false;
    }
    const char* shipping = GetValue(kInvoiceShippingId);
    if (!strpbrk(shipping, "0123456789")) {
        SetError(kInvoiceShippingId, "金額を正しく入力してください。無料の商品の場合は0を入力します。");
        return false;
    }
    GetValueTrimmed(kInvoiceDateId, text);
    if (!InvoiceIsValidDateText(text)) {
        SetError(kInvoiceDateId, "有効な請求書の日付を入力してください。");
        return false;
    }
    GetValueTrimmed(kInvoiceCustomerId, text);
    if (!text[0]) {
        SetError(kInvoiceCustomerId, "取引先名を入力してください。");
        return false;
    }
    if (CustomerNameTooLong(business, text)) {
        SetError(kInvoiceCustomerId, "取引先名が長すぎます");
        return false;
    }
    return WebCheckPostedItems(*this, kWebItemRowBase, business, true);
}

void LInvoicePropPage::SaveCustomerFromInvoice(LProfile& business, const char* invoiceId) {
    char name[kShortTextSize], salesPerson[kShortTextSize];
    GetValueTrimmed(kInvoiceCustomerId, name);
    if (!name[0]) return;
    GetValueTrimmed(kInvoiceSalesPersonId, salesPerson);
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord customer;
    if (customers.OpenRecord(customer, name)) {
        customer.SetString("Active", "1");
    } else {
        customers.BindRecord(customer, name);
        customer.SetInt("PaymentTerms", static_cast<int>(GetIntValue(kInvoiceTermsId)) + 1);
        customer.SetInt("PaymentTermsDays", static_cast<int>(GetIntValue(kInvoiceTermsDaysId)));
        customer.SetInt("Tax", GetIntValue(kInvoiceTaxId) != 0 ? 1 : 0);
        if (salesPerson[0]) customer.SetString("SalesPerson", salesPerson);
    }
    struct {
        int control;
        const char* name;
    } const addresses[] = {{kInvoiceAddressId, "FullAddress"}, {kInvoiceShipAddressId, "FullShipAddress"}};
    for (const auto& address : addresses) {
        if (!*GetValue(address.control)) continue;
        LStringLongTemplate<char> lines;
        CrLfLines(GetValue(address.control), lines);
        customer.SetString(address.name, lines.GetText());
    }
    customer.SetString("LastInvoice", invoiceId);
    customers.WriteRecord(customer);
}

bool LInvoicePropPage::Submit() {
    const char* work = request.session.GetValue("draftid", "");
    // Only the session's own working draft is ever stored.
    if (!*work || strcmp(request.GetParam("id"), work) != 0 || !WebIsSafeDocumentId(work)) {
        ShowErrorScript("この請求書の編集は終了しています。もう一度開いてください。");
        return false;
    }
    LProfile business;
    WebOpenSessionBusiness(request, business);
    if (!ValidateForRecord(business)) return false;
    LInvoiceRecord draft;
    if (!business.draftInvoices->OpenRecord(draft.record, work)) {
        ShowErrorScript("この請求書の編集は終了しています。もう一度開いてください。");
        return false;
    }
    char text[kShortTextSize];
    GetValueTrimmed(kInvoiceCustomerId, text);
    draft.record.SetString("Customer", text);
    GetValueTrimmed(kInvoiceDateId, text);
    draft.record.SetString("Date", text);
    GetValueTrimmed(kInvoiceSalesPersonId, text);
    draft.record.SetString("SalesPerson", text);
    LStringLongTemplate<char> lines;
    GetValueLong(kInvoiceAddressId, lines);
    draft.record.SetString("Address", lines.GetText());
    lines.Empty();
    GetValueLong(kInvoiceShipAddressId, lines);
    draft.record.SetString("ShippingAddress", lines.GetText());
    draft.record.SetInt64("ShippingCosts", business.currencyFormat.ParseAmount(GetValue(kInvoiceShippingId)));
    draft.record.SetInt("PaymentTerms", static_cast<int>(GetIntValue(kInvoiceTermsId)) + 1);
    draft.record.SetInt("PaymentTermsDays", static_cast<int>(GetIntValue(kInvoiceTermsDaysId)));
    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);
    int defaultEntry = WebSetDocumentTaxChoice(tax, draft, static_cast<int>(GetIntValue(kInvoiceTaxId)));
    SaveCustomerFromInvoice(business, work);
    WebStorePostedItems(*this, draft, kWebItemRowBase, business, defaultEntry);
    if (!draft.record.Flush()) {
        ShowErrorScript("請求書を保存できませんでした。");
        return false;
    }
    InvoiceRecalculateTotals(business, draft);
    {
        // The chosen terms become the next invoice's defaults; the notes texts are set once.
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        LRecord settings;
        misc.OpenOrCreateRecord(settings, "Invoice");
        settings.SetInt("PaymentTerms", draft.record.GetInt("PaymentTerms", 2));
        settings.SetInt("PaymentTermsDays", draft.record.GetInt("PaymentTermsDays", 30));
        misc.WriteRecord(settings);
        const char* const texts[][2] = {{"CommonNotes", "NotesText"}, {"CommonFootNotes", "FooterText"}};
        for (const auto& pair : texts) {
            LStringLongTemplate<char> text;
            draft.record.GetLongString(pair[0], "", text);
            if (!text.IsEmpty()) continue;
            settings.GetLongString(pair[1], "", text);
            draft.record.SetString(pair[0], text.GetText());
        }
    }
    if (!draft.record.Flush()) {
        ShowErrorScript("請求書を保存できませんでした。");
        return false;
    }
    draft.record.Close();
    char id[kShortTextSize];
    snprintf(id, sizeof id, "%s", work);
    // A failed recording is never reported as recorded: the working draft stays.
    if (!InvoiceRecordDraft(business, id, false, nullptr, true)) {
        ShowErrorScript("請求書を記録できませんでした。");
        return false;
    }
    InvoiceApplyStock(business, id);
    LInvoiceRecord recorded;
    if (business.recordedInvoices->OpenRecord(recorded.record, id)) {
        recorded.record.SetString("IsDraft", "0");
        recorded.record.Flush();
    }
    ForgetWorkingDraft(request);
    return true;
}

void LInvoicePropPage::Cancel() {
    const char* work = request.session.GetValue("draftid", "");
    if (*work && WebIsSafeDocumentId(work)) {
        LProfile business;
        WebOpenSessionBusiness(request, business);
        if (business.draftInvoices->DeleteRecord(work)) DocumentDraftCounterStepBack(business, kKindInvoice);
    }
    ForgetWorkingDraft(request);
}

void WebHandleInvoiceProp(LWebRequest& request) {
    LInvoicePropPage page(request);
    page.Process();
}
