/*
 * Reuses the preferences dialog for a single page, leaving out the tree and the two-pane layout.
 * The constructor registers the page, Run opens the dialog modally, and OnInit builds the page
 * through SwitchTo, whose refit comes back to the OnSize here.
 */
#include "framework/gui/LPreferencesPageHost.h"

#include <algorithm>

namespace {
int Round(float v) { return int(v + 0.5f); }
}  // namespace

LPreferencesPageHost::LPreferencesPageHost(LPreferencesPage* page, const LDialogGenData& description,
                                           const char* name) {
    AddPage(page, description, name);
}

bool LPreferencesPageHost::Run(LViewHandle ownerView, const char* section) {
    auto chars = [](float v) { return int(v + 0.5f); };
    // The size fields are read here, so changes to them must come before Run.
    return CreateChildAndRunModal(ownerView, section, chars(widthChars), chars(heightChars), chars(minWidthChars),
                                  chars(minHeightChars));
}

void LPreferencesPageHost::OnInit() {
    LPreferencesPage* page = GetPage(0);
    if (!page) return;
    SetTitle(page->name);
    // The buttons must exist before SwitchTo, whose refit places them.
    CreateButtons();
    SwitchTo(0);
}

void LPreferencesPageHost::OnSize(int width, int height) {
    LayoutStatusBar(GetViewHandle(), &width, &height);
    int mx = Round(2 * GetCharWidthPx()), my = Round(0.94f * GetCharHeightPx()), row = Round(1.23f * GetCharHeightPx());
    LPreferencesPage* page = GetPage(0);
    if (page && page->initialised)
        page->ArrangeScrollableContent(mx, my, std::max(0, width - 2 * mx), std::max(0, height - 2 * my - 2 * row - 12));
    LayoutButtonRow(mx, height - row - my, std::max(0, width - 2 * mx), row);
}
