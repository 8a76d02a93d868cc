#pragma once
// The print preview: a list-style window that draws every page of a document once,
// through the document's page source, and shows one page at a time with the page
// counter in the status bar, paging, printing and closing. Main thread.
#include "app/outputwindows/LPrintPreviewPageView.h"
#include "framework/gui/LListWindow.h"

class LPageSource;

class LPrintPreviewWindow : public LListWindow {
public:
    static constexpr int kPageViewId = 101;
    static constexpr int kCommandPrint = 1001;
    static constexpr int kCommandNextPage = 1002;
    static constexpr int kCommandPreviousPage = 1003;
    static constexpr int kCommandClose = 801;
    static constexpr int kStatusBarId = 800;

    LPrintPreviewWindow(LPageSource* pageSource, int paperSize, bool withoutPrint);
    ~LPrintPreviewWindow() override;

    void OnInit() override;
    void OnDestroy() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override { GetHelpTopic(); }
    // Opens the window's help topic.
    virtual void GetHelpTopic();
    void OnLayout(int width, int height) override;
    void OnTimer(int id) override;
    bool OnUnhandledKey(const LKey& key) override { return OnEvent(key); }
    // A key press no control took; true when it was handled.
    virtual bool OnEvent(const LKey& key);

    void UpdateCommands();
    void NextPage();
    void ShowPage();
    // Prints on the printer of the print actions; true when the job ran.
    virtual bool Print();
    int PageCount() const { return pageView.PageCount(); }

    LPrintPreviewPageView pageView;
    LPageSource* pageSource;
    int paperSize;
    bool withoutPrint;
    int currentPage = 0;

protected:
    // Makes the status bar, page view and pages; the toolbar is the caller's.
    void CreatePreviewParts();
};
