#include "app/outputwindows/CreditNoteOutputs.h"

#include <cstdio>
#include <cstring>

#include "app/output/DocumentEmailText.h"
#include "app/output/DocumentOutput.h"
#include "app/outputwindows/DocumentSendTasks.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/records/CreditNoteRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "app/render/PaperGeometry.h"
#include "framework/core/LPath.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindow.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

bool NoteCustomer(LProfile* business, const char* id, char (&customer)[260]) {
    customer[0] = 0;
    LCreditNoteRecord note;
    if (!ProfileFindCreditNote(*business, note, id)) return false;
    note.record.GetString("Customer", "", customer);
    return true;
}

}  // namespace

bool EmailCreditNote(LProfile* business, const char* id, LWindow* parent) {
    char customer[260], to[260] = "", company[260];
    if (!id || !*id || !NoteCustomer(business, id, customer)) return false;
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    {
        LRecord record;
        if (customer[0] && customers.OpenRecord(record, customer)) record.GetString("Email", "", to);
    }
    CompanyNameOf(business, company);
    char attachment[260] = "";
    char special[260];
    LUserSettingsGetString("Settings", "UseSpecialPDFFileNames", "", special);
    if (strcmp(special, "0") != 0) {
        char name[600];
        snprintf(name, sizeof name, "%s-CreditNote-%s", company, id);
        LStringShortTemplate<char> safe;
        if (LFileNameFromText(name, safe)) snprintf(attachment, sizeof attachment, "%s", safe.GetText());
    }
    LStringLongTemplate<char> message;
    LViewHandle view = parent ? parent->GetViewHandle() : 0;
    if (parent) {
        const PreviewSeams& seams = GetPreviewSeams();
        if (!seams.promptEmailAddress || !seams.promptEmailAddress(parent, to, &message)) return false;
    }
    if (!LEmailIsValidAddressList(to)) {
        if (!customer[0]) return false;
        char text[600];
        snprintf(text, sizeof text,
                 "%sにメールを送ることができませんでした。この取引先の有効なメールアドレスを最初に入力してください。",
                 customer);
        if (parent) LMessageBoxOK(view, text, "メールでの送信に失敗しました。");
        return false;
    }
    // A valid address the user confirmed becomes the customer's; a mistyped one is
    // not kept over the stored address.
    if (parent && customer[0] && customers.RecordExists(customer))
        customers.UpdateRecordWith(customer, [&](LRecord& record) {
            record.SetString("Email", to);
            return true;
        });
    char subject[260];
    LStringLongTemplate<char> body;
    ComposeDocumentEmail(business, "貸方票", id, message.GetText(), subject, &body);
    DocumentRef ref;
    ref.business = business;
    ref.id = id;
    DocumentEmailRequest request;
    request.to = to;
    request.subject = subject;
    request.body = body.GetText();
    request.fileName = attachment;
    request.document = &ref;
    request.paperSize = DocumentGetPaperSize(&ref);
    int result = 2;
    if (parent) {
        LEmailCreditNoteTask task("送信中");
        task.request = &request;
        task.Execute(view);
        result = task.result;
    } else {
        LPlainTaskMonitor monitor;
        result = CreditNoteEmailSend(&monitor, &request);
    }
    if (result != 0 && parent) LMessageBoxOK(view, kEmailFailedText, kEmailFailedTitle);
    return result == 0;
}
