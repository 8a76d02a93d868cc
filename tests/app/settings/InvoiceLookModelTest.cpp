// The invoice's printed titles, its text groups and its header arrangement, without a
// display: what is stored where, and what is never written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/records/LProfile.h"
#include "app/render/TemplateRecord.h"
#include "app/settings/HeaderBlocks.h"
#include "app/settings/TemplateChoice.h"
#include "app/settings/TemplateLook.h"
#include "app/settings/InvoiceTitles.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

namespace {

using Values = std::initializer_list<std::pair<const char*, const char*>>;

// Gives each test a temporary home with three shared templates and a business whose data folder
// lies inside it. PutTemplate and Template work on the shared templates, while Put and Get work on
// the business's own Misc records. Tests compare the two sides to see where a write went.
struct InvoiceLookModel : testing::Test {
    testsupport::ScopedUserHome home;
    LProfile business;
    void SetUp() override {
        // Must come before the first PutTemplate, or a path cached by an earlier test could decide
        // where the templates are opened.
        LSharedFolderPathCachedReset();
        std::string folder = home.Home() + "/business";
        std::filesystem::create_directories(folder + "/Misc");
        snprintf(business.dataFolder, sizeof business.dataFolder, "%s", folder.c_str());
        PutTemplate("standard", {{"Name", "デフォルト"}, {"Color1Red", "0"}, {"Color1Green", "0"}, {"Color1Blue", "0"}});
        PutTemplate("カスタム", {{"Name", "カスタム"}, {"Color1Red", "0"}, {"Color1Green", "0"}, {"Color1Blue", "0"}});
        // The id and the Name differ in case, and only two places are stored, so the arrangement
        // test can tell stored values from defaults.
        PutTemplate("blue", {{"Name", "Blue"}, {"TextBlockTopLeft", "4"}, {"TextBlockBottomRight", "0"}});
    }
    void TearDown() override { LSharedFolderPathCachedReset(); }
    void PutTemplate(const char* id, Values values) {
        LRecordTable templates;
        OpenTemplatesTable(templates);
        LRecord record;
        templates.OpenOrCreateRecord(record, id);
        for (auto [key, value] : values) record.SetString(key, value);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(templates.WriteRecord(record));
    }
    // Merges into the record: fields not named in values keep what they held. Later tests rely on
    // this when they change only the Name of InvoiceStyle and expect its colours or blocks to
    // remain.
    void Put(const char* id, Values values) {
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        LRecord record;
        misc.OpenOrCreateRecord(record, id);
        for (auto [key, value] : values) record.SetString(key, value);
        ASSERT_TRUE(misc.WriteRecord(record));
    }
    std::string Get(const char* id, const char* key) {
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        LRecord record;
        char value[260] = "<none>";
        if (misc.OpenRecord(record, id)) record.GetString(key, "<none>", value);
        return value;
    }
    std::string Template(const char* id, const char* key) {
        LRecordTable templates;
        OpenTemplatesTable(templates);
        LRecord record;
        char value[260] = "<none>";
        if (templates.OpenRecord(record, id)) record.GetString(key, "<none>", value);
        return value;
    }
    std::string StylePath() { return std::string(business.dataFolder) + "/Misc/InvoiceStyle"; }
};

TEST_F(InvoiceLookModel, TitlesReadTheirDefaultsKeepAnEmptiedTitleAndCutLongOnesOnACharacter) {
    InvoiceTitles titles;
    InvoiceTitlesRead(&business, titles);
    EXPECT_STREQ(titles.text[0], "請求書");
    EXPECT_STREQ(titles.text[12], "税金%");
    EXPECT_STREQ(titles.text[24], "残高");
    InvoiceTitleSet(titles, 0, "御請求書");
    InvoiceTitleSet(titles, 3, "");
    std::string longText;
    for (int i = 0; i < 100; i++) longText += "あ";  // 300 bytes
    InvoiceTitleSet(titles, 24, longText.c_str());
    // Each character takes 3 bytes in UTF-8, so the 300 bytes are cut to 86 whole characters, 86 *
    // 3 = 258. One more byte would split the next character.
    EXPECT_EQ(strlen(titles.text[24]), 258u);
    ASSERT_TRUE(InvoiceTitlesWrite(&business, titles));

    EXPECT_EQ(Get("Invoice", "Title"), "御請求書");
    EXPECT_EQ(Get("Invoice", "DueDateTitle"), "");
    InvoiceTitles again;
    InvoiceTitlesRead(&business, again);
    for (int n = 0; n < kInvoiceTitleCount; n++) EXPECT_STREQ(again.text[n], titles.text[n]) << n;
}

TEST_F(InvoiceLookModel, TextGroupsGoToTheCustomTemplateOnlyWhileTheStyleIsIt) {
    // Reading a style that has no colour table writes nothing.
    InvoiceTextGroups groups;
    InvoiceTextGroupsRead(&business, groups);
    EXPECT_FALSE(std::filesystem::exists(StylePath()));
    EXPECT_FALSE(groups.useGlobal);
    EXPECT_EQ(groups.group[kTextGroupInvoiceTitle].fontSize, 13);

    Put("InvoiceStyle", {{"Name", "デフォルト"}, {"Color1Red", "0"}, {"Color1Green", "0"}, {"Color1Blue", "0"}});
    groups.useGlobal = true;
    groups.group[kTextGroupGlobal].fontSize = 16;
    groups.group[kTextGroupOther].color = LRGBColor::FromBytes(255, 0, 0);
    ASSERT_TRUE(InvoiceTextGroupsWrite(&business, groups));
    EXPECT_EQ(Get("InvoiceStyle", "UseGlobalTextAttributes"), "1");
    EXPECT_EQ(Get("InvoiceStyle", "GlobalFontSize"), "16");
    // Colours are stored as a position in the style's table, counted from 1. Color1 is black, so
    // red is added as Color2 and the group refers to it as "2".
    EXPECT_EQ(Get("InvoiceStyle", "OtherTextColor"), "2");
    EXPECT_NE(Get("InvoiceStyle", "Color2Red"), "<none>");
    // The style is named "デフォルト" at this point, so the write stays in the business's own record.
    EXPECT_EQ(Template("カスタム", "GlobalFontSize"), "<none>");

    // Only the name changes; the colour table and the attributes written above stay in the record.
    // From here on the same write must reach the shared template too.
    Put("InvoiceStyle", {{"Name", "カスタム"}});
    groups.group[kTextGroupGlobal].fontSize = 9;
    ASSERT_TRUE(InvoiceTextGroupsWrite(&business, groups));
    EXPECT_EQ(Get("InvoiceStyle", "GlobalFontSize"), "9");
    EXPECT_EQ(Template("カスタム", "GlobalFontSize"), "9");
    EXPECT_EQ(Template("カスタム", "UseGlobalTextAttributes"), "1");
    InvoiceTextGroups back;
    InvoiceTextGroupsRead(&business, back);
    EXPECT_TRUE(back.useGlobal);
    // A colour component in memory is wider than a byte, so the shift compares its high byte with
    // the 255 that was set.
    EXPECT_EQ(back.group[kTextGroupOther].color.red >> 8, 255);  // stored as bytes
    EXPECT_EQ(back.group[kTextGroupOther].color.green, 0);
}

TEST_F(InvoiceLookModel, TheArrangementFollowsTheStyleAndIsStoredOnlyWhenItIsTheUsersOwn) {
    int codes[kHeaderBlockPlaces];
    const int defaults[kHeaderBlockPlaces] = {0, 0, 1, 0, 0, 0, 2, 0, 3, 5, 6};
    ASSERT_TRUE(HeaderBlocksLoad(&business, codes));
    for (int i = 0; i < kHeaderBlockPlaces; i++) EXPECT_EQ(codes[i], defaults[i]) << i;
    // "デフォルト" shows the defaults whatever the style holds.
    Put("InvoiceStyle", {{"Name", "デフォルト"}, {"TextBlockTopLeft", "3"}});
    ASSERT_TRUE(HeaderBlocksLoad(&business, codes));
    // Place 3 is TextBlockTopLeft: the style holds 3, yet the default 0 is shown.
    EXPECT_EQ(codes[3], 0);
    // Another template's arrangement comes from the store, its name matched in any case.
    Put("InvoiceStyle", {{"Name", "BLUE"}});
    ASSERT_TRUE(HeaderBlocksLoad(&business, codes));
    EXPECT_EQ(codes[3], 4);
    // Blue stores 0 for place 10, which wins over the default 6. It stores nothing for place 9,
    // which therefore falls back to the default 5.
    EXPECT_EQ(codes[10], 0);
    EXPECT_EQ(codes[9], 5);
    // A stock style stores nothing.
    EXPECT_FALSE(HeaderBlocksStore(&business, codes));
    EXPECT_EQ(Get("InvoiceStyle", "TextBlockTopLeft"), "3");
    // A name no template bears leaves the codes as they were.
    Put("InvoiceStyle", {{"Name", "gone"}});
    // Filled with a value no default uses, so that any write by the failing load would show. The
    // separate array also leaves Blue's arrangement in codes for the store below.
    int kept[kHeaderBlockPlaces] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(HeaderBlocksLoad(&business, kept));
    EXPECT_EQ(kept[0], 9);

    ASSERT_TRUE(TemplateStyleMakeCustom(&business));
    EXPECT_EQ(Get("InvoiceStyle", "Name"), "カスタム");
    codes[10] = 5;
    codes[0] = -1;  // a list without a selection keeps what is stored
    ASSERT_TRUE(HeaderBlocksStore(&business, codes));
    EXPECT_EQ(Get("InvoiceStyle", "TextBlockBottomRight"), "5");
    // This 4 comes from Blue through codes[3] and replaces the 3 that the style held until now.
    EXPECT_EQ(Get("InvoiceStyle", "TextBlockTopLeft"), "4");
    EXPECT_EQ(Get("InvoiceStyle", "TextBlockLeftHeader"), "<none>");
    EXPECT_EQ(Template("カスタム", "TextBlockBottomRight"), "5");
    EXPECT_EQ(Template("カスタム", "TextBlockMiddleRight"), "3");
    ASSERT_TRUE(HeaderBlocksLoad(&business, codes));
    EXPECT_EQ(codes[10], 5);
}

TEST_F(InvoiceLookModel, TheLookIsStoredOnlyForTheUsersOwnStyleWithUnusedValuesCleared) {
    Put("InvoiceStyle", {{"Name", "Blue"}, {"Colors", "9"}, {"HeaderBorderStyle", "4"}, {"UseGlobalHeaderStyle", "0"},
                         {"InvoiceTitleHeaderStyle", "9"}});
    for (int k = 1; k <= 9; k++) {
        std::string key = "Color" + std::to_string(k);
        // The temporary strings live until the end of this full statement, so the pointers stay
        // valid while Put runs. Put merges, so each pass adds one colour.
        Put("InvoiceStyle", {{(key + "Red").c_str(), "50"}, {(key + "Green").c_str(), "60"}, {(key + "Blue").c_str(), "70"}});
    }
    TemplateLook look;
    TemplateLookRead(&business, look);
    EXPECT_EQ(look.kind, kBorderRules);
    EXPECT_EQ(look.headerRule, 4);
    EXPECT_FALSE(look.oneStyle);
    EXPECT_EQ(look.blocks[0], 9);
    EXPECT_EQ(look.colorCount, 8);  // the ninth is beyond the page
    EXPECT_TRUE(look.logoInCompany);

    // A stock style: nothing is written.
    look.kind = kBorderPage;
    look.pageBorder = 10;
    // The style is still named "Blue", so the store refuses and the changed border must not reach
    // the record.
    EXPECT_FALSE(TemplateLookStore(&business, look));
    EXPECT_EQ(Get("InvoiceStyle", "BorderStyle"), "<none>");

    Put("InvoiceStyle", {{"Name", "カスタム"}});
    PutTemplate("カスタム", {{"Colors", "1"}});
    look.oneStyle = true;
    look.colors[7] = LRGBColor::FromBytes(255, 0, 0);
    ASSERT_TRUE(TemplateLookStore(&business, look));
    EXPECT_EQ(Get("InvoiceStyle", "BorderStyle"), "10");
    // The look still carries headerRule 4, but a page border does not use it, so it is stored as
    // 0. In the same way oneStyle clears the title's own style, 9 before.
    EXPECT_EQ(Get("InvoiceStyle", "HeaderBorderStyle"), "0");
    EXPECT_EQ(Get("InvoiceStyle", "InvoiceTitleHeaderStyle"), "0");
    EXPECT_EQ(Get("InvoiceStyle", "UseGlobalHeaderStyle"), "1");
    // colors counts from 0 and the stored keys from 1, so colors[7] is Color8. Color9 lies past
    // the eight colours read and keeps its old 50.
    EXPECT_EQ(Get("InvoiceStyle", "Color8Red"), "255");
    EXPECT_EQ(Get("InvoiceStyle", "Color9Red"), "50");
    EXPECT_EQ(Get("InvoiceStyle", "Color1Green"), "60");
    EXPECT_EQ(Template("カスタム", "BorderStyle"), "10");
    // The shared template had a shorter table: it grows to hold the colours written.
    EXPECT_EQ(Template("カスタム", "Color8Red"), "255");
    EXPECT_EQ(Template("カスタム", "Colors"), "8");
}

}  // namespace
