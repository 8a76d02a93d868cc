// The offer of another language's edition at installation: which language gets one,
// with which label, and that an edition without an installer for this system is never
// offered.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/install/LanguageChoice.h"
#include "framework/core/LDesktopServices.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

TEST(LanguageChoice, OnlyLanguagesWithTextsAndAnInstallerHereAreOffered) {
    testsupport::TempDir dir;
    // The shipped file names no installer for this system: nothing is offered at all.
    LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    ASSERT_TRUE(RelatedProgramsLoad(nullptr));
    size_t count = 0;
    LanguageVersionTable(count);
    EXPECT_EQ(count, 10u);
    for (const char* lang : {"en", "de", "fr", "ko"}) EXPECT_EQ(LanguageChoiceRowFor(lang), nullptr) << lang;

    // Configured rows: English and Swedish have installers, Japanese too.
    std::string file = dir.Sub("related.tsv");
    FILE* out = fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    fputs("offer\tA\ta\tA\tARuns\tjp/a\t0\tdesc\n"
          "language\tSV\t12.14\thttps://x.example/sv.zip\t\n"
          "language\tEN\t12.16\thttps://x.example/en.zip\thttps://y.example/en.zip\n"
          "language\tJP\t12.14\thttps://x.example/jp.zip\t\n",
          out);
    fclose(out);
    ASSERT_TRUE(RelatedProgramsLoad(file.c_str()));
    const LanguageVersionRow* english = LanguageChoiceRowFor("en");
    ASSERT_NE(english, nullptr);
    const LanguageVersionTexts* texts = GetLanguageVersionTexts(english->code);
    ASSERT_NE(texts, nullptr);
    char label[260];
    snprintf(label, sizeof label, texts->downloadLabel, english->version);
    EXPECT_STREQ(label, "Download and install in English (v 12.16)");
    EXPECT_EQ(FindLanguageVersionRow("EN"), english);
    // Japanese is this edition; Swedish has a row but no texts; Russian, Portuguese and
    // Chinese are never asked about; German has texts but no row.
    for (const char* lang : {"ja", "sv", "ru", "pt", "zh", "de", ""}) EXPECT_EQ(LanguageChoiceRowFor(lang), nullptr) << lang;
    LBundleSetResourcesPathOverride(nullptr);
    RelatedProgramsLoad(nullptr);
}
