#pragma once
// The layouts of the CSV import wizard's three pages and of the address-book import
// dialog, which the wizard and the dialog (app/reportwindows) run. Each creates its
// controls at fixed rectangles (points) from the origin; what the lists hold and what
// the buttons do belongs to the windows. The pages are sized for the wizard's frame,
// whose pages stretch their lists as it grows. Main thread.
class LWindow;

// The controls' ids, which the windows read.
enum : int {
    kCsvFileIntroId = 19600,
    kCsvFilePathId = 19602,
    kCsvFilePathLabelId = 19603,
    kCsvFileBrowseId = 19604,
    kCsvFileInfoIconId = 19609,
    kCsvFileInfoTextId = 19610,
    kCsvFileFieldsId = 19612,
    kCsvFieldsIntroId = 20602,
    kCsvFieldsListId = 20605,
    kCsvFieldsClearId = 20607,
    kCsvFieldsFirstLineId = 20611,
    kCsvFieldsFirstLineLabelId = 20612,
    kCsvResultIntroId = 21600,
    kCsvResultListId = 21602,
    kAddressBookListId = 101,
    kAddressBookAllId = 103,
    kAddressBookNoneId = 104,
};
// The width of the wizard's pages (points).
constexpr int kCsvImportPageWidth = 608;

void CsvImportFilePageLayout(LWindow* window, int x, int y, int unused);
void CsvImportFieldsPageLayout(LWindow* window, int x, int y, int unused);
void CsvImportResultPageLayout(LWindow* window, int x, int y, int unused);
// With withButtons the help, OK and Cancel buttons too.
void AddressBookImportDialogLayout(LWindow* window, int x, int y, int withButtons);
