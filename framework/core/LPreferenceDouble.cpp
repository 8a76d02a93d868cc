#include "framework/core/LPreferenceDouble.h"

#include <glib.h>

#include "framework/core/LSettings.h"

double ReadPreferenceDouble(const char* section, const char* key, double defaultValue) {
    char text[260];
    LSettingsGetString(kSettingsCurrentUser, section, key, "", text);
    if (!text[0]) return defaultValue;
    // The stored texts always use '.'; strtod under a comma locale would stop at it.
    return g_ascii_strtod(text, nullptr);
}
