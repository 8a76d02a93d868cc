#pragma once
// The invoice titles page ("名称"): the 25 texts an invoice prints as its title, labels
// and column headings, renamed in place in a list, and the text attributes of the
// style's five groups of texts. Main thread.
#include "app/settings/InvoiceTitles.h"
#include "app/settings/LOptionsPage.h"
#include "framework/gui/LListViewExtColumnHandler.h"

enum : int {
    kTitlesTabsId = 10005,
    kTitlesListId = 10010,
    kTitlesUseGlobalId = 10012,
    kTitlesGlobalTextId = 10013,
    kTitlesEachGroupId = 10014,
    kTitlesInvoiceTitleTextId = 10015,
    kTitlesCompanyNameTextId = 10016,
    kTitlesHeaderTextId = 10017,
    kTitlesOtherTextId = 10018,
    kTitlesTabSelected = 1008,
};

void LayoutInvoiceTitlesPage(LWindow* window, int x, int y, int withButtons);

class LInvoiceTitlesOptionsPage;

// Edits the "名称" column of the title list in place.
class LInvoiceTitleColumnHandler : public LListViewExtColumnHandler {
public:
    LInvoiceTitleColumnHandler(LInvoiceTitlesOptionsPage* page, int listId) : m_page(page), m_listId(listId) {}
    void OnEndEdit(int listId, int row, int column, const char* text, LWindow* window) override {
        TitleEdited(listId, row, column, text);
    }
    void TitleEdited(int listId, int row, int column, const char* text);
    // Sets the cell and the title of that row; true: the edit is taken.
    bool TitleTyped(int row, int column, const char* text);

private:
    LInvoiceTitlesOptionsPage* m_page;
    int m_listId;
};

class LInvoiceTitlesOptionsPage : public LOptionsPage {
public:
    explicit LInvoiceTitlesOptionsPage(LProfile* business);

    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnPageShown() override;
    void OnPageHidden(int newPageIndex) override;
    void OnDestroy() override;

    // Test seam: the tests read the page's text groups as the text attributes dialog
    // left them, before anything is stored.
    InvoiceTextGroups& TextGroups() { return m_groups; }

private:
    friend class LInvoiceTitleColumnHandler;
    void ShowTab();
    void EditTextGroup(int group);

    InvoiceTitles m_titles;
    InvoiceTextGroups m_groups;
    LInvoiceTitleColumnHandler m_columns{this, kTitlesListId};
};
