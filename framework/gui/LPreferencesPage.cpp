/*
 * Sends default page help straight to the index topic.
 */
#include "framework/gui/LPreferencesPage.h"

void LPreferencesPage::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "index"); }
