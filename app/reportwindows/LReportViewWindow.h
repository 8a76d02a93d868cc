#pragma once
// One built report in a modal, resizable list window: its title, date line and up to
// two summary pairs above the rows, and a toolbar for preview, print, save (PDF or
// CSV), e-mail and fax. The rows are loaded once the window is on screen. The window
// never changes the report. Main thread.
#include "app/render/ReportRef.h"
#include "framework/gui/LListWindow.h"

class LProfile;
class LReportGenerator;

class LReportViewWindow : public LListWindow {
public:
    static constexpr int kCommandSave = 1000;
    static constexpr int kCommandPrint = 1001;
    static constexpr int kCommandCsv = 1002;
    static constexpr int kCommandEmail = 1003;
    static constexpr int kCommandPreview = 1004;
    static constexpr int kCommandFax = 1005;
    static constexpr int kCommandPdf = 1006;
    static constexpr int kListId = 101;
    static constexpr int kTitleId = 111;
    static constexpr int kDateLineId = 112;
    static constexpr int kImageId = 113;
    static constexpr int kSummaryLabel1Id = 116;
    static constexpr int kSummaryValue1Id = 117;
    static constexpr int kSummaryLabel2Id = 118;
    static constexpr int kSummaryValue2Id = 119;
    static constexpr int kRefreshTimerId = 1;

    LReportViewWindow(LProfile* business, LReportGenerator* report);
    ~LReportViewWindow() override;

    void OnInit() override;
    void OnDestroy() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    void OnLayout(int width, int height) override;
    void OnTimer(int id) override;
    // Fills the list from the report's rows, row 0 in view, and lays the controls out.
    void Refresh();

    // The window being shown (null when none), for tests.
    static LReportViewWindow* Current();

    LReportGenerator* report;
    LProfile* business;

private:
    ReportRef m_ref;
    char m_title[260] = "";
};

// Builds the report; a report without rows is said so ("この報告書に関する情報はありま
// せん。"), else the report view runs modally over parent with the placement "ReportView".
void ShowReportView(LReportGenerator* report, LWindow* parent, LProfile* business);
