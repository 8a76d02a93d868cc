#pragma once
// Walks the sub-sections of a preference section in case-insensitive name order
// ("Programs/1/", "Programs/2/", …). Any thread; the store is read at each step.
#include "framework/core/LSettings.h"

class LSettingsSubkeyIterator {
public:
    // Starts at the smallest sub-section of section; false (current path "") when it has
    // none.
    bool Begin(LSettingsUser user, const char* section);
    // Moves to the next sub-section; false at the end.
    bool Next();
    // The current sub-section's name and its path (prefix + name + '/').
    const char* GetName() const { return m_name; }
    const char* GetPath() const { return m_path; }

private:
    void SetCurrent(const char* name);

    LSettingsUser m_user = kSettingsCurrentUser;
    char m_prefix[kSettingsKeySize] = {};
    char m_name[260] = {};
    char m_path[kSettingsKeySize] = {};
};
