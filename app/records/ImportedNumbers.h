#pragma once
// The numbers a document import takes from outside text, whether a CSV column or an
// element of an XML hand-over, read and bounded the one way for both imports: what the
// forms would refuse to store is refused here too, so no import stores a term, a day
// count, a tax choice, a rate or a discount a user could never have typed. Any thread.
#include "app/records/TypedNumbers.h"

struct LCurrencyFormat;

enum class LImportNumber {
    kPaymentTerms,      // the terms choice: 0, 1 or 2
    kPaymentTermsDays,  // days of credit: 0..kPaymentTermsDaysMax
    kTaxChoice,         // the document's tax choice: 0 taxed, 1 exempt
    kTaxRate,           // a line's or the shipping's own tax rate: 0..100 percent
    kDiscount,          // a line's discount: 0..100 percent
};

// text read as a typed number (TypedNumberRead) within the kind's range; the choices
// and the days take whole numbers only (a fraction is out of range). kEmpty for blanks,
// with value left as it was; kOk with value; otherwise value is left as it was.
LTypedRead ImportNumberRead(const LCurrencyFormat& format, LImportNumber kind, const char* text, double& value);

// The message for a number of kind that read as read (kNotANumber or kOutOfRange),
// naming subject: "「<subject>」は数字でなければなりません" or the kind's range, such
// as "「<subject>」は 0、1、2 でなければなりません". out260 holds 260 bytes.
void ImportNumberRefusal(LImportNumber kind, LTypedRead read, const char* subject, char* out260);
