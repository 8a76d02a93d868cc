#pragma once
// The preferences dialog: a list of pages (a tree, children under their parent) beside
// the page chosen; below 31 character widths only one of the two shows, the page with
// a Back button and its title above it. Pages are built the first time they show; OK
// asks every built page in order and stays open on the first refusal. Main thread.
#include <vector>

#include "framework/gui/LPreferencesPage.h"
#include "framework/gui/LResizableDialog.h"

template <class W>
class LGUILayoutMasterDetailTemplate;
template <class W>
class LGUILayoutOneOfTemplate;

class LPreferencesDialog : public LResizableDialog {
public:
    enum : int {
        kPageList = 1000,
        kBackButton = 1001,
        kPageTitle = 1002,
        kListSelectionChanged = 3000,
    };
    // The arrangement switches at this width class (31 character widths).
    static constexpr double kNarrowClass = 0.3;

    explicit LPreferencesDialog(const char* section = "") : m_section(section ? section : "") {}

    // Before the run. The caller keeps the page objects.
    void AddPage(LPreferencesPage* page, const LDialogGenData& description, const char* name);
    // Added only when parent is in the dialog already; children list in reverse.
    void AddChildPage(LPreferencesPage* parent, LPreferencesPage* page, const LDialogGenData& description,
                      const char* name);
    void SetInitialPage(int index) { initialPage = index; }
    int GetCurrentPage() const { return m_currentPage; }
    LPreferencesPage* GetPage(int index) const;
    // A page named anew: its list item and, while it shows, its title follow.
    void RenamePage(int index, const char* name);
    int GetPageCount() const { return int(m_pages.size()); }
    // Test seam: the tests read the dialog's layout and shown page through these.
    // The narrow arrangement is on.
    bool IsNarrow() const { return m_narrow; }
    // Test seam: the tests read whether a page shows through it.
    bool IsPageShown() const { return m_selectedListItem != nullptr; }

    void OnInit() override;
    void OnDestroy() override;
    bool OnOK() override;
    bool OnCancel() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    void OnResize(int clientWidth, int clientHeight) override;
    virtual void OnSize(int width, int height);

protected:
    // Makes index current, building the page the first time.
    void SwitchTo(int index);
    // The layout from nothing: the two panes over the button row, one stack item per page.
    void BuildLayout();
    // Keeps the frame on the screen and places the panes again.
    void Refit();
    void CreateButtons();

    const char* m_section;
    std::vector<LPreferencesPage*> m_pages;  // not owned
    int m_currentPage = 0;
    int initialPage = 0;
    LTreeViewItem m_selectedListItem = nullptr;
    bool m_narrow = false;
    // The list beside the page pane, and the pages' stack in it; both belong to the
    // dialog's layout (null before OnInit and with no pages).
    LGUILayoutMasterDetailTemplate<LWindow>* twoPane = nullptr;
    LGUILayoutOneOfTemplate<LWindow>* pageStack = nullptr;
};
