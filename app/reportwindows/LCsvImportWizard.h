#pragma once
// The CSV import wizard of the five record kinds: choose the file, assign its header
// columns to the kind's fields, then the result of the run. The import runs when the
// mapping page is accepted, under the progress window. Main thread.
#include <string>
#include <vector>

#include "app/editors/SharedDialogLayouts.h"
#include "framework/gui/LListViewExtColumnHandler.h"
#include "framework/gui/LWizard.h"
#include "framework/gui/LWizardPage.h"

class LProfile;
class LRecordImporter;

// How a page's controls follow its size: each keeps the place its layout gave it at the
// size the page was built at, and takes the width or height the page has beyond that.
struct LCsvPageStretch {
    enum : unsigned { kWidth = 1, kHeight = 2, kRight = 4, kDown = 8 };
    struct Anchor {
        int id;
        unsigned follow;
    };
    void Arrange(LWindow* page, const Anchor* anchors, int count, int width, int height);

    struct Built {
        int x, y, width, height;
    };
    std::vector<Built> built;
    int builtWidth = 0, builtHeight = 0;
};

class LCsvImportFilePage : public LWizardPage {
public:
    enum : int {
        kIntroId = kCsvFileIntroId,
        kPathId = kCsvFilePathId,
        kPathLabelId = kCsvFilePathLabelId,
        kBrowseId = kCsvFileBrowseId,
        kInfoIconId = kCsvFileInfoIconId,
        kInfoTextId = kCsvFileInfoTextId,
        kFieldsId = kCsvFileFieldsId,
        kCommandInfo = 1001  // the information icon as a link: what a CSV file is
    };
    explicit LCsvImportFilePage(LRecordImporter& importer) : importer(importer) {}
    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnBrowse();
    void ArrangeControls(int x, int y, int width, int height) override;
    LRecordImporter& importer;
    LCsvPageStretch stretch;
};

class LCsvImportMappingPage : public LWizardPage, public LListViewExtColumnHandler {
public:
    enum : int {
        kIntroId = kCsvFieldsIntroId,
        kListId = kCsvFieldsListId,
        kClearId = kCsvFieldsClearId,
        kFirstLineId = kCsvFieldsFirstLineId,
        kFirstLineLabelId = kCsvFieldsFirstLineLabelId
    };
    LCsvImportMappingPage(LRecordImporter& importer, const char* fieldTitle) : importer(importer), fieldTitle(fieldTitle) {}
    void OnInit() override;
    // Every showing: the header row read again, the saved assignment applied to it.
    // (Not the window's OnActivate: that one also runs when focus comes back.)
    void OnPageActivate() override { ReadHeaderRow(); }
    void ReadHeaderRow();
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    // A pull-down cell opens with (list, column, row).
    void OnFillList(int listId, int column, int row) override;
    void OnItemChosen(int listId, int row, int column, int index, const char* title) override;
    void FillHeaderMenu(int row);
    void OnHeaderChosen(int row, const char* text);
    void ClearAssignments();
    void ArrangeControls(int x, int y, int width, int height) override;

    LRecordImporter& importer;
    LCsvPageStretch stretch;
    const char* fieldTitle;
    std::vector<std::string> headers;
    int fieldRows = 0;

private:
    void ShowAssignment(int row, int column);
    void SaveAssignment();
};

class LCsvImportResultPage : public LWizardPage {
public:
    enum : int { kIntroId = kCsvResultIntroId, kListId = kCsvResultListId };
    explicit LCsvImportResultPage(LRecordImporter& importer) : importer(importer) {}
    void OnInit() override;
    void UpdateControls() override;
    void ArrangeControls(int x, int y, int width, int height) override;
    LRecordImporter& importer;
    LCsvPageStretch stretch;
};

class LCsvImportWizard : public LWizard {
public:
    LCsvImportWizard(LRecordImporter& importer, const char* fieldTitle);
    // True when the user finished it.
    bool Run(LViewHandle parentView);
    // The wizard being run (null when none), for tests that drive it.
    static LCsvImportWizard* Current();

    LCsvImportFilePage filePage;
    LCsvImportMappingPage mappingPage;
    LCsvImportResultPage resultPage;
};

// The five entries (commands 1501-1505 and the lists' imports); true when something
// was imported (the list then reloads).
bool RunItemsCsvImport(LViewHandle owner, LProfile& business);
bool RunCustomersCsvImport(LViewHandle owner, LProfile& business);
bool RunInvoicesCsvImport(LViewHandle owner, LProfile& business);
bool RunQuotesCsvImport(LViewHandle owner, LProfile& business);
bool RunOrdersCsvImport(LViewHandle owner, LProfile& business);
// The entry of command 1501-1505; true when something was imported (false for another
// command).
bool RunCsvImportCommand(LViewHandle owner, LProfile& business, int command);
