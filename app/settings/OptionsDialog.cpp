#include "app/settings/OptionsDialog.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/settings/LOptionsDialog.h"
#include "app/settings/LOptionsPage.h"
#include "app/settings/OptionsPageTable.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LWindowBackend.h"

namespace {
// The dialog's frame in character cells: its first size and its minimum.
constexpr int kWidthChars = 126, kHeightChars = 40;
}  // namespace

bool OpenOptionsDialog(LProfile* business, LViewHandle owner, int pageIndex) {
    LOptionsDialog dialog(business);
    std::vector<std::unique_ptr<LOptionsPage>> pages;
    const OptionsPageEntry* table = OptionsPageTable();
    for (int i = 0; i < kOptionsPageCount; i++) {
        pages.push_back(MakeOptionsPage(business, i));
        LDialogGenData description;
        OptionsPageDescription(i, description);
        char label[260];
        OptionsPageLabel(business, i, label);
        if (table[i].parent < 0) dialog.AddPage(pages.back().get(), description, label);
        else dialog.AddChildPage(pages[size_t(table[i].parent)].get(), pages.back().get(), description, label);
    }
    dialog.SetInitialPage(pageIndex >= 0 && pageIndex < kOptionsPageCount ? pageIndex : 0);
    // Taller where the screen has room (up to 800 points, leaving the title bar its
    // place), so a laptop's 768 lines still show the longest pages' lower buttons.
    int heightChars = kHeightChars;
    float lineHeight = dialog.GetCharHeightPx();
    if (LWindowBackend* backend = LWindowBackend::Get(); backend && lineHeight > 0) {
        int left = 0, top = 0, right = 0, bottom = 0;
        backend->GetMainScreenWorkArea(&left, &top, &right, &bottom);
        float scale = dialog.GetBackingScale();
        int room = std::min(int(800 * scale), bottom - top - int(40 * scale));
        heightChars = std::max(kHeightChars, int(room / lineHeight));
    }
    return dialog.CreateChildAndRunModal(owner, "EmbeddedSheet", kWidthChars, heightChars, kWidthChars,
                                         kHeightChars);
}
