#pragma once
// The two per-user settings the business rules need ("Sync"/"SyncDevicePrefix" and
// "TaxUpdates"/"CheckDate"), reached through functions the program installs at start-up
// so that the rules do not depend on where preferences are kept. Tests install their
// own. Install before other threads start; reading and writing are then any thread's.

// Writes at most 259 bytes; false (and the default copied) when there is no value.
using LRecordsSettingReader = bool (*)(const char* section, const char* key, const char* defaultText,
                                       char* out260);
using LRecordsSettingWriter = bool (*)(const char* section, const char* key, const char* text);

// Test seam: the tests keep the preferences in memory.
// Null restores the user's preference store.
void RecordsSetUserSettingsAccess(LRecordsSettingReader reader, LRecordsSettingWriter writer);

bool RecordsUserSettingGet(const char* section, const char* key, const char* defaultText, char* out260);
bool RecordsUserSettingSet(const char* section, const char* key, const char* text);
