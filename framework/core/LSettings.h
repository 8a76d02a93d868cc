#pragma once
// The user's settings: text values under two-level keys "section/key" in the
// application's preference domain, shared at once with every other process of the
// same user (the background engine and the windowed application). Sections may hold
// '/' themselves, which gives a tree the enumeration walks. Any thread.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

// Whose preferences: there is only the current user's store here.
enum LSettingsUser : int { kSettingsCurrentUser = 0 };

// Longest key text, NUL included.
constexpr int kSettingsKeySize = 520;

// "section/key", or "sectionkey" when the section already ends in '/'.
void LSettingsMakeKey(char out[kSettingsKeySize], const char* section, const char* key);

// Reading functions return whether the key holds a value and copy the default when not.
bool LSettingsGetString(LSettingsUser user, const char* section, const char* key, const char* defaultText,
                        char out[260]);
bool LSettingsGetLongString(LSettingsUser user, const char* section, const char* key, const char* defaultText,
                            LStringLongTemplate<char>& out);
bool LUserSettingsGetString(const char* section, const char* key, const char* defaultText, char out[260]);
// Empty or missing gives the default.
int64_t LUserSettingsGetInt64(const char* section, const char* key, int64_t defaultValue);

// Every write reaches the store before it returns; false when it could not be written.
bool LSettingsSetString(LSettingsUser user, const char* section, const char* key, const char* text);
// The current user's preference section/key: the write every window, page and service uses.
bool LSettingsSetUserString(const char* section, const char* key, const char* text);
bool LSettingsDelete(LSettingsUser user, const char* section, const char* key);
// Removes every key that begins with section + '/' (compared without case).
bool LSettingsDeleteSection(LSettingsUser user, const char* section);
// Deletes section/key and its protected shadow section/__key.
bool LSettingsDeleteWithShadow(const char* section, const char* key);

bool LSettingsKeyExists(LSettingsUser user, const char* fullKey);
bool LUserSettingsKeyExists(const char* section, const char* key);

// Last component of "a/b/c" (that is "c"); a trailing '/' is ignored.
void LSettingsKeyLastPart(char out[260], const char* key);
// Gives every parent "a/", "a/b/" … of the path that has no value its last component as
// value, so that the sections can be enumerated. Always true.
bool LSettingsCreateParentKeys(LSettingsUser user, const char* path);
// The name one level below prefix that follows after (case-insensitive order); start
// with after = "" and pass each result back until it returns false.
bool LSettingsNextSubkey(LSettingsUser user, const char* prefix, const char* after, char out[260]);
// From the key index in position on, the next key directly below section/sub (one
// level deep); position is left at that key's index, so callers step past it.
bool LSettingsEnumKeys(LSettingsUser user, char out[260], uint64_t& position, const char* section, const char* sub);

// The maker's domain prefix followed by the program name, lower-cased.
void LSettingsOtherDomainName(char out[260], const char* programName);
bool LSettingsSetStringInDomain(LSettingsUser user, const char* programName, const char* section, const char* key,
                                const char* text);

// Leading control bytes and blanks skipped, one sign, decimal digits; saturates at
// +-9223372036854775807 (never the most negative value); "" gives 0.
int64_t LTextToInt64(const char* text);
