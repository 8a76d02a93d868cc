#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>

class LRecord;

// The number YYYYMMDD of a day stored as exactly "YYYY-MM-DD" in digits, and in slot a
// place of its own for each day of a span of years; -1 for any other text.
int32_t StoredDayNumber(std::string_view text, size_t& slot);

// How a business prints its dates: FormatDateText's format, order and separator, read
// once from the settings ("Misc"/"Options") for a run of dates.
struct PrintedDateLook {
    int format = 2;
    int order = 0;
    char separator = '/';
};
PrintedDateLook GetPrintedDateLook(const LRecord& settings);

// FormatDateText of date in the look, the texts kept per thread for the look printed
// last: a business's documents share a few hundred days, and each printing costs a
// conversion to a time and back. date's text ends in a NUL.
void FormatDateTextKept(const PrintedDateLook& look, std::string_view date, char* out260);
// The local day of t in the look (through FormatDateTextKept); empty for no date (0).
void FormatPrintedDay(const PrintedDateLook& look, time_t t, char* out260);
