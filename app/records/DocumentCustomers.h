#pragma once
// The customer a document editor records against, made or updated from the editor's
// header, and a customer renamed from an editor with every document that names it. The
// windows and the web editors save customers through these. The caller's thread.
class LProfile;
class LRecord;

// What the editor's header says of its customer. Texts may be null and numbers -1
// (nothing to store).
struct LDocumentCustomerSave {
    const char* name = nullptr;         // trimmed; nothing is saved when empty
    const char* salesPerson = nullptr;  // trimmed
    const char* address = nullptr;      // "FullAddress" when not empty
    const char* shipAddress = nullptr;  // "FullShipAddress" when not empty
    // The editor's "save this customer's changes" box: an existing customer takes the
    // terms too, and with the kinds that say so the sales person and address. A new
    // customer always takes them.
    bool saveChanges = false;
    int paymentTerms = -1;      // -1: the editor has no terms
    int paymentTermsDays = -1;  // written with the terms; -1 leaves it
    int useForShipping = -1;    // 0 or 1; -1 leaves it
    // A new customer's "CustomerCountryCode", for the kinds that do not take the
    // business's own.
    const char* countryCode = nullptr;
    int taxExemptWhenNew = -1;  // a new customer's "Tax"
    int lastMethod = -1;        // "LastMethod" (e-mail, 2, stays with the kinds that keep it)
    // "LastInvoice" when it names a recorded invoice: a draft's or a recurring profile's
    // id ("DFT3") is never one, and reports and lists would show a number that goes.
    const char* lastInvoice = nullptr;
};

// The one customer save of the document editors, windows and web alike, under the
// customer's lock (a recording elsewhere may move its balance meanwhile). A missing
// customer is made; an existing one is marked active. What else an existing customer
// takes differs by kind (a small table): the invoice editor has no box and its customer
// never takes the sales person; orders and quotes clear the sales person with the box;
// a credit note changes an existing customer's address only with the box, marks a new
// customer active and overrides an e-mail "LastMethod"; invoices and credit notes give
// a new customer the business's country. False without a name or when it could not be
// written.
// kind: kKindInvoice, kKindOrder, kKindQuote or kKindCreditNote (Numbering.h).
bool DocumentSaveCustomer(LProfile& business, int kind, const LDocumentCustomerSave& values);

// The customer record of oldName takes newName: its values copied, the old record
// removed (nothing when there is no such record). False when the new record could not
// be written.
bool CustomerRenameRecord(LProfile& business, const char* oldName, const char* newName);
// CustomerRenameRecord, then every document, payment and recurring profile follows.
// False when the new record could not be written or the rewrite failed.
bool CustomerRenameFromEditor(LProfile& business, const char* oldName, const char* newName);

// A document names a customer that was deleted after it was recorded (allowed after a
// warning): the customer is made again from the document, as recording makes a new
// one (its addresses, sales person and terms), and its balance and oldest due date are
// recomputed from its documents. True when the customer exists afterwards; made says
// whether it had to be made. False for a document without a customer or when the
// customer could not be written.
bool DocumentRestoreCustomer(LProfile& business, const LRecord& document, bool& made);
// "取引先「<name>」が見つからなかったため、請求書の内容から取引先情報を作成しました。"; out
// holds 600 bytes.
void DocumentRestoredCustomerNotice(const char* name, char* out600);
