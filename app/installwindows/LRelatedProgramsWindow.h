#pragma once
// "Solquenカタログ": the maker's other programs by field of use. A tab per category,
// the category's program tiles, up to three suggested features, a search of the maker's
// site and links to the product list, the newsletter and the discount offers. A click
// on a tile's button installs a missing program and starts it; a click elsewhere on a
// tile opens its page. The window counts its use in the SuiteUsage preferences.
// Main thread.
#include <ctime>
#include <vector>

#include "app/installwindows/LSuitePanes.h"
#include "framework/gui/LDialog.h"
#include "framework/gui/LInterWinMessageHandler.h"
#include "framework/gui/LLinkMouseHandler.h"

class LRelatedProgramsWindow : public LDialog, public LInterWinMessageHandler {
public:
    static constexpr int kTabsId = 101;
    static constexpr int kTileListId = 102;
    static constexpr int kFeaturePaneId = 103;
    static constexpr int kSearchIconId = 104;
    static constexpr int kSearchTextId = 105;
    static constexpr int kSearchId = 106;
    static constexpr int kProductsLinkId = 108;
    static constexpr int kNewsletterLinkId = 110;
    static constexpr int kDiscountLinkId = 112;
    static constexpr int kProductsPictureId = 107;
    static constexpr int kNewsletterPictureId = 109;
    static constexpr int kDiscountPictureId = 111;
    static constexpr int kMakerPictureId = 113;
    static constexpr int kMakerPageCommand = 5020;
    static constexpr int kMakerTipCommand = 5021;
    static constexpr int kTabChangedCommand = 5012;
    static constexpr int kRunContextItemCommand = kSuiteRunContextItemCommand;

    explicit LRelatedProgramsWindow(const char* initialTab);
    // openedAlone = no parent; runs modally.
    bool DoModal(LViewHandle parentView);

    void OnInit() override;
    void OnDestroy() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    // Message 1 (run or install an item) and 2 (open a program's page) of the painted parts.
    void OnInterWinMessage(int id, int64_t data1, int64_t data2) override;

    void RunSuiteItem(const SuiteProgramRow* program, const SuiteFeatureRow* feature);
    void OpenSuiteProgramPage(const SuiteProgramRow* program);

    // The selected tab's label ("" without tabs).
    const char* SelectedTabLabel() const;

    LSuiteTileList tileList;
    LSuiteFeaturePane featurePane;
    char initialTab[260] = {};
    bool openedAlone = false;
    time_t openedAt = 0;
    // The item of the open context menu.
    SuiteContextItem contextItem;

private:
    void FillRelatedProgramTabs();
    void FillRelatedProgramPanes();
    std::vector<const char*> m_tabs;
    // Clicks and hovering over the maker's picture (commands 5020 and 5021).
    LControlAnchors m_anchors{nullptr};
};

// Counts the opening, builds the window over parent (0: alone) and runs it.
void OpenRelatedProgramsWindow(LViewHandle parentView, const char* initialTab);
// The same without the count, for the list windows, whose base counts the opening.
void ShowRelatedProgramsWindow(LViewHandle parentView, const char* initialTab);
// Installs the program when missing, then starts it; true when it started.
bool RunOrInstallSuiteItem(LWindow* window, const char* programKey, const char* tab, const char* feature);
// Starts the installed program under a progress window ("外部プログラムを実行中").
bool RunSuiteProgram(LWindow* window, const char* programKey);
