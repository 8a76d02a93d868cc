#pragma once
// Checks of typed number and money texts against the business's format, for editors
// that must refuse a text before they read it. Any thread.
struct LCurrencyFormat;
class LProfile;

// Keeps digits and the first decimal mark (the business's decimal symbol or "."),
// drops every thousands separator, and fails on anything else, a second decimal mark
// too. True with text260 rewritten as the plain number; false with it unchanged. An
// empty text is true.
bool NormalizeNumberText(const LCurrencyFormat& format, char* text260);
bool NormalizeNumberText(const LProfile& profile, char* text260);

// Whether text is a money amount in the format: not empty; before a first "-" (else a
// first "+") only blanks and the currency mark, after it no further sign; without the
// currency mark (once: the symbol or another the typed amounts take, TypedCurrencyMarkAt),
// the decimal symbol (once) and every thousands separator only digits and blanks or
// control characters remain.
bool IsValidMoneyText(const LCurrencyFormat& format, const char* text);
bool IsValidMoneyText(const LProfile& profile, const char* text);
