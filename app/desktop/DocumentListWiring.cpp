#include "app/desktop/DocumentListWiring.h"

#include "app/editors/LCreditNoteWindow.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/output/DocumentOutput.h"
#include "app/outputwindows/CreditNoteOutputs.h"
#include "app/outputwindows/PreviewOpeners.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/outputwindows/SaveAsPdf.h"
#include "app/render/DocumentRef.h"
#include "app/editors/LSelectCustomerDialog.h"
#include "app/lists/DocumentListHooks.h"

namespace {

bool SelectCustomer(LWindow& owner, LProfile&, const char* choices, char* customer260) {
    return ShowSelectCustomerDialog(owner.GetViewHandle(), customer260, choices);
}

bool OpenInvoice(LWindow& owner, LProfile& business, const char* number, const char* customer, bool copy) {
    return OpenInvoiceWindow(owner.GetViewHandle(), business, number, customer, false, false, copy, false);
}

DocumentRef CreditNoteRef(LProfile& business, const char* id) {
    DocumentRef ref;
    ref.business = &business;
    ref.id = id;
    return ref;
}

bool PrintNote(LWindow& owner, LProfile& business, const char* id) {
    DocumentRef ref = CreditNoteRef(business, id);
    return PrintCreditNote(&business, &owner, &ref);
}

bool EmailNote(LWindow& owner, LProfile& business, const char* id) { return EmailCreditNote(&business, id, &owner); }

bool FaxNote(LWindow& owner, LProfile& business, const char* id) {
    return CreditNoteFaxWithPrompt(&business, id, &owner);
}

bool PreviewNote(LViewHandle owner, LProfile& business, const char* id) {
    DocumentRef ref = CreditNoteRef(business, id);
    LWindow* parent = LWindow::FromViewHandle(owner);
    return ShowCreditNotePreview(parent, &ref, false);
}

bool SaveNotePdf(LWindow& owner, LProfile& business, const char* id, char* folder260) {
    return SaveCreditNoteAsPdf(&business, id, &owner, folder260);
}

bool SaveNotePdfToFolder(LProfile& business, const char* id, const char* prefix, const char* folder) {
    return SaveCreditNotePdfToFolder(&business, id, prefix, folder);
}

}  // namespace

void InstallDocumentListHooks() {
    LCreditNoteWindowSeams& notes = CreditNoteWindowSeams();
    notes.print = PrintNote;
    notes.preview = PreviewNote;
    notes.savePdfToFolder = SaveNotePdfToFolder;
    // Mail, fax and the save panel need their prompts; until the program has them the
    // commands stay disabled rather than doing nothing.
    const PreviewSeams& prompts = GetPreviewSeams();
    notes.email = prompts.promptEmailAddress ? EmailNote : nullptr;
    notes.fax = prompts.promptFaxNumber ? FaxNote : nullptr;
    notes.savePdf = prompts.chooseSavePath ? SaveNotePdf : nullptr;
    DocumentListHooks().selectCustomer = SelectCustomer;
    DocumentListHooks().openInvoice = OpenInvoice;
}

void ReleaseDocumentListHooks() {
    DocumentListHooks() = LDocumentListHooks();
    CreditNoteWindowSeams() = LCreditNoteWindowSeams();
}
