#pragma once
// The strict check of a stored date text "YYYY-MM-DD": exactly ten bytes, digits where
// digits belong, a real day of the Gregorian calendar. Any thread.

// True for a valid date from 0000-01-01 to 9999-12-31; false for null and everything else.
bool IsValidIsoDate(const char* text);
