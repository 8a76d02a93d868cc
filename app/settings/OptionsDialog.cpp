#include "app/settings/OptionsDialog.h"

#include <memory>
#include <vector>

#include "app/settings/LOptionsDialog.h"
#include "app/settings/LOptionsPage.h"
#include "app/settings/OptionsPageTable.h"
#include "framework/gui/LDialogGenData.h"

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
    return dialog.CreateChildAndRunModal(owner, "EmbeddedSheet", kWidthChars, kHeightChars, kWidthChars,
                                         kHeightChars);
}
