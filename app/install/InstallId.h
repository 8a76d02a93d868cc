#pragma once
// The installation's identifier ("Software"/"IID"): 11 characters of [A-Za-z0-9] that
// travel with every link to the maker's sites and with bug reports. Any thread.

// Makes a new identifier and stores it, replacing any old one.
void CreateInstallId();
// The stored identifier (out holds 260 bytes), made first when there is none.
bool GetInstallId(char* out);
