#pragma once
// The strict check of a stored date text "YYYY-MM-DD": exactly ten bytes, digits where
// digits belong, a real day of the Gregorian calendar. Any thread.

// True for a valid date from 0000-01-01 to 9999-12-31; false for null and everything else.
bool IsValidIsoDate(const char* text);

// A date as a file or a person writes it, read the way the CSV import reads every date
// column: full-width forms count as their half-width ones, blanks around it are
// dropped, and year, month and day are digits joined by "-", "/" or "." (the year
// first when it has four digits, else in the locale's order, a two-digit year by the
// year rule). Only a day that exists, from 1970 to 2999 as the forms take dates, reads:
// out260 receives it as "YYYY-MM-DD" ("" for a blank text). Anything else is false; no
// day rolls over into another.
bool ImportedDateRead(const char* text, char* out260);
