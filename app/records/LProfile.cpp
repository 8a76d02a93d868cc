/*
 * Sets up and switches the data context: locale defaults first, then a data folder, its tables,
 * and finally the options stored there. dataFolder links the steps, since OpenTables and
 * LoadRegionalOptions both read it, so it must be set before either runs. The tables and dataStore
 * are replaced with each folder, while the four temporary storages last as long as the profile.
 * The locale helpers at the top read the process locale or the environment and touch no profile.
 */
#include "app/records/LProfile.h"

#include <langinfo.h>
#include <locale.h>
#include <string.h>
#include <time.h>

#include <climits>
#include <cstdlib>
#include <initializer_list>

#include "framework/store/LFileStoreDataStore.h"
#include "framework/store/LQVTempRecordStorage.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LDate.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LUtf.h"

namespace {
// The currency symbol of the locale is taken only for Japan (kHomeCountry) at UTC+9:
// the one row of the regional table whose languages include Japanese.
constexpr long kHomeBiasMinutes = -540;
constexpr int kLocaleSymbolBytes = 5;

LRecordTable* OpenTable(const char* folder, const char* name) {
    LRecordTable* table = new LRecordTable;
    table->Open(folder, name, "ID");
    return table;
}

// Clearing the pointer lets CloseTables run repeatedly, as OpenTables and the destructor need.
template <typename T>
void DeleteAndClear(T*& pointer) {
    delete pointer;
    pointer = nullptr;
}
}  // namespace

bool SystemIsMetric() {
    // glibc names the item in an enum, not a macro: __GLIBC__ tells whether it is there.
#ifdef __GLIBC__
    const char* measurement = nl_langinfo(_NL_MEASUREMENT_MEASUREMENT);
    // The item is a single byte holding a number, not a character: 2 stands for US units.
    return !measurement || measurement[0] != 2;
#else
    return true;
#endif
}

void GetLocaleCountryCode(char* out) {
    strcpy(out, kHomeCountry);
    // A null second argument only queries the locale. "ja_JP.UTF-8" gives "JP"; "C.UTF-8" has no
    // underscore and "es_419" no two-letter code, so both keep kHomeCountry.
    const char* name = setlocale(LC_CTYPE, nullptr);
    const char* underscore = name ? strchr(name, '_') : nullptr;
    if (!underscore) return;
    const char* code = underscore + 1;
    size_t length = strcspn(code, ".@");
    if (length == 2) {
        memcpy(out, code, 2);
        out[2] = 0;
    }
}

void GetLocaleLanguageCode(char* out) {
    strcpy(out, "ja");
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        if (!value || !*value) continue;
        size_t length = strcspn(value, "_.@");
        // "C" and "POSIX" name no language.
        if (length == 2 && value[0] >= 'a' && value[0] <= 'z' && value[1] >= 'a' && value[1] <= 'z') {
            memcpy(out, value, 2);
            out[2] = 0;
        }
        // The first variable that is set decides even when it names no language: with LC_ALL=C and
        // LANG=en_US the answer stays "ja".
        return;
    }
}

LProfile::LProfile() {
    // Options loaded at the end of the constructor override the money format and units set here.
    InitRegionalDefaults();
    LDateGetLocaleOrder(dateOrder);
    measurementUnits = SystemIsMetric() ? 0 : 1;
    tempInvoices = new LQVTempRecordStorage;
    tempQuotes = new LQVTempRecordStorage;
    tempOrders = new LQVTempRecordStorage;
    tempCreditNotes = new LQVTempRecordStorage;
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    memcpy(dataFolder, shared.GetText(), kShortTextSize);
    OpenTables();
    LoadRegionalOptions(*this);
}

LProfile::~LProfile() {
    CloseTables();
    DeleteAndClear(tempInvoices);
    DeleteAndClear(tempQuotes);
    DeleteAndClear(tempOrders);
    DeleteAndClear(tempCreditNotes);
}

void LProfile::OpenTables() {
    // Reopening without this would leak the tables already open.
    CloseTables();
    dataStore = new LFileStoreDataStore;
    memcpy(dataStore->path, dataFolder, kShortTextSize);
    recordedInvoices = OpenTable(dataFolder, "Invoices");
    recurringInvoices = OpenTable(dataFolder, "InvoicesRecurring");
    draftInvoices = OpenTable(dataFolder, "InvoicesDrafts");
    recordedOrders = OpenTable(dataFolder, "Orders");
    recurringOrders = OpenTable(dataFolder, "OrdersRecurring");
    draftOrders = OpenTable(dataFolder, "OrdersDrafts");
    recordedQuotes = OpenTable(dataFolder, "Quotes");
    draftQuotes = OpenTable(dataFolder, "QuotesDrafts");
    creditNotes = OpenTable(dataFolder, "CreditNotes");
    draftCreditNotes = OpenTable(dataFolder, "CreditNotesDrafts");
    salesPersons = OpenTable(dataFolder, "SalesPerson");
}

void LProfile::CloseTables() {
    DeleteAndClear(recordedInvoices);
    DeleteAndClear(recurringInvoices);
    DeleteAndClear(draftInvoices);
    DeleteAndClear(recordedOrders);
    DeleteAndClear(recurringOrders);
    DeleteAndClear(draftOrders);
    DeleteAndClear(recordedQuotes);
    DeleteAndClear(draftQuotes);
    DeleteAndClear(creditNotes);
    DeleteAndClear(draftCreditNotes);
    DeleteAndClear(salesPersons);
    DeleteAndClear(dataStore);
}

void LProfile::InitRegionalDefaults() {
    currencyFormat.InitFromLocale();
    // Left empty outside the home case, so that LocaleFormat can tell that the locale's own symbol
    // is still to be taken.
    currencyFormat.currencySymbol[0] = 0;
    char country[kShortTextSize];
    GetLocaleCountryCode(country);
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // tm_gmtoff counts seconds east of UTC and the bias minutes west: 32400 becomes -540.
    long bias = -local.tm_gmtoff / 60;
    const struct lconv* conv = localeconv();
    if (strcmp(country, kHomeCountry) == 0 && bias == kHomeBiasMinutes) {
        strcpy(currencyFormat.currencySymbol, "$");
        if (conv->currency_symbol && conv->currency_symbol[0])
            LTextCopyUtf8(currencyFormat.currencySymbol, conv->currency_symbol, kLocaleSymbolBytes + 1);
    }
    currencyFormat.symbolPosition = LCurrencyFormat::kSymbolBefore;
    // CHAR_MAX is how localeconv says that the locale gives no value, as in the C locale.
    currencyFormat.currencyDecimals = conv->frac_digits == CHAR_MAX ? 2 : conv->frac_digits;
}

void SelectBusiness(LProfile& profile, const char* folder) {
    profile.CloseTables();
    if (folder && folder[0]) {
        // The copy below reads kShortTextSize bytes whatever the text's length, so it needs a
        // source buffer of that size, which the caller's string may not be.
        LStringShortTemplate<char> cut(folder);
        memcpy(profile.dataFolder, cut.GetText(), kShortTextSize);
    } else {
        LStringShortTemplate<char> shared;
        LSharedFolderPath(shared);
        memcpy(profile.dataFolder, shared.GetText(), kShortTextSize);
    }
    profile.OpenTables();
    LoadRegionalOptions(profile);
}
