#pragma once
// First-use defaults of the e-mail settings (section "Email"), which every sender takes
// before it sends, and the lookup of the system's own mail settings they start from.
// Any thread; no window.

// Marks "DefaultsSet" (once, before anything else); when the system names a mail host
// and account, stores them with "UseSMTPHost" set by a settings check of that host.
void LEmailInitDefaults();
// The system's SMTP host and mail account (char[260] each, emptied first); true when
// both were found. This system keeps no mail settings of its own: always false.
bool LEmailGetSystemMailSettings(char* host260, char* account260);
