#pragma once
// A number stored as text in the user's settings (column widths and the like). Any
// thread.

// The value of section/key read as a decimal number with a '.' whatever the locale;
// the default when the text is missing or empty.
double ReadPreferenceDouble(const char* section, const char* key, double defaultValue);
