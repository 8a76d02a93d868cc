/*
 * Writes the key's character as lower-case, zero-terminated UTF-8, empty when there is none.
 */
#include <glib.h>

#include "framework/core/LKey.h"

void LKey::FormatAsText(char* buffer) const {
    gunichar character = g_unichar_tolower(GetCharacter());
    int length = character ? g_unichar_to_utf8(character, buffer) : 0;
    buffer[length] = 0;
}
