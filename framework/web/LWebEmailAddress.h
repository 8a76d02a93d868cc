#pragma once
// Whether a typed text is one plausible e-mail address: a local part, one '@', a domain
// with a dot, and no blanks, control bytes, quotes or angle brackets. Any thread.
bool LWebEmailIsValidAddress(const char* text);
