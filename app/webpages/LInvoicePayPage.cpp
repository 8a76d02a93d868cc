/*
 * Takes a payment of the whole total for the invoice named by the request's "id". Load shows the
 * amount and Build offers cash or cheque; Submit hands the id and the method to InvoicePayNow and
 * turns its failures into messages at the total. The amount on the form is for display only:
 * Submit does not read it back. The id travels through a hidden field, so Load and Submit both
 * check it.
 */
#include "app/webpages/LInvoicePayPage.h"


#include "app/records/BusinessFormat.h"
#include "app/records/CustomerBalance.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoicePayNow.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"

namespace {

// "main" must stay first: the constructor skips one entry to leave it out on phones.
const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"invoicelist", "請求書一覧", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/invoicepaynow.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

}  // namespace

LInvoicePayPage::LInvoicePayPage(LWebRequest& webRequest) : LWebRecordEditorPage(webRequest, 0) {
    sideColumnPercent = 6;
    SetTitle("支払い方法を選択");
    heading.Set("支払い方法を選択");
    okCaption = "受領";
    // Without a type the way back is "invoicelist?type=all"; otherwise the user returns to the
    // kind of list named in the request.
    const char* type = request.GetParam("type");
    LStringLongTemplate<char> back;
    back.AppendFormat("invoicelist?type=%U", *type ? type : "all");
    LStringShortTemplate<char> cut(back.GetText());
    SetDefaultOkUrl(cut);
    SetDefaultCancelUrl(cut);
    bool phone = LWebIsMobileBrowser(request.GetHeader("User-Agent"));
    AddTopLinks(phone ? kTopLinks + 1 : kTopLinks);
}

// The amount stays empty when the id fails the check, the invoice is not found or its total is 0.
void LInvoicePayPage::Load() {
    SetRadio(kPayCashId, true);
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LInvoiceRecord invoice;
    const char* id = request.GetParam("id");
    char money[kShortTextSize] = {};
    if (WebIsSafeDocumentId(id) && ProfileFindInvoice(business, invoice, id)) {
        int64_t total = invoice.record.GetInt64("Total", 0);
        if (total != 0) business.currencyFormat.FormatAmount(total, money, " ", false);
    }
    SetValue(kPayTotalId, money);
}

void LInvoicePayPage::Build() {
    IncludeScriptFile("combobox.js");
    AddHiddenField("id", request.GetParam("id"));
    WebAddBusinessNameField(*this);
    AddReadOnlyField(kPayTotalId, "請求額：", 24);
    BeginGroup("支払い方法");
    AddRadio(kPayCashId, "現金", true, false, true);
    AddRadio(kPayChequeId, "小切手", true, false, true);
    AddTextField(kPayChequeNumberId, "小切手番号：", 24);
    EndGroup();
}

void LInvoicePayPage::WriteControlScripts() { ScriptEnableByCheckAlt(kPayChequeNumberId, kPayChequeId); }

bool LInvoicePayPage::Submit() {
    const char* id = request.GetParam("id");
    // An id that fails the check records nothing, yet returns true just as a completed payment
    // does.
    if (!WebIsSafeDocumentId(id)) return true;
    LProfile business;
    WebOpenSessionBusiness(request, business);
    bool cheque = IsRadioChecked(kPayChequeId);
    char reference[kShortTextSize] = {};
    // Read only for a cheque, so a number typed before switching to cash is not recorded with the
    // cash payment.
    if (cheque) GetValueTrimmed(kPayChequeNumberId, reference);
    LPlainTaskMonitor monitor;
    // Three results set an error and return false. The default takes success and every other
    // result alike, so a new failure code needs its own case to be reported.
    switch (InvoicePayNow(business, id, InvoicePayAmount::WholeTotalReplacingEarlier, cheque ? "小切手" : "現金",
                          reference, monitor, nullptr)) {
    case kInvoicePayNoNumber:
        SetError(kPayTotalId, "領収書番号を取得できませんでした。");
        return false;
    case kInvoicePayNotStored:
        SetError(kPayTotalId, "入金を記録できませんでした。");
        return false;
    case kInvoicePayRecalcFailed:
        SetError(kPayTotalId, "取引先データを再計算中にエラーが発生しました。");
        return false;
    default:
        return true;
    }
}

void WebHandleInvoicePay(LWebRequest& request) {
    LInvoicePayPage page(request);
    page.Process();
}
