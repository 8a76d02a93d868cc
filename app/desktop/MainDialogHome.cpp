// The main window's home screen: the explorer bar, the home diagram and the info-bar
// notices, applied from the window-free rules of HomeScreen.
#include <cstring>

#include "app/desktop/MainDialog.h"
#include "app/records/LProfile.h"
#include "app/shell/HomeScreen.h"
#include "app/shell/MainCommandTable.h"
#include "app/shell/MainWindowStatus.h"

namespace {

// Number 1210 is left out on purpose: it is the "その他..." link, which AddReportsToExplorerBar hides
// once these are shown.
constexpr int kReportItems[] = {1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1211, 1212, 1213, 1214};

void ShowNotice(LInfoBarBase& bar, const HomeNotice& notice) {
    bar.Show(notice.message, notice.caption1, notice.command1, notice.caption2, notice.command2);
}

// Many links change at once: the bar is laid out once, after the last of them, instead
// of once per link.
class ExplorerBarBatch {
public:
    explicit ExplorerBarBatch(LExplorerBar& bar) : m_bar(bar) { m_bar.SetSizingInProgress(true); }
    // The flag is lowered before the layout, so UpdateSize runs with the batch already over. When
    // no change asked for a new size, the bar is left as it stands.
    ~ExplorerBarBatch() {
        m_bar.SetSizingInProgress(false);
        if (m_bar.IsSizePending()) m_bar.UpdateSize();
    }
    // A copy would run the destructor a second time and end the batch while links are still being
    // changed.
    ExplorerBarBatch(const ExplorerBarBatch&) = delete;
    ExplorerBarBatch& operator=(const ExplorerBarBatch&) = delete;

private:
    LExplorerBar& m_bar;
};

}  // namespace

void MainDialog::CreateExplorerBar() {
    if (!explorerBar.IsAlive()) explorerBar.Create(this, kExplorerBarControl, kHomeExplorerTopics, kHomeExplorerLinks);
}

void MainDialog::OnDestroy() {
    // The bar keeps which topics were open for the next start; it goes before the
    // window's views do.
    if (explorerBar.IsAlive()) explorerBar.Destroy();
    LMainWindow::OnDestroy();
}

// The second argument of EnableItem is the reverse of visible: showing a link passes false. The
// negation stays here so that callers can speak of visibility.
void MainDialog::SetExplorerItemVisible(int command, bool visible) { explorerBar.EnableItem(command, !visible); }

void MainDialog::BuildHomeDiagram() {
    // A filled diagramBlocks means the diagram was already built, so a second call adds nothing.
    // When Attach fails the list stays empty, ArrangeControls and UpdateDiagramStates pass the
    // diagram over, and a later call can try again.
    if (!diagramBlocks.empty() || !homeDiagram.Attach(this, kHomeDiagramControl)) return;
    homeDiagram.SetBackgroundImage(kHomeDiagramImage);
    // Both layouts are built up front: index 0 fills the normal diagram, index 1 the compact one.
    // A command found in both has two blocks.
    for (int l = 0; l < 2; l++) {
        const HomeLayout& layout = kHomeLayouts[l];
        for (int i = 0; i < layout.blockCount; i++) {
            const HomeBlock& spec = layout.blocks[i];
            auto* block = new LBlockDiagramBlock;
            block->panel = &homeDiagram;
            block->x = spec.x, block->y = spec.y, block->width = spec.width, block->height = spec.height;
            block->fillColor = spec.colours->normal;
            block->hoverColor = spec.colours->hover;
            block->dimmedColor = spec.colours->greyed;
            block->captionColor = spec.colours->caption;
            block->style = 0;
            block->captionPlacement = 2;
            block->SetCaption(HomeBlockCaption(spec.command));
            block->SetTooltip(HomeBlockTooltip(spec.command));
            block->command = spec.command;
            if (l == 0) homeDiagram.AddBlock(block);
            else homeDiagram.AddCompactBlock(block);
            // A borrowed pointer, kept so that UpdateDiagramStates can reach the blocks of both
            // layouts in one loop.
            diagramBlocks.push_back(block);
        }
        for (int i = 0; i < layout.arrowCount; i++) {
            const HomeArrow& spec = layout.arrows[i];
            auto* arrow = new LBlockDiagramArrow(&homeDiagram);
            for (int p = 0; p < spec.count; p++) arrow->AddPoint(spec.points[p][0], spec.points[p][1]);
            arrow->color = kHomeArrowColour;
            arrow->lineWidth = kHomeArrowWidth;
            if (l == 0) homeDiagram.AddArrow(arrow);
            else homeDiagram.AddCompactArrow(arrow);
        }
    }
    // The bar and the diagram take their places in the window as it stands.
    int width = 0, height = 0;
    GetClientSizePixels(&width, &height);
    // This must follow the loops, because ArrangeControls places the diagram only when
    // diagramBlocks is not empty.
    OnResize(width, height);
}

void MainDialog::ArrangeControls(int x, int y, int width, int height) {
    LMainWindow::ArrangeControls(x, y, width, height);
    if (!explorerBar.IsAlive() && diagramBlocks.empty()) return;
    // The panes are computed from the size alone, so the area's origin is added when they are
    // placed: with y = 30, a pane at 5 lands at 35.
    MainContentLayout layout = MainComputeContentLayout(width, height, 0, 0, 0, GetCharWidthPx());
    const MainPaneRect& bar = layout.explorerBar;
    const MainPaneRect& diagram = layout.homeDiagram;
    if (explorerBar.IsAlive()) {
        explorerBar.SetWindowRect(x + bar.x, y + bar.y, bar.width, bar.height);
        explorerBar.UpdateSize();
    }
    if (!diagramBlocks.empty()) {
        MoveControl(kHomeDiagramControl, x + diagram.x, y + diagram.y, diagram.width, diagram.height);
        homeDiagram.OnSize();
        // The picture keeps to the lower right corner: all of the panel is drawn again.
        homeDiagram.Invalidate();
    }
    // The info bar's strip comes and goes with a notice: the window is laid out again.
    UpdateReadyForNotice();
}

// Worked out afresh at each layout. A notice already on show, or a hidden window, keeps the next
// one waiting.
void MainDialog::UpdateReadyForNotice() { pushHost.readyForNotice = IsAlive() && IsVisible() && !infoBar.IsShown(); }

void MainDialog::UpdateListItemStates() {
    if (!IsAlive() || !m_profile) return;
    HomeItemState states[kHomeListItemCount];
    HomeListItemStates(m_profile->dataFolder, states);
    {
        // The inner braces end the batch before UpdateDiagramStates runs, so the bar is laid out
        // first.
        ExplorerBarBatch batch(explorerBar);
        for (const HomeItemState& state : states) SetExplorerItemVisible(state.command, state.visible);
    }
    UpdateDiagramStates();
}

void MainDialog::UpdateDiagramStates() {
    if (!IsAlive() || !m_profile || diagramBlocks.empty()) return;
    HomeDiagramFacts facts;
    // If the facts cannot be read, the blocks keep their present greying.
    if (!HomeReadDiagramFacts(*m_profile, facts)) return;
    for (LBlockDiagramBlock* block : diagramBlocks) {
        // A block whose window is not there yet is greyed too; its click is refused.
        bool greyed = HomeBlockGreyed(block->command, facts) || !IsHomeCommandAvailable(block->command);
        if (greyed == block->dimmed) continue;
        block->dimmed = greyed;
        homeDiagram.InvalidateBlock(block);
    }
    homeDiagram.OnSize();
    homeDiagram.Invalidate();
}

void MainDialog::UpdateExplorerBarStates() {
    if (!IsAlive() || !m_profile) return;
    HomeToDoStates states = HomeComputeToDoStates(*m_profile, time(nullptr));
    {
        ExplorerBarBatch batch(explorerBar);
        for (int i = 0; i < states.count; i++) SetExplorerItemVisible(states.items[i].command, states.items[i].visible);
        // Inverted like EnableItem: topic 0 is hidden by passing true when topicVisible is false.
        explorerBar.ShowItem(0, !states.topicVisible);
    }
    // Reached only with a live window and a business; the early return leaves the timer untouched.
    SetHomeTimer(kTimerToDoStates, kToDoRecheckMs);
}

void MainDialog::ShowStartupNotices() {
    if (!IsAlive() || !m_profile) return;
    HomeNotice notice;
    if (HomeChooseStartupNotice(*m_profile, notice)) ShowNotice(infoBar, notice);
}

void MainDialog::OfferAccountingSibling() {
    if (!IsAlive()) return;
    HomeNotice notice;
    // The installation check is handed over as a function, not called here, so the chooser decides
    // whether it runs. No business is needed for this offer.
    if (HomeChooseAccountingOffer(MainDialogSeamsCurrent().accountingSiblingInstalled, notice))
        ShowNotice(infoBar, notice);
}

void MainDialog::AddReportsToExplorerBar() {
    // The batch lasts to the end of the function, so the 13 reports shown and the one link hidden
    // cost at most one layout.
    ExplorerBarBatch batch(explorerBar);
    for (int command : kReportItems) SetExplorerItemVisible(command, true);
    SetExplorerItemVisible(1210, false);
}

void MainDialog::UpdateHomeCommandStates() {
    // The table ends at the entry with a null text. Links without a control in the bar are
    // skipped, and availability is set apart from visibility, which this loop does not change.
    for (const LExplorerBar::Link* link = kHomeExplorerLinks; link->text; link++)
        if (explorerBar.HasControl(link->command))
            explorerBar.EnableControl(link->command, IsHomeCommandAvailable(link->command));
    UpdateDiagramStates();
}

void MainDialog::PushHost::ShowNotice(const char* body, const char* label1, int command1, const char* label2,
                                      int command2, int closeCommand) {
    if (!d.IsAlive()) return;
    d.infoBar.Show(body, label1, command1, label2, command2, nullptr, -1, closeCommand);
    // Lowered at once rather than at the next layout, so the flag does not still read ready just
    // after a notice was put up.
    readyForNotice = false;
}
