#pragma once
// Saving a document as a PDF file through the save panel: the proposed name is the
// stem and the document's id, cleaned for a file name; a target another program holds
// locked is left as it is with a message; the file is written beside the target and
// renamed over it. Main thread.
#include "app/output/DocumentSend.h"

class LProfile;
class LWindow;
struct DocumentRef;

// The one routine under every single PDF: the panel titled "PDFとして保存" proposing
// proposedName ("" none) in folder260, which gets the chosen folder; a locked target
// is said so and left alone; a PDF that could not be written completely is said so
// ("PDFファイルを保存できませんでした。") and an older file stays. True when written.
bool SavePdfThroughPanel(LWindow* parent, const char* proposedName, char* folder260, int paperSize,
                         DocumentPdfRenderer render, const void* document);
// folder (260 bytes): the panel's start folder in, the chosen folder out. True when the
// file was written.
bool SaveDocumentAsPdf(LWindow* parent, const DocumentRef* reference, DocumentPdfRenderer render, const char* stem,
                       char* folder260);
bool SaveInvoiceAsPdf(LWindow* parent, const DocumentRef* reference, const char* stem, char* folder260);
bool SaveOrderAsPdf(LWindow* parent, const DocumentRef* reference, const char* stem, char* folder260);
bool SaveQuoteAsPdf(LWindow* parent, const DocumentRef* reference, const char* stem, char* folder260);
bool SavePackingSlipAsPdf(LWindow* parent, const DocumentRef* reference, const char* stem, char* folder260);
bool SaveReceiptAsPdf(LWindow* parent, const DocumentRef* reference, const char* stem, char* folder260);
bool SaveShippingLabelAsPdf(LWindow* parent, const DocumentRef* reference, const char* stem, char* folder260);
bool SaveCustomerShippingLabelAsPdf(LWindow* parent, const DocumentRef* reference, const char* stem,
                                    char* folder260);
// The company-named wrappers: "<company>請求書 <id>.pdf" and the like ("<company> 梱包明細書
// <id>.pdf" for a packing slip); a label's instructions follow its id.
bool SaveInvoicePdfNamedForCompany(LProfile* business, const char* id, LWindow* parent, char* folder260);
bool SaveOrderPdfNamedForCompany(LProfile* business, const char* id, LWindow* parent, char* folder260);
bool SaveQuotePdfNamedForCompany(LProfile* business, const char* id, LWindow* parent, char* folder260);
bool SavePackingSlipPdfNamedForCompany(LProfile* business, const char* id, LWindow* parent, char* folder260);
bool SaveReceiptPdfNamedForCompany(LProfile* business, const char* paymentId, LWindow* parent, char* folder260);
bool SaveShippingLabelPdfNamedForCompany(LProfile* business, const char* id, const char* instructions,
                                         LWindow* parent, char* folder260);
// The same names written into folder without asking, an existing file replaced (the
// packing slip asks first for each); true when written.
bool SaveInvoiceToFolder(LProfile* business, const char* id, LWindow* parent, const char* folder);
bool SaveOrderToFolder(LProfile* business, const char* id, LWindow* parent, const char* folder);
bool SaveQuoteToFolder(LProfile* business, const char* id, LWindow* parent, const char* folder);
bool SavePackingSlipToFolder(LProfile* business, const char* id, LWindow* parent, const char* folder);
bool SaveReceiptToFolder(LProfile* business, const char* paymentId, LWindow* parent, const char* folder);
bool SaveShippingLabelToFolder(LProfile* business, const char* id, const char* instructions, LWindow* parent,
                               const char* folder);
bool SaveCustomerShippingLabelToFolder(LProfile* business, const char* customer, const char* instructions,
                                       LWindow* parent, const char* folder);
// "<stem> <id>.pdf" of the packing slip in folder, the name cleaned like every PDF's; an
// existing file is replaced only when the user answers "上書きする". False when
// declined or not written.
bool PackingSlipWritePdfFile(LWindow* parent, const DocumentRef* reference, const char* stem, const char* folder);
// The credit note through the save panel as "<company>貸方票 <number>.pdf".
bool SaveCreditNoteAsPdf(LProfile* business, const char* number, LWindow* parent, char* folder260);
