// The business options that the data context reads, with the first-run set-up of a new
// business, and the default texts of its documents.
#include <locale.h>
#include <string.h>

#include "app/records/Countries.h"
#include "app/records/CountryDefaults.h"
#include "app/records/CurrencyChoices.h"
#include "app/records/LProfile.h"
#include "app/records/NewBusinessLook.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LUtf.h"

namespace {
constexpr int kOptionSymbolBytes = 10;
constexpr const char* kThanks = "ご利用ありがとうございます";

struct DocumentTexts {
    const char* record;
    const char* notes;
};
constexpr DocumentTexts kFirstRunTexts[] = {
    {"Invoice", "請求書のオプションに関するご質問は弊社までご連絡ください。"},
    {"Order", "この注文書のオプションに関するご質問は弊社までご連絡ください"},
};
constexpr DocumentTexts kDefaultTexts[] = {
    {"Quote", "見積書のオプションに関するご質問は弊社までご連絡ください。"},
    {"Receipt", "この領収書に関する詳細につきましては、弊社までお問い合わせください。"},
    {"CreditNote", "この貸方票に関するご質問は弊社までお気軽にお問い合わせください。"},
    {"PackingSlip", "梱包明細書に関するご質問は弊社までご連絡ください。"},
};

void SetTexts(const LRecordTable& misc, const DocumentTexts& texts) {
    LRecord record;
    misc.OpenOrCreateRecord(record, texts.record);
    record.SetString("NotesText", texts.notes);
    record.SetString("FooterText", kThanks);
}

void ReadSymbol(const LRecord& options, const char* name, const char* defaultText, char* out) {
    char value[kShortTextSize];
    options.GetString(name, defaultText, value);
    LTextCopyUtf8(out, value, kOptionSymbolBytes + 1);
}

// Values missing from the record take those of defaults (the unit: inches, unless
// defaultUnits says otherwise).
void ReadOptions(LProfile& profile, const LRecord& options, const LCurrencyFormat& defaults, int defaultUnits = 1) {
    LCurrencyFormat& format = profile.currencyFormat;
    ReadSymbol(options, "CurrencySymbol", defaults.currencySymbol, format.currencySymbol);
    format.symbolPosition = options.GetInt("CurrencyOrder", defaults.symbolPosition);
    format.currencyDecimals = options.GetInt("CurrencyDigits", defaults.currencyDecimals);
    ReadSymbol(options, "DecimalSymbol", defaults.decimalSeparator, format.decimalSeparator);
    ReadSymbol(options, "ThousandsSymbol", defaults.groupSeparator, format.groupSeparator);
    profile.measurementUnits = options.GetInt("MeasurementUnits", defaultUnits);
}

LCurrencyFormat NeutralFormat() {
    LCurrencyFormat format{};
    strcpy(format.currencySymbol, "$");
    format.symbolPosition = LCurrencyFormat::kSymbolBefore;
    format.currencyDecimals = 2;
    strcpy(format.decimalSeparator, ".");
    strcpy(format.groupSeparator, ",");
    return format;
}

// The money format a new business starts with: the locale's currency, its side of the
// amount and its digits, with the locale's separators. A locale without a currency
// (the C locale) leaves the neutral "$" with two digits.
LCurrencyFormat LocaleFormat(LProfile& profile) {
    profile.InitRegionalDefaults();
    LCurrencyFormat format = profile.currencyFormat;
    const struct lconv* conv = localeconv();
    if (!format.currencySymbol[0] && conv->currency_symbol && conv->currency_symbol[0])
        LTextCopyUtf8(format.currencySymbol, conv->currency_symbol, kOptionSymbolBytes + 1);
    if (conv->p_cs_precedes == 0) format.symbolPosition = LCurrencyFormat::kSymbolAfter;
    if (!format.currencySymbol[0]) strcpy(format.currencySymbol, "$");
    if (!format.decimalSeparator[0]) strcpy(format.decimalSeparator, ".");
    if (!format.groupSeparator[0]) strcpy(format.groupSeparator, ",");
    return format;
}
// Whether the locale of category names a country ("ja_JP.UTF-8" does; "C.UTF-8" and
// "POSIX" do not): only then does it say how the user writes money or dates.
bool LocaleNamesCountry(int category) {
    const char* name = setlocale(category, nullptr);
    return name && strchr(name, '_');
}


// Whether the locale says how money looks (its currency) and how dates are written (its
// country); a business takes its own currency's and country's look where it says nothing.
bool LocaleGivesCurrency() {
    const struct lconv* conv = localeconv();
    return conv->currency_symbol && conv->currency_symbol[0];
}

// Options of a business made under a locale without a currency or a country: the sign and
// decimals of its "CurrencyType", and year-first dates for the home country.
void TakeCurrencyLookWithoutLocale(LRecord& options) {
    bool localeCurrency = LocaleGivesCurrency();
    bool localeDates = LocaleNamesCountry(LC_TIME);
    char code[kShortTextSize], country[kShortTextSize];
    options.GetString("CurrencyType", "", code);
    options.GetString("CountryCode", "", country);
    size_t count = 0;
    const LCurrencyEntry* currencies = CurrencyTableGet(count);
    for (size_t i = 0; !localeCurrency && i < count; i++) {
        if (strcmp(currencies[i].code, code) != 0) continue;
        if (const char* symbol = CurrencySymbolForName(currencies[i].name, "")) {
            char kept[kOptionSymbolBytes + 1];
            LTextCopyUtf8(kept, symbol, sizeof kept);
            options.SetString("CurrencySymbol", kept);
        }
        options.SetInt("CurrencyDigits", currencies[i].minorDigits);
        break;
    }
    // The home country, which a locale without one stands for, writes year first.
    if (!localeDates && strcmp(country, kHomeCountry) == 0) options.SetInt("PrintedDateOrder", kDateOrderYMD);
}

bool gNewBusinessesLookLikeTheirCurrency = false;
}  // namespace

void NewBusinessesLookLikeTheirCurrency(bool on) { gNewBusinessesLookLikeTheirCurrency = on; }

void ApplyCurrencyLookWithoutLocale(LProfile& profile) {
    if (LocaleGivesCurrency() && LocaleNamesCountry(LC_TIME)) return;
    LRecordTable misc;
    misc.Open(profile.dataFolder, "Misc", "ID");
    misc.UpdateRecordWith("Options", [&](LRecord& options) { return TakeCurrencyLookWithoutLocale(options), true; });
    LoadRegionalOptions(profile);
}

void ApplyDefaultDocumentTexts(LProfile& profile) {
    LRecordTable misc;
    misc.Open(profile.dataFolder, "Misc", "ID");
    for (const DocumentTexts& texts : kDefaultTexts) SetTexts(misc, texts);
}

void LoadRegionalOptions(LProfile& profile) {
    LRecordTable misc;
    misc.Open(profile.dataFolder, "Misc", "ID");
    LRecord options;
    misc.OpenOrCreateRecord(options, "Options");
    if (options.GetBool("Init", 0)) {
        ReadOptions(profile, options, NeutralFormat());
        char known[kShortTextSize];
        options.GetString("CountryCode", "", known);
        RegionalOptionsCheckTaxUpdates(misc, known);
        return;
    }

    // A new business: its document texts and its money format, written once. What the
    // record already holds (a business made elsewhere) stays; the rest comes from the
    // locale, never from the neutral defaults of a record not yet written.
    for (const DocumentTexts& texts : kFirstRunTexts) SetTexts(misc, texts);
    ApplyDefaultDocumentTexts(profile);
    // The unit too comes from the locale: a Japanese business measures in millimetres.
    ReadOptions(profile, options, LocaleFormat(profile), SystemIsMetric() ? 0 : 1);
    const LCurrencyFormat& format = profile.currencyFormat;
    options.SetString("CurrencySymbol", format.currencySymbol);
    options.SetInt("CurrencyOrder", format.symbolPosition);
    options.SetInt("CurrencyDigits", format.currencyDecimals);
    options.SetString("DecimalSymbol", format.decimalSeparator);
    options.SetString("ThousandsSymbol", format.groupSeparator);
    options.SetInt("MeasurementUnits", profile.measurementUnits);
    char country[kShortTextSize];
    GetLocaleCountryCode(country);
    options.SetString("CountryCode", country);
    options.SetString("CurrencyType", GetDefaultCurrencyCode());
    // The country's taxes, currency and paper replace the neutral defaults above.
    RegionalOptionsApplyCountryDefaults(misc, options, country);
    if (gNewBusinessesLookLikeTheirCurrency) TakeCurrencyLookWithoutLocale(options);
    const LCurrencyFormat written = format;
    ReadOptions(profile, options, written);
    options.SetString("Init", "1");
    options.Flush();
}

void CurrencySymbolToText(const char* symbol, char* mainUnit, char* fractionalUnit) {
    struct Unit {
        const char* main;
        const char* fraction;
    };
    char country[kShortTextSize];
    GetLocaleCountryCode(country);
    const char* s = symbol ? symbol : "";
    Unit unit = {"ドル", "セント"};
    // This system's Japanese locale writes the yen as the full-width sign.
    if (strcmp(s, "€") == 0) {
        unit = {"ユーロ", "セント"};
    } else if (strcmp(s, "£") == 0) {
        unit = {"Pound", "Pence"};
    } else if (strcmp(s, "¥") == 0 || strcmp(s, "￥") == 0) {
        unit = strcmp(country, "CN") == 0 ? Unit{"人民元", ""} : Unit{"円", "銭"};
    } else if (strcmp(country, "IL") == 0) {
        unit = {"Shekel", "Agora"};
    } else if (strcmp(country, "PH") == 0) {
        unit = {"Peso", "Sentimo"};
    }
    strcpy(mainUnit, unit.main);
    strcpy(fractionalUnit, unit.fraction);
}
