/*
 * Sends sales documents, labels, statements and receipts to a customer by e-mail or fax. Constant
 * rows say how a kind is found, composed, named and rendered, and SendEmail and SendFax work from
 * such a row; receipts have sequences of their own, because they start from a payment. A send
 * reads the customer, settles the address, with the user's help if there is a window, stores a
 * changed one, builds the text and a DocumentRef, and runs the kind's work under a task monitor.
 * The host pointer and the thread's monitor are shared between calls, and the customer's record is
 * changed as soon as the user agrees.
 */
#include "app/output/DocumentSendActions.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/output/DocumentEmailText.h"
#include "app/output/DocumentSendFamily.h"
#include "app/output/LDocumentOutputHost.h"
#include "app/records/CreditNoteRoutines.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceSendLog.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/MailedDocumentNames.h"
#include "app/render/DocumentRef.h"
#include "app/render/PaperGeometry.h"
#include "framework/core/LPath.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LUtf.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

using Text = LStringLongTemplate<char>;
using Finder = bool (*)(LProfile&, LDocumentRecord&, const char*);
using Composer = void (*)(LProfile*, const char*, const char*, char*, Text*);

// Not owned: nothing here deletes it. While it is null, sends run as if there were no window,
// without prompts.
LDocumentOutputHost* g_host = nullptr;
// One per thread, so a monitor set through LSendMonitorScope serves just the sends of that thread.
// Null means a plain monitor made for the one send.
thread_local LTaskMonitor* t_sendMonitor = nullptr;

// Both limits count bytes of the save label before "..." is added; SendSaveLabel does the cutting.
constexpr size_t kDetailsLabelCut = 78;
constexpr size_t kPromptLabelCut = 50;

// The e-mail actions' differences, one row a kind.
struct EmailKind {
    // Null in the receipt row and in the customer label row. ReadCustomer calls it unless
    // idIsCustomer is set, so a row with neither must not be given to SendEmail.
    Finder find;
    Composer compose;
    // Returns 0 when sent; other values count as not sent.
    int (*work)(LTaskMonitor*, DocumentEmailRequest*);
    // Read only when attachmentName is null; rows that have that function leave this "".
    const char* fileFormat;  // company, id
    // SendEmail builds the HTML page with ComposeInvoiceEmailHtml whatever the row, so another
    // kind that sets this and goes through SendEmail would mail the invoice's page.
    bool detailsDialog;      // the details dialog (HTML body possible) or the plain prompt
    bool log;                // the invoice's history line
    bool idIsCustomer = false;  // a customer's own document: the id names the customer
    // In place of fileFormat.
    void (*attachmentName)(LProfile& business, const char* id, char* out260) = nullptr;
};

// Has exactly the signature of Finder, so that a row can hold its address.
bool FindCreditNote(LProfile& business, LDocumentRecord& document, const char* id) {
    return ProfileFindCreditNote(business, document, id);
}

// The four sales documents go out under the one name per kind the browser gives them
// too, unless the user turned special file names off.
template <LMailedKind kind>
void MailedName(LProfile& business, const char* id, char* out260) {
    // An empty result is valid: DocumentEmailSend then names the file after the thread.
    out260[0] = 0;
    if (UseSpecialPdfFileNames()) MailedDocumentAttachmentName(business.dataFolder, kind, id, out260);
}

// The one e-mail row with log set. The log call takes the record that the finder loaded, so a row
// that sets it needs a finder which loads an invoice.
const EmailKind kInvoiceEmail{ProfileFindInvoice, ComposeInvoiceEmail, InvoiceEmailSend, "", true, true, false,
                              MailedName<LMailedKind::Invoice>};
const EmailKind kQuoteEmail{ProfileFindQuote, ComposeQuoteEmail, QuoteEmailSend, "", false, false, false,
                            MailedName<LMailedKind::Quote>};
const EmailKind kOrderEmail{ProfileFindOrder, ComposeOrderEmail, OrderEmailSend, "", false, false, false,
                            MailedName<LMailedKind::Order>};
// A packing slip is made from an invoice, so its id is an invoice's. Company "C" and id "7" give
// "C-梱包明細書-7".
const EmailKind kPackingSlipEmail{ProfileFindInvoice, ComposePackingSlipEmail, PackingSlipEmailSend, "%s-梱包明細書-%s",
                                  false, false};
const EmailKind kCreditNoteEmail{FindCreditNote, ComposeCreditNoteEmail, CreditNoteEmailSend, "", false, false, false,
                                 MailedName<LMailedKind::CreditNote>};
const EmailKind kShippingLabelEmail{ProfileFindInvoice, ComposeShippingLabelEmail, ShippingLabelEmailSend,
                                    "%s-ShipLabel-%s", false, false};

// The fax routines' differences.
struct FaxKind {
    // Null follows the same rule as in EmailKind: allowed with idIsCustomer, or for a kind that
    // does not go through SendFax.
    Finder find;
    int (*work)(LTaskMonitor*, DocumentFaxRequest*);
    // The settings page offered when a fax from SendFax does not succeed.
    LSendSettings settings;
    bool log;
    bool idIsCustomer = false;
};
const FaxKind kInvoiceFax{ProfileFindInvoice, InvoiceFaxSend, LSendSettings::faxSettingsDialog, true};
const FaxKind kQuoteFax{ProfileFindQuote, QuoteFaxSend, LSendSettings::faxOptions, false};
const FaxKind kOrderFax{ProfileFindOrder, OrderFaxSend, LSendSettings::faxOptions, false};
const FaxKind kCreditNoteFax{FindCreditNote, CreditNoteFaxSend, LSendSettings::faxOptions, false};
// Used by EmailReceipt and the title table, not by SendEmail: it has no finder, and its id names a
// payment.
const EmailKind kReceiptEmail{nullptr, ComposeReceiptEmail, ReceiptEmailSend, "%s領収書 %s", true, false};
const FaxKind kReceiptFax{nullptr, ReceiptFaxSend, LSendSettings::faxOptions, false};
const FaxKind kPackingSlipFax{ProfileFindInvoice, PackingSlipFaxSend, LSendSettings::faxOptions, false};
const FaxKind kShippingLabelFax{ProfileFindInvoice, ShippingLabelFaxSend, LSendSettings::faxOptions, false};

// Fits the label's composer to the Composer signature. The id is left out, as for this kind it is
// the customer's name, which the composer does not take.
void ComposeCustomerLabel(LProfile* business, const char*, const char* message, char* subject260, Text* body) {
    ComposeCustomerShippingLabelEmail(*business, message, subject260, *body);
}
// With idIsCustomer set the id is taken as the customer's name and no document is loaded, which is
// why find can be null.
const EmailKind kCustomerShippingLabelEmail{nullptr, ComposeCustomerLabel, CustomerShippingLabelEmailSend, "",
                                            false, false, true, CustomerShippingLabelAttachmentName};
const FaxKind kCustomerShippingLabelFax{nullptr, CustomerShippingLabelFaxSend, LSendSettings::faxOptions, false, true};

// Turns the pointers of the Composer signature into the references this composer wants.
void ComposeDeliveryStatement(LProfile* business, const char* id, const char* message, char* subject260, Text* body) {
    ComposeDeliveryStatementEmail(*business, id, message, subject260, *body);
}
const EmailKind kDeliveryStatementEmail{ProfileFindInvoice, ComposeDeliveryStatement, DeliveryStatementEmailSend, "",
                                        false, false, false, DeliveryStatementAttachmentName};
const FaxKind kDeliveryStatementFax{ProfileFindInvoice, DeliveryStatementFaxSend, LSendSettings::faxOptions, false};

// The preview's kind titles whose documents have an e-mail of their own.
struct TitledEmailKind {
    const char* title;
    const EmailKind* kind;
};
// ComposeDocumentEmailForTitle compares these titles byte for byte, so a title changed in the
// preview has to change here too. Payments and refunds share the receipt row; shipping labels have
// no entry and are reported as unknown.
const TitledEmailKind kTitledEmailKinds[] = {
    {"請求書", &kInvoiceEmail},           {"Quote", &kQuoteEmail},
    {"Order", &kOrderEmail},              {"Credit Note", &kCreditNoteEmail},
    {"Packing Slip", &kPackingSlipEmail}, {"Delivery Statement", &kDeliveryStatementEmail},
    {"Payment", &kReceiptEmail},          {"Refund", &kReceiptEmail},
};

void SetError(char* errorOut, const char* text) {
    // A caller that wants no text passes null; otherwise the buffer must hold 260 bytes.
    if (errorOut) LTextCopyUtf8(errorOut, text, 260);
}

// The host when the call has a window to ask over.
LDocumentOutputHost* HostFor(LWindow* parent) { return parent ? g_host : nullptr; }

// Empty strings stand for nothing stored as well as for a customer without a record.
struct Customer {
    char name[260] = "";
    char email[260] = "";
    char fax[260] = "";
};

bool ReadCustomer(LProfile& business, const EmailKind* email, const FaxKind* fax, const char* id,
                  std::unique_ptr<LDocumentRecord>& document, Customer& out) {
    // Made before the first return, so document is not null even after a failure. The same record
    // type serves whichever kind is being read.
    document = std::make_unique<LInvoiceRecord>();
    if (!id || !*id) return false;
    // Exactly one of email and fax may be null; the other supplies the row.
    if (email ? email->idIsCustomer : fax->idIsCustomer) {
        LTextCopyUtf8(out.name, id, sizeof out.name);
    } else {
        Finder find = email ? email->find : fax->find;
        if (!find(business, *document, id)) return false;
        document->record.GetString("Customer", "", out.name);
    }
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord customer;
    // A name without a customer record is no failure: the address and number stay empty, and the
    // caller asks for them or reports the lack.
    if (out.name[0] && customers.OpenRecord(customer, out.name)) {
        customer.GetString("Email", "", out.email);
        customer.GetString("Fax", "", out.fax);
    }
    return true;
}

// A changed address or number becomes the customer's at once, under its lock.
void StoreOnCustomer(LProfile& business, const char* customer, const char* key, const char* value) {
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    // A document can carry a name that has no customer record; none is created for it here.
    if (!customer[0] || !customers.RecordExists(customer)) return;
    customers.UpdateRecordWith(customer, [&](LRecord& record) {
        record.SetString(key, value);
        return true;
    });
}

void AttachmentName(LProfile& business, const char* format, const char* id, char* out260) {
    // Stays empty when special names are off or no usable file name comes out, and
    // DocumentEmailSend then falls back to the thread's name.
    out260[0] = 0;
    if (!UseSpecialPdfFileNames()) return;
    char company[260];
    BusinessGetCompanyName(business.dataFolder, company);
    Text wanted;
    // The row's text is itself the format string, so it must take exactly two strings, company
    // first and id second.
    wanted.AppendFormat(format, company, id);
    LStringShortTemplate<char> name;
    if (LFileNameFromText(wanted.GetText(), name)) LTextCopyUtf8(out260, name.GetText(), 260);
}

int RunEmail(LWindow* parent, const EmailKind& kind, DocumentEmailRequest& request) {
    // The work holds request by reference and its result is returned, so the request and what it
    // points to must stay alive until RunTask is done.
    if (LDocumentOutputHost* host = HostFor(parent))
        return host->RunTask(parent, "送信中", [&](LTaskMonitor* monitor) { return kind.work(monitor, &request); });
    LPlainTaskMonitor monitor;
    // Without a window the thread's own monitor comes first, so a background caller sees the
    // status texts and can stop the send.
    return kind.work(t_sendMonitor ? t_sendMonitor : &monitor, &request);
}

// givenText is the message the caller already asked for, used when no prompt is shown here.
bool SendEmail(LProfile* business, const EmailKind& kind, const char* id, const char* addressOverride,
               bool useOverride, bool alwaysAsk, bool askWhenInvalid, LWindow* parent, const Text* replacement,
               char* errorOut, const char* instructions = nullptr, const Text* givenText = nullptr) {
    // Kept to the end of the function because the log line needs the loaded record.
    std::unique_ptr<LDocumentRecord> document;
    Customer customer;
    if (!ReadCustomer(*business, &kind, nullptr, id, document, customer)) {
        SetError(errorOut, "書類が見つかりません。");
        return false;
    }
    char to[260];
    // useOverride with a null address gives an empty one, not the stored one. That leads to the
    // prompt when asking is allowed, else to the address error below.
    LTextCopyUtf8(to, useOverride ? (addressOverride ? addressOverride : "") : customer.email, sizeof to);
    char attachment[260];
    if (kind.attachmentName) kind.attachmentName(*business, id, attachment);
    else AttachmentName(*business, kind.fileFormat, id, attachment);

    LDocumentOutputHost* host = HostFor(parent);
    // Without a host nothing is asked, even with alwaysAsk. With one, a valid address is still
    // shown when alwaysAsk is set, while askWhenInvalid alone lets it pass unasked.
    bool ask = host && (alwaysAsk || (askWhenInvalid && !LEmailIsValidAddressList(to)));
    bool attachPdf = true;
    Text extraText;
    if (givenText) extraText.SetText(givenText->GetText());
    if (ask) {
        bool save = true;
        char label[260];
        bool asked;
        // Only the details dialog receives attachPdf, so kinds with the plain prompt keep it true
        // and go out with their PDF.
        if (kind.detailsDialog) {
            SendSaveLabel("アドレスを保存：", customer.name, kDetailsLabelCut, "これをメールアドレスとして保存", label);
            // The closing 0 is what documents pass; EmailReceipt passes receiptKind + 1 in that
            // place.
            asked = host->EmailDetails(parent, to, &save, &attachPdf, &extraText, label, 0);
        } else {
            SendSaveLabel("アドレスを保存：", customer.name, kPromptLabelCut, "これをメールアドレスとして保存", label);
            asked = host->PromptAddress(parent, to, &save, &extraText, label);
        }
        // Cancelling leaves errorOut as the caller set it, so a caller that wants to tell it from
        // a failure should empty the buffer beforehand.
        if (!asked) return false;
        if (save) StoreOnCustomer(*business, customer.name, "Email", to);
    }
    // Tested after the prompt as well as before it, since the user may have typed something else
    // and a send without a window has not been tested yet.
    if (!LEmailIsValidAddressList(to)) {
        Text text;
        text.AppendFormat("%sにメールを送ることができませんでした。この取引先の有効なメールアドレスを最初に入力してください。",
                          customer.name);
        SetError(errorOut, text.GetText());
        return false;
    }

    char subject[260];
    Text body, html;
    if (attachPdf) {
        kind.compose(business, id, extraText.GetText(), subject, &body);
        // The composer has to run even when its body is replaced, because it also supplies the
        // subject. An empty replacement keeps the composed body.
        if (replacement && !replacement->IsEmpty()) body.SetText(replacement->GetText());
    } else {
        Text typed;
        EmailTextToHtml(extraText.GetText(), typed);
        // Fills html for the page and body for the plain text; both go into the request.
        ComposeInvoiceEmailHtml(business, id, typed.GetText(), subject, &html, &body);
    }
    // The renderer gets this only as an untyped pointer and casts it back, so request.document
    // must point to a DocumentRef.
    DocumentRef ref;
    ref.business = business;
    ref.id = id;
    // A label's reference carries its shipping instructions.
    if (instructions) ref.templateName = instructions;
    DocumentEmailRequest request;
    request.to = to;
    request.subject = subject;
    request.body = body.GetText();
    // DocumentEmailSend decides by this string alone: empty means render and attach the PDF, not
    // empty means no PDF at all.
    request.htmlBody = attachPdf ? "" : html.GetText();
    request.fileName = attachment;
    request.document = &ref;
    // Asked once ref is filled, as the size is worked out from it.
    request.paperSize = DocumentGetPaperSize(&ref);
    int result = RunEmail(parent, kind, request);
    // Cleared first, so that after a successful send the caller finds an empty text.
    SetError(errorOut, "");
    // A stopped send (1) and a failed one (2) are handled alike from here on.
    if (result != 0) {
        SetError(errorOut, kEmailSendError);
        if (host) host->OfferSettings(parent, business, LSendSettings::emailOptions);
    }
    // Failed sends are logged too, with the outcome and the address that was used.
    if (kind.log) LogInvoiceEmailed(*business, *document, result == 0, to);
    return result == 0;
}

bool SendFax(LProfile* business, const FaxKind& kind, const char* id, LWindow* parent, char* errorOut,
             const char* instructions = nullptr) {
    std::unique_ptr<LDocumentRecord> document;
    Customer customer;
    // The null stands for the e-mail row, so the fax row decides how the id is read.
    if (!ReadCustomer(*business, nullptr, &kind, id, document, customer)) {
        SetError(errorOut, "書類が見つかりません。");
        return false;
    }
    char number[260];
    snprintf(number, sizeof number, "%s", customer.fax);
    LDocumentOutputHost* host = HostFor(parent);
    if (host) {
        bool save = true;
        // With a window the number is always shown for confirmation; unlike SendEmail there are no
        // flags to skip it. Cancelling leaves errorOut untouched.
        if (!host->PromptFaxNumber(parent, number, &save, "取引先のFax番号として保存")) return false;
        if (save) StoreOnCustomer(*business, customer.name, "Fax", number);
    }
    // Only an empty number is caught here. Its characters are checked by FaxCleanNumber, just
    // before the number becomes part of the mail address.
    if (!number[0]) {
        Text text;
        text.AppendFormat("%sにFaxを送信することができませんでした。この取引先のFax番号を最初に入力してください。",
                          customer.name);
        SetError(errorOut, text.GetText());
        return false;
    }
    DocumentRef ref;
    ref.business = business;
    ref.id = id;
    if (instructions) ref.templateName = instructions;
    DocumentFaxRequest request;
    request.faxNumber = number;
    request.document = &ref;
    request.paperSize = DocumentGetPaperSize(&ref);
    int result;
    // Chooses the monitor as RunEmail does: the host's with a window, else the thread's, else a
    // plain one.
    if (host) {
        result = host->RunTask(parent, "ファックスで送信中",
                               [&](LTaskMonitor* monitor) { return kind.work(monitor, &request); });
    } else {
        LPlainTaskMonitor monitor;
        result = kind.work(t_sendMonitor ? t_sendMonitor : &monitor, &request);
    }
    SetError(errorOut, "");
    if (result != 0) {
        SetError(errorOut, kFaxSendError);
        if (host) host->OfferSettings(parent, business, kind.settings);
    }
    // Set for invoices alone among the fax rows; as with e-mail, failures are recorded too.
    if (kind.log) LogInvoiceFaxed(*business, *document, result == 0, number);
    return result == 0;
}

}  // namespace

// The host is kept as a bare pointer, so it must outlive the sends that use it, or be replaced by
// null first.
void DocumentOutputSetHost(LDocumentOutputHost* host) { g_host = host; }

// Remembers the monitor in force before, so scopes can be nested. The monitor must live as long as
// the scope.
LSendMonitorScope::LSendMonitorScope(LTaskMonitor* monitor) : m_previous(t_sendMonitor) { t_sendMonitor = monitor; }
// Restores the thread's variable, so a scope has to end on the thread that began it, inner scopes
// before outer ones.
LSendMonitorScope::~LSendMonitorScope() { t_sendMonitor = m_previous; }
LDocumentOutputHost* DocumentOutputGetHost() { return g_host; }

void SendSaveLabel(const char* prefix, const char* customer, size_t maxBytes, const char* emptyLabel, char* out260) {
    if (!customer || !*customer) {
        snprintf(out260, 260, "%s", emptyLabel);
        return;
    }
    Text label;
    label.AppendFormat("%s%s", prefix, customer);
    // The limit covers prefix and name together. The prefix "アドレスを保存：" is eight characters of
    // three bytes in UTF-8, 24 in all, so a limit of 50 leaves 26 bytes for the name.
    if (label.GetLength() <= maxBytes) {
        LTextCopyUtf8(out260, label.GetText(), 260);
        return;
    }
    char cut[260];
    // The size passed includes the terminator: a limit of 50 passes 51 and keeps at most 50 bytes.
    // A limit beyond the buffer is held to the buffer's size.
    LTextCopyUtf8(cut, label.GetText(), maxBytes + 1 < sizeof cut ? maxBytes + 1 : sizeof cut);
    snprintf(out260, 260, "%s...", cut);
}

bool EmailInvoice(LProfile* business, const char* invoiceId, const char* addressOverride, bool useOverride,
                  bool alwaysAsk, bool askWhenInvalid, LWindow* parent, char* errorOut) {
    return SendEmail(business, kInvoiceEmail, invoiceId, addressOverride, useOverride, alwaysAsk, askWhenInvalid,
                     parent, nullptr, errorOut);
}

bool EmailQuote(LProfile* business, const char* quoteId, const char* addressOverride, bool useOverride,
                bool alwaysAsk, bool askWhenInvalid, LWindow* parent, char* errorOut) {
    // The null replacement keeps the composed body, so both quote functions share one path.
    return EmailQuoteWithText(business, quoteId, addressOverride, useOverride, alwaysAsk, askWhenInvalid, parent,
                              nullptr, errorOut);
}

bool EmailQuoteWithText(LProfile* business, const char* quoteId, const char* addressOverride, bool useOverride,
                        bool alwaysAsk, bool askWhenInvalid, LWindow* parent, const Text* replacementBody,
                        char* errorOut) {
    return SendEmail(business, kQuoteEmail, quoteId, addressOverride, useOverride, alwaysAsk, askWhenInvalid, parent,
                     replacementBody, errorOut);
}

bool EmailOrderDocument(LProfile* business, const char* orderId, const char* addressOverride, bool useOverride,
                        bool alwaysAsk, bool askWhenInvalid, LWindow* parent, char* errorOut) {
    return SendEmail(business, kOrderEmail, orderId, addressOverride, useOverride, alwaysAsk, askWhenInvalid, parent,
                     nullptr, errorOut);
}

bool InvoiceFaxWithPrompt(LProfile* business, const char* invoiceId, LWindow* parent, char* errorOut) {
    return SendFax(business, kInvoiceFax, invoiceId, parent, errorOut);
}
bool QuoteFaxWithPrompt(LProfile* business, const char* quoteId, LWindow* parent, char* errorOut) {
    return SendFax(business, kQuoteFax, quoteId, parent, errorOut);
}
bool OrderFaxWithPrompt(LProfile* business, const char* orderId, LWindow* parent, char* errorOut) {
    return SendFax(business, kOrderFax, orderId, parent, errorOut);
}
bool EmailCreditNoteDocument(LProfile* business, const char* creditNoteId, const char* addressOverride,
                             bool useOverride, bool alwaysAsk, bool askWhenInvalid, LWindow* parent,
                             const Text* message, char* errorOut) {
    // The message goes in as givenText and not as a replacement: the composer works it into its
    // own body, where a replacement would take the body's place.
    return SendEmail(business, kCreditNoteEmail, creditNoteId, addressOverride, useOverride, alwaysAsk,
                     askWhenInvalid, parent, nullptr, errorOut, nullptr, message);
}
bool CreditNoteFaxWithPrompt(LProfile* business, const char* creditNoteId, LWindow* parent, char* errorOut) {
    return SendFax(business, kCreditNoteFax, creditNoteId, parent, errorOut);
}

bool EmailPackingSlip(LProfile* business, const char* invoiceId, const char* addressOverride, bool useOverride,
                      bool alwaysAsk, bool askWhenInvalid, LWindow* parent, char* errorOut) {
    // The id is an invoice's, as the packing slip row looks up an invoice.
    return SendEmail(business, kPackingSlipEmail, invoiceId, addressOverride, useOverride, alwaysAsk, askWhenInvalid,
                     parent, nullptr, errorOut);
}

bool EmailShippingLabel(LProfile* business, const char* invoiceId, const char* instructions,
                        const char* addressOverride, bool useOverride, bool alwaysAsk, bool askWhenInvalid,
                        LWindow* parent, char* errorOut) {
    // Null instructions become "", because SendEmail sets ref.templateName only for a pointer that
    // is not null; a label's reference thus gets its text even when that is empty.
    return SendEmail(business, kShippingLabelEmail, invoiceId, addressOverride, useOverride, alwaysAsk,
                     askWhenInvalid, parent, nullptr, errorOut, instructions ? instructions : "");
}

bool EmailCustomerShippingLabel(LProfile* business, const char* customer, const char* instructions,
                                const char* addressOverride, bool useOverride, bool alwaysAsk, bool askWhenInvalid,
                                LWindow* parent, char* errorOut) {
    // The customer's name goes in the place of the id, which the row's idIsCustomer tells
    // ReadCustomer.
    return SendEmail(business, kCustomerShippingLabelEmail, customer, addressOverride, useOverride, alwaysAsk,
                     askWhenInvalid, parent, nullptr, errorOut, instructions ? instructions : "");
}

bool FaxCustomerShippingLabel(LProfile* business, const char* customer, const char* instructions, LWindow* parent,
                              char* errorOut) {
    return SendFax(business, kCustomerShippingLabelFax, customer, parent, errorOut, instructions ? instructions : "");
}

bool EmailDeliveryStatementDocument(LProfile* business, const char* invoiceId, const char* addressOverride,
                                    bool useOverride, bool alwaysAsk, bool askWhenInvalid, LWindow* parent,
                                    char* errorOut) {
    // Takes an invoice's id too; the row's finder loads that invoice to learn the customer.
    return SendEmail(business, kDeliveryStatementEmail, invoiceId, addressOverride, useOverride, alwaysAsk,
                     askWhenInvalid, parent, nullptr, errorOut);
}

bool DeliveryStatementFaxWithPrompt(LProfile* business, const char* invoiceId, LWindow* parent, char* errorOut) {
    return SendFax(business, kDeliveryStatementFax, invoiceId, parent, errorOut);
}

bool PackingSlipFaxWithPrompt(LProfile* business, const char* invoiceId, LWindow* parent, char* errorOut) {
    return SendFax(business, kPackingSlipFax, invoiceId, parent, errorOut);
}

bool FaxShippingLabel(LProfile* business, const char* invoiceId, const char* instructions, LWindow* parent,
                      char* errorOut) {
    return SendFax(business, kShippingLabelFax, invoiceId, parent, errorOut, instructions ? instructions : "");
}

namespace {

// The payment's customer, its stored address and whether receipts print small.
void ReadPayment(LProfile& business, const char* paymentId, Customer& out, bool& small) {
    LRecordTable payments, misc, customers;
    payments.OpenFolder(business.dataFolder, "Payments");
    misc.OpenFolder(business.dataFolder, "Misc");
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord payment, receipt, customer;
    // A missing payment leaves the name empty and with it address and number. No failure is
    // returned, so the callers have to cope with an empty Customer.
    if (paymentId && *paymentId && payments.OpenRecord(payment, paymentId)) payment.GetString("Customer", "", out.name);
    if (out.name[0] && customers.OpenRecord(customer, out.name)) {
        customer.GetString("Email", "", out.email);
        customer.GetString("Fax", "", out.fax);
    }
    // False as well when there is no "Receipt" record; the flag is read only after the record was
    // opened.
    small = misc.OpenRecord(receipt, "Receipt") && receipt.GetBool("SmallReceipt", 0);
}

}  // namespace

bool EmailReceipt(LProfile* business, const char* paymentId, const char* addressOverride, bool useOverride,
                  bool askWhenInvalid, LWindow* parent, int receiptKind) {
    Customer customer;
    bool small = false;
    ReadPayment(*business, paymentId, customer, small);
    char to[260], attachment[260];
    // As in SendEmail, useOverride with a null address means an empty address and not the stored
    // one.
    LTextCopyUtf8(to, useOverride ? (addressOverride ? addressOverride : "") : customer.email, sizeof to);
    AttachmentName(*business, kReceiptEmail.fileFormat, paymentId, attachment);
    LDocumentOutputHost* host = HostFor(parent);
    bool attachPdf = true;
    Text extraText;
    // There is no alwaysAsk for receipts: a valid address is used without showing the dialog.
    if (host && askWhenInvalid && !LEmailIsValidAddressList(to)) {
        bool save = true;
        // Receipts count from 1 here, so receiptKind 0 is passed as 1 and stays distinct from the
        // 0 that SendEmail passes for documents.
        if (!host->EmailDetails(parent, to, &save, &attachPdf, &extraText, "取引先メールとして保存", receiptKind + 1))
            return false;
        if (save) StoreOnCustomer(*business, customer.name, "Email", to);
    }
    if (!LEmailIsValidAddressList(to)) {
        // There is no errorOut, so the reason is shown only over a window and for a known
        // customer; otherwise false is all the caller learns.
        if (host && customer.name[0]) {
            Text text;
            text.AppendFormat(
                "%sにメールを送ることができませんでした。この取引先の有効なメールアドレスを最初に入力してください。",
                customer.name);
            host->ShowMessage(parent, "メールでの送信に失敗しました。", text.GetText());
        }
        return false;
    }
    char subject[260];
    Text body, html;
    if (attachPdf) {
        ComposeReceiptEmail(business, paymentId, extraText.GetText(), subject, &body);
    } else {
        // What the user typed goes into the page as text.
        Text typed;
        EmailTextToHtml(extraText.GetText(), typed);
        ComposeReceiptEmailHtml(business, paymentId, typed.GetText(), subject, &html, &body);
    }
    DocumentRef ref;
    ref.business = business;
    // Set before DocumentGetPaperSize is called below, which is given this reference to work out
    // the size.
    ref.smallFormat = small;
    ref.id = paymentId;
    DocumentEmailRequest request;
    request.to = to;
    request.subject = subject;
    request.body = body.GetText();
    request.htmlBody = attachPdf ? "" : html.GetText();
    request.fileName = attachment;
    request.document = &ref;
    request.paperSize = DocumentGetPaperSize(&ref);
    // RunEmail uses nothing of the row but its work, so the missing finder does not matter here.
    int result = RunEmail(parent, kReceiptEmail, request);
    if (result != 0 && host) host->OfferSettings(parent, business, LSendSettings::emailOptions);
    return result == 0;
}

bool ReceiptFaxWithPrompt(LProfile* business, const char* paymentId, LWindow* parent) {
    LDocumentOutputHost* host = HostFor(parent);
    // A receipt fax needs a window, since the number is always confirmed; without one nothing is
    // read or sent.
    if (!host) return false;
    Customer customer;
    bool small = false;
    ReadPayment(*business, paymentId, customer, small);
    char number[260];
    snprintf(number, sizeof number, "%s", customer.fax);
    bool save = true;
    if (!host->PromptFaxNumber(parent, number, &save, "取引先のFax番号として保存")) return false;
    if (save) StoreOnCustomer(*business, customer.name, "Fax", number);
    DocumentRef ref;
    ref.business = business;
    ref.smallFormat = small;
    ref.id = paymentId;
    DocumentFaxRequest request;
    request.faxNumber = number;
    request.document = &ref;
    request.paperSize = DocumentGetPaperSize(&ref);
    // Goes straight to the host, which is known to exist at this point, so no plain monitor is
    // needed. An empty number is not caught before this; FaxCleanNumber refuses it during the
    // work.
    int result = host->RunTask(parent, "ファックスで送信中",
                               [&](LTaskMonitor* monitor) { return kReceiptFax.work(monitor, &request); });
    return result == 0;
}

bool ComposeDocumentEmailForTitle(LProfile* business, const char* kindTitle, const char* id, const char* extraText,
                                  char* subject260, LStringLongTemplate<char>* body, char* attachment260) {
    // On false, here or after the loop, the three outputs are left untouched, so the caller must
    // not read them.
    if (!business || !kindTitle || !id || !*id) return false;
    for (const TitledEmailKind& titled : kTitledEmailKinds) {
        if (strcmp(titled.title, kindTitle) != 0) continue;
        const EmailKind& kind = *titled.kind;
        // Composes only: nothing is sent, asked or logged. The text follows the same row as a real
        // send, so both give the same subject and body for the same extra text.
        kind.compose(business, id, extraText ? extraText : "", subject260, body);
        // The same choice as in SendEmail, so a mail written from this result carries the same
        // file name, which may be empty when special names are off.
        if (kind.attachmentName) kind.attachmentName(*business, id, attachment260);
        else AttachmentName(*business, kind.fileFormat, id, attachment260);
        return true;
    }
    return false;
}
