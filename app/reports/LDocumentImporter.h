#pragma once
// What the invoice, order and quote targets of the CSV import share: every line is one
// item line of a document, lines with one document code gather in one document, and a
// line without a code makes a new "DFT%d" draft. The kinds differ in their field
// numbers, tables and effects (see LDocumentImportKind).
// Consecutive lines of one document are gathered and the document is written once, with
// one recalculation: its customer's balance moves once, by what the document's total
// changed, and its stock moves after it is saved. Finished documents are saved in
// batches with one flush (D12) under an intent naming their customers and stock moves,
// then the balances and the stock move once per batch; so a run stopped anywhere, or
// killed and started again, leaves every balance equal to what the stored documents give.
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/reports/LRecordImporter.h"

class LProfile;
class LDocumentRecord;
class LRecordTable;

// The values a document line can carry, whatever the kind numbers its fields.
enum LDocumentImportRole : int {
    kRoleCode, kRoleReference, kRoleCustomer, kRoleDate, kRoleTerms, kRoleDueDays, kRoleSalesPerson,
    kRoleBillAddress, kRoleShipAddress, kRoleCustomerRef, kRoleShipBy, kRoleShipping, kRoleShippingTax,
    kRoleTax, kRoleTracking, kRoleQuantity, kRoleItemCode, kRoleItemName, kRoleUnitPrice, kRoleDiscount,
    kRoleItemTax, kRoleNotes, kRoleInternalNotes, kRoleTotal, kRoleCount,
};

struct LDocumentImportKind {
    int kind;                    // LDocumentKind
    const int* roles;            // role of each field number
    int fieldCount;
    const char* referenceKey;    // "OrderNumber", "QuoteNumber" or null
    bool terms;                  // terms, due days, customer reference, ship-by, tracking
    bool shipping;               // shipping and its tax (invoices)
    bool customerLink;           // "LastInvoice" and "SalesPerson" on the customer
    bool stock;                  // stock moves and the shortage lists
    bool wholeItemTax;           // the item tax rate cut to an integer (quotes)
};

class LDocumentImporter : public LRecordImporter {
public:
    LDocumentImporter(LProfile& profile, const LDocumentImportKind& kind, LStringListTemplate<char>* touched,
                      LStringListTemplate<char>* lowStock, LStringListTemplate<char>* shortDocuments,
                      const char* settingsKey, const LImportField* fields);

    int SetField(LTaskMonitor& monitor, int field, const char* text) override;
    int ClearFields(LTaskMonitor& monitor) override;
    int StoreRecord(LTaskMonitor& monitor) override;
    int FinishRecords(LTaskMonitor& monitor) override;
    ~LDocumentImporter() override;

    // Today's date for lines without one; injectable for tests.
    time_t (*clock)() = nullptr;

private:
    struct Pending;
    int FieldOfRole(int role) const;
    bool OpenDocument(LDocumentRecord& document, const LRecordTable& table);
    void WriteHeader(LDocumentRecord& document, const char* today);
    // The gathered document recalculated once and written, its balance, customer, items
    // and stock moved; a document that cannot be stored is logged at its last line and
    // leaves nothing behind.
    void StorePending();
    // The finished documents saved as one batch, then their customers and stock.
    void StoreReady();
    bool ReadyHolds(const char* code) const;

    LProfile& m_profile;
    const LDocumentImportKind& m_kind;
    LStringListTemplate<char>* m_touched;
    LStringListTemplate<char>* m_lowStock;
    LStringListTemplate<char>* m_shortDocuments;
    char m_text[kRoleCount][kShortTextSize] = {};
    LStringLongTemplate<char> m_long[kRoleCount];
    int m_terms = 0;
    double m_dueDays = 30.0, m_tax = 0, m_shippingTax = 0, m_quantity = 0, m_discount = 0, m_itemTax = 0;
    int64_t m_shipping = 0, m_unitPrice = 0;
    std::unique_ptr<Pending> m_pending;
    std::vector<std::unique_ptr<Pending>> m_ready;
    // What the ready documents take from stock, not yet moved.
    std::map<std::string, double> m_readyTaken;
    int m_readyRows = 0;
};

class LInvoiceImporter : public LDocumentImporter {
public:
    LInvoiceImporter(LProfile& profile, LStringListTemplate<char>* touched, LStringListTemplate<char>* lowStock,
                     LStringListTemplate<char>* shortDocuments, const char* settingsKey, const LImportField* fields);
};

class LOrderImporter : public LDocumentImporter {
public:
    LOrderImporter(LProfile& profile, LStringListTemplate<char>* lowStock, LStringListTemplate<char>* shortDocuments,
                   const char* settingsKey, const LImportField* fields);
};

class LQuoteImporter : public LDocumentImporter {
public:
    LQuoteImporter(LProfile& profile, const char* settingsKey, const LImportField* fields);
};
