#include "app/records/ImportedNumbers.h"

#include <cstdio>

namespace {

constexpr const char* kNotANumber = "「%s」は数字でなければなりません";

// Bounds that only the imports read: the terms and tax choices are pull-downs in the
// forms, and a line's or the shipping's own rate, unlike a tax setting's, is never
// negative.
constexpr LTypedRule kPaymentTermsBounds = {LTypedKind::kCount, nullptr, nullptr, 0, 2};
constexpr LTypedRule kTaxChoiceBounds = {LTypedKind::kCount, nullptr, nullptr, 0, 1};
constexpr LTypedRule kOwnTaxRateBounds = {LTypedKind::kNumber, nullptr, nullptr, 0, 100};

struct Kind {
    const LTypedRule& bounds;
    const char* outOfRange;  // with the subject
};

// The import's numbers held to the forms' bounds; a choice or a day count takes whole
// numbers only.
Kind KindOf(LImportNumber kind) {
    switch (kind) {
        case LImportNumber::kPaymentTerms: return {kPaymentTermsBounds, "「%s」は 0、1、2 でなければなりません"};
        case LImportNumber::kPaymentTermsDays:
            return {kPaymentTermsDaysBounds, "「%s」は0～9999の値でなければなりません"};
        case LImportNumber::kTaxChoice: return {kTaxChoiceBounds, "「%s」は、0、1 のいずれかでなければなりません"};
        case LImportNumber::kTaxRate: return {kOwnTaxRateBounds, "「%s」は0～100の値でなければなりません"};
        case LImportNumber::kDiscount: return {kLineDiscountBounds, "「%s」は0～100の値でなければなりません"};
    }
    return {kTaxChoiceBounds, kNotANumber};
}

}  // namespace

LTypedRead ImportNumberRead(const LCurrencyFormat& format, LImportNumber kind, const char* text, double& value) {
    // Read as a plain number: an imported discount carries no percent sign, and a fraction
    // of a choice or a day count is out of its range rather than no number.
    double read = 0;
    LTypedRead result = TypedNumberRead(format, text, read);
    if (result == LTypedRead::kOk) result = TypedRuleBounds(KindOf(kind).bounds, read);
    if (result == LTypedRead::kOk) value = read;
    return result;
}

void ImportNumberRefusal(LImportNumber kind, LTypedRead read, const char* subject, char* out260) {
    const char* format = read == LTypedRead::kOutOfRange ? KindOf(kind).outOfRange : kNotANumber;
    snprintf(out260, 260, format, subject ? subject : "");
}
