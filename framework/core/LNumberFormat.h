#pragma once
// Numbers as the user sees them (the locale's separators) and as records keep them
// ("." whatever the locale). Any thread may call these.

// Decimal and group separators (each at most 5 bytes) and the number of decimals.
struct LNumberFormat {
    char decimalSeparator[260];
    char groupSeparator[260];
    int decimals;

    // "." "," 2, then the separators of the current LC_NUMERIC locale where it has them.
    void InitFromLocale();
    // A value with a fraction gets `decimals` digits and this format's decimal separator;
    // a whole value prints without decimals. out holds 260 bytes.
    // Interface: a double in this format (decimals and separator of the business).
    void FormatDouble(char* out, double value) const;
};

// Reads a number typed with the given decimal separator (the process locale's point is
// also accepted where the separator does not occur).
double LNumberParseDouble(const char* decimalSeparator, const char* text);

// The record form of a double: "%.6f" with "." as the decimal point under any locale.
// out holds 260 bytes; returns the length written.
int LDoubleToText(char* out, double value);

struct LDecimal {
    double value;
    double scale;  // 10^(number of decimals read)
};
// Reads "[-]digits[.digits]" after any leading blanks, at most 6 decimals.
LDecimal LDecimalParse(const char* text);

constexpr double kMillimetresPerInch = 25.4;
// Lengths are kept in inches and shown with two decimals in inches (flag set) or
// millimetres (flag clear). out holds 260 bytes.
void LLengthToText(bool inches, char* out, double lengthInInches);
double LLengthFromText(bool inches, const char* text);
