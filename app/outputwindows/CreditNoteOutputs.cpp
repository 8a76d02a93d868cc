/*
 * Mails a credit note from a window: it looks up the note's customer, lets the user confirm or
 * change the stored address, checks the result, keeps it for the customer and then hands
 * everything to EmailCreditNoteDocument. Without a parent it asks nothing and stores nothing.
 */
#include "app/outputwindows/CreditNoteOutputs.h"

#include <cstdio>

#include "app/output/DocumentSendActions.h"
#include "app/output/LDocumentOutputHost.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/records/CreditNoteRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindow.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// False means the note was not found; a note that names no customer still returns true, with
// customer empty.
bool NoteCustomer(LProfile* business, const char* id, char (&customer)[260]) {
    customer[0] = 0;
    LCreditNoteRecord note;
    if (!ProfileFindCreditNote(*business, note, id)) return false;
    note.record.GetString("Customer", "", customer);
    return true;
}

}  // namespace

bool EmailCreditNote(LProfile* business, const char* id, LWindow* parent) {
    char customer[260], to[260] = "";
    if (!id || !*id || !NoteCustomer(business, id, customer)) return false;
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    {
        LRecord record;
        // With no customer or no matching record, to stays empty and the prompt opens blank.
        if (customer[0] && customers.OpenRecord(record, customer)) record.GetString("Email", "", to);
    }
    LStringLongTemplate<char> message;
    LViewHandle view = parent ? parent->GetViewHandle() : 0;
    if (parent) {
        const PreviewSeams& seams = GetPreviewSeams();
        // The prompt edits to in place; cancelling ends here, before anything is stored or sent.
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
    // The address is settled: the send family composes, names, renders and sends.
    char error[260] = "";
    // The flags read: use this address, do not always ask, do not ask when invalid. The user has
    // already answered once, so no second dialog may appear.
    if (EmailCreditNoteDocument(business, id, to, true, false, false, parent, &message, error)) return true;
    // The windowed program's output host has offered the settings already.
    if (parent && !DocumentOutputGetHost()) LMessageBoxOK(view, kEmailFailedText, kEmailFailedTitle);
    return false;
}
