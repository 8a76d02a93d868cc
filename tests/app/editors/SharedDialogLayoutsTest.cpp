// The layouts the import wizard's pages and the address-book import dialog run: each
// makes its controls at their rectangles (scale 1), and the dialog without the buttons
// flag makes no help, OK or Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editors/SharedDialogLayouts.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

struct Rect {
    int id, x, y, w, h;  // h -1: the control's own height
};

// Runs layout in a window of its own and checks each rectangle (points, scale 1).
void Check(void (*layout)(LWindow*, int, int, int), int withButtons, const std::vector<Rect>& rects,
           const std::vector<int>& absent = {}) {
    ReadyDialog dialog;
    dialog.init = [&](ReadyDialog* d) { layout(d, 0, 0, withButtons); };
    dialog.inspect = [&](ReadyDialog* d) {
        float s = d->GetBackingScale();
        for (const Rect& r : rects) {
            ASSERT_TRUE(d->HasControl(r.id)) << r.id;
            int x = 0, y = 0, w = 0, h = 0;
            d->GetControlRect(r.id, &x, &y, &w, &h);
            EXPECT_EQ(x, int(r.x * s)) << r.id;
            EXPECT_EQ(y, int(r.y * s)) << r.id;
            if (r.w >= 0) EXPECT_EQ(w, int(r.w * s)) << r.id;
            if (r.h >= 0) EXPECT_EQ(h, int(r.h * s)) << r.id;
        }
        for (int id : absent) EXPECT_FALSE(d->HasControl(id)) << id;
    };
    RunReadyDialog(dialog, 1100, 460);
}

}  // namespace

TEST(SharedDialogLayouts, TheImportWizardPages) {
    Check(CsvImportFilePageLayout, 0,
          {{kCsvFileIntroId, 12, 10, 580, 21},
           {kCsvFilePathLabelId, 12, 42, 160, 21},
           {kCsvFilePathId, 176, 40, 360, -1},
           {kCsvFileBrowseId, 544, 38, 48, 26},
           {kCsvFileInfoIconId, 12, 80, 24, 21},
           {kCsvFileInfoTextId, 44, 80, 548, 42},
           {kCsvFileFieldsId, 12, 128, 580, 200}});
    Check(CsvImportFieldsPageLayout, 0,
          {{kCsvFieldsIntroId, 12, 10, 580, 42},
           {kCsvFieldsListId, 12, 56, 580, 200},
           {kCsvFieldsClearId, 12, 264, 220, 26},
           {kCsvFieldsFirstLineLabelId, 12, 302, 260, 21},
           {kCsvFieldsFirstLineId, 276, 300, 80, -1}});
    Check(CsvImportResultPageLayout, 0, {{kCsvResultIntroId, 12, 10, 580, 21}, {kCsvResultListId, 12, 40, 580, 240}});
}

TEST(SharedDialogLayouts, TheAddressBookDialogWithAndWithoutButtons) {
    std::vector<Rect> common = {{kAddressBookListId, 18, 14, 924, 260},
                                {kAddressBookAllId, 18, 284, 200, 21},
                                {kAddressBookNoneId, 224, 284, 200, 21}};
    Check(AddressBookImportDialogLayout, 0, common, {kCommandOK, kCommandCancel, kCommandHelp});
    std::vector<Rect> withButtons = common;
    withButtons.push_back({kCommandOK, 842, 331, 100, -1});
    withButtons.push_back({kCommandCancel, 728, 331, 100, -1});
    Check(AddressBookImportDialogLayout, 1, withButtons);
}
