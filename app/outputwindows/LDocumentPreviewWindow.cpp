/*
 * Runs the preview window of a document: it picks a toolbar for the kind, shows or hides commands
 * by the state of the record, and carries out printing, mailing, faxing, saving, editing, paying
 * and deleting. The kind is known only by its title text, which almost every branch compares.
 * Dialogs belonging to other parts of the program are reached through the function pointers of
 * GetPreviewSeams, and a command whose pointer is null is disabled or does nothing. Commands that
 * change what is drawn end in Rerender, and those that may change what is owed also call
 * UpdatePaymentCommand.
 */
#include "app/outputwindows/LDocumentPreviewWindow.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/output/DocumentEmailText.h"
#include "app/output/DocumentSendActions.h"
#include "app/output/DocumentOutput.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/outputwindows/SaveAsPdf.h"
#include "app/records/DocumentCustomers.h"
#include "app/records/DocumentDeletion.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/InvoicePayNow.h"
#include "app/records/InvoiceRemoval.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/BusinessPictures.h"
#include "app/render/PaperGeometry.h"
#include "framework/core/LKey.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LMessageBox.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

using W = LDocumentPreviewWindow;

// Used for invoices, orders, quotes and credit notes. OnInit hides the entries that do not fit the
// kind or record, so a command added here needs its case in OnCommand and perhaps a rule there.
const LToolBarItem kDocumentToolBar[] = {
    {kToolBarItemPlain, W::kCommandEditor, 381, "編集", "編集", "編集"},
    {kToolBarItemSeparator, 0, 0, nullptr, nullptr, nullptr},
    {kToolBarItemPlain, W::kCommandEmail, 351, "電子メール", "電子メール", "この文書を電子メールで送信"},
    {kToolBarItemPlain, W::kCommandPrint, 352, "印刷", "印刷", "この文書を印刷"},
    {kToolBarItemPlain, W::kCommandSavePdf, 399, "PDF形式で保存", "PDF形式で保存", "PDFで保存"},
    {kToolBarItemPlain, W::kCommandRecurring, 400, "定期発行として設定", "定期発行として設定", "定期発行として設定"},
    {kToolBarItemPlain, W::kCommandPayment, 396, "入金処理", "入金処理", "入金処理"},
    {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "削除"},
    {kToolBarItemSeparator, 0, 0, nullptr, nullptr, nullptr},
    {kToolBarItemPlain, W::kCommandLogo, 395, "ロゴ画像を設定", "ロゴ画像を設定", "ロゴ画像を設定"},
    {kToolBarItemPlain, W::kCommandLayout, 398, "帳票のレイアウト", "帳票のレイアウト", "帳票のレイアウト"},
    {kToolBarItemSeparator, 0, 0, nullptr, nullptr, nullptr},
    {kToolBarItemPlain, W::kCommandPreviousPage, 321, "前へ", "前へ", "前のページをプレビュー"},
    {kToolBarItemPlain, W::kCommandNextPage, 322, "次へ", "次へ", "次のページをプレビュー"},
    {kToolBarItemPlain, W::kCommandClose, 397, "閉じる", "閉じる", "画面を閉じる"},
};

// For the remaining kinds, such as a packing slip. It has no editor, payment or delete entry, and
// it is the one of the two toolbars that offers the fax command.
const LToolBarItem kShortToolBar[] = {
    {kToolBarItemPlain, W::kCommandPrint, 352, "印刷", "印刷", "この文書を印刷"},
    {kToolBarItemPlain, W::kCommandEmail, 351, "電子メール", "電子メール", "この文書を電子メールで送信"},
    {kToolBarItemPlain, W::kCommandFax, 354, "Fax", "Fax", "この文書をFaxで送信"},
    {kToolBarItemPlain, W::kCommandPreviousPage, 321, "前へ", "前へ", "前のページをプレビュー"},
    {kToolBarItemPlain, W::kCommandNextPage, 322, "次へ", "次へ", "次のページをプレビュー"},
    {kToolBarItemSeparator, 0, 0, nullptr, nullptr, nullptr},
    {kToolBarItemPlain, W::kCommandClose, 397, "閉じる", "閉じる", "画面を閉じる"},
};

const LKeyToCommandMap kPreviewShortcuts[] = {
    {LKey(kKeyCommand | 'P', 0), W::kCommandPrint},
    {LKey(kKeyCommand | 'E', 0), W::kCommandEmail},
};
const LKeyToCommandMap* PreviewShortcuts = kPreviewShortcuts;

constexpr int kShowPageTimer = 0;

bool Is(const char* a, const char* b) { return strcmp(a, b) == 0; }

// The progress window of working out the customer's figures after a payment.
class LRecalcProgress : public LManualProgressTask {
public:
    using LManualProgressTask::LManualProgressTask;
};

// These titles act as the kind's identity and not just as display text: changing one here without
// changing the callers would send the window down the wrong branches.
bool IsInvoiceTitle(const char* t) { return Is(t, "請求書") || Is(t, "Recurring Invoice"); }
bool IsOrderTitle(const char* t) { return Is(t, "Order") || Is(t, "Recurring Order"); }

// The customer of the previewed invoice, order, quote or credit note; "" for the rest.
void CustomerOf(LProfile* business, const char* title, const char* id, char* out260) {
    out260[0] = 0;
    if (!id || !*id) return;
    bool found = false;
    LDocumentRecord* record = nullptr;
    LInvoiceRecord invoice;
    LOrderRecord order;
    LQuoteRecord quote;
    // The comma keeps the lookup and the choice of record in one statement. record points at one
    // of the locals above, so it is valid only inside this function.
    if (IsInvoiceTitle(title)) found = ProfileFindInvoice(*business, invoice, id), record = &invoice;
    else if (IsOrderTitle(title)) found = ProfileFindOrder(*business, order, id), record = &order;
    else if (Is(title, "Quote")) found = ProfileFindQuote(*business, quote, id), record = &quote;
    else if (Is(title, "Credit Note")) {
        LRecord note;
        // Issued notes are searched before drafts, and a null table is skipped. The first match
        // ends the search.
        for (LRecordTable* table : {static_cast<LRecordTable*>(business->creditNotes), static_cast<LRecordTable*>(business->draftCreditNotes)})
            if (table && table->OpenRecord(note, id)) {
                note.GetString("Customer", "", out260);
                return;
            }
        return;
    }
    // For any other title found stays false, so the null record is never read and out260 stays
    // empty.
    if (found) record->record.GetString("Customer", "", out260);
}

}  // namespace

LDocumentPreviewWindow::LDocumentPreviewWindow(LProfile* business, LPageSource* pageSource, const void* document,
                                               const char* documentId, int paperSize, bool withoutPrint,
                                               bool hideCustomise, bool hideEditor, DocumentSendTasks tasks,
                                               DocumentPdfRenderer pdf, PreviewPaperRule paperRule)
    : LPrintPreviewWindow(pageSource, paperSize, withoutPrint),
      document(document),
      business(business),
      documentId(documentId),
      hideCustomise(hideCustomise),
      hideEditor(hideEditor),
      m_tasks(tasks),
      m_pdf(pdf),
      m_paperRule(paperRule) {}

// Decides in OnInit between the full toolbar and the short one.
bool LDocumentPreviewWindow::IsDocumentKind() const {
    return IsInvoiceTitle(kindTitle) || IsOrderTitle(kindTitle) || Is(kindTitle, "Quote") ||
           Is(kindTitle, "Credit Note");
}

// The order matters: the toolbar has to exist before its items can be hidden or enabled, and the
// general enabling comes before UpdatePaymentCommand, which refines one item of it.
void LDocumentPreviewWindow::OnInit() {
    CreatePreviewParts();
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord company;
    misc.OpenRecord(company, "Company");
    int pages = PageCount();
    // A sample preview has no id. It skips the record lookups below, so draft stays false for it.
    bool hasId = documentId && *documentId;
    bool draft = false;
    if (IsDocumentKind()) {
        CreateToolBar(kDocumentToolBar, std::size(kDocumentToolBar), kPreviewShortcuts, std::size(kPreviewShortcuts));
        // Once the company record has its logo flag set, the command to choose one is no longer
        // offered.
        if (company.GetBool("LogoImage", 0)) HideItem(kCommandLogo, true);
        if (hasId && Is(kindTitle, "Quote")) {
            HideItem(kCommandRecurring, true);
            LQuoteRecord quote;
            if (ProfileFindQuote(*business, quote, documentId)) draft = quote.IsDraft();
        }
        if (hasId && IsOrderTitle(kindTitle)) {
            LOrderRecord order;
            if (ProfileFindOrder(*business, order, documentId)) draft = order.IsDraft();
        }
        if (Is(kindTitle, "Quote") || IsOrderTitle(kindTitle)) HideItem(kCommandPayment, true);
        // A credit note is neither scheduled, paid nor removed from its preview.
        if (Is(kindTitle, "Credit Note"))
            for (int id : {kCommandRecurring, kCommandPayment, kCommandDelete}) HideItem(id, true);
    } else {
        CreateToolBar(kShortToolBar, std::size(kShortToolBar), kPreviewShortcuts, std::size(kPreviewShortcuts));
    }
    Timers().SetTimer(kShowPageTimer, 100);
    UpdateCommands();
    if (withoutPrint) HideItem(kCommandPrint, true);
    if (pages < 2) {
        HideItem(kCommandNextPage, true);
        HideItem(kCommandPreviousPage, true);
    }
    LInvoiceRecord invoice;
    // The lookup runs only for a real invoice id. A recurring invoice may be found here too, but
    // the draft test on the next line applies to the plain invoice title alone.
    bool invoiceFound = hasId && IsInvoiceTitle(kindTitle) && ProfileFindInvoice(*business, invoice, documentId);
    if (invoiceFound && Is(kindTitle, "請求書")) draft = invoice.IsDraft();
    // A draft can still be mailed, printed and saved from here, but not edited, scheduled, paid or
    // deleted.
    if (draft) {
        for (int id : {kCommandEditor, kCommandRecurring, kCommandPayment, kCommandDelete}) HideItem(id, true);
    }
    if (Is(kindTitle, "Recurring Invoice")) HideItem(kCommandPayment, true);
    const PreviewSeams& seams = GetPreviewSeams();
    // Hiding and enabling are separate: an item hidden above stays hidden even if it is enabled
    // here.
    EnableItem(kCommandLayout, !hideCustomise && seams.openOptionsPage != nullptr);
    EnableItem(kCommandEditor, !hideEditor && seams.openEditor);
    // The record commands below need the scheduling, payment and removal windows.
    EnableItem(kCommandRecurring, hasId && seams.showRecurringSchedule != nullptr);
    // Enabled for now whenever a payment dialog is installed; UpdatePaymentCommand at the end
    // turns it off for an invoice that is already paid.
    EnableItem(kCommandPayment, seams.payNow != nullptr);
    EnableItem(kCommandLogo, seams.chooseLogoFile != nullptr);
    invoice.record.Reset();
    UpdatePaymentCommand();
}

void LDocumentPreviewWindow::GetHelpTopic() { LWindowOpenHelpTopic(GetViewHandle(), "printpreviewspecial"); }

bool LDocumentPreviewWindow::OnEvent(const LKey& key) {
    // Reported as handled, so neither the shortcut map nor the base class gets to print a preview
    // that must not be printed.
    if (key.code == (kKeyCommand | 'P') && withoutPrint) return true;
    if (HandleStandardMenuCommand(key.code, PreviewShortcuts, std::size(kPreviewShortcuts))) return true;
    if (key.code == kKeyEscape || key.code == (kKeyCommand | 'W')) {
        // Posted and not run at once, so the window is not closed in the middle of its own key
        // handling.
        PostCommand(kCommandCancel);
        return true;
    }
    return LPrintPreviewWindow::OnEvent(key);
}

void LDocumentPreviewWindow::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kCommandPrint:
        // printed only ever goes from false to true here: a later cancelled or failed print does
        // not clear it.
        if (!withoutPrint && Print()) printed = true;
        return;
    case kCommandEmail:
        EmailDocument();
        return;
    case kCommandFax:
        FaxDocument();
        return;
    case kCommandEditor:
        OpenEditor();
        return;
    case kCommandSavePdf:
        SaveAsPdf();
        return;
    case kCommandDelete:
        DeleteDocument();
        return;
    case kCommandPayment:
        // The page is drawn again and the command checked again even when the payment was
        // cancelled, since EnterPayment does not report what happened.
        EnterPayment();
        Rerender();
        UpdatePaymentCommand();
        return;
    case kCommandLogo:
        if (ChooseLogo()) Rerender();
        return;
    case kCommandRecurring:
        SetAsRecurring();
        return;
    case kCommandLayout:
        Customize();
        return;
    // Swallowed here so that it does not reach the base class.
    case 1013:
        return;
    default:
        LPrintPreviewWindow::OnCommand(id, extraDetail);
    }
}

bool LDocumentPreviewWindow::Print() {
    if (withoutPrint) return false;
    return PrintDocumentSource(business, this, pageSource, paperSize);
}

// The size for mailed and faxed copies comes from the kind's own rule, while Print uses the
// paperSize the preview is laid out with.
int LDocumentPreviewWindow::AttachmentPaperSize() const {
    return m_paperRule(business, document);
}

// Asks for the address, composes the texts and runs the kind's e-mail task. The address typed here
// is used for this one message and is not written back to the customer.
void LDocumentPreviewWindow::EmailDocument() {
    char customer[260], to[260] = "";
    CustomerOf(business, kindTitle, documentId, customer);
    if (*customer) {
        LRecordTable customers;
        customers.OpenFolder(business->dataFolder, "Customers");
        LRecord record;
        // When the customer has no record or no address, to stays empty and the prompt opens
        // blank.
        if (customers.OpenRecord(record, customer)) record.GetString("Email", "", to);
    }
    LStringLongTemplate<char> message;
    const PreviewSeams& seams = GetPreviewSeams();
    if (!seams.promptEmailAddress || !seams.promptEmailAddress(this, to, &message)) return;
    char subject[260], fileName[260] = "";
    LStringLongTemplate<char> body;
    // The customer gets the document as its own e-mail names it (its number in the
    // subject, its usual file name); a sample or a kind without one is a preview.
    if (!ComposeDocumentEmailForTitle(business, kindTitle, documentId, message.GetText(), subject, &body, fileName)) {
        ComposeDocumentEmail(business, kindTitle, "プレビュー", message.GetText(), subject, &body);
        snprintf(fileName, sizeof fileName, "%sのプレビュー ", kindTitle);
    }
    // The request only borrows the buffers of this function. That works because the task runs
    // modally and has finished before they go out of scope.
    DocumentEmailRequest request;
    request.to = to;
    request.subject = subject;
    request.body = body.GetText();
    request.fileName = fileName;
    request.document = document;
    request.paperSize = AttachmentPaperSize();
    // Zero is the one success value. The task's result starts at 2, so a task that never got to
    // run also ends in the failure box.
    if (m_tasks.email(this, "送信中", &request) != 0)
        LMessageBoxOK(GetViewHandle(), kEmailFailedText, kEmailFailedTitle);
}

// Unlike the e-mail, this looks up no stored number: the prompt starts empty and the user supplies
// it. Cancelling sends nothing.
void LDocumentPreviewWindow::FaxDocument() {
    char number[260] = "";
    const PreviewSeams& seams = GetPreviewSeams();
    if (!seams.promptFaxNumber || !seams.promptFaxNumber(this, number)) return;
    DocumentFaxRequest request;
    request.faxNumber = number;
    request.document = document;
    request.paperSize = AttachmentPaperSize();
    if (m_tasks.fax(this, "ファックスで送信中", &request) != 0)
        LMessageBoxOK(GetViewHandle(), kFaxFailedText, kFaxFailedTitle);
}

void LDocumentPreviewWindow::SaveAsPdf() {
    bool note = Is(kindTitle, "Credit Note");
    // Each kind remembers its own folder. Recurring orders share the order's section, and
    // everything not named here, recurring invoices included, uses the invoice's.
    const char* section = IsOrderTitle(kindTitle)   ? "Order"
                          : Is(kindTitle, "Quote") ? "Quote"
                          : note                   ? "CreditNote"
                                                   : "Invoice";
    char folder[260] = "";
    LUserSettingsGetString(section, "SaveFolder", "", folder);
    if (!documentId || !*documentId) return;
    // folder goes in as the remembered place and comes back as the one the user chose, which is
    // why the same buffer is stored afterwards.
    bool saved = IsOrderTitle(kindTitle)    ? SaveOrderPdfNamedForCompany(business, documentId, this, folder)
                 : Is(kindTitle, "Quote") ? SaveQuotePdfNamedForCompany(business, documentId, this, folder)
                 : note                   ? SaveCreditNoteAsPdf(business, documentId, this, folder)
                                          : SaveInvoicePdfNamedForCompany(business, documentId, this, folder);
    // A failed save leaves the remembered folder as it was.
    if (saved) LSettingsSetUserString(section, "SaveFolder", folder);
}

void LDocumentPreviewWindow::OpenEditor() {
    const PreviewSeams& seams = GetPreviewSeams();
    // The same two conditions that enable the command in OnInit.
    if (hideEditor || !seams.openEditor) return;
    seams.openEditor(this, business, kindTitle, documentId);
    Rerender();
    // An edited total may leave the invoice paid in full, or owing again.
    UpdatePaymentCommand();
}

// True only when the company record now points at the new picture, which tells OnCommand to
// redraw. The steps run in a fixed order: copy the file, switch the record to it, and only then
// drop the old picture, so the record does not name a file that is already gone.
bool LDocumentPreviewWindow::ChooseLogo() {
    const PreviewSeams& seams = GetPreviewSeams();
    char chosen[260] = "";
    if (!business || !seams.chooseLogoFile || !seams.chooseLogoFile(this, chosen) || !chosen[0]) return false;
    // The copy never replaces another picture; a copy that fails keeps the logo there was.
    char copy[4096];
    if (!CopyPictureIntoImages(chosen, copy)) {
        LMessageBoxOK(GetViewHandle(), "ロゴの画像ファイルをコピーできませんでした。", "会社ロゴを選択");
        return false;
    }
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LStringLongTemplate<char> previous;
    // The old path is read inside the same update that replaces it, so previous is exactly the
    // value being overwritten.
    bool written = misc.UpdateRecordWith("Company", [&](LRecord& company) {
        company.GetLongString("LogoJpeg", "", previous);
        company.SetString("LogoJpeg", copy);
        company.SetString("LogoImage", "1");
        return true;
    });
    if (!written) return false;
    RecordStoreSendSyncNotice(copy);
    // Without the comparison, a copy that ended up at the old path would be removed just after the
    // record was pointed at it.
    if (strcmp(previous.GetText(), copy) != 0) RemovePictureIfUnused(previous.GetText());
    return true;
}

void LDocumentPreviewWindow::Customize() {
    const PreviewSeams& seams = GetPreviewSeams();
    if (hideCustomise || !seams.openOptionsPage || !business) return;
    seams.openOptionsPage(this, business, kPreviewCustomizeOptionsPage);
    // The options are loaded again before the redraw, so that the new pages are built with what
    // the user just changed.
    LoadRegionalOptions(*business);
    Rerender();
    PostCommandToTarget(kCommandSyncNow);
}

void LDocumentPreviewWindow::Rerender() {
    // The old pages are released first, because RenderPages builds the list anew from the same
    // source and size.
    FreePreviewPageList(pageView);
    pageView.pageSource = pageSource;
    pageView.paperSize = paperSize;
    pageView.RenderPages();
    // The document may have become shorter. On the third of three pages currentPage is 2; if one
    // page is left, 2 >= 1 moves it to 0. With no pages at all it is also 0, never -1.
    if (currentPage >= PageCount()) currentPage = PageCount() > 0 ? PageCount() - 1 : 0;
    ShowPage();
}

void LDocumentPreviewWindow::DeleteDocument() {
    if (!documentId || !*documentId) return;
    char question[400];
    snprintf(question, sizeof question, "%sを削除しますか？", kindTitle);
    // The last text is the fallback, so a new deletable kind needs its own branch or the user is
    // asked about a quote.
    const char* detail = Is(kindTitle, "請求書")                                      ? "選択した請求書を削除します。よろしいですか？"
                         : Is(kindTitle, "Recurring Invoice") || Is(kindTitle, "Recurring Order") ? "選択した定期請求を削除します。よろしいですか？"
                         : Is(kindTitle, "Order")                                     ? "選択した注文書を削除します。よろしいですか？"
                         : "選択した見積書を削除します。よろしいですか？";
    if (!LMessageBoxYesNo(GetViewHandle(), detail, question, "削除", "キャンセル")) return;
    // The window is closed after the user agrees but before the record goes. The lines below still
    // read business, kindTitle and documentId, so these must stay valid past the close.
    LPrintPreviewWindow::OnCommand(kCommandClose, 0);
    bool queued = false;
    // Only a plain invoice or order can queue stock changes. Quotes and recurring documents leave
    // queued false, and the recurring ones are deleted only if their record still exists.
    if (Is(kindTitle, "請求書")) queued = InvoiceDeleteWithStock(*business, documentId).stockQueued;
    else if (Is(kindTitle, "Order")) queued = OrderDeleteWithStock(*business, documentId).stockQueued;
    else if (Is(kindTitle, "Quote")) ProfileDeleteQuote(*business, documentId);
    else if (Is(kindTitle, "Recurring Invoice") && business->recurringInvoices->RecordExists(documentId))
        business->recurringInvoices->DeleteRecord(documentId);
    else if (Is(kindTitle, "Recurring Order") && business->recurringOrders->RecordExists(documentId))
        business->recurringOrders->DeleteRecord(documentId);
    // The inventory link's client is woken through the main window.
    if (queued) PostCommandToTarget(kCommandWakeInventoryLink);
}

void LDocumentPreviewWindow::UpdatePaymentCommand() {
    // Only the plain invoice is judged by its balance. For other titles, or when the invoice is no
    // longer found, the command keeps the state it had.
    if (!documentId || !*documentId || !GetPreviewSeams().payNow || !Is(kindTitle, "請求書")) return;
    LInvoiceRecord invoice;
    if (ProfileFindInvoice(*business, invoice, documentId))
        EnableItem(kCommandPayment, InvoiceGetPaymentStatus(invoice, *business) != kPaymentPaid);
}

void LDocumentPreviewWindow::EnterPayment() {
    const PreviewSeams& seams = GetPreviewSeams();
    if (!documentId || !*documentId || !seams.payNow) return;
    LInvoiceRecord invoice;
    if (!ProfileFindInvoice(*business, invoice, documentId)) return;
    // OnInit hides the command for drafts, but the record is read afresh here and may have changed
    // since.
    if (invoice.IsDraft()) {
        LMessageBoxOK(GetViewHandle(), "下書きの請求書に入金処理を行うことはできません。", "入金処理ができません");
        return;
    }
    // With a total of 10000 and 4000 already paid, due is 6000, which is the amount the dialog
    // opens with.
    int64_t due = invoice.record.GetInt64("Total", 0) - DocumentGetAmountPaid(*business, documentId);
    char customer[260];
    invoice.record.GetString("Customer", "", customer);
    // A customer deleted after the warning is made again from the invoice, as the
    // invoice list does before a payment.
    bool made = false;
    // An invoice without a customer name skips the restoring altogether, and the notice appears
    // only when a customer was really made.
    if (customer[0] && DocumentRestoreCustomer(*business, invoice.record, made) && made) {
        char notice[600];
        DocumentRestoredCustomerNotice(customer, notice);
        LMessageBoxOK(GetViewHandle(), notice, "入金処理");
    }
    // Nothing below reads this record again; the payment finds the invoice by documentId.
    invoice.record.Reset();
    char method[260] = "", reference[260] = "";
    // The dialog offers what is still due; what the user confirms there is recorded, as
    // the invoice editor's payment records it (a part payment stays a part payment).
    int64_t amount = due;
    // amount goes in as the sum due and comes back as what the user confirmed: offered 6000 and
    // changed to 2000, it is 2000 that gets recorded. Cancelling records no payment, though a
    // customer restored above remains.
    if (!seams.payNow(this, business, &amount, customer, method, reference)) return;
    LRecalcProgress monitor("合計を計算しています");
    // This progress window is driven by hand, so Begin and End must enclose the work that reports
    // to it.
    monitor.Begin(GetViewHandle());
    InvoicePayNow(*business, documentId, InvoicePayAmount::Given, method, reference, monitor, nullptr, amount);
    monitor.End();
}
