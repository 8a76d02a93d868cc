#include "app/outputwindows/DeliveryStatementOutputs.h"

#include <cstdio>
#include <cstring>
#include <functional>

#include "app/output/DocumentEmailText.h"
#include "app/output/DocumentOutput.h"
#include "app/outputwindows/DocumentSendTasks.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/outputwindows/SaveAsPdf.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "app/render/PaperGeometry.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindow.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr char kNoAddress[] =
    "%sにメールを送ることができませんでした。この取引先の有効なメールアドレスを最初に入力してください。";
constexpr char kNoFaxNumber[] =
    "%sにFaxを送信することができませんでした。この取引先のFax番号を最初に入力してください。";
constexpr char kMailFailed[] =
    "電子メールの送信中にエラーが発生しました。メールの設定が正しく行われているか、確認してください。";
constexpr char kFaxFailed[] = "Faxの送信中にエラーが発生しました。Faxの設定が正しく行われているか、確認してください。";

void CustomerValue(LProfile* business, const char* customer, const char* key, char* value260) {
    value260[0] = 0;
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    LRecord record;
    if (*customer && customers.OpenRecord(record, customer)) record.GetString(key, "", value260);
}

bool InvoiceCustomer(LProfile* business, const char* number, char* customer260) {
    customer260[0] = 0;
    LInvoiceRecord invoice;
    if (!ProfileFindInvoice(*business, invoice, number)) return false;
    invoice.record.GetString("Customer", "", customer260);
    return true;
}

void StoreForCustomer(LProfile* business, const char* customer, const char* key, const char* value) {
    if (!*customer) return;
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    customers.UpdateRecordWith(customer, [&](LRecord& record) {
        if (!record.GetValues()) return false;
        record.SetString(key, value);
        return true;
    });
}

// "アドレスを保存：<name>", the whole cut to 50 bytes of whole characters with "..." after.
void SaveAddressTitle(const char* customer, char* out260) {
    if (!*customer) {
        snprintf(out260, 260, "これをメールアドレスとして保存");
        return;
    }
    char whole[600];
    snprintf(whole, sizeof whole, "アドレスを保存：%s", customer);
    if (strlen(whole) <= 50) {
        snprintf(out260, 260, "%s", whole);
        return;
    }
    size_t n = 50;
    while (n > 0 && (static_cast<unsigned char>(whole[n]) & 0xC0) == 0x80) n--;
    snprintf(out260, 260, "%.*s...", int(n), whole);
}

void SetError(char* errorOut, const char* format, const char* customer) {
    if (errorOut) snprintf(errorOut, 260, format, customer);
}

// What differs between the documents mailed to a customer.
struct CustomerEmail {
    LProfile* business;
    const char* customer;
    const char* fileName;
    const void* document;
    int paperSize;
    void (*compose)(const CustomerEmail& job, const char* message, char* subject260, LStringLongTemplate<char>& body);
    int (*work)(LTaskMonitor* monitor, DocumentEmailRequest* request);
    int (*task)(LWindow* parent, const char* title, DocumentEmailRequest* request);
    const char* invoiceNumber;
};

// The address (asked for as told, kept for the customer while the box is ticked), the
// texts, the send, and the settings offered after a failure.
bool SendToCustomer(const CustomerEmail& job, char* address260, bool ask, bool askWhenInvalid, LWindow* parent,
                    bool boxOnFailure, char* errorOut) {
    if (errorOut) errorOut[0] = 0;
    LStringLongTemplate<char> message;
    if (parent && (ask || (askWhenInvalid && !LEmailIsValidAddressList(address260)))) {
        const PreviewSeams& seams = GetPreviewSeams();
        bool save = true;
        char saveTitle[260];
        SaveAddressTitle(job.customer, saveTitle);
        if (!seams.promptEmailAddressSaving ||
            !seams.promptEmailAddressSaving(parent, address260, &save, &message, saveTitle))
            return false;
        if (save) StoreForCustomer(job.business, job.customer, "Email", address260);
    }
    if (!LEmailIsValidAddressList(address260)) {
        SetError(errorOut, kNoAddress, job.customer);
        if (boxOnFailure) {
            char text[600];
            snprintf(text, sizeof text, kNoAddress, job.customer);
            LMessageBox box(parent ? parent->GetViewHandle() : 0, text, "メールでの送信に失敗しました。");
            box.style = kMessageBoxWarning;
            box.Run();
        }
        return false;
    }
    char subject[260];
    LStringLongTemplate<char> body;
    job.compose(job, message.GetText(), subject, body);
    DocumentEmailRequest request;
    request.to = address260;
    request.subject = subject;
    request.body = body.GetText();
    request.fileName = job.fileName;
    request.document = job.document;
    request.paperSize = job.paperSize;
    int result;
    if (parent) {
        result = job.task(parent, "送信中", &request);
    } else {
        LPlainTaskMonitor monitor;
        result = job.work(&monitor, &request);
    }
    if (result == 0) return true;
    if (errorOut) snprintf(errorOut, 260, "%s", kMailFailed);
    if (parent) OfferSendSettings(parent, job.business, false);
    return false;
}

struct CustomerFax {
    LProfile* business;
    const char* customer;
    const void* document;
    int paperSize;
    int (*work)(LTaskMonitor* monitor, DocumentFaxRequest* request);
    int (*task)(LWindow* parent, const char* title, DocumentFaxRequest* request);
};

bool FaxToCustomer(const CustomerFax& job, LWindow* parent, bool boxWhenMissing, char* errorOut) {
    if (errorOut) errorOut[0] = 0;
    char number[260];
    CustomerValue(job.business, job.customer, "Fax", number);
    if (parent) {
        const PreviewSeams& seams = GetPreviewSeams();
        bool save = true;
        if (!seams.promptFaxNumberSaving ||
            !seams.promptFaxNumberSaving(parent, number, &save, "取引先のFax番号として保存"))
            return false;
        if (save) StoreForCustomer(job.business, job.customer, "Fax", number);
    }
    if (!number[0]) {
        SetError(errorOut, kNoFaxNumber, job.customer);
        if (boxWhenMissing) {
            char text[600];
            snprintf(text, sizeof text, kNoFaxNumber, job.customer);
            LMessageBoxOK(parent ? parent->GetViewHandle() : 0, text, "Faxの送信に失敗しました。");
        }
        return false;
    }
    DocumentFaxRequest request;
    request.faxNumber = number;
    request.document = job.document;
    request.paperSize = job.paperSize;
    int result;
    if (parent) {
        result = job.task(parent, "ファックスで送信中", &request);
    } else {
        LPlainTaskMonitor monitor;
        result = job.work(&monitor, &request);
    }
    if (result == 0) return true;
    if (errorOut) snprintf(errorOut, 260, "%s", kFaxFailed);
    if (parent) OfferSendSettings(parent, job.business, true);
    return false;
}

DocumentRef RefOf(LProfile* business, const char* id) {
    DocumentRef ref;
    ref.business = business;
    ref.id = id;
    return ref;
}

}  // namespace

void EmailDeliveryStatement(LProfile* business, const char* invoiceNumber, LWindow* parent) {
    char customer[260], address[260], fileName[260];
    if (!InvoiceCustomer(business, invoiceNumber, customer)) return;
    CustomerValue(business, customer, "Email", address);
    DeliveryStatementAttachmentName(*business, invoiceNumber, fileName);
    DocumentRef ref = RefOf(business, invoiceNumber);
    CustomerEmail job{business, customer, fileName, &ref, DocumentGetPaperSize(&ref),
                      [](const CustomerEmail& j, const char* message, char* subject, LStringLongTemplate<char>& body) {
                          ComposeDeliveryStatementEmail(*j.business, j.invoiceNumber, message, subject, body);
                      },
                      DeliveryStatementEmailSend,
                      &RunDocumentSendTask<LEmailDeliveryStatementTask, DocumentEmailRequest>, invoiceNumber};
    SendToCustomer(job, address, true, false, parent, true, nullptr);
}

void FaxDeliveryStatement(LProfile* business, const char* invoiceNumber, LWindow* parent) {
    char customer[260];
    if (!InvoiceCustomer(business, invoiceNumber, customer)) return;
    DocumentRef ref = RefOf(business, invoiceNumber);
    CustomerFax job{business, customer, &ref, DocumentGetPaperSize(&ref), DeliveryStatementFaxSend,
                    &RunDocumentSendTask<LFaxDeliveryStatementTask, DocumentFaxRequest>};
    FaxToCustomer(job, parent, true, nullptr);
}

bool SaveDeliveryStatementAsPdf(LWindow* parent, LProfile* business, const char* invoiceNumber, char* folder260) {
    DocumentRef ref = RefOf(business, invoiceNumber);
    LStringShortTemplate<char> name;
    DocumentPdfFileName("納品書", invoiceNumber, name);
    char proposed[4096];
    snprintf(proposed, sizeof proposed, "%s.pdf", name.GetText());
    return SavePdfThroughPanel(parent, proposed, folder260, DocumentGetPaperSize(&ref), DeliveryStatementPdfRenderer(),
                               &ref);
}

bool OutputDeliveryStatementOfInvoice(LProfile* business, const char* invoiceNumber, LWindow* parent,
                                      char* folder260) {
    return SaveDeliveryStatementAsPdf(parent, business, invoiceNumber, folder260);
}

