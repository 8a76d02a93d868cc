#pragma once
// The stored text forms of numbers, shared by every accessor: doubles with six decimals
// and "." whatever the locale, 64-bit integers saturating on overflow. Any thread.
#include <cstdint>

// out holds 260 bytes.
void RecordDoubleToText(char* out, double value);
double RecordTextToDouble(const char* text);
int64_t RecordTextToInt64(const char* text);
