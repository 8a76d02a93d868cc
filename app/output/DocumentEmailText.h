#pragma once
// The subject and body of a document's e-mail, from the business's company record.
#include "framework/core/LStringLongTemplate.h"

class LProfile;

// The company signature below a body: empty when name, address and contact all are.
void EmailAppendCompanySignature(const char* name, const LStringLongTemplate<char>& address,
                                 const LStringLongTemplate<char>& contact, LStringLongTemplate<char>& out);
// The e-mail of a document sent as its PDF: the subject ("<company><title>（<id>）" for
// an invoice, "<title> #<id>-送信人：<company>" for the others) and the body, opened by
// extraText when it is not empty. The title is the kind's "Title" setting;
// a shipping label's is "出荷ラベル". Packing slips and labels take the invoice's id,
// receipts the payment's.
void ComposeInvoiceEmail(LProfile* business, const char* id, const char* extraText, char* subject260,
                         LStringLongTemplate<char>* body);
void ComposeOrderEmail(LProfile* business, const char* id, const char* extraText, char* subject260,
                       LStringLongTemplate<char>* body);
void ComposeQuoteEmail(LProfile* business, const char* id, const char* extraText, char* subject260,
                       LStringLongTemplate<char>* body);
void ComposeCreditNoteEmail(LProfile* business, const char* id, const char* extraText, char* subject260,
                            LStringLongTemplate<char>* body);
void ComposePackingSlipEmail(LProfile* business, const char* id, const char* extraText, char* subject260,
                             LStringLongTemplate<char>* body);
void ComposeReceiptEmail(LProfile* business, const char* id, const char* extraText, char* subject260,
                         LStringLongTemplate<char>* body);
void ComposeShippingLabelEmail(LProfile* business, const char* id, const char* extraText, char* subject260,
                               LStringLongTemplate<char>* body);

// The invoice or receipt inside the mail: html receives the document as a page led by
// its notes and extraHtml (already HTML), plain its text form. Every record text is
// escaped before its line breaks become "<br>".
void ComposeInvoiceEmailHtml(LProfile* business, const char* invoiceId, const char* extraHtml, char* subject260,
                             LStringLongTemplate<char>* html, LStringLongTemplate<char>* plain);
void ComposeReceiptEmailHtml(LProfile* business, const char* paymentId, const char* extraHtml, char* subject260,
                             LStringLongTemplate<char>* html, LStringLongTemplate<char>* plain);
// What the user typed, for an HTML body: escaped, then each "\r\n" (or lone "\r" or
// "\n") a "<br>" and each blank "&nbsp;".
void EmailTextToHtml(const char* typed, LStringLongTemplate<char>& html);

// Subject "<company> <kind> <number>" (260 bytes, cut on a character boundary); the body
// opens with extraText when it is not empty.
void ComposeDocumentEmail(LProfile* business, const char* kindText, const char* number, const char* extraText,
                          char* subject260, LStringLongTemplate<char>* body);

// The statement e-mail of a customer: subject "明細書送付のご案内（発行元：…、発行先：…）："
// (260 bytes) and the body, opened by message when it is not empty, then the company's
// signature.
void ComposeStatementEmail(LProfile& business, const char* customerName, const char* message, char* subject260,
                           LStringLongTemplate<char>& body);
// "<company>-明細書" as a file name, or "" when the user turned special names off.
void StatementAttachmentName(LProfile& business, char* out260);
// The name of one customer's statement sent or saved by the statements command:
// "<company>-明細-<customer>" made a file name, or "" when special names are off.
void CustomerStatementFileName(LProfile& business, const char* customer, char* out260);

// "Title" of Misc/DeliveryStatement, "納品書" when none.
void DeliveryStatementTitle(LProfile& business, char* out260);
// Subject "<title> #<number>-送信人：<company>" and the body with the signature.
void ComposeDeliveryStatementEmail(LProfile& business, const char* invoiceNumber, const char* message,
                                   char* subject260, LStringLongTemplate<char>& body);
// "<company>-納品書-<number>" as a file name, or "" when the user turned special names off.
void DeliveryStatementAttachmentName(LProfile& business, const char* invoiceNumber, char* out260);

// A customer's shipping label: subject "取引先出荷ラベルから<company>" and the body.
void ComposeCustomerShippingLabelEmail(LProfile& business, const char* message, char* subject260,
                                       LStringLongTemplate<char>& body);
// "<company>-ShipLabel-<customer>" as a file name, or "" when special names are off.
void CustomerShippingLabelAttachmentName(LProfile& business, const char* customer, char* out260);
