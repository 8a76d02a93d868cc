#pragma once
// Percentages applied to money on the digits the user typed, never on their binary
// approximation: 2.3 % of ¥3,000 is ¥69, though 0.023 × 3000 is 68.999… in a double.
// Rates, discounts and quantities are kept as doubles in the records; each is read back
// as the shortest decimal (at most 9 places) that gives the same double, which is what
// was typed. Every result is exact with its rounding rule: a share of a percentage
// discount is cut toward zero, line and tax amounts are rounded half up (floor(x + 0.5),
// so −2.5 gives −2). Results beyond 64 bits stop at the bound, as the range checks
// refuse such amounts before anything is stored.
#include <cstdint>

// percent % of the amounts' sum, cut toward zero, split over the amounts: each takes
// its own share cut toward zero, and the units those cuts lost together go, one each,
// to the amounts whose cut lost most (the earlier on a tie). The shares add up to the
// whole exactly. Fills shares[0..count).
void PercentSharesCut(const int64_t* amounts, int count, double percent, int64_t* shares);
// percent % of amount, rounded half up (a tax charged on top of amount).
int64_t PercentShareRounded(int64_t amount, double percent);

// quantity × unit, less discount %, scaled by 10^-power (a negative power scales up),
// rounded half up: the amount of a line.
int64_t LineAmountOf(int64_t unit, double quantity, double discount, int power);

// The taxes of a price that includes them, rates in percent (those not above 0 charge
// nothing): each tax is its rate of the net price, rounded half up. Summed, the net is
// price × 100 / (100 + the rates' sum); compound, it is price × 100^n / Π(100 + rate)
// and each tax, in the order given, is added to the net before the next is taken.
// Fills taxes[0..count).
void IncludedTaxes(int64_t price, const double* rates, int count, bool compound, int64_t* taxes);
