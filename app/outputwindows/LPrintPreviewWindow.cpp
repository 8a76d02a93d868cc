/*
 * Runs the preview window around the page view it holds as a member. OnInit builds the parts,
 * renders the pages and starts a timer, and the timer's ShowPage call brings up the first page.
 * After that, paging changes currentPage and calls ShowPage, which brings the view, the counter,
 * the buttons and the layout into line with it. Code that sets currentPage must call ShowPage too,
 * or these fall out of step.
 */
#include "app/outputwindows/LPrintPreviewWindow.h"

#include <cstdio>
#include <iterator>

#include "app/output/DocumentOutput.h"
#include "framework/core/LKey.h"

namespace {

using W = LPrintPreviewWindow;

const LToolBarItem kToolBar[] = {
    {kToolBarItemPlain, W::kCommandPrint, 320, "印刷", "印刷", "この文書を印刷"},
    {kToolBarItemPlain, W::kCommandPreviousPage, 321, "前へ", "前へ", "前のページをプレビュー"},
    {kToolBarItemPlain, W::kCommandNextPage, 322, "次へ", "次へ", "次のページをプレビュー"},
    {kToolBarItemSeparator, 0, 0, nullptr, nullptr, nullptr},
    {kToolBarItemPlain, W::kCommandClose, 323, "閉じる", "閉じる", "ウインドウを閉じる"},
};

// Used twice: by the toolbar in OnInit and directly by OnEvent.
const LKeyToCommandMap kKeys[] = {
    {LKey(kKeyCommand | 'P', 0), W::kCommandPrint},
    {LKey(kKeyPageUp, 0), W::kCommandPreviousPage},
    {LKey(kKeyPageDown, 0), W::kCommandNextPage},
};

// The first page is shown once the window is on screen.
constexpr int kShowPageTimer = 0;
constexpr unsigned kShowPageDelayMs = 100;

}  // namespace

LPrintPreviewWindow::LPrintPreviewWindow(LPageSource* pageSource, int paperSize, bool withoutPrint)
    : pageSource(pageSource), paperSize(paperSize), withoutPrint(withoutPrint) {}

LPrintPreviewWindow::~LPrintPreviewWindow() { FreePreviewPageList(pageView); }

void LPrintPreviewWindow::CreatePreviewParts() {
    LListWindow::OnInit();
    SetTitle("プレビュー");
    // The banner, then the page counter.
    const int edges[] = {int(260 * GetBackingScale()), -1};
    // At a backing scale of 2 the first edge is at 520. ShowPage writes the counter into part 1.
    SetPartWidths(2, edges);
    snprintf(settingsName, sizeof settingsName, "%s",
             withoutPrint ? "PrintPreviewWithoutPrint" : "PrintPreviewWithPrint");
    CreatePaintControlAt(kPageViewId, {true, true});
    pageView.AttachToWindow(this, kPageViewId);
    pageView.pageSource = pageSource;
    pageView.paperSize = paperSize;
    // Rendering comes after attaching and after both fields are set: without a window the scale
    // would be taken as 1, and without a source no canvas is made.
    pageView.RenderPages();
    pageView.FocusPageView();
}

void LPrintPreviewWindow::OnInit() {
    CreatePreviewParts();
    CreateToolBar(kToolBar, std::size(kToolBar), kKeys, std::size(kKeys));
    // The button is hidden only after CreateToolBar has made it.
    if (withoutPrint) HideItem(kCommandPrint, true);
    Timers().SetTimer(kShowPageTimer, kShowPageDelayMs);
    UpdateCommands();
}

void LPrintPreviewWindow::OnDestroy() {
    // The page view has two bases with a Detach of their own, so each is named, and both are let
    // go before the base window is torn down.
    pageView.LPaintControl::Detach();
    pageView.LScrollView::Detach();
    LListWindow::OnDestroy();
}

void LPrintPreviewWindow::UpdateControls() { UpdateCommands(); }

void LPrintPreviewWindow::UpdateCommands() {
    if (!IsAlive()) return;
    // With 3 pages, Next is enabled at index 0 and 1 and Previous at 1 and 2. With no pages the
    // test is 0 < -1, so both are off.
    EnableItem(kCommandNextPage, currentPage < PageCount() - 1);
    EnableItem(kCommandPreviousPage, currentPage > 0);
}

void LPrintPreviewWindow::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kCommandPrint:
        Print();
        return;
    case kCommandNextPage:
        NextPage();
        return;
    case kCommandPreviousPage:
        if (currentPage > 0) {
            currentPage--;
            ShowPage();
        }
        return;
    default:
        // Close has no case here and goes to the base class with the other commands.
        LListWindow::OnCommand(id, extraDetail);
    }
}

void LPrintPreviewWindow::GetHelpTopic() { LWindowOpenHelpTopic(GetViewHandle(), "printpreview"); }

void LPrintPreviewWindow::NextPage() {
    if (currentPage < PageCount() - 1) {
        currentPage++;
        ShowPage();
    }
}

void LPrintPreviewWindow::ShowPage() {
    pageView.SelectPage(currentPage);
    char counter[128];
    // currentPage counts from 0 and the counter from 1, so index 0 of 3 pages reads
    // "1ページ目（全3ページ）".
    snprintf(counter, sizeof counter, "%dページ目（全%luページ）", currentPage + 1, (unsigned long)PageCount());
    SetPartText(counter, 1);
    UpdateCommands();
    int w = 0, h = 0;
    GetClientSizePixels(&w, &h);
    OnLayout(w, h);
}

void LPrintPreviewWindow::OnLayout(int width, int height) {
    int x = 0, y = 0;
    GetClientArea(&x, &y, &width, &height);
    // A layout that comes before CreatePreviewParts has attached the view has nothing to place.
    if (!pageView.GetWindow()) return;
    pageView.SetFrame(x, y, width, height);
    pageView.FitToContent();
}

void LPrintPreviewWindow::OnTimer(int id) {
    if (id == kShowPageTimer) ShowPage();
    else LListWindow::OnTimer(id);
}

bool LPrintPreviewWindow::OnEvent(const LKey& key) {
    // Printing is not offered in a sample: its key does nothing there.
    if (withoutPrint && key.code == (kKeyCommand | 'P')) return true;
    // Paging keys hold in every preview, whatever shortcut table its toolbar has.
    if (HandleStandardMenuCommand(key.code, kKeys, std::size(kKeys))) return true;
    // The base version is named on purpose: this class's OnUnhandledKey calls OnEvent, so an
    // unqualified call would recurse without end.
    return LListWindow::OnUnhandledKey(key);
}

bool LPrintPreviewWindow::Print() {
    // Checked here as well as in OnEvent, so a print command that arrives by another way prints
    // nothing in a sample.
    if (withoutPrint) return false;
    return PrintDocumentSource(nullptr, this, pageSource, paperSize);
}
