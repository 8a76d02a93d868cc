/*
 * Connects the document lists, the customer list, the editors, the previews and the credit note
 * window to the windows and outputs they open, through tables of function pointers. The small
 * functions here adapt one signature to another: they turn a window into its view handle or back,
 * wrap a business and an id in a DocumentRef, and fix the flags a command implies.
 * InstallDocumentListHooks writes them into the shared tables and ReleaseDocumentListHooks empties
 * those entries again. The adapters keep no state between calls: what they work on arrives as
 * arguments.
 */
#include "app/desktop/DocumentListWiring.h"

#include <cstring>

#include "app/editors/EditorPickers.h"
#include "app/editors/LCreditNoteWindow.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LPayNowDialog.h"
#include "app/editors/LOrderWindow.h"
#include "app/editors/LQuoteWindow.h"
#include "app/output/DocumentOutput.h"
#include "app/output/DocumentSendActions.h"
#include "app/outputwindows/CreditNoteOutputs.h"
#include "app/outputwindows/OutputWindowsHost.h"
#include "app/outputwindows/PreviewOpeners.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/outputwindows/SaveAsPdf.h"
#include "app/render/DocumentRef.h"
#include "app/reportwindows/LCsvImportWizard.h"
#include "app/editors/LPaymentDialog.h"
#include "app/editors/LSelectCustomerDialog.h"
#include "app/lists/DocumentListHooks.h"
#include "app/lists/LCustomerListWindow.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LMessageBox.h"

namespace {

// The hook passes a business, but the dialog needs only the owner, the choices and the buffer. It
// takes the buffer before the choices, the reverse of the hook's order.
bool SelectCustomer(LWindow& owner, LProfile&, const char* choices, char* customer260) {
    return ShowSelectCustomerDialog(owner.GetViewHandle(), customer260, choices);
}

bool OpenInvoice(LWindow& owner, LProfile& business, const char* number, const char* customer, bool copy) {
    // The four flags mean, in order: the numbers are orders, the numbers are quotes, copy, and no
    // preview after recording. OpenInvoiceFromOrders, OpenInvoiceFromQuotes and
    // OpenEditorFromPreview set the other three.
    return OpenInvoiceWindow(owner.GetViewHandle(), business, number, customer, false, false, copy, false);
}

bool OpenOrder(LWindow& owner, LProfile& business, const char* number, const char* customer, bool) {
    // Both flags stay false: the number is an order's own, not a quote's, and the editor keeps its
    // preview after recording.
    return OpenOrderWindow(owner.GetViewHandle(), business, number, customer, false, false);
}

// The numbers are those of quotes and travel in the argument that otherwise holds an order's
// number; the true flag tells the editor which of the two it got.
bool OpenOrderFromQuotes(LWindow& owner, LProfile& business, const char* numbers, const char* customer) {
    return OpenOrderWindow(owner.GetViewHandle(), business, numbers, customer, true, false);
}

bool OpenQuote(LWindow& owner, LProfile& business, const char* number, const char* customer, bool copy) {
    // Copy is the first flag here, while the invoice window takes it third: the two calls can't be
    // patterned on each other.
    return OpenQuoteWindow(owner.GetViewHandle(), business, number, customer, copy, false);
}

// A new quote or order for the customer list's selected customer.
bool NewQuoteFor(LViewHandle owner, LProfile& business, const char* customer) {
    return OpenQuoteWindow(owner, business, "", customer, false, false);
}

bool NewOrderFor(LViewHandle owner, LProfile& business, const char* customer) {
    return OpenOrderWindow(owner, business, "", customer, false, false);
}

bool NewInvoiceFor(LViewHandle owner, LProfile& business, const char* customer) {
    return OpenInvoiceWindow(owner, business, "", customer, false, false, false, false);
}

// The outputs the order and quote editors offer after recording.
DocumentRef Reference(LProfile& business, const char* id) {
    // Keeps the address of the business, so the reference must not outlive it. The callers here
    // each hold it in a local variable for a single output call.
    DocumentRef reference;
    reference.business = &business;
    reference.id = id;
    return reference;
}

bool PrintOrderOf(LWindow& owner, LProfile& business, const char* id) {
    DocumentRef reference = Reference(business, id);
    // The business goes in twice, by itself and inside the reference; both must be the same
    // object.
    return PrintOrder(&business, &owner, &reference);
}

bool PrintQuoteOf(LWindow& owner, LProfile& business, const char* id) {
    DocumentRef reference = Reference(business, id);
    return PrintQuote(&business, &owner, &reference);
}

bool PreviewOrder(LWindow& owner, LProfile& business, const char* id, bool fromEditor) {
    DocumentRef reference = Reference(business, id);
    // The title is spelled exactly as OpenEditorFromPreview compares it, so a change to one text
    // needs a look at the other.
    return ShowOrderPreview(&owner, &reference, false, "Order", false, fromEditor);
}

bool PreviewQuote(LWindow& owner, LProfile& business, const char* id, bool fromEditor) {
    DocumentRef reference = Reference(business, id);
    return ShowQuotePreview(&owner, &reference, false, false, fromEditor);
}

// The invoice editor's preview after recording, titled as the document it shows.
bool PreviewInvoice(LViewHandle owner, LProfile& business, const char* id) {
    DocumentRef reference = Reference(business, id);
    // The invoice editor hands over a view handle where the order and quote editors hand over a
    // window, so the handle is turned back into its window first.
    return ShowInvoicePreview(LWindow::FromViewHandle(owner), &reference, false, "請求書", false, false);
}

// The folder buffer is passed on as it is, not through a local copy, so whatever the save writes
// there reaches the editor directly. Quotes and invoices do the same.
bool SaveOrderPdf(LWindow& owner, LProfile& business, const char* id, const char* stem, char* folder260) {
    DocumentRef reference = Reference(business, id);
    return SaveOrderAsPdf(&owner, &reference, stem, folder260);
}

bool SaveQuotePdf(LWindow& owner, LProfile& business, const char* id, const char* stem, char* folder260) {
    DocumentRef reference = Reference(business, id);
    return SaveQuoteAsPdf(&owner, &reference, stem, folder260);
}

bool SaveInvoicePdf(LWindow& owner, LProfile& business, const char* id, const char* stem, char* folder260) {
    DocumentRef reference = Reference(business, id);
    return SaveInvoiceAsPdf(&owner, &reference, stem, folder260);
}

bool PrintNote(LWindow& owner, LProfile& business, const char* id) {
    DocumentRef ref = Reference(business, id);
    return PrintCreditNote(&business, &owner, &ref);
}

// This call has no error buffer, so there is no reason to pass on to Reported, as the fax and the
// other mails do.
bool EmailNote(LWindow& owner, LProfile& business, const char* id) { return EmailCreditNote(&business, id, &owner); }

// A send's reason (no address, no number) reaches the user; a cancelled dialog and a
// failed send (which has offered its settings already) show nothing more.
bool Reported(LWindow& owner, bool sent, const char* error) {
    // Success is tested first, so text left in the buffer by a send that worked is not shown.
    // After a failure, a text equal to kFaxSendError gives no box, while another non-empty text
    // becomes the box's message.
    if (!sent && *error && strcmp(error, kEmailSendError) != 0 && strcmp(error, kFaxSendError) != 0)
        LMessageBoxOK(owner.GetViewHandle(), error, "送信できませんでした");
    return sent;
}

bool FaxNote(LWindow& owner, LProfile& business, const char* id) {
    char error[260] = "";
    // The send runs while the arguments are evaluated, before Reported's body. Since error is
    // passed as a pointer, Reported reads what the send wrote, whichever argument is evaluated
    // first.
    return Reported(owner, CreditNoteFaxWithPrompt(&business, id, &owner, error), error);
}

bool EmailOrderOf(LWindow& owner, LProfile& business, const char* id) {
    char error[260] = "";
    return Reported(owner, EmailOrderDocument(&business, id, "", false, true, true, &owner, error), error);
}

bool EmailQuoteOf(LWindow& owner, LProfile& business, const char* id) {
    char error[260] = "";
    return Reported(owner, EmailQuote(&business, id, "", false, true, true, &owner, error), error);
}

bool EmailInvoiceOf(LWindow& owner, LProfile& business, const char* id) {
    char error[260] = "";
    return Reported(owner, EmailInvoice(&business, id, "", false, true, true, &owner, error), error);
}

bool PreviewNote(LViewHandle owner, LProfile& business, const char* id) {
    DocumentRef ref = Reference(business, id);
    LWindow* parent = LWindow::FromViewHandle(owner);
    return ShowCreditNotePreview(parent, &ref, false);
}

bool SaveNotePdf(LWindow& owner, LProfile& business, const char* id, char* folder260) {
    return SaveCreditNoteAsPdf(&business, id, &owner, folder260);
}

// Takes no owner window, unlike SaveNotePdf: the folder and the file's prefix are given.
bool SaveNotePdfToFolder(LProfile& business, const char* id, const char* prefix, const char* folder) {
    return SaveCreditNotePdfToFolder(&business, id, prefix, folder);
}

// The refunds window's credit note for the chosen customer.
bool NewCreditNoteFor(LViewHandle owner, LProfile& business, const char* customer) {
    return OpenCreditNoteWindow(owner, business, "", customer, false, false);
}

bool ChooseFolder(LWindow& owner, const char* title, char* folder260) {
    char chosen[260] = "";
    // The choice lands in a separate buffer, so when the dialog is cancelled or returns nothing,
    // this function leaves the caller's folder alone. Only a real choice is copied over it, and
    // the caller's buffer must hold 260 bytes.
    if (!ShowChooseFolderDialog(owner.GetViewHandle(), title, folder260, chosen) || !chosen[0]) return false;
    LTextCopyUtf8(folder260, chosen, 260);
    return true;
}

bool PaymentDialog(LWindow& owner, LProfile& business, char* paymentId260, const char* customer, const char* invoices,
                   bool refund) {
    return ShowPaymentDialog(owner.GetViewHandle(), business, paymentId260, customer, invoices, refund);
}

bool NewPaymentFor(LViewHandle owner, LProfile& business, const char* customer) {
    // The dialog wants a buffer for the payment's id; the customer list has no use for it, so it
    // is dropped on return and only the result goes back.
    char paymentId[260] = "";
    return ShowPaymentDialog(owner, business, paymentId, customer, "", false);
}

bool PreviewPaymentReceipt(LWindow& owner, LProfile& business, const char* paymentId) {
    return ShowPaymentReceiptPreview(&business, paymentId, &owner, false);
}

bool OpenInvoiceFromOrders(LWindow& owner, LProfile& business, const char* numbers, const char* customer) {
    return OpenInvoiceWindow(owner.GetViewHandle(), business, numbers, customer, true, false, false, false);
}

bool OpenInvoiceFromQuotes(LWindow& owner, LProfile& business, const char* numbers, const char* customer) {
    return OpenInvoiceWindow(owner.GetViewHandle(), business, numbers, customer, false, true, false, false);
}

// The preview's 編集: the previewed document in its editor, with no preview of its own
// after recording (the preview it came from shows the pages again).
bool OpenEditorFromPreview(LWindow* preview, LProfile* business, const char* kindTitle, const char* id) {
    // Without a window, a business or an id there is nothing to edit, and false tells the preview
    // that no editor ran. The title is not tested here: it must be a valid string for the
    // comparisons below.
    if (!preview || !business || !id || !*id) return false;
    LViewHandle parent = preview->GetViewHandle();
    // The title alone selects the editor, by an exact comparison that respects case: "Order" opens
    // the order window, "order" would fall through to false. A new kind of preview needs its own
    // line here.
    if (strcmp(kindTitle, "請求書") == 0)
        return OpenInvoiceWindow(parent, *business, id, nullptr, false, false, false, true);
    if (strcmp(kindTitle, "Recurring Invoice") == 0) return OpenRecurringInvoiceWindow(parent, *business, id, true);
    if (strcmp(kindTitle, "Order") == 0) return OpenOrderWindow(parent, *business, id, nullptr, false, true);
    // The recurring kinds have their own functions, which take the id without a customer; the
    // final true is again the flag for no preview.
    if (strcmp(kindTitle, "Recurring Order") == 0) return OpenOrderWindowById(parent, *business, id, true);
    if (strcmp(kindTitle, "Quote") == 0) return OpenQuoteWindow(parent, *business, id, nullptr, false, true);
    return false;
}

// The preview's 入金処理 asks in the same dialog as the invoice editor's payment.
bool PayNowFromPreview(LWindow* preview, LProfile* business, int64_t* amount, const char* customer, char* method260,
                       char* reference260) {
    // The tests run from left to right, so a missing amount gives false before it is dereferenced
    // and no dialog opens. A missing preview is accepted: the dialog then gets 0 as its owner.
    return business && amount &&
           RunPayNowDialog(preview ? preview->GetViewHandle() : 0, *business, customer, *amount, method260,
                           reference260);
}

}  // namespace

void InstallDocumentListHooks() {
    // The tables are shared objects reached by reference, so each assignment takes effect at once.
    // An entry added to a table that is emptied field by field also needs its line in
    // ReleaseDocumentListHooks.
    LDocumentListHooks& hooks = DocumentListHooks();
    hooks.selectCustomer = SelectCustomer;
    hooks.openInvoice = OpenInvoice;
    hooks.openOrder = OpenOrder;
    hooks.openOrderFromQuotes = OpenOrderFromQuotes;
    hooks.openQuote = OpenQuote;
    CustomerListOpeners().newQuote = NewQuoteFor;
    CustomerListOpeners().newOrder = NewOrderFor;
    CustomerListOpeners().newInvoice = NewInvoiceFor;
    LEditorPickers& pickers = EditorPickers();
    pickers.printOrder = PrintOrderOf;
    pickers.printQuote = PrintQuoteOf;
    pickers.showOrderPreview = PreviewOrder;
    pickers.showQuotePreview = PreviewQuote;
    pickers.showInvoicePreview = PreviewInvoice;
    pickers.showPaymentReceiptPreview = PreviewPaymentReceipt;
    pickers.saveOrderPdf = SaveOrderPdf;
    pickers.saveQuotePdf = SaveQuotePdf;
    pickers.saveInvoicePdf = SaveInvoicePdf;
    // Every preview, whoever opens it, edits and takes payments through these.
    PreviewSeams& previews = GetPreviewSeams();
    previews.openEditor = OpenEditorFromPreview;
    previews.payNow = PayNowFromPreview;
    // Sending asks through the windows' host; the recurring runs send, print and show
    // their boxes through the program's output.
    InstallOutputWindowsHost();
    // Paired with the call with false in ReleaseDocumentListHooks.
    InstallWindowsRecurringOutput(true);
    pickers.emailOrder = EmailOrderOf;
    pickers.emailQuote = EmailQuoteOf;
    pickers.emailInvoice = EmailInvoiceOf;
    pickers.newCreditNote = NewCreditNoteFor;
    LCreditNoteWindowSeams& notes = CreditNoteWindowSeams();
    notes.print = PrintNote;
    notes.preview = PreviewNote;
    notes.savePdfToFolder = SaveNotePdfToFolder;
    notes.chooseFolder = ChooseFolder;
    // Mail, fax and the save panel need their prompts; until the program has them the
    // commands stay disabled rather than doing nothing.
    const PreviewSeams& prompts = GetPreviewSeams();
    // Decided once, at this moment: a prompt set later does not enable its command. With an
    // address prompt but no fax prompt, for example, email gets its function and fax stays null.
    // Whatever fills the prompts must therefore run before these three lines.
    notes.email = prompts.promptEmailAddress ? EmailNote : nullptr;
    notes.fax = prompts.promptFaxNumber ? FaxNote : nullptr;
    notes.savePdf = prompts.chooseSavePath ? SaveNotePdf : nullptr;
    hooks.showPaymentDialog = PaymentDialog;
    CustomerListOpeners().newPayment = NewPaymentFor;
    hooks.openInvoiceFromOrders = OpenInvoiceFromOrders;
    hooks.openInvoiceFromQuotes = OpenInvoiceFromQuotes;
    hooks.importCsv = RunCsvImportCommand;
}

void ReleaseDocumentListHooks() {
    // A fresh table replaces the whole old one, which also clears the entries set late in the
    // install: the payment dialog, the invoices from orders and quotes, and the CSV import.
    DocumentListHooks() = LDocumentListHooks();
    CustomerListOpeners().newQuote = nullptr;
    CustomerListOpeners().newOrder = nullptr;
    CustomerListOpeners().newInvoice = nullptr;
    // This table is cleared field by field, so entries not named here keep their values.
    LEditorPickers& pickers = EditorPickers();
    pickers.printOrder = nullptr;
    pickers.printQuote = nullptr;
    pickers.showOrderPreview = nullptr;
    pickers.showQuotePreview = nullptr;
    pickers.showInvoicePreview = nullptr;
    pickers.showPaymentReceiptPreview = nullptr;
    pickers.saveOrderPdf = nullptr;
    pickers.saveQuotePdf = nullptr;
    pickers.saveInvoicePdf = nullptr;
    // Only the two commands installed here go; the prompts in the same table are left as they are.
    GetPreviewSeams().openEditor = nullptr;
    GetPreviewSeams().payNow = nullptr;
    pickers.emailOrder = nullptr;
    pickers.emailQuote = nullptr;
    pickers.emailInvoice = nullptr;
    DocumentOutputSetHost(nullptr);
    InstallWindowsRecurringOutput(false);
    pickers.newCreditNote = nullptr;
    // Resets the three conditional commands too, whether or not their prompts were there at the
    // install.
    CreditNoteWindowSeams() = LCreditNoteWindowSeams();
    CustomerListOpeners().newPayment = nullptr;
}
