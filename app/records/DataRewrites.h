#pragma once
// Edits of a value that many stored records repeat (a tax name, the currency's number
// of decimal digits, a customer's or a sales person's name), applied by walking whole
// tables. Each runs as the body of a progress task on the caller's task monitor and
// returns 0 when done, 1 when stopped.
#include <cstdint>

#include "framework/core/LStringShortTemplate.h"

class LProfile;
class LRecord;
class LRecordTable;
class LTaskMonitor;

struct LTaxRenameArgs {
    LProfile* profile = nullptr;
    char oldName[kShortTextSize] = {};
    char newName[kShortTextSize] = {};
    // The entry that was renamed (0: not known). While another entry still carries the
    // old name, only the rows that meant this entry follow it.
    int entry = 0;
};

// The rows a tax rename reaches when two entries shared the old name: those that
// resolve (TaxResolveRowEntry) to entry in list, the tax list as it was before the
// rename. A null list reaches every row naming the old name.
struct LTaxRenameScope {
    const LRecord* list = nullptr;
    int entry = 0;
};

struct LCurrencyDigitsArgs {
    LProfile* profile = nullptr;
    int currentDigits = 2;
    int newDigits = 2;
    // "AutoStatementMin" of "Misc"/"Company" as read by the starter (default 500).
    int64_t autoStatementMin = 500;
};

struct LCustomerRenameArgs {
    LProfile* profile = nullptr;
    char oldId[kShortTextSize] = {};
    char newId[kShortTextSize] = {};
};

// An empty new name removes the sales person from every record.
struct LSalesPersonRenameArgs {
    LProfile* profile = nullptr;
    char oldName[kShortTextSize] = {};
    char newName[kShortTextSize] = {};
};

// Line tax names of every document table and the shipping tax names of the invoice
// tables: an exact name is replaced, and every occurrence inside a combined name.
int RenameTaxEverywhere(LTaskMonitor& monitor, LTaxRenameArgs& args);
// Every document, recurring template and payment of the old customer id (exact match)
// gets the new id.
int RenameCustomerEverywhere(LTaskMonitor& monitor, LCustomerRenameArgs& args);
// Every document, recurring template and customer naming the old sales person.
int RenameSalesPersonEverywhere(LTaskMonitor& monitor, LSalesPersonRenameArgs& args);

// Scales every stored money value from the current to the new number of digits (up:
// times ten per digit, down: divided by ten per digit, truncating toward zero) and
// stores the new "CurrencyDigits" and "AutoStatementMin" only when all records are
// done. Each record is scaled and marked with its new digit count in one locked write,
// and a pending change is kept in "Misc"/"CurrencyDigitsChange", so a run that was
// stopped or died is completed by running again, never scaling a record twice.
int ChangeCurrencyDigits(LTaskMonitor& monitor, LCurrencyDigitsArgs& args);
// True while a digit change has been begun and not finished.
bool CurrencyDigitsChangePending(LProfile& profile);

// The per-table members of the rename families. kind selects the document record
// class the records are opened with (the tables of one kind share their layout).
enum class LDocumentKind { Invoice, Quote, Order, CreditNote };
void RenameLineTaxInTable(const LRecordTable& table, LDocumentKind kind, const char* oldName, const char* newName,
                          const LTaxRenameScope& scope = {});
void RenameShippingTaxInTable(const LRecordTable& table, const char* oldName, const char* newName,
                              const LTaxRenameScope& scope = {});
void RenameCustomerInTable(const LRecordTable& table, const char* oldId, const char* newId);
void RenameSalesPersonInTable(const LRecordTable& table, const char* oldName, const char* newName);

// Replaces every occurrence of pattern in text (a 260-byte buffer), left to right,
// continuing after each inserted replacement; a result that would not fit is cut at a
// character boundary.
void ReplaceAllInPlace(char* text, const char* pattern, const char* replacement);
