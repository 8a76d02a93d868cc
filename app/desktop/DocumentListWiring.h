#pragma once
// Fills the document lists' table of windows they open from other libraries (the
// customer select dialog now; the editors and the payment dialog as they land), and
// empties it when the main window goes. Main thread.
void InstallDocumentListHooks();
void ReleaseDocumentListHooks();
