#pragma once
// The business data context: the active business's data folder, its number and money
// format, and the document tables almost every operation needs, kept open. The windowed
// application keeps one for its whole run; the background engine builds one per
// request. One thread at a time.
#include "framework/core/LCurrencyFormat.h"
#include "framework/core/LStringShortTemplate.h"

class LRecordTable;
class LQVTempRecordStorage;
struct LFileStoreDataStore;

// The document tables are plain tables; the names say which one a member holds.
using LRecordedInvoiceList = LRecordTable;
using LRecurringInvoiceList = LRecordTable;
using LDraftInvoiceList = LRecordTable;
using LRecordedOrderList = LRecordTable;
using LRecurringOrderList = LRecordTable;
using LDraftOrderList = LRecordTable;
using LRecordedQuoteList = LRecordTable;
using LDraftQuoteList = LRecordTable;
using LCreditNoteList = LRecordTable;
using LDraftCreditNoteList = LRecordTable;
using LSalesPersonList = LRecordTable;

class LProfile {
public:
    // Regional defaults, the Shared folder's tables, then the business options.
    LProfile();
    // Closes the tables and drops whatever the temporary storages hold.
    ~LProfile();
    LProfile(const LProfile&) = delete;
    LProfile& operator=(const LProfile&) = delete;

    // Opens the eleven document tables of dataFolder (folders created when missing).
    void OpenTables();
    void CloseTables();
    // The number and money format of the system locale.
    void InitRegionalDefaults();

    LCurrencyFormat currencyFormat;
    int dateOrder = 0;
    int measurementUnits = 1;  // 1: not metric
    LRecordedInvoiceList* recordedInvoices = nullptr;
    LRecurringInvoiceList* recurringInvoices = nullptr;
    LDraftInvoiceList* draftInvoices = nullptr;
    LQVTempRecordStorage* tempInvoices = nullptr;
    LRecordedOrderList* recordedOrders = nullptr;
    LRecurringOrderList* recurringOrders = nullptr;
    LDraftOrderList* draftOrders = nullptr;
    LQVTempRecordStorage* tempOrders = nullptr;
    LRecordedQuoteList* recordedQuotes = nullptr;
    LDraftQuoteList* draftQuotes = nullptr;
    LQVTempRecordStorage* tempQuotes = nullptr;
    LCreditNoteList* creditNotes = nullptr;
    LDraftCreditNoteList* draftCreditNotes = nullptr;
    LQVTempRecordStorage* tempCreditNotes = nullptr;
    LSalesPersonList* salesPersons = nullptr;
    LFileStoreDataStore* dataStore = nullptr;
    char dataFolder[kShortTextSize] = {};
};

// Points the context at another business (the Shared folder when folder is empty):
// tables closed, folder changed, tables opened, options reloaded.
void SelectBusiness(LProfile& profile, const char* folder);
// Reads "Misc"/"Options" into the context's money format and measurement units; a
// business without "Init" first gets its default options and document texts.
void LoadRegionalOptions(LProfile& profile);
// A business set up under a locale that names no currency or no country (LANG=C.UTF-8,
// C) takes its money and date look from its own currency ("CurrencyType": its sign and
// decimals) and country (the home country writes year first) instead of the C locale's
// "$", two decimals and month-first dates; the profile reads them again.
void ApplyCurrencyLookWithoutLocale(LProfile& profile);
// Sets the default note and footer texts of quotes, receipts, credit notes and packing
// slips in "Misc".
void ApplyDefaultDocumentTexts(LProfile& profile);
// The names of a currency's main and fractional units (each 260 bytes).
void CurrencySymbolToText(const char* symbol, char* mainUnit, char* fractionalUnit);
// Whether the locale measures in millimetres (a new business's unit of length).
bool SystemIsMetric();
// The country a locale without one stands for.
inline constexpr const char* kHomeCountry = "JP";
// The two-letter country of the current locale; kHomeCountry when it names none. out:
// 260 bytes.
void GetLocaleCountryCode(char* out);
// The two-letter language of the user's messages (LC_ALL, else LC_MESSAGES, else LANG);
// "ja" when none names one. out: 260 bytes.
void GetLocaleLanguageCode(char* out);
