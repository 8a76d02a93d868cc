#pragma once
// Settings that every process of the machine's user shares with the background engine
// ("Sync"/"SyncDeviceEnabled", "Settings"/"SyncIsActive", …), kept as the XML file
// "SharedSettings.xml" in the Shared folder: one element per section, holding one
// element per key whose attribute "value" is the value. Readers read it without a
// lock; writers change it under an exclusive lock and replace it through a temp file
// and a rename, so a reader sees the old or the new file, never an empty or torn one.
// Any thread.
#include <cstdint>

class LXmlNode;

constexpr char kSharedSettingsFileName[] = "SharedSettings.xml";
// How long a writer waits for another writer to finish.
constexpr unsigned kSharedSettingsLockTimeoutMs = 5000;

// Migration done, Shared folder made when missing; the path is written in any case.
// False when the Shared folder fails the check of a folder the program keeps: the file
// is then neither read nor written.
bool LSharedSettingsPath(char out[260]);
// Copies the file from its older per-user location when the Shared folder has none.
void LSharedSettingsMigrate();

// The value of section/key, read anew from the file; the default (and false) when the
// file, the section, the key or its "value" is missing.
bool LSharedSettingsGetString(const char* section, const char* key, const char* defaultText, char out[260]);
int LSharedSettingsGetInt(const char* section, const char* key, int defaultValue);
int64_t LSharedSettingsGetInt64(const char* section, const char* key, int64_t defaultValue);

// Sets section/key to value (creating both elements) as one read-modify-write under
// the lock, so concurrent writers never lose each other's changes.
bool LSharedSettingsSetValue(const char* section, const char* key, const char* value);
