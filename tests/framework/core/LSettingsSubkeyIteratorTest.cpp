/*
 * Checks the walk over the direct subsections of a settings section: Begin stands on the first
 * one, Next moves on, and both return false with an empty path when nothing is left.
 */
#include "framework/core/LSettingsSubkeyIterator.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

TEST(LSettingsSubkeyIterator, WalksSubSectionsInCaseInsensitiveOrder) {
    testsupport::ScopedUserHome home;
    LSettingsSubkeyIterator it;
    EXPECT_FALSE(it.Begin(kSettingsCurrentUser, "Programs"));
    EXPECT_STREQ(it.GetPath(), "");

    LSettingsSetString(kSettingsCurrentUser, "Programs/b", "x", "1");
    LSettingsSetString(kSettingsCurrentUser, "Programs/A", "y", "1");
    LSettingsSetString(kSettingsCurrentUser, "Programs/c", "z", "1");
    // Shares the leading text but is another section, so the walk must end after c.
    LSettingsSetString(kSettingsCurrentUser, "Programsx/a", "z", "1");
    ASSERT_TRUE(it.Begin(kSettingsCurrentUser, "Programs/"));
    EXPECT_STREQ(it.GetPath(), "Programs/A/");
    ASSERT_TRUE(it.Next());
    EXPECT_STREQ(it.GetName(), "b");
    ASSERT_TRUE(it.Next());
    EXPECT_STREQ(it.GetPath(), "Programs/c/");
    EXPECT_FALSE(it.Next());
    EXPECT_STREQ(it.GetPath(), "");
}
