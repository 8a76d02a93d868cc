#include "app/webpages/WebRecordEmailInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/output/DocumentEmailText.h"
#include "app/output/DocumentSendFamily.h"
#include "app/records/InvoiceSendLog.h"
#include "app/records/LProfile.h"
#include "app/records/MailedDocumentNames.h"
#include "app/render/DocumentRef.h"
#include "app/render/PaperGeometry.h"
#include "app/webpages/LWebRecordEditorPage.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LTextUtils.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/net/LWebParseQueryString.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebRequest.h"

namespace {

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/recordemailinfo.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

// The kinds by "type": list page, the kind the attachment is named for, composer and
// send work.
struct MailKind {
    const char* list;
    LMailedKind attachment;
    void (*compose)(LProfile*, const char*, const char*, char*, LStringLongTemplate<char>*);
    int (*work)(LTaskMonitor*, DocumentEmailRequest*);
};
const MailKind kKinds[] = {
    {"invoicelist", LMailedKind::Invoice, ComposeInvoiceEmail, InvoiceEmailSend},
    {"orderlist", LMailedKind::Order, ComposeOrderEmail, OrderEmailSend},
    {"quotelist", LMailedKind::Quote, ComposeQuoteEmail, QuoteEmailSend},
    {"creditnotelist", LMailedKind::CreditNote, ComposeCreditNoteEmail, CreditNoteEmailSend},
};

const MailKind* KindOf(int type) { return type >= 1 && type <= 4 ? &kKinds[type - 1] : nullptr; }

void ReadInfo(LWebRequest& request, LStringTreeMap& info) {
    ParseUrlEncodedPairs(&info, request.session.GetValue("recordEmailInfo", ""));
}

// The message without the blanks and line breaks around it.
void TrimMessage(LStringLongTemplate<char>& text) {
    const char* start = text.GetText();
    while (*start && static_cast<unsigned char>(*start) <= 32) start++;
    size_t n = strlen(start);
    while (n > 0 && static_cast<unsigned char>(start[n - 1]) <= 32) n--;
    LStringLongTemplate<char> kept;
    kept.Append(start, n);
    text.SetText(kept.GetText());
}

}  // namespace

void ParseUrlEncodedPairs(LStringTreeMap* map, const char* text) { LWebParseQueryString(map, text); }

LRecordEmailInfoPage::LRecordEmailInfoPage(LWebRequest& request) : LWebDialog(request, 0) {
    SetTitle("電子メールの詳細を入力");
    heading.Set("電子メールの詳細を入力");
    ReadInfo(request, m_info);
    const MailKind* kind = KindOf(atoi(m_info.Get("type", "0")));
    LStringLongTemplate<char> back;
    back.AppendFormat("%s?type=%U", kind ? kind->list : "invoicelist", m_info.Get("typelist", "recorded"));
    LStringShortTemplate<char> cut(back.GetText());
    SetDefaultOkUrl(cut);
    SetDefaultCancelUrl(cut);
    AddTopLinks(kTopLinks);
    snprintf(m_customer, sizeof m_customer, "%s", m_info.Get("customer", ""));
    // The lists' links name only the document: its customer is the document's own.
    if (!m_info.Find("customer") && kind) {
        LProfile business;
        WebOpenSessionBusiness(request, business);
        WebDocumentCustomer(business, atoi(m_info.Get("type", "0")), m_info.Get("key", ""), m_customer);
    }
}

bool LRecordEmailInfoPage::CheckAccess() { return WebDialogCheckLogin(*this); }

// Sending writes the customer's address and the invoice's history: not for accounts
// that may only read.
bool LRecordEmailInfoPage::SubmitPermitted() { return WebSessionPrivileges(request) != kWebPrivilegeViewOnly; }

void LRecordEmailInfoPage::Load() {
    char stored[kShortTextSize] = "";
    // Without an address given, the customer's stored one.
    if (!m_info.Find("email") && WebIsSafeDocumentId(m_customer)) {
        LProfile business;
        WebOpenSessionBusiness(request, business);
        LRecordTable customers;
        customers.OpenFolder(business.dataFolder, "Customers");
        LRecord customer;
        if (customers.OpenRecord(customer, m_customer)) customer.GetString("Email", "", stored);
    }
    SetValue(kAddressId, m_info.Find("email") ? m_info.Get("email", "") : stored);
    SetValue(kMessageId, "");
}

void LRecordEmailInfoPage::Build() {
    AddTextField(kAddressId, "電子メール：", 28);
    LStringLongTemplate<char> label;
    label.AppendFormat("%sにこのメールアドレスを保存", m_customer);
    AddCheckBox(kSaveId, label.GetText(), false);
    AddTextArea(kMessageId, "通信文：", 3, 40);
}

bool LRecordEmailInfoPage::Submit() {
    int type = atoi(m_info.Get("type", "0"));
    const char* key = m_info.Get("key", "");
    char address[260];
    GetValueTrimmed(kAddressId, address);
    LStringLongTemplate<char> message;
    GetValueLong(kMessageId, message);
    TrimMessage(message);
    if (!LEmailIsValidAddressList(address)) {
        SetError(kAddressId, "電子メールアドレスが、無効です。電子メールアドレスは、name@example.comの形式でなければなりません。");
        return false;
    }
    // The session's own business, whatever the info names: a browser chooses its
    // business by logging on to it.
    LProfile business;
    WebOpenSessionBusiness(request, business);
    // A document that is not there is said so, never mailed as an empty PDF; nothing is
    // stored for it either.
    if (KindOf(type) && !WebDocumentExists(business, type, key)) {
        ShowErrorScript("書類が見つかりません。");
        return false;
    }
    // The customer is a record of the business, named as such: never a path, never made.
    if (*GetValue(kSaveId) && WebIsSafeDocumentId(m_customer)) {
        LRecordTable customers;
        customers.OpenFolder(business.dataFolder, "Customers");
        if (customers.RecordExists(m_customer))
            customers.UpdateRecordWith(m_customer, [&](LRecord& record) {
                record.SetString("Email", address);
                return true;
            });
    }
    const MailKind* kind = KindOf(type);
    if (!kind) return true;
    // The special names whatever the user's setting: a browser has none of its own.
    char attachment[260];
    MailedDocumentAttachmentName(business.dataFolder, kind->attachment, key, attachment);
    char subject[260];
    LStringLongTemplate<char> body;
    kind->compose(&business, key, message.GetText(), subject, &body);
    DocumentRef ref;
    ref.business = &business;
    ref.id = key;
    DocumentEmailRequest email;
    email.to = address;
    email.subject = subject;
    email.body = body.GetText();
    email.fileName = attachment;
    email.document = &ref;
    email.paperSize = DocumentGetPaperSize(&ref);
    LPlainTaskMonitor monitor;
    int result = kind->work(&monitor, &email);
    if (type == 1) LogInvoiceEmailedById(business, key, result == 0, address);
    if (result != 0) {
        ShowErrorScript("電子メールの送信中にエラーが発生しました。メールの設定が正しく行われているか、確認してください。");
        return false;
    }
    return true;
}

void WebHandleRecordEmailInfo(LWebRequest& request) {
    LRecordEmailInfoPage page(request);
    page.Process();
}
