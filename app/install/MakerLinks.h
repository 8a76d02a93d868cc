#pragma once
// Addresses of the maker's pages, help topics and the newsletter page, and opening
// them in the user's browser (through OpenURL). Any thread.
#include "app/install/LinkParameters.h"

// "+key" on the main site, "jp/index" on the main site, any other key on the second
// site; cut to 259 characters.
void MakeMakerPageUrl(char* out260, const char* key);
void OpenMakerPage(const char* key);

// The resources folder's "help" folder ("" when there are no resources).
void GetLocalHelpFolder(char* out260);
// Letters, digits, '-' and '_' only: anything else could lead the help path elsewhere.
bool IsValidHelpTopic(const char* topic);
// "file://" + the local page when it exists, else the online help URL; "" for a topic
// that is not valid.
void MakeHelpTopicUrl(char* out8194, const char* topic);
// The online help URL with every link parameter.
void MakeHelpUrl(char* out8194, const char* topic);
// Counts the opening (Software/HelpOpens), then opens the topic. The owner is unused.
void OpenHelpTopic(void* owner, const char* topic);
void OpenNewsletterPage();
// The product's page on the maker's main site.
void OpenProductPage();
