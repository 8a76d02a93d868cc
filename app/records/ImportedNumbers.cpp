#include "app/records/ImportedNumbers.h"

#include <cmath>
#include <cstdio>

namespace {

struct Range {
    double low, high;
    bool whole;
    const char* outOfRange;  // with the subject
};

// The bounds of the forms: the terms and tax pull-downs, the days field, the tax
// settings' rates (never negative on a line) and the line discount.
Range RangeOf(LImportNumber kind) {
    switch (kind) {
        case LImportNumber::kPaymentTerms: return {0, 2, true, "「%s」は 0、1、2 でなければなりません"};
        case LImportNumber::kPaymentTermsDays:
            return {0, double(kPaymentTermsDaysMax), true, "「%s」は0～9999の値でなければなりません"};
        case LImportNumber::kTaxChoice: return {0, 1, true, "「%s」は、0、1 のいずれかでなければなりません"};
        case LImportNumber::kTaxRate: return {0, 100, false, "「%s」は0～100の値でなければなりません"};
        case LImportNumber::kDiscount: return {0, 100, false, "「%s」は0～100の値でなければなりません"};
    }
    return {0, 0, true, "「%s」は数字でなければなりません"};
}

}  // namespace

LTypedRead ImportNumberRead(const LCurrencyFormat& format, LImportNumber kind, const char* text, double& value) {
    double read = 0;
    LTypedRead result = TypedNumberRead(format, text, read);
    if (result != LTypedRead::kOk) return result;
    Range range = RangeOf(kind);
    if (read < range.low || read > range.high || (range.whole && read != std::floor(read)))
        return LTypedRead::kOutOfRange;
    value = read;
    return LTypedRead::kOk;
}

void ImportNumberRefusal(LImportNumber kind, LTypedRead read, const char* subject, char* out260) {
    const char* format = read == LTypedRead::kOutOfRange ? RangeOf(kind).outOfRange : "「%s」は数字でなければなりません";
    snprintf(out260, 260, format, subject ? subject : "");
}
