#pragma once
// The customer a document editor records against, made or updated from the editor's
// header, and a customer renamed from an editor with every document that names it. The
// windows and the web editors save customers through these. The caller's thread.
class LProfile;

// What the editor's header says of its customer. Texts may be null (nothing to store).
struct LDocumentCustomerSave {
    const char* name = nullptr;         // trimmed; nothing is saved when empty
    const char* salesPerson = nullptr;  // trimmed
    const char* address = nullptr;      // "FullAddress" when not empty
    const char* shipAddress = nullptr;  // "FullShipAddress" when not empty
    // The editor's "save this customer's changes" box: an existing customer takes the
    // terms and sales person too. A new customer always takes them.
    bool saveChanges = false;
    int paymentTerms = -1;  // -1: the editor has no terms
    int paymentTermsDays = 30;
    int useForShipping = -1;        // 0 or 1; -1 leaves it
    const char* countryCode = nullptr;  // a new customer's "CustomerCountryCode"
    int lastMethod = -1;                // "LastMethod" unless it is 2 (e-mail); -1 leaves it
};

// An existing customer is marked active; a missing one is made. False without a name or
// when the customer could not be saved.
bool DocumentSaveCustomer(LProfile& business, const LDocumentCustomerSave& values);

// The customer record of oldName takes newName: its values copied, the old record
// removed (nothing when there is no such record). False when the new record could not
// be written.
bool CustomerRenameRecord(LProfile& business, const char* oldName, const char* newName);
// CustomerRenameRecord, then every document, payment and recurring profile follows.
// False when the new record could not be written or the rewrite failed.
bool CustomerRenameFromEditor(LProfile& business, const char* oldName, const char* newName);
