#include <gtest/gtest.h>

#include "framework/core/LDesktopServices.h"
#include "framework/gui/LStatusBar.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

// The bar's shared part icon comes from the resources when the bar is made; without it
// giving a part the icon and a command does nothing at all.
TEST(StatusBarIcon, APartGetsTheSharedIconAndCommandOnlyWhenTheIconLoaded) {
    const int edges[] = {100, 200, -1};
    {
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        LStatusBar bar;
        bar.SetPartWidthsWithin(400, 3, edges);
        ASSERT_EQ(bar.GetPartIcon().width, 16);
        bar.SetPartIconAndCommand(1, 900);
        EXPECT_EQ(bar.GetPart(1).icon, &bar.GetPartIcon().image);
        EXPECT_EQ(bar.GetPart(1).command, 900);
        bar.SetPartIconAndCommand(3, 901);  // past the parts in use
        EXPECT_EQ(bar.GetPart(3).icon, nullptr);
    }
    testsupport::TempDir empty;
    LBundleSetResourcesPathOverride(empty.Path().c_str());
    LStatusBar bar;
    bar.SetPartWidthsWithin(400, 3, edges);
    bar.SetPartIconAndCommand(1, 900);
    EXPECT_EQ(bar.GetPart(1).icon, nullptr);
    EXPECT_EQ(bar.GetPart(1).command, -1);
    LBundleSetResourcesPathOverride(nullptr);
}
