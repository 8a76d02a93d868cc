/*
 * Edits a received payment or takes a new one, and records it against the invoices the user names.
 * Load fills the form from a stored payment or from the invoice to be paid, and Build adds a
 * digest and a one-time form id. Submit checks the fields, then the invoices, then claims the form
 * id, and only then takes the lock under which the stored payment is compared with the digest and
 * written. A new or rerecorded payment leads on to the page that applies it.
 */
#include "app/webpages/LPaymentPropPage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

#include "app/records/CustomerBalance.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/LAllocationList.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyRange.h"
#include "app/records/PaymentRecording.h"
#include "app/records/PaymentMethods.h"
#include "app/records/Payments.h"
#include "app/records/RecordsUserSettings.h"
#include "app/records/TypedNumbers.h"
#include "app/webpages/LDocumentEditorPage.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebEditorScripts.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LRandom.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebControlScripts.h"
#include "framework/web/LWebRequest.h"

namespace {

// The form id's length without its terminator; Build makes its buffer one longer.
constexpr int kFormIdLetters = 24;
constexpr const char* kUsedFormIds = "usedformids";
constexpr int kUsedFormIdsKept = 16;

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"paymentlist", "入金一覧", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/paymentmainweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

// The amount as the server reads it (the money functions and initAJAXRequest are
// editor.js's, fed the business's format): a text that does not read is told when the
// user leaves the field and left as typed; one that reads is written as the business
// writes money.
constexpr const char* kAmountNotRead = "金額を正しく入力してください。";
constexpr const char* kAmountSubject = "入金額";
// This text is a format string: its two "%J" are filled in order by the constructor, and a literal
// percent sign would have to be doubled. Choosing a customer leaves the old amount in place until
// the answer arrives, while leaving the invoice field empties it first, so a failed lookup shows
// no amount. The disabled button is only a convenience of the browser.
constexpr const char* kPageScript =
    "function doOnLoad() {var inputs = document.getElementsByTagName('input');for (var i = 0; i < inputs.length; "
    "i++) {if (inputs[i].value == '記録') inputs[i].disabled = nPrivileges == 3;}}\n"
    "function doChangeAmount(obj) {var read = LTypedMoneyRead(obj.value);"
    "if (read.read == 'nan') alert('%J'); else if (read.read == 'range') alert(LMoneyRangeMessage('%J'));"
    "else if (read.read == 'ok') obj.value = LLocaleFormatCurrencyToText(read.amount, 0);}\n"
    "function paymentAnswer(text) {return decodeURIComponent(text.replace(/^\\s+|\\s+$/g, ''));}\n"
    "function doChangeCustomer(obj) {document.getElementById('1004').value = '';"
    "var text = obj.selectedIndex >= 0 ? obj.options[obj.selectedIndex].text : '';"
    "var r = initAJAXRequest('getCustomerBalance?customer=' + encodeURIComponent(text));"
    "r.onreadystatechange = function () {if (r.readyState == 4 && r.status == 200) "
    "document.getElementById('1002').value = paymentAnswer(r.responseText);};r.send(null);}\n"
    "function doChangeInvoice(obj) {if (obj.value.replace(/^\\s+|\\s+$/g, '') == '') return;"
    "document.getElementById('1002').value = '';"
    "var r = initAJAXRequest('getInvoiceDueInfo?invoice=' + encodeURIComponent(obj.value));"
    "r.onreadystatechange = function () {if (r.readyState == 4 && r.status == 200) "
    "document.getElementById('1002').value = paymentAnswer(r.responseText.split('&')[0]);};r.send(null);}\n"
    "LAddEventListener(window, 'load', doOnLoad);\n";

// Saves of existing payments run one at a time from the digest check to the last
// balance move, so two browsers never both take back the same applications.
std::mutex g_paymentLock;

// The pointers lead into "texts", which must outlive the list and stay unchanged while it is used.
// The null at the end marks where the drop-down stops.
void ToList(const LStringListTemplate<char>& texts, std::vector<const char*>& out) {
    for (uint64_t i = 0; i < texts.GetCount(); i++) out.push_back(texts.Get(i));
    out.push_back(nullptr);
}

}  // namespace

// Changes to these two fields do not count as a change of the payment, so a form stays valid when
// only its applications moved. Load and Submit must pass the same list, or the digests could never
// agree.
const char* const LPaymentPropPage::kDigestSkips[] = {"InvoiceNumber", "InvoiceAmounts", nullptr};

LPaymentPropPage::LPaymentPropPage(LWebRequest& webRequest) : LWebRecordEditorPage(webRequest, 0) {
    SetTitle("入金");
    if (heading.IsEmpty()) heading.Set("入金");
    SetDefaultOkUrl("paymentlist");
    SetDefaultCancelUrl("paymentlist");
    okCaption = "記録";
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LStringLongTemplate<char> scripts;
    // The privileges and the money format come before the page script, whose functions use them.
    scripts.AppendFormat("var nPrivileges = %d;\n", WebSessionPrivileges(request));
    WebEditorAppendMoneyFormat(business.currencyFormat, scripts);
    scripts.AppendFormat(kPageScript, kAmountNotRead, kAmountSubject);
    // The finished script goes through "%s" because it may contain percent signs, which would
    // otherwise be read as format directives.
    AppendScriptFormat("%s", scripts.GetText());
    AddTopLinks(kTopLinks);
}

// With an "id" the form shows that payment; without one it starts with today's date and, given
// "invid", with the invoice's customer and open amount. The return address is the payment list,
// except when the user came from an invoice.
void LPaymentPropPage::Load() {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    request.session.SetValue("returnurl", "paymentlist");
    const char* id = request.GetParam("id");
    char text[kShortTextSize];
    if (*id) {
        LRecordTable payments;
        payments.OpenFolder(business.dataFolder, "Payments");
        LRecord payment;
        // Refunds are not payments: their applications live in the invoices' refunded amounts.
        if (!WebIsSafeDocumentId(id) || !payments.OpenRecord(payment, id) || payment.GetBool("IsRefund", 0)) {
            ShowErrorScript("この入金は見つかりません。");
            return;
        }
        payment.GetString("Date", "", text);
        SetValue(kPaymentDateId, text);
        business.currencyFormat.FormatAmount(payment.GetInt64("Amount", 0), text, "", false);
        SetValue(kPaymentAmountId, text);
        payment.GetString("PaymentMethod", "", text);
        SetSelectText(kPaymentMethodId, text);
        payment.GetString("Customer", "", text);
        SetSelectText(kPaymentCustomerId, text);
        payment.GetString("PayRefNumber", "", text);
        SetValue(kPaymentReferenceId, text);
        LStringLongTemplate<char> invoices;
        PaymentGetInvoiceNumbers(payment, invoices, business);
        SetValue(kPaymentInvoicesId, invoices.GetText());
        // The digest belongs to the payment as shown here; Submit compares it with the stored one
        // to notice a change made in between.
        KeepRecordDigest(payment, kDigestSkips);
        return;
    }
    WebTodayDateText(text);
    SetValue(kPaymentDateId, text);
    const char* invoiceId = request.GetParam("invid");
    if (!*invoiceId) return;
    request.session.SetValue("returnurl", "invoicelist");
    // The number is shown even if the invoice cannot be opened; customer and amount then stay
    // empty and Submit reports the invoice.
    SetValue(kPaymentInvoicesId, invoiceId);
    LInvoiceRecord invoice;
    if (WebIsSafeDocumentId(invoiceId) && business.recordedInvoices->OpenRecord(invoice.record, invoiceId)) {
        invoice.record.GetString("Customer", "", text);
        SetSelectText(kPaymentCustomerId, text);
        // The amount offered is what is still open: a total of 10000 with 4000 paid gives 6000. A
        // paid invoice gives 0 and an overpaid one a negative amount, both of which Submit
        // refuses.
        int64_t owed = invoice.record.GetInt64("Total", 0) - DocumentGetAmountPaid(business, invoiceId);
        business.currencyFormat.FormatAmount(owed, text, "", false);
        SetValue(kPaymentAmountId, text);
    }
}

void LPaymentPropPage::Build() {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    IncludeScriptFile("editor.js");
    WebAddBusinessNameField(*this);
    AddHiddenField("id", request.GetParam("id"));
    char formId[kFormIdLetters + 1] = {};
    // Each build of the form gets a fresh id, which lets ClaimFormId tell a second post of one
    // form from a second payment. A post that lacks the id is refused there.
    if (LRandomSecureLetters(formId, kFormIdLetters)) AddHiddenField("formid", formId);
    WriteDigestField();

    LStringListTemplate<char> names;
    CollectCustomerNames(business, names, false);
    // The empty name sorts before all others and so becomes the first entry, which keeps a new
    // payment from starting with some customer already chosen.
    std::vector<std::string> sorted{""};
    for (uint64_t i = 0; i < names.GetCount(); i++) sorted.push_back(names.Get(i));
    std::sort(sorted.begin(), sorted.end());
    // The pointers are collected after the sort, since sorting moves the strings they lead to.
    // "sorted" must not change from here until the drop-down has been added.
    std::vector<const char*> customers;
    for (const std::string& name : sorted) customers.push_back(name.c_str());
    customers.push_back(nullptr);

    LStringListTemplate<char> methodTexts;
    ReadPaymentMethods(business, methodTexts);
    std::vector<const char*> methods;
    // The texts stay in "methodTexts", which lives to the end of this method, as "methods" holds
    // only pointers to them.
    ToList(methodTexts, methods);

    AddDateField(kPaymentDateId, "日付：");
    AddDropDown(kPaymentCustomerId, "取引先：", customers.data(), true, "onchange=\"doChangeCustomer(this);\"");
    AddTextFieldEx(kPaymentInvoicesId, "請求書：", "onblur=\"doChangeInvoice(this);\"", 24);
    AddLinkNewWindow(kPaymentInvoiceListLinkId, "invoicelist?type=recorded", "請求書一覧の表示はここをクリック。");
    AddSpacer(1);
    AddTextFieldEx(kPaymentAmountId, "金額：", "onblur=\"doChangeAmount(this);\"", 24);
    AddDropDown(kPaymentMethodId, "入金方法：", methods.data(), true, "");
    AddTextField(kPaymentReferenceId, "参照番号：", 24);
    IncludeScripts();
}

// Walks the list and stops at the first invoice that does not fit, with its message at the invoice
// field. An invoice passes when it is recorded and its customer equals the chosen one exactly,
// case included. An empty list passes, so a payment need not name an invoice.
bool LPaymentPropPage::CheckInvoices(LProfile& business, const char* list, const char* customer) {
    LCommaTokenizer ids;
    char invoiceCustomer[kShortTextSize];
    for (ids.Begin(list); !ids.IsEnd(); ids.Next()) {
        const char* invoiceId = ids.GetField();
        LInvoiceRecord invoice;
        // The id comes from typed text, so it is checked before it is used to open a record; one
        // that fails is reported as not found.
        bool safe = WebIsSafeDocumentId(invoiceId);
        if (safe && business.recordedInvoices->OpenRecord(invoice.record, invoiceId)) {
            invoice.record.GetString("Customer", "", invoiceCustomer);
            if (strcmp(invoiceCustomer, customer) == 0) continue;
            LStringLongTemplate<char> message;
            message.AppendFormat("請求書「%s」は、別の取引先宛てに発行されています。 %s宛ての請求書のみ選択してください",
                                 invoiceId, customer);
            SetError(kPaymentInvoicesId, message.GetText());
            return false;
        }
        // Looks beyond the recorded invoices only to choose the message: a draft is named as such,
        // anything else is told as not found.
        if (safe && ProfileFindInvoice(business, invoice, invoiceId) && invoice.IsDraft())
            SetError(kPaymentInvoicesId, "下書きの請求書に入金処理を行うことはできません。");
        else
            SetError(kPaymentInvoicesId,
                     "請求書が見つかりません。「請求書一覧の表示はここをクリック」をクリックして請求書を選択してください。");
        return false;
    }
    return true;
}

bool LPaymentPropPage::ClaimFormId() {
    const char* formId = request.GetParam("formid");
    // Every form the page writes carries its id: a post without one is no post of this
    // form, and taking it would let a replay past the one-payment-per-form rule.
    if (!*formId) {
        ShowErrorScript(kFormAlreadyPosted);
        return false;
    }
    LStringLongTemplate<char> used, marked;
    // Both texts are wrapped in commas so that only whole ids match: with "abcd" used, the search
    // for ",abc," finds nothing in ",abcd,". The session's list is asked first, and the claim is
    // tried only for an id that is not on it.
    used.AppendFormat(",%s,", request.session.GetValue(kUsedFormIds, ""));
    marked.AppendFormat(",%s,", formId);
    if (strstr(used.GetText(), marked.GetText()) || !formClaim.Claim(formId)) {
        ShowErrorScript(kFormAlreadyPosted);
        return false;
    }
    return true;
}

// Called only after the payment is stored, so a post that failed does not put its id on the list.
void LPaymentPropPage::MarkFormIdUsed() {
    const char* formId = request.GetParam("formid");
    if (!*formId) return;
    // The newest ids first; a session keeps the last few.
    LStringLongTemplate<char> list;
    list.Append(formId);
    LCommaTokenizer old;
    int kept = 0;
    // With "b,a" stored and "c" just used, the list becomes "c,b,a". At most sixteen earlier ids
    // follow the new one and the oldest drop off.
    for (old.Begin(request.session.GetValue(kUsedFormIds, "")); !old.IsEnd() && kept < kUsedFormIdsKept; old.Next(), kept++)
        list.AppendFormat(",%s", old.GetField());
    request.session.SetValue(kUsedFormIds, list.GetText());
}

// The checks run from the form's own fields to the stored records, and nothing is written until
// the last has passed. Each failure puts its message at the field concerned, or above the form
// when no field is to blame, and returns false.
bool LPaymentPropPage::Submit() {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    char date[kShortTextSize], amountText[kShortTextSize], customer[kShortTextSize], method[kShortTextSize];
    char reference[kShortTextSize];
    GetValueTrimmed(kPaymentDateId, date);
    if (!InvoiceIsValidDateText(date)) {
        SetError(kPaymentDateId, "正しい日付を入力してください。日付は年年年年-月月-日日の形式で入力してください。");
        return false;
    }
    GetValueTrimmed(kPaymentAmountId, amountText);
    int64_t amount = 0;
    // The reader tells an amount that is too large from a text that is no amount, and each has its
    // own message. "amount" is used only after both cases are ruled out.
    LTypedRead read = TypedMoneyRead(business.currencyFormat, amountText, amount);
    if (read == LTypedRead::kOutOfRange) {
        char message[kShortTextSize];
        MoneyRangeMessage(kAmountSubject, message);
        SetError(kPaymentAmountId, message);
        return false;
    }
    if (read == LTypedRead::kNotANumber) {
        SetError(kPaymentAmountId, kAmountNotRead);
        return false;
    }
    if (amount == 0) {
        SetError(kPaymentAmountId, "入金額を入力してください。");
        return false;
    }
    // A payment received is never negative: money returned is a refund of its own.
    if (amount < 0) {
        SetError(kPaymentAmountId, "入金額には正の数を入力してください。");
        return false;
    }
    GetSelectText(kPaymentCustomerId, customer);
    if (!customer[0]) {
        SetError(kPaymentCustomerId, "入金元の取引先名を入力してください。");
        return false;
    }
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    // The posted name need not be one the drop-down offered, and the customer may have been
    // removed since the form was built, so the table is asked again.
    if (!customers.RecordExists(customer)) {
        SetError(kPaymentCustomerId, "この取引先が見つかりません。選択オプションを使用して、取引先を検索してください。");
        return false;
    }
    LStringLongTemplate<char> postedList;
    GetValueLongTrimmed(kPaymentInvoicesId, postedList);
    if (!CheckInvoices(business, postedList.GetText(), customer)) return false;
    // The claim comes after the checks a user can correct, so a form sent back for a wrong date or
    // amount does not use up its id.
    if (!ClaimFormId()) return false;

    // The lock is taken before the payment is opened and held until the method returns. Taken
    // after the comparison, it would let another save slip in between the check and the write.
    std::lock_guard<std::mutex> hold(g_paymentLock);
    LStringShortTemplate<char> id(request.GetParam("id"));
    LRecordTable payments;
    payments.OpenFolder(business.dataFolder, "Payments");
    LRecord payment;
    if (!id.IsEmpty()) {
        // The payment may have been deleted since the form was shown; that is told with the same
        // message as a change.
        if (!WebIsSafeDocumentId(id) || !payments.OpenRecord(payment, id) || payment.GetBool("IsRefund", 0)) {
            ShowErrorScript(kWebRecordChangedMessage);
            return false;
        }
        // A new payment has no earlier state to compare, so only an edited one is checked.
        if (!RecordUnchanged(payment, kDigestSkips)) return false;
    }
    // Every check passed: from here on the payment is written.
    char lastOption[32];
    snprintf(lastOption, sizeof lastOption, "%ld", GetIntValue(kPaymentMethodId));
    // The choice is remembered by its number in the drop-down, not by its text.
    RecordsUserSettingSet("Payments", "LastOption", lastOption);

    PaymentEntry entry;
    snprintf(entry.customer, sizeof entry.customer, "%s", customer);
    entry.amount = amount;
    snprintf(entry.date, sizeof entry.date, "%s", date);
    GetValueTrimmed(kPaymentReferenceId, reference);
    GetSelectText(kPaymentMethodId, method);
    snprintf(entry.reference, sizeof entry.reference, "%s", reference);
    snprintf(entry.method, sizeof entry.method, "%s", method);
    char paymentId[kShortTextSize];
    // The buffer goes in empty for a new payment, and its id is read back from it after the store.
    snprintf(paymentId, sizeof paymentId, "%s", id.GetText());
    PaymentRecordRequest recording;
    recording.paymentId = paymentId;
    // Points into "postedList", which therefore has to live until the recording is done.
    recording.spreadOver = postedList.GetText();
    bool rerecorded = false;
    LPaymentRecordResult result = PaymentRecordEntry(business, entry, recording, &rerecorded);
    if (result != LPaymentRecordResult::kStored) {
        // A payment that changed meanwhile is told apart from a store that failed. Either way the
        // form id is not marked as used.
        ShowErrorScript(result == LPaymentRecordResult::kChanged ? kWebRecordChangedMessage : "入金を記録できませんでした。");
        return false;
    }
    MarkFormIdUsed();
    // An edited payment that was not rerecorded needs no new application and goes to the usual
    // return page. A new one, or one recorded again, continues below.
    if (!id.IsEmpty() && !rerecorded) return true;
    id.Set(paymentId);
    LStringLongTemplate<char> next;
    // The parameter is named "cust", but the value sent in it is the payment's id.
    next.AppendFormat("applypayment?cust=%U", id.GetText());
    Redirect(next.GetText());
    return true;
}

void WebHandlePaymentProp(LWebRequest& request) {
    LPaymentPropPage page(request);
    page.Process();
}
