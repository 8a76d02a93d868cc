#pragma once
// A modal dialog that shows one page at a time under a header, with Back, Next,
// Finish, Cancel and help buttons at the bottom. Pages are built on first display and
// keep their state when left. Main thread.
#include <vector>

#include "framework/gui/LDialog.h"

class LWizardPage;

class LWizard : public LDialog {
public:
    static constexpr int kCommandBack = LFourCharCode("Back");
    static constexpr int kCommandFinish = LFourCharCode("fin!");
    static constexpr int kHeaderSeparatorId = 76;
    static constexpr int kButtonSeparatorId = 77;
    static constexpr int kTitleId = 78;
    static constexpr int kSubtitleId = 79;

    // Makes the (hidden) window.
    LWizard();
    ~LWizard() override;

    // Adds page, built later from a copy of description; its header shows title and
    // subtitle.
    void AddPage(LWizardPage* page, const LDialogGenData& description, const char* title, const char* subtitle,
                 bool help);
    // The same for a page that builds itself, width x height in units of two points.
    void AddPageWithSize(LWizardPage* page, const char* title, const char* subtitle, int width, int height, bool help);
    // Sizes the window for the largest page and runs it over the window of parentView;
    // true when it ended with 'ok  ' (Next on the last page, or Finish).
    bool DoModal(LViewHandle parentView, const char* title);
    void Next();
    void Finish();
    void Back();
    // Pages are selected only once the window has been created.
    bool IsTabSelectionAllowed() const { return IsCreated(); }
    void SelectPage(int index);
    LWizardPage* GetCurrentWizardPage() const;
    int GetCurrentIndex() const { return m_current; }
    LWizardPage* GetPageOfIndex(int index) const;
    int GetPageCount() const { return int(m_pages.size()); }
    int GetMinimumPageWidth() const { return m_minimumPageWidth; }
    // Where the page view of the shown page sits, in client pixels.
    void GetPageOrigin(int* x, int* y) const;

    void OnInit() override;
    void OnWindowReady() override;
    void OnDestroy() override;
    bool OnCancel() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    // Return in a field presses the page's default button.
    bool OnUnhandledKey(const LKey& key) override;

private:
    // The button Return presses on the shown page: Next where it shows, else Finish; 0
    // when neither is in use.
    int PageDefaultButton() const;
    void AddPageCommon(LWizardPage* page, const char* title, const char* subtitle, bool help);
    void BuildPage(LWizardPage* page);
    void LeavePage(LWizardPage* page);

    std::vector<LWizardPage*> m_pages;  // not owned
    int m_current = -1;
    int m_clientWidth = 0, m_clientHeight = 0;
    int m_minimumPageWidth = 0, m_minimumPageHeight = 0;
    char m_title[260] = {};
};
