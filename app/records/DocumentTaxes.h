#pragma once
// The taxes of a document from its lines and the business's tax list, as one pipeline
// run in this order on the same tables: DocumentBuildTaxList lists every tax the lines
// use (from the current settings or from the rates stored in the document),
// DocumentCollectTaxBases adds each line's amount to its tax's base, and
// DocumentComputeTaxAmounts turns the bases into tax amounts (exclusive or inclusive,
// simple, summed or compound). The caller's thread; nothing is cached between calls.
#include <cstdint>

#include "app/records/NamedValueList.h"
#include "framework/core/LNamedStringList.h"
#include "framework/core/LStringListTemplate.h"

class LRecord;

// Special tax names of lines.
inline constexpr const char* kTaxNameUntaxed = "なし";    // a line without tax; never listed
inline constexpr const char* kTaxNameDefault = "デフォルト";  // the default tax, like an empty name

// The working tables, owned by the caller, empty before the first step.
struct LTaxTables {
    LNamedStringList kinds;                  // name -> the name, or the combination text "A+B" / "*A+B"
    LNamedDoubleList rates;                  // name -> percent
    LNamedValueList<int64_t> amounts;        // name -> tax amount
    LNamedValueList<int64_t> bases;          // name -> taxable base
    LStringListTemplate<char> componentOnly; // components no line uses directly (combined pass)
};

// The line's "Item%dTaxRate": its choice number, or -1 for an empty text (rates 0) or a
// rate triple (rates and flag filled).
int DocumentGetItemTaxRate(const LRecord& document, int line, double& rate, double& secondRate, bool& flag);

// Where two taxes of the list share the line's tax name (name260), name260 becomes the
// name its tax stands under in totals (TaxEntryDistinctName) and the entry is returned;
// otherwise 0 and name260 is left alone.
int DocumentLineDistinctTaxName(const LRecord& tax, const LRecord& document, int line, int defaultEntry,
                                char* name260);

// The line amount: quantity x unit value, less the line's discount unless asked not to
// (the fixed-percentage discount line never takes its own), scaled by 10^-power (a
// negative power scales up), rounded half up.
int64_t DocumentGetLineAmount(const LRecord& document, int line, bool noDiscount, int power);
// The power that brings a line's unit value to minor units: its stored digits less the
// currency's (0 when the digits are absent).
int DocumentLinePower(const LRecord& document, int line, int currencyDigits);

// A document's taxes take these three calls in this order. First the list of taxes;
// label (260 bytes or null) receives the name that lines without a tax of their own
// stand under when old rates are used.
void DocumentBuildTaxList(const LRecord& tax, const LRecord& document, LTaxTables& tables, int defaultEntry,
                          bool useOldRates, char* label);
// The name line's amount is filed under among the listed taxes: its tax's distinct
// name, or the default's (the label's under old rates) for a line on the default tax;
// "無し" for no tax. label is DocumentBuildTaxList's.
void DocumentLineBaseName(const LRecord& tax, const LRecord& document, int line, int defaultEntry, const char* label,
                          char* name260);
// Then the bases; returns the amount of the lines whose tax is not listed, after the
// document discount.
int64_t DocumentCollectTaxBases(const LRecord& tax, int currencyDigits, const LRecord& document,
                                LTaxTables& tables, int defaultEntry, bool discountsOff, const char* label);
// Last the taxes of every non-zero base go to amounts (separate: under the
// component names; else under the combined tax's name); exclusive taxes are added to
// total.
void DocumentComputeTaxAmounts(int64_t& total, LTaxTables& tables, bool inclusive, bool separate);

// Index of the first equal text, -1 when none.
int64_t StringArrayIndexOf(const LStringListTemplate<char>& list, const char* text);

// Whether a computed tax row is shown: component-only names never; a zero amount only
// for a zero-rated tax outside the US and Hong Kong.
bool TaxRowIsListed(const LRecord& tax, const LTaxTables& tables, const char* name, int64_t amount,
                    bool outsideUsHk);
