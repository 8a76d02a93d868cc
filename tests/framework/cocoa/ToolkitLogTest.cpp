// Criticals from GLib and GTK fail the window test that caused them.
#include <gtk/gtk.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(ToolkitLog, ACriticalFailsTheTestThatCausedIt) {
    EXPECT_NONFATAL_FAILURE(g_critical("sample %d", 1), "CRITICAL: sample 1");
    // A toolkit precondition broken the way a destroyed widget breaks it.
    EXPECT_NONFATAL_FAILURE(gtk_range_get_adjustment(nullptr), "GTK_IS_RANGE");
}

}  // namespace
