#pragma once
// User settings kept in a map for the records tests, installed in place of the
// preference store so a test sets and reads "Section/Key" values directly.
#include <cstring>
#include <map>
#include <string>

#include "app/records/RecordsUserSettings.h"

namespace testsupport {

inline std::map<std::string, std::string>& MemoryUserSettings() {
    static std::map<std::string, std::string> settings;
    return settings;
}

inline bool MemoryUserSettingsRead(const char* section, const char* key, const char* defaultText, char* out) {
    auto& settings = MemoryUserSettings();
    auto it = settings.find(std::string(section) + "/" + key);
    strcpy(out, it == settings.end() ? defaultText : it->second.c_str());
    return it != settings.end();
}

inline bool MemoryUserSettingsWrite(const char* section, const char* key, const char* text) {
    MemoryUserSettings()[std::string(section) + "/" + key] = text;
    return true;
}

}  // namespace testsupport
