// The customer list's outputs: statements, envelopes, shipping labels, the customer
// report, the e-mail to a customer and the mail-merge file. Rendering, printing and
// sending are the output layer's; this file decides who, in which order, and what is
// remembered.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/editors/LEmailMultiDialog.h"
#include "app/editors/StatementDialogs.h"
#include "app/lists/LCustomerListWindow.h"
#include "app/output/CustomerOutputBatch.h"
#include "app/output/DocumentEmailText.h"
#include "app/output/DocumentOutput.h"
#include "app/output/DocumentSendActions.h"
#include "app/outputwindows/DeliveryStatementOutputs.h"
#include "app/outputwindows/DocumentSendTasks.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/outputwindows/PreviewOpeners.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/outputwindows/ReportOutputs.h"
#include "app/outputwindows/SaveAsPdf.h"
#include "app/records/LProfile.h"
#include "app/render/CustomerEnvelopeRef.h"
#include "app/render/DocumentRef.h"
#include "app/render/PaperGeometry.h"
#include "app/render/ReportCsvFile.h"
#include "app/render/ReportRef.h"
#include "app/render/ReportTable.h"
#include "app/render/StatementRef.h"
#include "app/settings/LEmailSettingsPage.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSystemFolders.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/net/MailTransports.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

using W = LCustomerListWindow;

// Six columns in the order of the columns array in Generate, ended by the null title. A column
// added or moved here needs the same change there, or texts land under the wrong heading.
const ReportColumn kReportColumns[] = {
    {"取引先", 16, 0}, {"残高 ", 10, 1}, {"支払い期日", 12, 2}, {"直近の請求書", 14, 2}, {"営業担当者", 14, 0},
    {"電話番号", 12, 0}, {nullptr, 0, 0},
};
constexpr const char* kCannotWrite =
    "書き込み用に選択したファイルを開くことができません。書き込み許可があるかどうか確認してください。";

bool ChooseFolderDefault(LViewHandle owner, const char* text, const char* startFolder, char* path260) {
    return ShowChooseFolderDialog(owner, text, startFolder, path260);
}
// path260 comes in as the start folder and leaves as the chosen file. The folder is copied out
// first and path260 is written only after a choice, so a cancel leaves it as it was.
bool ChooseCsvPathDefault(LViewHandle owner, const char* title, char* path260) {
    char folder[260];
    snprintf(folder, sizeof folder, "%s", path260);
    char name[260] = "";
    // The filter is a title and pattern pair separated by zero bytes; the literal's own terminator
    // adds the second zero that ends the list.
    if (!LFileDialogSave(owner, name, title, folder, "CSVファイル\0*.csv\0", "csv")) return false;
    snprintf(path260, 260, "%s", name);
    return true;
}

void DocumentsFolder(char* out260) {
    LStringShortTemplate<char> documents;
    LFileGetDocumentsFolder(documents);
    snprintf(out260, 260, "%s", documents.GetText());
}

// A setting's folder, the Documents folder when it has none.
void FolderSetting(const char* section, const char* key, char* out260) {
    // A stored but empty value counts as no folder, and out260 is then filled again.
    if (LUserSettingsGetString(section, key, "", out260) && out260[0]) return;
    DocumentsFolder(out260);
}

// Changes one field of a customer's stored record through a table of its own, so a caller that has
// the same record open closes it first.
void SetCustomerValue(LProfile& profile, const char* customer, const char* key, const char* value) {
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    customers.UpdateRecordWith(customer, [&](LRecord& record) {
        // A record without values gets no field set, so a lone address or fax number does not turn
        // into a customer.
        if (!record.GetValues()) return false;
        record.SetString(key, value);
        return true;
    });
}

void CriticalCannotWrite(LViewHandle view) {
    LMessageBox box(view, kCannotWrite, "Orvanta");
    box.style = kMessageBoxCritical;
    box.Run();
}

}  // namespace

// The seams are built on first use and handed out by reference, so a replacement assigned through
// it holds for later commands. The callers test each function for null and treat a null one like a
// cancelled dialog.
LCustomerOutputSeams& CustomerOutputSeams() {
    static LCustomerOutputSeams seams{ChooseFolderDefault, ChooseCsvPathDefault};
    return seams;
}

// Walks the rows from top to bottom, so batches follow the order of the list and not the order in
// which rows were selected. An empty selection gives an empty vector; a row with an empty name
// stays in it, and the commands check for that themselves.
std::vector<std::string> LCustomerListWindow::SelectedNames() const {
    std::vector<std::string> names;
    for (int row = 0, rows = GetListViewRowCount(kListId); row < rows; row++) {
        if (!IsListViewRowSelected(kListId, row)) continue;
        char name[260];
        GetListViewItemText(kListId, row, kColumnName, name);
        names.push_back(name);
    }
    return names;
}

// Answers whether the id belongs to the outputs, not whether something was produced: a command
// that finds no usable selection or is cancelled still returns true. A new output command needs
// its case here as well as in its handler.
bool LCustomerListWindow::OnOutputCommand(int id) {
    switch (id) {
    case kCommandStatement:
    case kCommandPrintStatement:
    case kCommandPreviewStatement:
    case kCommandEmailStatement:
    case kCommandFaxStatement:
    case kCommandSaveStatement:
        StatementCommand(id);
        return true;
    case kCommandStatementMenu:
    case kCommandReportSaveMenu:
        ShowOutputMenu(id);
        return true;
    case kCommandEnvelopePrint:
    case kCommandEnvelopePreview:
    case kCommandEnvelopePdf:
        EnvelopeCommand(id);
        return true;
    case kCommandLabelPreview:
    case kCommandLabelPrint:
    case kCommandLabelEmail:
    case kCommandLabelFax:
    case kCommandLabelPdf:
        LabelCommand(id);
        return true;
    case kCommandReportPreview:
    case kCommandReportPrint:
    case kCommandReportEmail:
    case kCommandReportFax:
    case kCommandReportPdf:
    case kCommandReportCsv:
        ReportCommand(id);
        return true;
    case kCommandEmailCustomer:
        EmailCustomer();
        return true;
    case kCommandMailMerge:
        ExportMailMerge();
        return true;
    default:
        return false;
    }
}

void LCustomerListWindow::ShowOutputMenu(int id) {
    LPopupMenu menu;
    if (!menu.Create(this, "")) return;
    if (id == kCommandStatementMenu) {
        // The five entries stay visible and are merely disabled unless exactly one customer is
        // selected. The save menu in the other branch needs no such test, because the report
        // covers the whole list.
        bool one = GetListViewSelectedCount(kListId) == 1;
        const LListMenuEntry entries[] = {{kCommandPrintStatement, "印刷", one},
                                          {kCommandPreviewStatement, "印刷プレビュー", one},
                                          {kCommandEmailStatement, "電子メール", one},
                                          {kCommandFaxStatement, "Fax", one},
                                          {kCommandSaveStatement, "PDFで保存", one}};
        for (const LListMenuEntry& entry : entries) {
            menu.AddItem(entry.command, entry.title);
            menu.EnableItem(entry.command, entry.enabled);
        }
    } else {
        menu.AddItem(kCommandReportPdf, "PDFで保存(&S)");
        menu.AddItem(kCommandReportCsv, "CSVで保存");
    }
    LPopupMenu::PopupAtMouse(this, &menu, false);
}

void LCustomerListWindow::AddContextSubmenus(LPopupMenu& menu) {
    // While the list serves to select a customer, the context menu gets none of the output
    // submenus.
    if (selectMode) return;
    int selected = GetListViewSelectedCount(kListId);
    // These two flags mirror the tests in the handlers. With three customers selected, envelopes
    // can be printed or saved, but the envelope preview and the whole statement submenu are
    // disabled.
    bool one = selected == 1, any = selected > 0;
    const struct {
        const char* title;
        LListMenuEntry items[5];
        // Has to match the number of filled items: the envelope submenu fills 3 of the 5 places,
        // and the rest hold null titles that must not reach AddItem.
        int count;
    } submenus[] = {
        {"明細書",
         {{kCommandPrintStatement, "明細書を印刷(&A)", one},
          {kCommandPreviewStatement, "明細書をプレビュー(&W)", one},
          {kCommandEmailStatement, "明細書をメールで送信(&N)", one},
          {kCommandFaxStatement, "明細書をFaxで送信(&X)", one},
          {kCommandSaveStatement, "明細書をPDFで保存", one}},
         5},
        {"封筒印刷",
         {{kCommandEnvelopePrint, "封筒を印刷", any},
          {kCommandEnvelopePreview, "封筒をプレビュー", one},
          {kCommandEnvelopePdf, "封筒をPDFで保存", any}},
         3},
        {"出荷ラベル",
         {{kCommandLabelPreview, "出荷ラベルをプレビュー", one},
          {kCommandLabelPrint, "出荷ラベルを印刷(&P)", any},
          {kCommandLabelEmail, "出荷ラベルをメールで送信(&E)", any},
          {kCommandLabelFax, "出荷ラベルをFaxで送信(&F)", one},
          {kCommandLabelPdf, "PDFとして保存", any}},
         5},
    };
    for (const auto& submenu : submenus) {
        // The attached submenu lives on with its parent when this object goes.
        LPopupMenu sub;
        // A submenu that cannot be created is left out and the others are still added.
        if (!sub.Create(this, submenu.title)) continue;
        for (int i = 0; i < submenu.count; i++) {
            sub.AddItem(submenu.items[i].command, submenu.items[i].title);
            sub.EnableItem(submenu.items[i].command, submenu.items[i].enabled);
        }
        menu.AddSubmenu(sub, submenu.title);
    }
}

// Makes one customer's statement. The general command first turns into the customer's preferred
// method by calling this method again; the concrete ones then ask for a period and pass the same
// ref to printing, preview, PDF, e-mail or fax. E-mail and fax settle the address or number before
// the period.
void LCustomerListWindow::StatementCommand(int id) {
    std::vector<std::string> names = SelectedNames();
    // Printing takes the first of a selection; the others need exactly one customer.
    if (names.empty() || (id != kCommandPrintStatement && names.size() != 1) || names.front().empty()) return;
    // Points into names, and ref keeps this pointer, so names must stay unchanged until the output
    // is done.
    const char* customer = names.front().c_str();
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    if (id == kCommandStatement) {
        LRecord record;
        // Method 3 faxes, 2 sends e-mail and other values print. A customer whose record cannot be
        // opened counts as 0 and so goes to printing. The id passed on is a concrete one, so the
        // call nests only once.
        int method = customers.OpenRecord(record, customer) ? record.GetInt("PreferredMethod", 0) : 0;
        StatementCommand(method == 3 ? kCommandFaxStatement
                         : method == 2 ? kCommandEmailStatement
                                       : kCommandPrintStatement);
        return;
    }
    StatementRef ref;
    ref.business = &profile;
    ref.customer = customer;
    ref.sortByDate = true;
    ref.ascending = true;
    LViewHandle view = GetViewHandle();
    // Asks for the period and writes it into ref. On a cancel ref is untouched and the calling
    // case ends with no output.
    auto period = [&] {
        int given = 0;
        int64_t start = 0, end = 0;
        LStatementPeriodDialog dialog(&profile, &given, &start, &end);
        if (!dialog.Run(view)) return false;
        ref.periodMode = given;
        ref.periodStart = time_t(start);
        ref.periodEnd = time_t(end);
        return true;
    };
    // Serves only to find the paper size, before the period is known; the outputs below are given
    // ref itself.
    DocumentRef document = ref.AsDocument();
    int paperSize = DocumentGetPaperSize(&document);
    const PreviewSeams& seams = GetPreviewSeams();
    switch (id) {
    case kCommandPrintStatement:
        if (period()) PrintStatement(&profile, this, &ref);
        return;
    case kCommandPreviewStatement:
        if (period()) ShowStatementPreview(this, &ref, "取引先別明細書");
        return;
    case kCommandSaveStatement:
        if (period()) {
            char path[260] = "";
            SaveStatementsAsPdf(view, &ref, path);
        }
        return;
    case kCommandEmailStatement: {
        LRecord record;
        if (!customers.OpenRecord(record, customer)) return;
        char address[260], fileName[260], subject[260];
        record.GetString("Email", "", address);
        // Closed before the questions and before SetCustomerValue updates the same customer.
        record.Close();
        StatementAttachmentName(profile, fileName);
        bool save = true;
        LStringLongTemplate<char> message, body;
        // The stored address goes in as the suggestion and is read back from the same buffer. A
        // null seam ends the command just as a refusal does.
        if (!seams.promptEmailAddressSaving ||
            !seams.promptEmailAddressSaving(this, address, &save, &message, "取引先メールとして保存"))
            return;
        // Saved ahead of the period question, so cancelling the period keeps the new address
        // although no mail is sent.
        if (save) SetCustomerValue(profile, customer, "Email", address);
        ComposeStatementEmail(profile, customer, message.GetText(), subject, body);
        if (!period()) return;
        // The request points at the local ref, so the send has to be over before this method
        // returns. Its result decides whether the settings are offered: 0 means sent, and another
        // value asks first.
        DocumentEmailRequest request;
        request.to = address;
        request.subject = subject;
        request.body = body.GetText();
        request.fileName = fileName;
        request.document = &ref;
        request.paperSize = paperSize;
        // The customer list offers the e-mail page alone, not the whole Options dialog.
        if (RunDocumentSendTask<LEmailStatementsTask>(this, "送信中", &request) != 0 &&
            AskOpenSendSettings(this, false))
            ShowEmailSettingsDialog(this);
        return;
    }
    // Follows the same order as the e-mail: read the stored number, close the record, ask, save if
    // wanted, choose the period, send. Here too the number is kept when the period is cancelled.
    case kCommandFaxStatement: {
        LRecord record;
        if (!customers.OpenRecord(record, customer)) return;
        char number[260];
        record.GetString("Fax", "", number);
        record.Close();
        bool save = true;
        if (!seams.promptFaxNumberSaving ||
            !seams.promptFaxNumberSaving(this, number, &save, "取引先のFax番号として保存"))
            return;
        if (save) SetCustomerValue(profile, customer, "Fax", number);
        if (!period()) return;
        DocumentFaxRequest request;
        request.faxNumber = number;
        request.document = &ref;
        request.paperSize = paperSize;
        RunDocumentSendTask<LFaxStatementsTask>(this, "ファックスで送信中", &request);
        return;
    }
    default:
        return;
    }
}

void LCustomerListWindow::EnvelopeCommand(int id) {
    std::vector<std::string> names = SelectedNames();
    // Printing and PDF take a whole selection, the preview exactly one customer. An empty first
    // name ends the command, since ref.customer starts out with it.
    if (names.empty() || (id == kCommandEnvelopePreview && names.size() != 1) || names.front().empty()) return;
    CustomerEnvelopeRef ref;
    ref.business = &profile;
    ref.customer = names.front().c_str();
    if (id == kCommandEnvelopePrint) {
        // One print job per customer, in the list's order.
        for (const std::string& name : names) {
            ref.customer = name.c_str();
            // An empty name further down is passed over without ending the run.
            if (!name.empty()) PrintCustomerEnvelope(&profile, this, &ref);
        }
        return;
    }
    if (id == kCommandEnvelopePreview) {
        ShowCustomerEnvelopePreview(this, &ref, false);
        return;
    }
    char folder[260];
    // The remembered folder is where the panel or folder dialog starts. A cancel in either branch
    // returns before the setting is written at the end, so the old folder stays remembered.
    FolderSetting("Envelope", "SaveFolder", folder);
    LViewHandle view = GetViewHandle();
    // One envelope goes through a save panel; several go to a chosen folder, where the batch
    // decides about files that already exist.
    if (names.size() == 1) {
        if (!SavePdfThroughPanel(this, "", folder, GetPaperSize(&profile), CustomerEnvelopePdfRenderer(), &ref)) return;
    } else {
        char chosen[260] = "";
        if (!CustomerOutputSeams().chooseFolder ||
            !CustomerOutputSeams().chooseFolder(view, "PDFの封筒をフォルダに保存", folder, chosen))
            return;
        snprintf(folder, sizeof folder, "%s", chosen);
        // The batch calls this to settle an existing file: true overwrites it, and remember
        // carries the check box back whichever button was pressed. view is captured by value, so
        // the callback does not depend on this method's locals.
        LEnvelopeSaveBatch batch([view](const char* fileName, bool* remember) {
            char question[600];
            snprintf(question, sizeof question, "ファイル「%s」を上書きしますか？", fileName);
            LMessageBox box(view, question, "ファイルが存在しています");
            LMessageBox::SetText(box.button1, "上書きする");
            LMessageBox::SetText(box.button2, "いいえ");
            box.showCheckBox = true;
            LMessageBox::SetText(box.checkBoxText, "今後ファイルが重複した際はいつもこの作業を行う");
            bool overwrite = box.Run() == 1;
            *remember = box.checkBoxState;
            return overwrite;
        });
        std::vector<std::string> failed;
        SaveCustomerEnvelopesToFolder(&profile, names, folder, batch, &failed);
        // One message stands for the whole batch, however many envelopes failed.
        if (!failed.empty()) LMessageBoxOK(view, kPdfNotSavedText, "PDFに保存");
    }
    // Reached after a batch with failures too, so the folder is remembered even if not each
    // envelope could be saved.
    LSettingsSetUserString("Envelope", "SaveFolder", folder);
}

void LCustomerListWindow::LabelCommand(int id) {
    std::vector<std::string> names = SelectedNames();
    // Preview and fax handle a single customer, while print, e-mail and PDF take a selection, as
    // the context submenu enables them.
    bool oneOnly = id == kCommandLabelPreview || id == kCommandLabelFax;
    if (names.empty() || (oneOnly && names.size() != 1) || names.front().empty()) return;
    LViewHandle view = GetViewHandle();
    char instructions[260] = "";
    // Asked once ahead of the switch, so the labels of a batch share the same instructions, and a
    // cancel here ends the command whichever output was wanted.
    if (!LDialogAskText(instructions, "出荷ラベル", view, "発送上の指示事項をご記入ください：", "shiplabel", "",
                        "OK"))
        return;
    const char* first = names.front().c_str();
    // Starts empty, so the fax case can tell from the first character whether the call left a
    // reason to show.
    char error[260] = "";
    switch (id) {
    case kCommandLabelPreview:
        ShowCustomerShippingLabelPreview(&profile, first, instructions, this, false);
        return;
    case kCommandLabelPrint:
        for (const std::string& name : names) {
            if (name.empty()) break;
            PrintCustomerShippingLabelText(&profile, name.c_str(), instructions, this);
        }
        return;
    case kCommandLabelFax:
        // A failed send has offered its settings; a missing number is said here.
        if (!FaxCustomerShippingLabel(&profile, first, instructions, this, error) && *error &&
            strcmp(error, kFaxSendError) != 0)
            LMessageBoxOK(view, error, "Faxの送信に失敗しました。");
        return;
    case kCommandLabelEmail: {
        // A single label skips the dialog for several recipients and passes no common address.
        if (names.size() == 1) {
            EmailCustomerShippingLabel(&profile, first, instructions, "", false, true, false, this, error);
            return;
        }
        LEmailMultiDialog dialog;
        if (!dialog.Run(view)) return;
        for (const std::string& name : names) {
            // A common address is passed only when the labels go to one recipient; otherwise it is
            // empty, and the dialog's wish to be prompted for missing addresses takes effect.
            bool sent = EmailCustomerShippingLabel(&profile, name.c_str(), instructions,
                                                   dialog.allToOne ? dialog.address : "", dialog.allToOne, false,
                                                   !dialog.allToOne && dialog.promptWhenMissing, this, error);
            // With one address for everybody a failed send ends the run; with separate addresses
            // the next customer is still tried. If the second of three fails, the third label is
            // sent only in the latter case.
            if (!sent && dialog.allToOne) break;
        }
        return;
    }
    case kCommandLabelPdf: {
        char folder[260];
        FolderSetting("CustomerShipLabel", "SaveFolder", folder);
        if (names.size() == 1) {
            char company[260], stem[600];
            CompanyNameOf(&profile, company);
            // The suggested file name: a company called "ABC" gives "ABC出荷ラベル".
            snprintf(stem, sizeof stem, "%s出荷ラベル", company);
            DocumentRef ref;
            // For this label id holds the customer's name and templateName the instructions typed
            // above, despite the field names.
            ref.business = &profile;
            ref.id = first;
            ref.templateName = instructions;
            if (SaveCustomerShippingLabelAsPdf(this, &ref, stem, folder))
                LSettingsSetUserString("CustomerShipLabel", "SaveFolder", folder);
            return;
        }
        // Kept apart from folder, which only gives the dialog its start; the labels are written to
        // chosen, and chosen is what gets remembered.
        char chosen[260] = "";
        if (!CustomerOutputSeams().chooseFolder ||
            !CustomerOutputSeams().chooseFolder(view, "保存フォルダを検索", folder, chosen))
            return;
        // This callback takes no file name and has no check box, unlike the one for envelopes; it
        // answers only whether existing labels may be overwritten.
        LLabelSaveBatch batch([view] {
            return LMessageBoxYesNo(view,
                                    "選択した請求書のうち1通の出荷ラベルが既にフォルダに存在します。既存のラベルを上書きしますか？",
                                    "出荷ラベルを上書き", "上書きする", "キャンセル");
        });
        std::vector<std::string> failed;
        SaveCustomerShippingLabelsToFolder(&profile, names, instructions, chosen, batch, &failed);
        if (!failed.empty()) LMessageBoxOK(view, kPdfNotSavedText, "PDFに保存");
        // Written even when some labels failed, as for envelopes.
        LSettingsSetUserString("CustomerShipLabel", "SaveFolder", chosen);
        return;
    }
    default:
        return;
    }
}

// Fills the table from the list as it stands on screen: each row in its present order, selected or
// not, with the texts already formatted for display. Nothing is read from the customers' records.
void LCustomerListWindow::Generate(ReportTable& table) {
    ReportTableReset(table, &profile, kReportColumns);
    snprintf(table.title, sizeof table.title, "取引先");
    // The list columns to read, position by position the same as kReportColumns without its end
    // row.
    const int columns[] = {kColumnName, kColumnBalance, kColumnDue, kColumnLastInvoice, kColumnSalesPerson,
                           kColumnPhone};
    for (int row = 0, rows = GetListViewRowCount(kListId); row < rows; row++) {
        // The buffers are declared inside the loop and texts points into them, so
        // ReportAddRowTexts must be done with the pointers when it returns.
        char cells[std::size(columns)][260];
        const char* texts[std::size(columns)];
        for (size_t i = 0; i < std::size(columns); i++) {
            GetListViewItemText(kListId, row, columns[i], cells[i]);
            texts[i] = cells[i];
        }
        ReportAddRowTexts(table, int(std::size(columns)), kRowNormal, 0, 0, false, texts);
        table.rowCount++;
    }
}

void LCustomerListWindow::ReportCommand(int id) {
    // An empty list ends the command without a message. The selection plays no part in the report.
    if (GetListViewRowCount(kListId) == 0) return;
    ReportTable table;
    Generate(table);
    // Points at the local table and its title, so each output has to finish with them before this
    // method returns.
    ReportRef ref;
    ref.table = &table;
    ref.title = table.title;
    LViewHandle view = GetViewHandle();
    switch (id) {
    case kCommandReportPreview:
    case kCommandReportPrint:
    case kCommandReportEmail:
    case kCommandReportFax:
    case kCommandReportPdf: {
        // Paired by position with commands below: kCommandReportFax is at index 3 and outputs[3]
        // is Fax. A new output needs the same position in both arrays and a case label above.
        const ReportOutput outputs[] = {ReportOutput::Preview, ReportOutput::Print, ReportOutput::Email,
                                        ReportOutput::Fax, ReportOutput::Pdf};
        const int commands[] = {kCommandReportPreview, kCommandReportPrint, kCommandReportEmail, kCommandReportFax,
                                kCommandReportPdf};
        for (size_t i = 0; i < std::size(commands); i++)
            if (commands[i] == id) RunReportOutput(this, &profile, &ref, outputs[i], "Customer Report", false);
        return;
    }
    case kCommandReportCsv: {
        // Holds the Documents folder as the starting point, then the chosen file once the dialog
        // succeeds.
        char path[260];
        DocumentsFolder(path);
        if (!CustomerOutputSeams().chooseCsvPath || !CustomerOutputSeams().chooseCsvPath(view, "CSVで保存", path))
            return;
        // A file that cannot be opened or locked is said so, as the mail-merge file is.
        if (!WriteCsvFile(table, path)) CriticalCannotWrite(view);
        return;
    }
    default:
        return;
    }
}

// Opens a mail to the selected customer in the mail program, using the address stored in the
// customer's record. It ends silently when no name is given or the record cannot be opened; an
// unusable address and a mail program that does not start are each reported.
void LCustomerListWindow::EmailCustomer() {
    char name[260];
    if (!SelectedName(name)) return;
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord record;
    if (!customers.OpenRecord(record, name)) return;
    char email[260];
    record.GetString("Email", "", email);
    LViewHandle view = GetViewHandle();
    // Only a usable address list reaches the mail program, and as one argument of its
    // own: anything else counts as no address.
    if (!LEmailIsValidAddressList(email)) {
        LMessageBoxOK(view,
                      "この取引先のメールアドレスが設定されていません。編集をクリックしてこの取引先のメールアドレスを入力してください。",
                      "メールアドレスがありません");
        return;
    }
    LPlainTaskMonitor monitor;
    if (SendEmailViaAppleMail(monitor, email, "<title>", "<message>", nullptr, 0, false) != 0)
        LMessageBoxOK(view, "メールプログラムを開始することができません。デフォルトのメールプログラムをインストールして設定してください。",
                      "取引先にメール送信");
}

void LCustomerListWindow::ExportMailMerge() {
    std::vector<std::string> names = SelectedNames();
    // Here a missing selection is answered with a tip at the list, where the statement, envelope
    // and label commands return silently.
    if (names.empty()) {
        ShowBubbleTip(kListId, "エクスポートする取引先を選択してください");
        return;
    }
    LViewHandle view = GetViewHandle();
    char path[260];
    DocumentsFolder(path);
    if (!CustomerOutputSeams().chooseCsvPath || !CustomerOutputSeams().chooseCsvPath(view, "CSVにエクスポート", path))
        return;
    ReportTable table;
    // Takes only the selected customers, in the list's order, whereas the CSV report above covers
    // each row of the list.
    CustomerMailMergeTable(&profile, names, table);
    // A failed write returns here, so the completion message appears only after the file has been
    // written.
    if (!WriteCsvFile(table, path)) {
        CriticalCannotWrite(view);
        return;
    }
    LMessageBoxOK(view,
                  "CSVデータファイルをエクスポートしました。ワープロ上で差し込み印刷を実行し、データをインポートすることができます。",
                  "エクスポート完了");
}
