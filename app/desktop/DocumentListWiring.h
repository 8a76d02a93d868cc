#pragma once
// Fills the document lists' table of windows they open from other libraries (the
// customer select dialog, the invoice, order and quote editors; the payment dialog as
// it lands), the editors' outputs (print, preview, PDF of orders and quotes) and the
// previews' record commands (the document's editor and its payment), and empties them
// when the main window goes. Main thread.
void InstallDocumentListHooks();
void ReleaseDocumentListHooks();
