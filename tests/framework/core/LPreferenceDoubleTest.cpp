/*
 * Checks that a number stored as text in the settings is read with a decimal point whatever the
 * locale, and that the caller's default stands in for a missing or empty value.
 */
#include <gtest/gtest.h>

#include "ScopedLocale.h"
#include "framework/core/LPreferenceDouble.h"
#include "framework/core/LSettings.h"
#include "support/TempDir.h"

TEST(PreferenceDouble, ReadsPointDecimalsInAnyLocaleAndDefaultsWhenEmpty) {
    testsupport::ScopedUserHome home;
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "ListColumnWidths", "Name", "123.5"));
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "ListColumnWidths", "Empty", ""));
    EXPECT_EQ(ReadPreferenceDouble("ListColumnWidths", "Name", 7), 123.5);
    EXPECT_EQ(ReadPreferenceDouble("ListColumnWidths", "Empty", 7), 7);
    EXPECT_EQ(ReadPreferenceDouble("ListColumnWidths", "Missing", 7.25), 7.25);
    // From here the locale expects a decimal comma; a conversion that followed it would stop at
    // the point and return 123.
    ORVANTA_REQUIRE_LOCALE(german, "de_DE.UTF-8");
    EXPECT_EQ(ReadPreferenceDouble("ListColumnWidths", "Name", 7), 123.5);
}
