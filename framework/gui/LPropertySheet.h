#pragma once
// A modal dialog with a row of tabs, each showing one page (an LPropertyPage built
// inside the sheet). The sheet takes the size of the page shown; OK asks the pages
// that were shown. Main thread.
#include <vector>

#include "framework/gui/LDialog.h"

class LPropertyPage;

class LPropertySheet : public LDialog {
public:
    // The control id of the tab strip.
    static constexpr int kTabViewId = 75;
    // The command the tab strip sends when the user picks a tab.
    static constexpr int kTabChangedCommand = 0x74616273;  // 'tabs'

    // Makes the (hidden) window and its tab strip.
    LPropertySheet();
    ~LPropertySheet() override;

    // Builds page from description under the sheet and adds its tab (label null: the
    // description's title). The page's minimum size is the description's, raised to
    // what its layout measures.
    void AddPage(LPropertyPage* page, const LDialogGenData& description, const char* label);
    // Runs the sheet over the window of parentView with the tab of startIndex shown
    // (past the end: the last); true for OK.
    bool Open(LViewHandle parentView, const char* title, int startIndex);
    // The sheet's size follows page.
    void FitToPage(LPropertyPage* page);
    // The page shown (null before one is).
    LPropertyPage* GetCurrentPage() const;
    // Test seam: the tests wait for the page a step shows by its index.
    int GetCurrentIndex() const { return m_current; }
    int GetPageCount() const { return int(m_pages.size()); }
    LPropertyPage* GetPage(int index) const;
    // Selects the tab of index, as a click on it does.
    void SelectPage(int index);

    void OnInit() override;
    void OnWindowReady() override;
    void OnDestroy() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

private:
    void SwitchTo(int index);

    std::vector<LPropertyPage*> m_pages;  // not owned
    int m_current = -1;
    int m_largestWidth = 0, m_largestHeight = 0;
    char m_title[260] = {};
};
