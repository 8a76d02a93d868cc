// The import wizard's pages and the address-book import dialog: each layout makes its
// controls at their rectangles (scale 1), and the dialog without the buttons flag makes
// no help, OK or Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editors/SharedDialogLayouts.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

struct Rect {
    int id, x, y, w, h;  // h -1: the control's own height
    bool button = false;  // a push button's frame holds its bezel: 2 points at each side, 4 below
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
            if (r.button) {
                x += int(2 * s);
                w -= int(4 * s);
                h -= int(4 * s);
            }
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
          {{19600, 18, 14, 924, 21},
           {19603, 18, 58, 454, 21},
           {19602, 480, 56, 360, -1},
           {19604, 848, 56, 48, 21, true},
           {19610, 48, 120, 894, 21},
           {19612, 18, 160, 880, 221}});
    Check(CsvImportFieldsPageLayout, 0,
          {{20602, 18, 14, 1040, 21},
           {20605, 18, 56, 880, 272},
           {20607, 18, 338, 320, 21, true},
           {20612, 18, 372, 312, 21},
           {20611, 338, 370, 80, -1}});
    Check(CsvImportResultPageLayout, 0, {{21600, 18, 14, 924, 21}, {21602, 18, 56, 924, 340}});
}

TEST(SharedDialogLayouts, TheAddressBookDialogWithAndWithoutButtons) {
    std::vector<Rect> common = {{101, 18, 14, 924, 255}, {103, 18, 279, 160, 21, true}, {104, 184, 279, 160, 21, true}};
    Check(AddressBookImportDialogLayout, 0, common, {kCommandOK, kCommandCancel, kCommandHelp});
    std::vector<Rect> withButtons = common;
    withButtons.push_back({kCommandOK, 842, 327, 100, -1});
    withButtons.push_back({kCommandCancel, 728, 327, 100, -1});
    Check(AddressBookImportDialogLayout, 1, withButtons);
}
