#pragma once
// The preview of every document kind: one class taking the kind's page source, send
// tasks and paper rule as values. The kind title chooses the toolbar: invoices, orders
// and quotes get the document toolbar with the record commands, every other kind the
// short one with fax. Main thread.
#include "app/outputwindows/DocumentSendTasks.h"
#include "app/outputwindows/LPrintPreviewWindow.h"

class LProfile;

// The paper of a kind's e-mail and fax attachments, read again at each send.
using PreviewPaperRule = int (*)(LProfile* business, const void* document);

// The Options dialog's page of the document templates (the settings library names it
// kOptionsTemplatePage; this library does not reach up to it).
constexpr int kPreviewCustomizeOptionsPage = 11;

class LDocumentPreviewWindow : public LPrintPreviewWindow {
public:
    enum : int {
        kCommandEmail = 1004,
        kCommandFax = 1005,
        kCommandLogo = 1006,
        kCommandEditor = 1007,
        kCommandSavePdf = 1008,
        kCommandRecurring = 1009,
        kCommandPayment = 1010,
        kCommandDelete = 1011,
        kCommandLayout = 1012,
        kCommandSyncNow = 5033,
        kCommandWakeInventoryLink = 5555,
    };

    // document: the reference the page source draws (for the envelope the customer's);
    // documentId may be null for a sample.
    LDocumentPreviewWindow(LProfile* business, LPageSource* pageSource, const void* document, const char* documentId,
                           int paperSize, bool withoutPrint, bool hideCustomise, bool hideEditor,
                           DocumentSendTasks tasks, DocumentPdfRenderer pdf, PreviewPaperRule paperRule);

    void OnInit() override;
    void OnCommand(int id, int extraDetail) override;
    void GetHelpTopic() override;
    bool OnEvent(const LKey& key) override;
    bool Print() override;

    void EmailDocument();
    void FaxDocument();
    void SaveAsPdf();
    void OpenEditor();
    // The pay-now dialog, then a payment of what is due dated as the invoice.
    void EnterPayment();
    // Payment is offered while the invoice is not paid in full.
    void UpdatePaymentCommand();
    // Makes the previewed invoice or order a recurring profile (or takes the profile
    // shown) and schedules it; a cancelled schedule leaves no new profile behind.
    void SetAsRecurring();
    void SetInvoiceAsRecurring();
    void SetOrderAsRecurring();
    // Asks, closes the window and removes the document (stock back through the link).
    void DeleteDocument();
    void Rerender();
    // 1006: a picture chosen, copied into Images and made the company logo; the copy it
    // replaces goes when no business names it. True when the logo changed.
    bool ChooseLogo();
    // 1012: the Options dialog on its template page; the pages are drawn again with the
    // regional options it may have changed, and the data folder is offered for sync.
    void Customize();
    // The paper of attachments, read when they are made.
    int AttachmentPaperSize() const;
    bool IsDocumentKind() const;

    const void* document;
    LProfile* business;
    char kindTitle[260] = "";
    const char* documentId;
    bool printed = false;
    bool hideCustomise;
    bool hideEditor;

private:
    DocumentSendTasks m_tasks;
    DocumentPdfRenderer m_pdf;
    PreviewPaperRule m_paperRule;
};

// "%sを削除しますか？"-style titles and the failure texts the window shows.
constexpr const char* kEmailFailedText =
    "電子メールの送信中にエラーが発生しました。メールの設定が正しく行われているか、確認してください。";
constexpr const char* kEmailFailedTitle = "電子メールの送信に失敗しました";
constexpr const char* kFaxFailedText = "Faxの送信中にエラーが発生しました。Faxの設定が正しく行われているか、確認してください。";
constexpr const char* kFaxFailedTitle = "Fax送信に失敗しました";
constexpr const char* kPdfLockedText = "この文書は別のプログラムで使われているためアクセスできません";
constexpr const char* kPdfNotSavedText = "PDFファイルを保存できませんでした。";
