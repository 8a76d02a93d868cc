/*
 * Builds the catalogue window, fills it for the selected tab and runs what the user picks. OnInit
 * creates the controls, attaches the two painted panes and fills the tabs; a tab change comes back
 * as a command that refills both panes by the tab's label. Clicks in the panes arrive as
 * inter-window messages and the context menu as a command that reads contextItem; both lead to
 * RunSuiteItem, which installs a missing program, waits for it to appear and starts it. OnDestroy
 * counts the visit and detaches what OnInit attached.
 */
#include "app/installwindows/LRelatedProgramsWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/install/MakerLinks.h"
#include "app/install/MakerSites.h"
#include "app/install/OpenURL.h"
#include "app/install/RelatedPrograms.h"
#include "app/install/SuiteCatalogue.h"
#include "app/installwindows/LRunProgramTask.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"

namespace {

// Halves round up, for negatives too: 2.5 gives 3 and -2.5 gives -2.
int Near(float x) { return int(std::floor(x + 0.5f)); }

// After an install, up to 30 waits of 1000 ms, about half a minute, before the start is given up.
constexpr int kInstallWaitSteps = 30;
constexpr int kInstallWaitStepMs = 1000;

constexpr const char* kInstallFailedText =
    "選択したタスクを実行するのに必要なプログラムを起動できません。弊社ソフトウェアのページからダウンロードした後、"
    "もう一度お試しください。";

}  // namespace

// A null tab becomes "", and a label over 259 bytes is cut. Both panes get the address of this
// window's one contextItem, so the window must stay where it was built.
LRelatedProgramsWindow::LRelatedProgramsWindow(const char* tab) {
    snprintf(initialTab, sizeof initialTab, "%s", tab ? tab : "");
    tileList.contextItem = &contextItem;
    featurePane.contextItem = &contextItem;
}

bool LRelatedProgramsWindow::DoModal(LViewHandle parentView) {
    // Set before the modal run, because filling the tiles reads it. The 200 by 200 is a starting
    // size that OnInit replaces.
    openedAlone = parentView == 0;
    return DoModalWithSize(parentView, 200, 200);
}

void LRelatedProgramsWindow::OnInit() {
    SetTitle("Solquenカタログ");
    openedAt = time(nullptr);
    float w = GetCharWidthPx(), h = GetCharHeightPx();
    // Sizes follow the font. With w = 7 and h = 14: W = 595, m = 9, g = 8, b = 17, s = 17,
    // listHeight = 224 and paneHeight = 70, so the tabs span 8 to 281, the feature pane starts at
    // 289 and the search row at 367.
    int W = Near(85 * w), m = Near(1.25f * w), g = Near(0.59f * h), b = Near(1.23f * h);
    int s = std::min(Near(4 * w), b), listHeight = Near(16 * h), paneHeight = Near(5 * h);
    // Tab strips, painted views, inputs and buttons are placed in points, links in pixels.
    float pt = GetBackingScale() > 0 ? 1.0f / float(GetBackingScale()) : 1.0f;
    CreateTabView(kTabsId, Near(m * pt), Near(g * pt), Near((W - 2 * m) * pt), Near((b + 4 * g + listHeight) * pt));
    SetTabSelectedCommand(kTabsId, kTabChangedCommand);
    CreatePaintControl(kTileListId, 2 * m * pt, (3 * g + b) * pt, (W - 4 * m) * pt, listHeight * pt, {false, true});
    CreatePaintControl(kFeaturePaneId, m * pt, (b + 6 * g + listHeight) * pt, (W - 2 * m) * pt, paneHeight * pt, {});
    int y4 = b + 7 * g + listHeight + paneHeight;
    CreateResourceImageControl(kSearchIconId, 314, m, y4, s, s);
    LEditFlags flags;
    // s is at most b, so (s - b) / 2 is zero or negative and lifts the taller input to centre it
    // on the icon.
    CreateTextInputAtRect(kSearchTextId, flags, Near((2 * m + s) * pt), Near((y4 + (s - b) / 2) * pt),
                          Near((W - 4 * m - Near(12.5f * w) - s) * pt));
    SetInputPrompt(kSearchTextId, "他のソフトウェアを探す");
    CreatePushButton(kSearchId, "検索", Near((W - m - Near(12.5f * w)) * pt), Near((y4 + (s - b) / 2) * pt),
                     Near(Near(12.5f * w) * pt), Near(b * pt));
    SetDefaultButton(kSearchId);
    // L ends the links where the maker's picture begins: with w = 7 they start at 35 and are 467
    // wide, up to 502, which is also W - m - 84.
    int y5 = y4 + (s - b) / 2 + b + 2 * g, L = W - 3 * m - s - Near(12 * w);
    int y6 = y5 + g / 2 + b, y7 = y6 + g / 2 + b;
    CreateResourceImageControl(kMakerPictureId, 315, W - m - Near(12 * w), y5, Near(12 * w), 3 * (g + b));
    CreateResourceImageControl(kProductsPictureId, 316, m, y5, s, s);
    CreateResourceImageControl(kNewsletterPictureId, 319, m, y6, s, s);
    CreateResourceImageControl(kDiscountPictureId, 317, m, y7, s, s);
    CreateHyperLinkAtRect(kProductsLinkId, "その他の製品一覧を表示", nullptr, 2 * m + s, y5 + (s - b) / 2 + 1, L, b);
    CreateHyperLinkAtRect(kNewsletterLinkId, "ニュースレターを購読", nullptr, 2 * m + s, y6 + (s - b) / 2 + 1, L, b);
    CreateHyperLinkAtRect(kDiscountLinkId, "最新の割引情報を確認する", nullptr, 2 * m + s, y7 + (s - b) / 2 + 1, L, b);
    SetControlToolTip(kProductsLinkId, "Solquenの製品一覧を表示する");
    SetControlToolTip(kNewsletterLinkId, "最新ニュースやアップデート情報をお知らせするニュースレターを購読ください。");
    SetControlToolTip(kDiscountLinkId, "割引キャンペーン中の製品一覧を表示する");
    SetClientSize(W, y7 + b + 2 * g, false);
    LInterWinMessageHandler::Attach(this);
    m_anchors.Attach(this);
    m_anchors.SetCommandWindow(this);
    m_anchors.AddControl(kMakerPictureId, kMakerPageCommand, kMakerTipCommand);
    // The panes attach to controls created above, and the tabs are filled last because that hands
    // tiles and features to the attached panes.
    tileList.Attach(this, kTileListId);
    featurePane.Attach(this, kFeaturePaneId);
    FillRelatedProgramTabs();
}

// Tabs are inserted at their index in m_tabs, and SelectedTabLabel relies on the two matching. The
// panes are filled even when there are no tabs, with the label "".
void LRelatedProgramsWindow::FillRelatedProgramTabs() {
    DeleteAllTabs(kTabsId);
    SuiteTabLabels(m_tabs);
    for (size_t i = 0; i < m_tabs.size(); i++) InsertTab(kTabsId, m_tabs[i], int(i));
    if (!m_tabs.empty()) SelectTab(kTabsId, int(SuiteInitialTab(m_tabs, initialTab)));
    FillRelatedProgramPanes();
}

const char* LRelatedProgramsWindow::SelectedTabLabel() const {
    int tab = GetSelectedTab(kTabsId);
    return tab >= 0 && size_t(tab) < m_tabs.size() ? m_tabs[size_t(tab)] : "";
}

void LRelatedProgramsWindow::FillRelatedProgramPanes() {
    const char* tab = SelectedTabLabel();
    std::vector<SuiteTile> tiles;
    SuiteTilesForCategory(tab, openedAlone, tiles);
    tileList.SetTiles(tiles);
    std::vector<const SuiteFeatureRow*> features;
    SuitePaneFeatures(tab, features);
    featurePane.SetFeatures(features);
}

void LRelatedProgramsWindow::OnDestroy() {
    // Counted first, while the tab control can still be asked for its selection; the time is in
    // seconds since OnInit.
    CountSuiteClosing(SelectedTabLabel(), difftime(time(nullptr), openedAt));
    LInterWinMessageHandler::Detach();
    m_anchors.Detach();
    tileList.LPaintControl::Detach();
    featurePane.Detach();
    LDialog::OnDestroy();
}

bool LRelatedProgramsWindow::OnOK() {
    // Return searches; the window stays open.
    PostCommand(kSearchId);
    return false;
}

void LRelatedProgramsWindow::OnCommand(int id, int extraDetail) {
    LLongString url;
    switch (id) {
    case kSearchId: {
        LLongString text;
        GetControlTextLong(kSearchTextId, text);
        if (!SuiteSearchUrl(text.GetText(), url)) {
            ShowBubbleTip(kSearchTextId, "以下の検索に使うキーワードを入力してください：");
            return;
        }
        OpenURL(url.GetText());
        return;
    }
    case kProductsLinkId:
        url.Format("https://%s/software/jp/index.html", kMakerSites.mainSite);
        OpenURL(url.GetText());
        return;
    case kNewsletterLinkId:
        OpenNewsletterPage();
        return;
    case kDiscountLinkId:
        SuiteDiscountUrl(url);
        OpenURL(url.GetText());
        return;
    case kMakerPictureId:
    case kMakerPageCommand:
        OpenMakerPage("+jp/index");
        return;
    case kMakerTipCommand:
        ShowBubbleTip(kMakerPictureId, "クリックして、当社ホームページをご覧ください");
        return;
    case kTabChangedCommand:
        FillRelatedProgramPanes();
        return;
    case kRunContextItemCommand: {
        // The slot is copied and emptied before the run, which may last through an install. A
        // repeated command then finds no program, and RunSuiteItem returns at once.
        SuiteContextItem item = contextItem;
        contextItem = {};
        RunSuiteItem(item.program, item.feature);
        return;
    }
    default:
        LDialog::OnCommand(id, extraDetail);
    }
}

void LRelatedProgramsWindow::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "lsolquensuitedialoglxa"); }

// The sending pane passes row pointers as integers: data1 is the program, data2 the feature or
// null. The casts must mirror LSuitePaneBase::SendToWindow.
void LRelatedProgramsWindow::OnInterWinMessage(int id, int64_t data1, int64_t data2) {
    auto* program = reinterpret_cast<const SuiteProgramRow*>(intptr_t(data1));
    if (id == kSuiteRunItemMessage) RunSuiteItem(program, reinterpret_cast<const SuiteFeatureRow*>(intptr_t(data2)));
    else if (id == kSuiteOpenPageMessage) OpenSuiteProgramPage(program);
}

void LRelatedProgramsWindow::RunSuiteItem(const SuiteProgramRow* program, const SuiteFeatureRow* feature) {
    if (!program) return;
    RunOrInstallSuiteItem(this, program->programKey, SelectedTabLabel(), feature ? feature->feature : "");
}

void LRelatedProgramsWindow::OpenSuiteProgramPage(const SuiteProgramRow* program) {
    if (!program) return;
    LLongString url;
    SuiteProgramPageUrl(*program, url);
    OpenURL(url.GetText());
}

bool RunOrInstallSuiteItem(LWindow* window, const char* programKey, const char* tab, const char* feature) {
    // Read before installing, so the count records the state the user clicked on. An install
    // result of 1 ends quietly and other nonzero results show the failure text. After a result of
    // 0 the program must still be detected before it is started; a false WaitForClose gives up
    // early.
    bool installed = IsRelatedProgramInstalled(programKey);
    CountSuiteLink(programKey, tab, feature, installed);
    LViewHandle owner = window ? window->GetViewHandle() : 0;
    if (!installed) {
        LInstallProgramTask install(programKey);
        install.Execute(owner);
        if (install.result == 1) return false;
        if (install.result != 0) {
            LMessageBoxOK(owner, kInstallFailedText, "Orvanta 請求書作成ソフト");
            return false;
        }
        // The installer may finish placing the program after it returned.
        for (int step = 0; !IsRelatedProgramInstalled(programKey); step++)
            if (step == kInstallWaitSteps || (window && !window->WaitForClose(kInstallWaitStepMs))) return false;
    }
    return RunSuiteProgram(window, programKey);
}

bool RunSuiteProgram(LWindow* window, const char* programKey) {
    return RunRelatedProgramWindowed(window ? window->GetViewHandle() : 0, RelatedProgramRequestFor(programKey));
}

void OpenRelatedProgramsWindow(LViewHandle parentView, const char* initialTab) {
    // Counted before the modal run, which returns only when the window closes.
    CountSuiteOpening(parentView != 0);
    ShowRelatedProgramsWindow(parentView, initialTab);
}

void ShowRelatedProgramsWindow(LViewHandle parentView, const char* initialTab) {
    // The window lives on the stack for the whole modal run, which keeps the panes' contextItem
    // pointers valid.
    LRelatedProgramsWindow window(initialTab);
    window.DoModal(parentView);
}
