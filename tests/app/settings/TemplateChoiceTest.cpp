// The business's style and the shared templates it is copied from, without a display:
// a template matched by name or id replaces every value; one that matches nothing
// leaves the style exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/records/LProfile.h"
#include "app/render/TemplateRecord.h"
#include "app/settings/TemplateChoice.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

namespace {

// Gives each test a temporary user home holding a business folder and two template records,
// "standard" and "blue". PutTemplate writes to the table OpenTemplatesTable opens, while PutStyle
// and Style work on the InvoiceStyle record in the business's own Misc table. The test applies a
// template between a PutStyle and some Style calls and compares what is left. Style opens the
// table again on every call, so it sees the stored record and not one the fixture holds.
struct TemplateChoice : testing::Test {
    testsupport::ScopedUserHome home;
    LProfile business;
    void SetUp() override {
        // Must come before the first PutTemplate, so that a folder path cached under an earlier
        // home isn't used for this one.
        LSharedFolderPathCachedReset();
        std::string folder = home.Home() + "/business";
        std::filesystem::create_directories(folder + "/Misc");
        snprintf(business.dataFolder, sizeof business.dataFolder, "%s", folder.c_str());
        PutTemplate("standard", {{"Name", "デフォルト"}, {"BorderStyle", "0"}});
        PutTemplate("blue", {{"Name", "Blue"}, {"BorderStyle", "3"}, {"Color1Red", "20"}});
    }
    void TearDown() override { LSharedFolderPathCachedReset(); }
    void PutTemplate(const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable templates;
        OpenTemplatesTable(templates);
        LRecord record;
        templates.OpenOrCreateRecord(record, id);
        for (auto [key, value] : values) record.SetString(key, value);
        ASSERT_TRUE(templates.WriteRecord(record));
    }
    void PutStyle(std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        LRecord style;
        misc.OpenOrCreateRecord(style, "InvoiceStyle");
        for (auto [key, value] : values) style.SetString(key, value);
        ASSERT_TRUE(misc.WriteRecord(style));
    }
    std::string Style(const char* key) {
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        LRecord style;
        char value[260] = "<none>";
        if (misc.OpenRecord(style, "InvoiceStyle")) style.GetString(key, "<none>", value);
        return value;
    }
};

TEST_F(TemplateChoice, AMatchReplacesEveryValueAndNoMatchLeavesTheStyle) {
    char name[260];
    TemplateStyleName(&business, name);
    // No InvoiceStyle record has been written yet, so this is the name reported for a business
    // without a style.
    EXPECT_STREQ(name, "デフォルト");
    // ShadeAlternateLines is in neither template, so it shows later whether applying one replaces
    // the style or merges into it.
    PutStyle({{"Name", "Mine"}, {"BorderStyle", "9"}, {"ShadeAlternateLines", "1"}});

    const struct {
        const char* what;
        bool byId;
        const char* key;
        bool found;
    } cases[] = {
        {"unknown name", false, "Green", false},
        {"empty name", false, "", false},
        {"unknown id", true, "green", false},
    };
    // The style isn't written again between rows: a row that changed it would make the following
    // rows fail too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.byId ? TemplateApplyById(&business, c.key) : TemplateApplyByName(&business, c.key), c.found);
        EXPECT_EQ(Style("Name"), "Mine");
        EXPECT_EQ(Style("BorderStyle"), "9");
    }
    // Names match ignoring case; the template's values replace all of the style's.
    EXPECT_TRUE(TemplateApplyByName(&business, "BLUE"));
    EXPECT_EQ(Style("Name"), "Blue");
    EXPECT_EQ(Style("BorderStyle"), "3");
    EXPECT_EQ(Style("Color1Red"), "20");
    EXPECT_EQ(Style("ShadeAlternateLines"), "<none>");
    EXPECT_TRUE(TemplateApplyById(&business, "standard"));
    EXPECT_EQ(Style("Name"), "デフォルト");
    // Color1Red came from "blue" and "standard" has no such key, so a second template must also
    // clear what the first one left.
    EXPECT_EQ(Style("Color1Red"), "<none>");
    TemplateStyleName(&business, name);
    EXPECT_STREQ(name, "デフォルト");
}

}  // namespace
