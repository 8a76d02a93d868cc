#pragma once
// The business's tax list (record "Tax" of table "Misc") read and written entry by
// entry, and the tax arithmetic shared by documents, totals panels and reports.
//
// Two numberings meet here. A tax entry n counts 1.."TaxSystem" and is the %d of the
// keys "TaxName%d", "TaxRate%d", "TaxCombined%d". A tax choice (a document's or
// customer's choice, a line's plain "Item%dTaxRate") counts 0 = use the default,
// 1 = no tax ("無し"), n + 1 = entry n. Rates are percentages.
// Any thread; the caller owns the record.
#include <cstdint>

class LRecord;

// Name of the choice "no tax".
inline constexpr const char* kTaxNameNone = "無し";

// Entry 1 defaults to "消費税"; a missing name of another entry falls back to the name
// of the "DefaultRate" entry.
void GetTaxName(const LRecord& tax, int entry, char* out260);
// "TaxRate%d": empty gives 0, 0, false; a plain number is the first rate; otherwise
// "rate/second rate/flag" with the flag set when the third field is 1.
void GetTaxRate(const LRecord& tax, int entry, double& rate, double& secondRate, bool& combined);
// "TaxCombined%d" (the two component names joined by "+"), "" for a simple tax.
void GetTaxCombined(const LRecord& tax, int entry, char* out260);
// The smallest entry whose name is exactly name; 0 when none.
int FindTaxIndexByName(const LRecord& tax, const char* name);
// The smallest entry other than except whose name is exactly name; 0 when none. Lines
// name their tax, so a list must never get a second tax of a name already listed:
// settings refuse it with kTaxNameTakenMessage.
int TaxFindOtherEntryNamed(const LRecord& tax, const char* name, int except);
inline constexpr const char* kTaxNameTakenMessage =
    "同じ名前の税率が既にあります。税率ごとに別の名前（例：消費税(8%)）を入力してください。";
// Which entry a line naming name means. Lists of businesses set up before the presets
// carried the rate may hold two entries of one name: then the line's own entry (when
// it has that name), else the entry of that name whose rate is the line's stored rate
// (haveRate), else the first. 0 when no entry has the name.
int TaxResolveNamedEntry(const LRecord& tax, const char* name, int entry, bool haveRate, double rate);
// The same for a stored row: its tax choice or rates as the row holds them
// ("Item%dTaxRate", "ShippingTaxRate"); a row on the default choice means defaultEntry.
int TaxResolveRowEntry(const LRecord& tax, const char* name, const char* rateText, int defaultEntry);
// True when two entries of the list share a name; the tax page then asks for a rename.
bool TaxListHasSharedNames(const LRecord& tax);
inline constexpr const char* kTaxSharedNameNotice =
    "同じ名前の税率があります。税率ごとに別の名前（例：消費税(8%)）に変更してください。";
// The name an entry's tax stands under in totals and reports: its own name, with its
// rate added ("消費税(8%)") when an earlier entry has the same name, so each rate keeps
// its own row.
void TaxEntryDistinctName(const LRecord& tax, int entry, char* out260);
// The choice number of a name: "" 0, "無し" 1, the name of entry n gives n + 1, else 0.
int TaxFindIndexByName(const LRecord& tax, const char* name);
// The name of a choice: "" for 0 or less, "無し" for 1, else the name of entry choice - 1.
void GetTaxNameByIndex(const LRecord& tax, int choice, char* out260);
// The same as a drop-down shows it: an entry under its TaxEntryDistinctName, so two
// entries of one name stay two choices.
void GetTaxShownNameByIndex(const LRecord& tax, int choice, char* out260);
// The choice number of a name a drop-down showed: as TaxFindIndexByName, and an entry's
// distinct name ("消費税(8%)" for the second of two "消費税") gives that entry's choice.
int TaxFindChoiceByShownName(const LRecord& tax, const char* name);
// A tax as a person or a file writes it: as a list shows it ("消費税(8%)", "無し",
// "デフォルト"; full-width forms and blanks around it too) or as its choice number
// (0 .. "TaxSystem" + 1). False when the list has no such tax: a caller must not take
// the default rate instead without a word.
struct LCurrencyFormat;
bool TaxChoiceFromText(const LRecord& tax, const LCurrencyFormat& format, const char* text, int& choice);
// "ZeroRate%d" of the entry of that name: a zero-rated tax still listed with 0.
bool TaxIsZeroRate(const LRecord& tax, const char* name);

// "TaxRate%d" = "%s/%s/%d" of the two rates (six decimals, '.') and the flag.
void SetTaxRateEntry(LRecord& tax, int entry, bool combined, double rate, double secondRate);
// Marks the name, rate and combination of the entry removed (its period stays).
void TaxRemoveEntry(LRecord& tax, int entry);
// Removes entries 1.."TaxSystem", then "DefaultRate" = 0 and "TaxSystem" = 0.
void TaxResetSystem(LRecord& tax);
void TaxSetPeriod(LRecord& tax, int entry, const char* startDate, const char* endDate);

// Reads a rate text: "" gives 0, 0, false and -1; a text without "/" gives its integer
// value (a choice) and leaves the outputs alone; a triple fills them and gives -1.
int TaxParseRateText(const char* text, double& rate, double& secondRate, bool& compound);

// Removes trailing '0's and then a trailing '.', never the first character.
void TrimTrailingZeros(char* text);

// The tax of an amount: exclusive simple or compound (the second rate charged on the
// amount plus the first tax), or the tax contained in an inclusive amount, each tax
// rounded half up on the rates as typed (MoneyPercent.h). Rates of 0
// or less are skipped; an amount of 0 gives 0.
int64_t ComputeTaxAmount(int64_t amount, bool inclusive, bool compound, double rate, double secondRate);

// The same lookups with the "Misc"/"Tax" record of a business data context.
class LProfile;
// The choice number of name, in index; true when the name is a listed choice.
bool TaxFindIndexByName(const LProfile& profile, const char* name, int& index);
void GetTaxNameByIndex(const LProfile& profile, int choice, char* out260);

// Gives the document entry n of the tax list as its default tax (name, combination and
// rates, through its setters in that order); n = 0 gives "なし" with no rates.
class LDocumentRecord;
void DocumentSetDefaultTaxFromIndex(const LRecord& tax, LDocumentRecord& document, int entry);
