#pragma once
// The layouts of the CSV import wizard's three pages and of the address-book import
// dialog; their windows live with the imports. Each creates its controls at fixed
// rectangles (points) from the origin. Main thread.
class LWindow;

void CsvImportFilePageLayout(LWindow* window, int x, int y, int unused);
void CsvImportFieldsPageLayout(LWindow* window, int x, int y, int unused);
void CsvImportResultPageLayout(LWindow* window, int x, int y, int unused);
// With withButtons the help, OK and Cancel buttons too.
void AddressBookImportDialogLayout(LWindow* window, int x, int y, int withButtons);
