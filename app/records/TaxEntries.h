#pragma once
// Adding and editing one entry of the business's tax list (record "Tax" of "Misc"):
// the checks a settings form runs before it stores, the store itself, and the rates of
// combined entries kept in step with their components. Any thread; the caller owns the
// record and saves it.
#include "framework/core/LStringShortTemplate.h"

class LRecord;

// A combined entry's text "A+B", or "*A+B" when B applies after A (compound).
struct TaxCombinedParts {
    char first[kShortTextSize] = {};
    char second[kShortTextSize] = {};
    bool compound = false;
};
// The first name runs to the first '+', the second is the rest; false without a '+'.
bool SplitCombinedTaxText(const char* text, TaxCombinedParts& parts);

enum class TaxRateRead { kOk, kNotARate, kOutOfRange };
// A typed rate: digits with at most one decimal symbol, optionally cut by a '%' that
// ends the text; empty reads as 0. Signs and other characters are refused; a value
// above 100 is out of range (a tax is a share of the price, never more).
TaxRateRead TaxReadRateText(const char* text, const char* decimalSymbol, double& rate);
// The message that refuses a typed rate (null for kOk).
const char* TaxRateRefusal(TaxRateRead read);

// What the form holds.
struct TaxEntryForm {
    char name[kShortTextSize] = {};  // as typed; blanks at both ends are dropped
    bool combined = false;
    char rateText[kShortTextSize] = {};  // single kind
    char firstName[kShortTextSize] = {};  // combined kind: the two components
    char secondName[kShortTextSize] = {};
    int firstChoice = -1;  // their positions in the form's lists
    int secondChoice = -1;
    bool compound = false;
    bool showZeroRate = false;
};

enum class TaxEntryField { kNone, kName, kRate, kFirst, kSecond };

// Checks the form for entry (0: a new entry) and, when it passes, stores the entry,
// the count, the combined entries that use its former name, and "DefaultRate" 1 when
// it is the only entry. On a refusal nothing is changed and field and message say why.
// stored: the entry's number.
bool TaxStoreEntry(LRecord& tax, const TaxEntryForm& form, int entry, const char* formerName,
                   const char* decimalSymbol, int& stored, TaxEntryField& field, const char*& message);

// A single entry's rate copied into every combined entry that names it.
void TaxSyncCombinedRates(LRecord& tax, int entry);
