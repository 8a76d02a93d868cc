#include "app/output/CustomerStatementEmail.h"

#include <cstdio>
#include <cstring>

#include "app/output/DocumentEmailText.h"
#include "app/output/DocumentSend.h"
#include "app/output/DocumentSendFamily.h"
#include "app/records/LProfile.h"
#include "app/render/StatementRef.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr char kNoAddress[] =
    "%sにメールを送ることができませんでした。この取引先の有効なメールアドレスを最初に入力してください。";
constexpr char kSendFailed[] =
    "電子メールの送信中にエラーが発生しました。メールの設定が正しく行われているか、確認してください。";

}  // namespace

int EmailCustomerStatement(LProfile& business, const char* customerName, const char* addresses, int paperSize,
                           LTaskMonitor& monitor, const StatementRef* ref, char* message260) {
    message260[0] = 0;
    if (!addresses || !LEmailIsValidAddressList(addresses)) {
        snprintf(message260, 260, kNoAddress, customerName);
        return 2;
    }
    char subject[260];
    LStringLongTemplate<char> body;
    ComposeStatementEmail(business, customerName, "", subject, body);

    // The attachment's name is the file's: "<company>-明細書.pdf" with special names on.
    char baseName[260];
    StatementAttachmentName(business, baseName);
    if (!*baseName) snprintf(baseName, sizeof baseName, "statement");

    DocumentEmailRequest request;
    request.to = addresses;
    request.subject = subject;
    request.body = body.GetText();
    request.fileName = baseName;
    request.document = ref;
    request.paperSize = paperSize;
    int result = EmailDocumentPdfToCustomer(&monitor, &request);
    if (result != 0) snprintf(message260, 260, "%s", kSendFailed);
    return result;
}

int CustomerEmailStatement(LProfile& business, const LRecord& customer, int paperSize, LTaskMonitor& monitor,
                           const StatementRef* ref, char* message260) {
    char email[260];
    customer.GetString("Email", "", email);
    return EmailCustomerStatement(business, customer.GetId(), email, paperSize, monitor, ref, message260);
}
