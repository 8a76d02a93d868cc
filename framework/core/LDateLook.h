#pragma once
// The business's look of a date in a field: the order of day, month and year, the
// separator and the year's digits. Dates are shown in it and typed dates are read in
// it; a text that does not name one real day is refused, never guessed at. Any thread.
#include <ctime>

#include "framework/core/LDate.h"

inline constexpr const char* kDateUnreadableText = "日付が無効です";

struct LDateLook {
    int order = kDateOrderYMD;  // kDateOrderMDY, kDateOrderDMY or kDateOrderYMD
    char separator = '/';
    bool shortYear = false;     // two-digit year when shown
};

// The local day of t in the look ("2026/12/14"; "14.12.26" with DMY, '.', short year).
void LDateLookFormat(const LDateLook& look, time_t t, char* out64);

// A typed date: three groups of digits in the look's order (a first group of four digits
// is always the year), parted by any of / - . and blanks, or by 年 and 月 with an
// optional closing 日. Full-width digits and separators count as their half-width forms;
// a year of one or two digits follows LDateApplyYearRule. False unless the text names a
// day of 1970..2999 that exists.
bool LDateLookRead(const LDateLook& look, const char* text, int& year, int& month, int& day);
