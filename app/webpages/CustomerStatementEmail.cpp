/*
 * Composes the Japanese subject and body of a statement e-mail and passes them on with the PDF's
 * name to be sent. CustomerEmailStatement reads the customer's stored address and calls
 * EmailCustomerStatement, which checks the addresses, has ComposeStatementEmail write the texts,
 * chooses the attachment's name and sends. The business's own name comes from the "Company" record
 * in its "Misc" folder. The outcome is an int, 0 for success, and a text for the user in a
 * 260-byte buffer.
 */
#include "app/webpages/CustomerStatementEmail.h"


#include <cstdio>
#include <cstring>

#include "app/output/DocumentEmailText.h"
#include "app/output/DocumentSend.h"
#include "app/output/DocumentSendFamily.h"
#include "app/records/LProfile.h"
#include "app/render/StatementRef.h"
#include "framework/core/LPath.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Used as a printf format with the customer's name as its one argument, so a new wording must keep
// exactly one %s.
constexpr char kNoAddress[] =
    "%sにメールを送ることができませんでした。この取引先の有効なメールアドレスを最初に入力してください。";
constexpr char kSendFailed[] =
    "電子メールの送信中にエラーが発生しました。メールの設定が正しく行われているか、確認してください。";

// Copies text into a buffer of 260 bytes. Only a result of 259 bytes can have been cut, so shorter
// ones are left as they are.
void CopyCut(char* out260, const LStringLongTemplate<char>& text) {
    snprintf(out260, 260, "%s", text.GetText());
    // Never end inside a character.
    size_t n = strlen(out260);
    if (n == 259) {
        while (n > 0 && (static_cast<unsigned char>(out260[n - 1]) & 0xC0) == 0x80) n--;
        // The loop has dropped the trailing continuation bytes; this drops the lead byte they
        // belonged to. A cut that leaves E6 98 of a three-byte character loses 98 in the loop and
        // E6 here, while a final ASCII byte stays.
        if (n > 0 && (static_cast<unsigned char>(out260[n - 1]) & 0x80)) n--;
        out260[n] = 0;
    }
}

}  // namespace

// Replaces whatever body held. The message is optional: null and "" both leave out its paragraph.
void ComposeStatementEmail(LProfile& business, const char* customerName, const char* message, char* subject260,
                           LStringLongTemplate<char>& body) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord company;
    misc.OpenRecord(company, "Company");
    LStringLongTemplate<char> name, address, contact, subject;
    company.GetLongString("Name", "", name);
    company.GetLongString("Address", "", address);
    company.GetLongString("Contact", "", contact);
    subject.AppendFormat("明細書送付のご案内（発行元：%s、発行先：%s）：", name.GetText(), customerName);
    // The subject is built at full length first because both names in it can be long; only the
    // copy is limited.
    CopyCut(subject260, subject);
    body.Empty();
    if (message && *message) {
        body.Append(message);
        body.Append("\r\n\r\n");
    }
    body.AppendFormat("発行元：%s、発行先：%s\r\n\r\nこのメッセージの内容に関するお問い合わせは、 %sまでご連絡ください。",
                      name.GetText(), customerName, name.GetText());
    LStringLongTemplate<char> signature;
    EmailAppendCompanySignature(name.GetText(), address, contact, signature);
    body.Append(signature.GetText());
}

// Returns 2 without sending when the addresses are missing or invalid, else the result of the
// send. message260 is empty exactly when the result is 0.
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
    LStringShortTemplate<char> baseName;
    // The company is read a second time because ComposeStatementEmail does not hand its name back.
    if (UseSpecialPdfFileNames()) {
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        LRecord company;
        misc.OpenRecord(company, "Company");
        LStringLongTemplate<char> name;
        company.GetLongString("Name", "", name);
        LStringLongTemplate<char> wanted;
        wanted.AppendFormat("%s-明細書", name.GetText());
        LFileNameFromText(wanted.GetText(), baseName);
    }
    // Covers both special names being off and a company name that leaves no usable file name.
    if (!*baseName.GetText()) baseName.Set("statement");

    DocumentEmailRequest request;
    request.to = addresses;
    request.subject = subject;
    request.body = body.GetText();
    request.fileName = baseName.GetText();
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
    // The customer record's id serves as the customer's name in the subject, the body and the
    // error text.
    return EmailCustomerStatement(business, customer.GetId(), email, paperSize, monitor, ref, message260);
}
