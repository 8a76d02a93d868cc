/*
 * Each function hands over to one core conversion; of the decimal parser's result only the value
 * is passed on.
 */
#include "framework/store/LRecordNumberText.h"

#include "framework/core/LNumberFormat.h"
#include "framework/core/LSettings.h"

void RecordDoubleToText(char* out, double value) { LDoubleToText(out, value); }

double RecordTextToDouble(const char* text) { return LDecimalParse(text).value; }

int64_t RecordTextToInt64(const char* text) { return LTextToInt64(text); }
