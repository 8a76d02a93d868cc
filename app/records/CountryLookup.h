#pragma once
// The country of a free address text, by the Japanese country names of the built-in
// country table: first the countries whose names are written in many ways, by their
// own word rules, then any country one of whose name words the address holds. Words
// are blank-separated and compared without case; "," and "." count as blanks.
// Any thread.

// True with the table's name of the country found in out260; false when none is.
bool CountryFindByName(const char* text, char* out260);
