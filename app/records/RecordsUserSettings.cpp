/*
 * Sends each read or write of a user setting to the installed function, or to the user's
 * preference store when there is none. The pointers have no lock, hence installation before other
 * threads start.
 */
#include "app/records/RecordsUserSettings.h"

#include "framework/core/LSettings.h"

namespace {

LRecordsSettingReader g_reader = nullptr;
LRecordsSettingWriter g_writer = nullptr;

}  // namespace

void RecordsSetUserSettingsAccess(LRecordsSettingReader reader, LRecordsSettingWriter writer) {
    g_reader = reader;
    g_writer = writer;
}

// Reader and writer fall back separately: with only a reader installed, writes still reach the
// store.
bool RecordsUserSettingGet(const char* section, const char* key, const char* defaultText, char* out260) {
    if (g_reader) return g_reader(section, key, defaultText, out260);
    return LUserSettingsGetString(section, key, defaultText, out260);
}

bool RecordsUserSettingSet(const char* section, const char* key, const char* text) {
    if (g_writer) return g_writer(section, key, text);
    return LSettingsSetUserString(section, key, text);
}
