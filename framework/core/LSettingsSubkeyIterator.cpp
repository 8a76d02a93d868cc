/*
 * Uses the current name as its cursor, asking the store for the name that follows it; an empty
 * name marks the end. Begin must run first, since it sets the prefix.
 */
#include "framework/core/LSettingsSubkeyIterator.h"

#include <cstdio>
#include <cstring>

void LSettingsSubkeyIterator::SetCurrent(const char* name) {
    snprintf(m_name, sizeof m_name, "%s", name);
    if (!name[0])
        m_path[0] = 0;
    else
        snprintf(m_path, sizeof m_path, "%s%s/", m_prefix, name);
}

bool LSettingsSubkeyIterator::Begin(LSettingsUser user, const char* section) {
    m_user = user;
    size_t n = strlen(section ? section : "");
    // Ends the prefix in '/' without doubling it: "Programs" and "Programs/" both give
    // "Programs/".
    snprintf(m_prefix, sizeof m_prefix, "%s%s", section ? section : "", n && section[n - 1] == '/' ? "" : "/");
    char first[260];
    LSettingsNextSubkey(m_user, m_prefix, "", first);
    SetCurrent(first);
    return m_name[0] != 0;
}

bool LSettingsSubkeyIterator::Next() {
    if (!m_name[0]) return false;
    char next[260];
    LSettingsNextSubkey(m_user, m_prefix, m_name, next);
    SetCurrent(next);
    return m_name[0] != 0;
}
