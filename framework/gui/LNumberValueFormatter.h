#pragma once
// Number-only inputs. Whole numbers: "-" alone, or an optionally signed integer with
// white space around it; anything else is refused with "ここには数字のみ入力できます。".
// Decimal style: any text while typing; ConvertDecimal reads it at the end of
// editing with the locale's decimal mark. The last accepted text is kept as the
// editing string until ClearPartialString.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LTextFormatter.h"

class LNumberValueFormatter : public LTextFormatter {
public:
    static const char kNumbersOnlyMessage[];

    bool IsPartialStringValid(const char* proposed, const char** errorText) override;
    void SetDecimalFormat(bool decimal) { m_decimal = decimal; }
    void SetMaximumTextLength(uint64_t length) override { m_maximumTextLength = length; }
    bool IsNumberFormatter() const override { return true; }
    // Test seam: the tests read the text being typed and its conversion through these.
    // The text last accepted while typing (null when none).
    const char* GetPartialString() const { return m_hasPartial ? m_partial.GetText() : nullptr; }
    void ClearPartialString();
    // Test seam: the tests convert the locale's decimal text through it.
    // A decimal number as the current locale writes it (no grouping); false when text
    // is not one.
    static bool ConvertDecimal(const char* text, double* value);
    // A number as a person types it into a number field, read whole: blanks around it,
    // one sign in front, digits and (when decimal) one decimal mark: mark, or when mark
    // is 0 the locale's or ".". The full-width forms an input method gives count as
    // their half-width ones. No exponent and no grouping: "1e3" or "12a0" is no number,
    // never 13 or 120.
    static bool ReadTypedNumber(const char* text, bool decimal, double* value, char mark = 0);
    // The decimal mark a field shows: mark, or when it is 0 the locale's.
    static char ShownMark(char mark);
    // value with places fraction digits (trailing zeros kept) and the shown mark.
    static void FormatNumber(double value, unsigned places, char mark, char* out64);
    // What refuses a number field's text that is no number of its kind or lies outside
    // minimum..maximum: the range and the kind, whole numbers ("0～100の間の整数を入力して
    // ください") or decimals with their places. out holds 260 bytes.
    static void RangeMessage(unsigned places, char mark, double minimum, double maximum, char* out260);

private:
    bool m_decimal = false;
    uint64_t m_maximumTextLength = 0;
    LStringLongTemplate<char> m_partial;
    bool m_hasPartial = false;
};
