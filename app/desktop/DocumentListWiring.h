#pragma once
// Fills the document lists' table of windows they open from other libraries (the
// customer select dialog, the invoice, order and quote editors; the payment dialog as
// it lands) and the editors' outputs (print, preview, PDF of orders and quotes), and
// empties them when the main window goes. Main thread.
void InstallDocumentListHooks();
void ReleaseDocumentListHooks();
