#pragma once
// Fills the recurring lists' table of windows they open from other libraries (the
// invoice editor on profiles, the previews) and the preview's scheduling of a document
// as recurring; empties both when the main window goes. Main thread.
void InstallRecurringHooks();
void ReleaseRecurringHooks();
