#pragma once
// Protected preference values (passwords, tokens): kept under the shadow key "__" +
// name, as the Base64 (with line breaks) of the Blowfish-ECB encipherment of the text
// padded with at least one NUL to a multiple of 8 bytes, each block read as two
// little-endian words. The cipher key comes from the configuration: the first line
// of "<domain>.key" in the preferences folder, else kSettingsDefaultProtectedKey.
// Any thread.
#include "framework/core/LStringLongTemplate.h"

// The key used when the configuration names none; values already stored depend on it.
constexpr char kSettingsDefaultProtectedKey[] = "solquenorvanta125";

// The cipher key text in force now.
void LSettingsProtectedKey(char out[260]);

// Protected form of text; an empty or null text gives "".
void LSettingsEncryptValue(LStringLongTemplate<char>& out, const char* text);
// Reverses it; the result ends at the first NUL of the deciphered bytes.
void LSettingsDecryptValue(LStringLongTemplate<char>& value);
// Interface: a protected value deciphered in its own 260-byte buffer.
void LSettingsDecryptValueInPlace(char value[260]);

// Stores text in protected form under section/__key for the current user.
bool LSettingsSetSecret(const char* section, const char* key, const char* text);
// Reads section/__key ("" when missing) and deciphers it; the third argument is unused.
bool LSettingsGetSecret(const char* section, const char* key, const char* unused, char out[260]);
// The same for texts of any length (tokens): nothing is cut on the way in or out.
bool LSettingsSetSecretLong(const char* section, const char* key, const char* text);
bool LSettingsGetSecretLong(const char* section, const char* key, LStringLongTemplate<char>& out);
