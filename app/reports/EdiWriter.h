#pragma once
// Writes an invoice as a conforming X12 810 interchange (version 004010): a fixed-width
// ISA of 106 characters, GS, ST, the invoice (its lines, then TDS with the tax rows as TXI
// and the shipping as a SAC charge, which add up to it), SE, GE and IEA. Segments end in "~" and
// CR LF; "*", "~", ">", CR and LF inside values become blanks, empty optional elements
// at the end of a segment are dropped and optional segments appear only with a value.
// Numbers are written from integers, the same in every locale.
#include "app/reports/EdiInvoiceExport.h"

void EdiWriteInvoice(EdiInvoiceExport& record);
void EdiWriteHeaderSegments(EdiInvoiceExport& record);
void EdiWritePartySegments(EdiInvoiceExport& record);
void EdiWriteLineSegments(EdiInvoiceExport& record);

// The unit value v with d digits as a decimal: at least two decimals, trailing zeros
// beyond them dropped (12345/2 "123.45", 12345/0 "12345.00", 1500/3 "1.50"). out: 64.
void EdiFormatUnitValue(int64_t value, int digits, char* out);
// An amount of minor units with digits decimals in hundredths (rounded half away).
int64_t EdiHundredths(int64_t amount, int digits);
