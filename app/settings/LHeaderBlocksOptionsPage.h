#pragma once
// The header block page ("環境設定" under "請求書"): a grid of eleven pull-down lists,
// one per place of the header area, each choosing the block of text shown there. The
// grid follows the style's template; the first change makes the style the user's own.
// Main thread.
#include "app/settings/LOptionsPage.h"

enum : int { kHeaderBlocksPreviewId = 10020 };

void LayoutHeaderBlocksPage(LWindow* window, int x, int y, int withButtons);

class LHeaderBlocksOptionsPage : public LOptionsPage {
public:
    using LOptionsPage::LOptionsPage;

    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnPageShown() override;

private:
    void LoadArrangement();
    bool m_loading = false;
};
