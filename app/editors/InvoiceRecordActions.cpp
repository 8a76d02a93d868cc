// The invoice editor's record actions: the record menu and the first-time choice, each
// action OK runs, drafts, the cancel question, printing with its log line, the PDF, and
// the payment taken at once. An output the program has not installed stays disabled and
// never reports a send or save that did not happen.
#include <cstdio>
#include <cstring>

#include "app/editors/EditorPickers.h"
#include "app/editors/EditorRoutines.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LPayNowDialog.h"
#include "app/editors/TotalsProgress.h"
#include "app/output/DocumentOutput.h"
#include "app/records/DocumentDeletion.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/InvoicePayNow.h"
#include "app/records/InvoiceRecording.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/InvoiceSendLog.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/RecurringNumbers.h"
#include "app/records/RecurringRuns.h"
#include "app/records/RecurringSchedule.h"
#include "app/render/DocumentRef.h"
#include "framework/core/LDate.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LSystemFolders.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecordTable.h"

namespace {

// Actions whose output the program has not installed: offered, but disabled.
bool ActionAvailable(int action) {
    // The numbers are menu commands less 2000, so command 2010 is asked about here as 10. A null
    // picker means the output is missing. Printing has no picker to test and falls through to
    // true.
    if (action == 2) return EditorPickers().emailInvoice != nullptr;
    if (action == 10) return EditorPickers().saveInvoicePdf != nullptr;
    if (action == 8) return EditorPickers().showInvoicePreview != nullptr;
    return true;
}

}  // namespace

// Entries carry 2000 plus the action number. The enabled state and the check mark are set after
// the items are added, because both address an item by its command.
void LInvoiceWindow::ShowRecordMenu() {
    if (!IsControlEnabled(kCommandOK)) return;
    SetDefaultButton(kCommandOK);
    LPopupMenu menu;
    if (!menu.Create(this, "")) return;
    const struct {
        int command;
        const char* title;
    } items[] = {{2005, "記録"},           {2002, "記録してメール送信"}, {2001, "記録して印刷"},
                 {2010, "記録してPDF保存"}, {2004, "記録して入金処理"},   {0, nullptr},
                 {2007, "定期発行として保存"}, {2006, "下書きとして保存"}, {0, nullptr}};
    for (const auto& item : items) {
        // A zero command stands for a separator. The one at the end of the list sets the preview
        // item, added after the loop, apart from the rest.
        if (!item.command) {
            menu.AddSeparator();
            continue;
        }
        menu.AddItem(item.command, item.title);
    }
    if (!noPreviewChoice) menu.AddItem(2008, "記録してプレビュー表示");
    for (int command : {2001, 2002, 2004, 2005, 2006, 2007, 2008, 2010})
        menu.EnableItem(command, IsRecordMenuItemEnabled(command));
    menu.CheckItem(2000 + action, true);
    PopupMenuAtControl(&menu, kCommandOK);
}

// Payment is offered only for a new invoice. Saving as a draft also stays open for an existing
// draft, but not for a recorded invoice or a profile. Commands without a rule of their own are
// turned back into action numbers, 2002 becoming 2.
bool LInvoiceWindow::IsRecordMenuItemEnabled(int command) {
    switch (command) {
    case 2004: return isNew;
    case 2006: return isNew || business->draftInvoices->RecordExists(invoiceId);
    case 2007: return EditorPickers().scheduleRecurringInvoice != nullptr;
    default: return ActionAvailable(command - 2000);
    }
}

bool LInvoiceWindow::AskRecordOptionFirstTime() {
    const LChoiceButton choices[] = {{2005, "記録", nullptr},
                                     {2002, "電子メールアドレスに請求書を送信", nullptr},
                                     {2001, "プリンタで印刷", nullptr},
                                     {2010, "記録してPDF保存", nullptr},
                                     {2004, "入金処理", nullptr},
                                     {2007, "定期発行として保存", nullptr},
                                     {2006, "下書きとして保存", nullptr},
                                     {2008, "記録してプレビュー表示", nullptr},
                                     {0, nullptr, nullptr}};
    LChoiceDialog dialog(GetViewHandle(), "記録オプション", "選択してください：", nullptr, choices, 2005, true);
    int chosen = dialog.RunWithStoredSize();
    // A result outside the command range means no action was picked: the button falls back to
    // plain recording, action 5, and nothing is recorded now.
    if (chosen < 2001 || chosen > 2010) {
        action = 5;
        SetRecordCaption();
        return false;
    }
    // The choice stays in action, so the button caption and the check mark in the record menu
    // follow it from here on, even if running it fails.
    action = chosen - 2000;
    SetRecordCaption();
    return RunAction(action);
}

// Actions 4, 5 and 8 share one call, so this switch does not tell payment or preview from plain
// recording. A number without a case, such as 3 or 9, records nothing and gives false.
bool LInvoiceWindow::RunAction(int chosen) {
    switch (chosen) {
    case 1: return RecordAndPrint();
    case 4: case 5: case 8: return RecordInvoice();
    case 6: return SaveInvoiceAsDraft();
    case 7: return SaveInvoiceAsRecurring();
    case 2: return RecordAndEmail();
    case 10: return RecordAndSavePdf();
    default: return false;
    }
}

bool LInvoiceWindow::RecordAndEmail() {
    auto email = EditorPickers().emailInvoice;
    // The picker is tested before RecordInvoice, so a missing mail output leaves the invoice
    // unrecorded. Once past this line, false means the invoice was recorded but the mail step
    // failed.
    if (!email || !RecordInvoice()) return false;
    return email(*this, *business, invoiceId);
}

bool LInvoiceWindow::RecordAndSavePdf() {
    // Without the save panel nothing is recorded in the PDF's name.
    if (!EditorPickers().saveInvoicePdf || !RecordInvoice()) return false;
    if (!invoiceId[0]) return false;
    char folder[260];
    LStringShortTemplate<char> documents;
    LFileGetDocumentsFolder(documents);
    // GetText can give null, which becomes an empty folder here. The buffer is then handed on as
    // writable, so the setting stored below is whatever path it holds after the save, and it is
    // stored only when the save succeeded.
    LTextCopyUtf8(folder, documents.GetText() ? documents.GetText() : "", sizeof folder);
    if (!SaveInvoicePdfWithCompanyTitle(*business, invoiceId, *this, folder)) return false;
    LSettingsSetUserString("Invoice", "SaveFolder", folder);
    return true;
}

bool LInvoiceWindow::RecordAndPrint() {
    if (!RecordInvoice()) return false;
    return PrintInvoiceAndLog(*business, invoiceId, GetViewHandle());
}

// The form is written into an unbound copy of the draft, not into the stored record. A form that
// StoreFormInInvoice refuses therefore returns before anything reaches the table. IsDraft is set
// after the form, so the form cannot clear it.
bool LInvoiceWindow::StoreFormInCurrentInvoice() {
    const LRecordTable* table = business->draftInvoices;
    LInvoiceRecord working;
    if (!HasWorkingDraft() || !OpenUnboundCopy(*table, invoiceId, working.record)) {
        ShowNotSaved(kInvoiceDraftNotSaved, "下書きとして保存");
        return false;
    }
    int choice = 0;
    if (!StoreFormInInvoice(working, false, choice)) return false;
    working.record.SetString("IsDraft", "1");
    LInvoiceRecord before;
    return WriteDocumentIfUnchanged(*table, invoiceId, working.record, kInvoiceRunningValues, InvoiceEditorDigest, "1",
                                    before.record);
}

bool LInvoiceWindow::SaveInvoiceAsDraft() {
    LRecordRefusalScope refusals;
    // These checks come before a draft is made, so a refused form does not use up a draft number.
    if (!CheckCustomerNameLength() || !TermsDaysTaken(kInvoiceTermsDaysId)) return false;
    if (HasWorkingDraft() && !business->draftInvoices->RecordExists(invoiceId)) {
        // A recorded invoice or a profile stays as it is: the form goes into a new draft.
        LInvoiceRecord current, draft;
        bool made = ProfileFindInvoice(*business, current, invoiceId);
        if (made) draft.record.CopyValuesFrom(current.record);
        made = made && InvoiceGetNextDraftNumber(*business, draft);
        if (made) {
            // The values are copied again after numbering, so the flushed draft holds the
            // invoice's own. AmountPaid must be cleared after this copy, which would otherwise
            // bring the paid amount back: a new draft has no payments.
            draft.record.CopyValuesFrom(current.record);
            draft.record.SetInt64("AmountPaid", 0);
            made = draft.record.Flush();
        }
        if (!made) {
            ShowNotSaved(kInvoiceDraftNotSaved, "下書きとして保存");
            return false;
        }
        // The editor moves to the draft only once it has been flushed; after a failure invoiceId
        // still names the invoice that was open. The digest is retaken because loadedDigest must
        // describe the record now being edited.
        LTextCopyUtf8(invoiceId, draft.record.GetId(), sizeof invoiceId);
        InvoiceEditorDigest(draft.record, loadedDigest);
    }
    if (!StoreFormInCurrentInvoice()) return false;
    CreateItemsFromGrid(grid);
    return true;
}

// An invoice or draft is first copied into a new profile and invoiceId is moved to it; the form is
// then stored there and the schedule asked for. If either step fails, the new profile is removed
// again. A profile that already exists is edited in place.
bool LInvoiceWindow::SaveInvoiceAsRecurring() {
    if (!ValidateInvoiceForm()) return false;
    if (!EditorPickers().scheduleRecurringInvoice) return false;
    LProfile& b = *business;
    // Kept for three later uses: going back after a failure, deleting the source draft, and
    // comparing dates in RunFirstRecurrenceIfDue.
    char previousId[260];
    LTextCopyUtf8(previousId, invoiceId, sizeof previousId);
    bool created = false, fromDraft = false;
    if (!b.recurringInvoices->RecordExists(invoiceId)) {
        LInvoiceRecord current, profile;
        if (!ProfileFindInvoice(b, current, invoiceId)) return false;
        if (!InvoiceGetNextRecurringNumber(b, profile.record)) return false;
        char recurringId[260];
        LTextCopyUtf8(recurringId, profile.record.GetId(), sizeof recurringId);
        profile.record.CopyValuesFrom(current.record);
        profile.record.SetInt64("AmountPaid", 0);
        fromDraft = b.draftInvoices->RecordExists(previousId);
        // A recorded invoice counts as the latest issue of the series, so its date becomes
        // RecurLast. A draft has not been issued and sets no such date.
        if (!fromDraft) {
            char date[260];
            current.record.GetString("Date", "", date);
            profile.record.SetString("RecurLast", date);
        }
        profile.record.Flush();
        created = true;
        LTextCopyUtf8(invoiceId, recurringId, sizeof invoiceId);
        InvoiceEditorDigest(profile.record, loadedDigest);
    }
    LInvoiceRecord working;
    int choice = 0;
    LInvoiceRecord before;
    bool stored = OpenUnboundCopy(*b.recurringInvoices, invoiceId, working.record) &&
                  StoreFormInInvoice(working, false, choice) &&
                  WriteDocumentIfUnchanged(*b.recurringInvoices, invoiceId, working.record, kInvoiceRunningValues,
                                           InvoiceEditorDigest, nullptr, before.record);
    char date[260];
    // Read after the form was stored in the working copy, so the schedule starts from the date now
    // in the form, not the one loaded earlier.
    working.record.GetString("Date", "", date);
    if (!stored || !EditorPickers().scheduleRecurringInvoice(GetViewHandle(), b, invoiceId, date)) {
        // Only a profile made in this call is deleted. The deletion comes first because invoiceId
        // still names the profile until the next line overwrites it.
        if (created) {
            b.recurringInvoices->DeleteRecord(invoiceId);
            LTextCopyUtf8(invoiceId, previousId, sizeof invoiceId);
        }
        return false;
    }
    // The source draft goes only after the schedule has been accepted, so backing out of it does
    // not lose the draft.
    if (fromDraft) b.draftInvoices->DeleteRecord(previousId);
    RunFirstRecurrenceIfDue(previousId);
    return true;
}

void LInvoiceWindow::RunFirstRecurrenceIfDue(const char* previousId) {
    LProfile& b = *business;
    LInvoiceRecord profile;
    if (!b.recurringInvoices->OpenRecord(profile.record, invoiceId)) return;
    time_t next = InvoiceGetNextRecurrence(profile);
    // A time equal to now counts as due; only a later one waits.
    if (next == kRecurNever || next > RecurringNow()) return;
    // The invoice the profile was made from is this run's invoice when it bears its day.
    LInvoiceRecord previous;
    if (b.recordedInvoices->OpenRecord(previous.record, previousId)) {
        char date[260], due[260];
        previous.record.GetString("Date", "", date);
        LDateToText(next, due);
        // With a run due on 1 April, a recorded invoice dated 1 April already serves as that run,
        // while one dated 1 March lets the run go on. The comparison is of text, so LDateToText
        // must give the format in which Date is stored.
        if (strcmp(date, due) == 0) return;
    }
    if (!isNew) return;
    RunWithProgress(GetViewHandle(), "請求書を作成しています",
                    [&](LTaskMonitor& monitor) { return RunDueRecurringInvoice(monitor, b, profile); });
}

// Answer 2 returns false before anything is stored or deleted, answer 1 keeps the form as a draft,
// and any other answer discards it. A grid without lines skips the question and goes straight to
// discarding.
bool LInvoiceWindow::OnInvoiceCancel() {
    if (!isNew) return true;
    LRecordRefusalScope refusals;
    if (grid.GetItemCount() > 0) {
        int answer = AskSaveAsDraftOnCancel();
        if (answer == 2) return false;
        if (answer == 1) {
            if (!CheckCustomerNameLength()) return false;
            CreateItemsFromGrid(grid);
            return StoreFormInCurrentInvoice();
        }
    }
    // Discarded: the working draft goes and its number is free for the next new invoice.
    if (invoiceId[0] && business->draftInvoices->RecordExists(invoiceId)) {
        // The draft is deleted before its number is given back, so the number is not free while a
        // record still bears it.
        InvoiceDeleteWithStock(*business, invoiceId);
        DocumentDraftCounterGiveBack(*business, kKindInvoice, invoiceId);
    }
    return true;
}

bool SaveInvoicePdfWithCompanyTitle(LProfile& profile, const char* invoiceId, LWindow& window, char* folder260) {
    return SavePdfWithCompanyTitle(EditorPickers().saveInvoicePdf, profile, invoiceId, window, "請求書", folder260);
}

bool PrintInvoiceAndLog(LProfile& profile, const char* invoiceId, LViewHandle window) {
    DocumentRef reference;
    reference.business = &profile;
    reference.id = invoiceId;
    bool printed = PrintInvoice(&profile, LWindow::FromViewHandle(window), &reference);
    // Logged whether or not printing worked, with the outcome passed along.
    LogInvoicePrintedById(profile, invoiceId, printed);
    return printed;
}

bool TakeInvoicePayment(LViewHandle parent, LProfile& profile, const char* invoiceId) {
    LInvoiceRecord invoice;
    if (!ProfileFindInvoice(profile, invoice, invoiceId)) return false;
    if (invoice.IsDraft()) {
        LMessageBoxOK(parent, "下書きの請求書に入金処理を行うことはできません。", "入金処理ができません");
        return false;
    }
    int64_t total = invoice.record.GetInt64("Total", 0);
    int64_t paid = DocumentGetAmountPaid(profile, invoiceId);
    // Nothing is left to take. Otherwise the dialog starts from the open amount: a total of 10000
    // with 4000 paid gives 6000.
    if (paid == total) return false;
    char customerName[260];
    invoice.record.GetString("Customer", "", customerName);
    invoice.record.Reset();
    int64_t amount = total - paid;
    char method[260], checkNumber[260];
    if (!RunPayNowDialog(parent, profile, customerName, amount, method, checkNumber)) return false;
    // One payment routine with the preview and the web; it works the customer's figures out again.
    InvoicePayResult result = kInvoicePayNotStored;
    RunWithTotalsProgress(parent, [&](LTaskMonitor& monitor) {
        result = InvoicePayNow(profile, invoiceId, InvoicePayAmount::Given, method, checkNumber, monitor, nullptr,
                               amount);
        return 1;
    });
    // The callback's return value is for the progress window; the outcome travels in result, which
    // starts as not stored so that a callback that never ran counts as a failure. A failed
    // recalculation still counts as a payment taken.
    return result == kInvoicePaid || result == kInvoicePayRecalcFailed;
}

