/*
 * Checks how a document's template is found, filled in from defaults and read as colours, text
 * attributes, image paths and paper positions. The store tests share a fixture that gives each
 * test a fresh home and an open templates table; where a test needs stored templates it writes
 * small records there and reads the results back through the functions under test. A marker string
 * in a record shows which one a lookup or copy came from. The other tests work on plain arguments,
 * a record in memory or, for the placeholders, a temporary business folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "support/TempDir.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/render/CustomTemplate.h"
#include "app/render/DocumentRef.h"
#include "app/render/PaperGeometry.h"
#include "app/render/TemplateRecord.h"
#include "framework/core/LStandardFolders.h"

namespace {

class TemplateStore : public ::testing::Test {
protected:
    // The reset has to come before the table is opened: the home is already in place, and a shared
    // folder path cached by an earlier test would send the table to that test's folder.
    void SetUp() override {
        LSharedFolderPathCachedReset();
        OpenTemplatesTable(templates);
    }
    // Runs while the members still exist, so the cached path is dropped before the home it belongs
    // to goes away.
    void TearDown() override { LSharedFolderPathCachedReset(); }
    // Writes one template record. A null name leaves the Name key unset, and only the red part of
    // each colour is stored, as 10 times its number, so Color3Red is 30. No "Colors" count is
    // written, so a loader has to find the colours by their keys. The ASSERT inside ends only this
    // helper, not the test that called it.
    void Save(const char* id, const char* name, int colours) {
        LRecord r;
        templates.BindRecord(r, id);
        if (name) r.SetString("Name", name);
        for (int n = 1; n <= colours; n++) {
            char key[32];
            snprintf(key, sizeof key, "Color%dRed", n);
            r.SetInt(key, 10 * n);
        }
        // The marker equals the record's id, so a copy made under another id can still be traced
        // to its source.
        r.SetString("Marker", id);
        ASSERT_TRUE(templates.WriteRecord(r));
    }
    // Declared before the table so that it is constructed first and destroyed last; the table
    // never outlives the folder it was opened in.
    testsupport::ScopedUserHome home;
    LRecordTable templates;
};

TEST_F(TemplateStore, TheCustomTemplateIsMadeOnceFromTheDefault) {
    // No "デフォルト": nothing to copy, nothing made.
    EXPECT_FALSE(TemplateEnsureCustom());
    LRecord probe;
    EXPECT_FALSE(templates.OpenRecord(probe, "カスタム"));
    Save("T1", "デフォルト", 3);
    ASSERT_TRUE(TemplateEnsureCustom());
    LRecord custom;
    // The copy is stored under the template's name as its id. Its Name is replaced, while the
    // marker T1 and the third colour, 3 * 10 = 30, come over from the default.
    ASSERT_TRUE(templates.OpenRecord(custom, "カスタム"));
    char text[260];
    custom.GetString("Name", "", text);
    EXPECT_STREQ(text, "カスタム");
    custom.GetString("Marker", "", text);
    EXPECT_STREQ(text, "T1");
    EXPECT_EQ(custom.GetInt("Color3Red", 0), 30);
    // An existing one is the user's: never copied over.
    custom.SetString("Marker", "mine");
    // With the marker changed on disk, a second copy would show up as T1 again. The call still
    // returns true, because the result says that the template exists, not that it was just made.
    ASSERT_TRUE(templates.WriteRecord(custom));
    EXPECT_TRUE(TemplateEnsureCustom());
    ASSERT_TRUE(templates.OpenRecord(custom, "カスタム"));
    custom.GetString("Marker", "", text);
    EXPECT_STREQ(text, "mine");
}

// Names match without regard to case, and a record with no Name at all answers to "デフォルト". For a
// name that isn't found, the record stays empty and its marker reads as the given default.
TEST_F(TemplateStore, ChoiceByName) {
    Save("1", "Blue", 1);
    Save("2", nullptr, 2);
    struct Case {
        const char* name;
        bool found;
        const char* marker;
    } cases[] = {{"BLUE", true, "1"}, {"blue", true, "1"}, {"デフォルト", true, "2"}, {"Green", false, ""}};
    for (const Case& c : cases) {
        LRecord r;
        EXPECT_EQ(TemplateFindByName(templates, r, c.name), c.found) << c.name;
        char marker[260];
        r.GetString("Marker", "", marker);
        EXPECT_STREQ(marker, c.marker);
    }
}

// A business that never chose a template keeps its style without a colour table: the
// title's font set on the text attributes page is what its documents are drawn with.
TEST_F(TemplateStore, AStyleWithoutColoursKeepsItsOwnTextAttributes) {
    Save("1", "デフォルト", 2);
    {
        LRecord standard;
        ASSERT_TRUE(templates.OpenRecord(standard, "1"));
        standard.SetString("InvoiceTitleFontFace", "MS Gothic");
        standard.SetString("CompanyNameFontFace", "MS Gothic");
        ASSERT_TRUE(templates.WriteRecord(standard));
    }
    testsupport::TempDir business;
    LProfile profile;
    snprintf(profile.dataFolder, sizeof profile.dataFolder, "%s", business.Path().c_str());
    {
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        LRecord style;
        misc.BindRecord(style, "InvoiceStyle");
        // Turns off the shared text attributes so that the title's own font counts.
        style.SetString("UseGlobalTextAttributes", "0");
        style.SetString("InvoiceTitleFontFace", "IPAex明朝");
        ASSERT_TRUE(misc.WriteRecord(style));
    }
    TemplateRecord t;
    TemplateOpenForDocument(&profile, nullptr, 0, t);
    TemplateTextAttributes title, company;
    TemplateReadInvoiceTitleText(t, title);
    TemplateReadCompanyNameText(t, company);
    EXPECT_STREQ(title.face, "IPAex明朝");
    // The style sets no company font, so this one comes from the "デフォルト" record. The text group's
    // own fallback would be Helvetica, as TextGroupDefaultsAndClamps shows.
    EXPECT_STREQ(company.face, "MS Gothic");
    EXPECT_EQ(t.colorCount, 0);
}

TEST_F(TemplateStore, UnknownNameFallsBackToInvoiceStyle) {
    Save("1", "Blue", 1);
    testsupport::TempDir business;
    LProfile profile;
    snprintf(profile.dataFolder, sizeof profile.dataFolder, "%s", business.Path().c_str());
    {
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        LRecord style;
        misc.BindRecord(style, "InvoiceStyle");
        style.SetString("Marker", "style");
        // A colour count in the style itself, unlike in the test before, where the style has no
        // colour table.
        style.SetInt("Colors", 1);
        ASSERT_TRUE(misc.WriteRecord(style));
    }
    // A null name and an unmatched one both end at the business's own style; "blue" finds the
    // stored "Blue" in spite of its case and wins over the style.
    for (const char* name : {(const char*)nullptr, "Nope", "blue"}) {
        TemplateRecord t;
        TemplateOpenForDocument(&profile, name, 0, t);
        char marker[260];
        t.GetString("Marker", "", marker);
        EXPECT_STREQ(marker, name && strcmp(name, "blue") == 0 ? "1" : "style");
    }
}

TEST_F(TemplateStore, ColourTableAndKeys) {
    TemplateRecord t;
    t.SetInt("Colors", 3);
    t.SetInt("Color1Red", 255);
    t.SetInt("Color2Blue", 1);
    TemplateLoadColors(t);
    ASSERT_EQ(t.colorCount, 3);
    // Stored components run to 255 and loaded ones are 256 times as large: 255 * 256 = 65280, and
    // 1 becomes 256.
    EXPECT_EQ(t.colors[0].red, 65280);
    EXPECT_EQ(t.colors[1].blue, 256);
    // Colour numbers start at 1. Number 3 is within the count but has no components stored, and
    // number 4 is past the end; both read as zero. Number 0 is refused by the call that can report
    // failure.
    EXPECT_EQ(TemplateGetColor(&t, 3).red, 0);
    EXPECT_EQ(TemplateGetColor(&t, 4).red, 0);
    LRGBColor out;
    EXPECT_FALSE(TemplateGetColorRgb(&t, 0, out));

    // Without a "Colors" count the keys are probed from 1 upwards until one is missing. Color3 is
    // the gap here, so Color4Red is not reached and the count is 2.
    TemplateRecord probed;
    probed.SetInt("Color1Red", 1);
    probed.SetInt("Color2Red", 2);
    probed.SetInt("Color4Red", 4);
    TemplateLoadColors(probed);
    EXPECT_EQ(probed.colorCount, 2);

    // This colour is already number 2 in the table, so the key gets that number and the table
    // doesn't grow.
    TemplateSetColorKey(t, "GlobalColor", t.colors[1]);
    EXPECT_EQ(t.GetInt("GlobalColor", 0), 2);
    EXPECT_EQ(t.GetInt("Colors", 0), 3);
    // A colour not yet in the table is appended as number 4, and both the stored count and the
    // loaded one follow. Its components are divided by 256 again for storage, so 0x3400 is kept as
    // 0x34.
    TemplateSetColorKey(t, "HeaderTextColor", LRGBColor{0x1200, 0x3400, 0x5600});
    EXPECT_EQ(t.GetInt("HeaderTextColor", 0), 4);
    EXPECT_EQ(t.GetInt("Colors", 0), 4);
    EXPECT_EQ(t.GetInt("Color4Green", 0), 0x34);
    EXPECT_EQ(t.colorCount, 4);
}

TEST_F(TemplateStore, TextGroupDefaultsAndClamps) {
    TemplateRecord t;
    // Out-of-range values are replaced by a default, not moved to the nearest limit: alignment 5
    // reads as 0 and weight 950 as 400.
    t.SetInt("GlobalTextAlign", 5);
    t.SetInt("OtherTextFontWeight", 950);
    t.SetInt("HeaderTextFontSize", 0);
    t.SetString("CompanyNameFontFace", "");
    t.SetInt("TableHeadingTextFontSize", 0);
    TemplateTextAttributes a;
    TemplateReadGlobalText(t, a);
    EXPECT_EQ(a.alignment, 0);
    EXPECT_EQ(a.fontSize, 12);
    EXPECT_STREQ(a.face, "MS Gothic");
    TemplateReadOtherText(t, a);
    EXPECT_EQ(a.weight, 400);
    TemplateReadHeaderText(t, a);
    EXPECT_EQ(a.fontSize, 12);
    TemplateReadCompanyNameText(t, a);
    EXPECT_STREQ(a.face, "Helvetica");
    EXPECT_EQ(a.weight, 700);
    // A stored size of 0 is kept for the table heading, whereas the header text above turns it
    // into 12.
    TemplateReadTableHeadingText(t, a);
    EXPECT_EQ(a.fontSize, 0);
    TemplateReadBodyText(a, nullptr);
    EXPECT_EQ(a.fontSize, 14);
}

TEST_F(TemplateStore, AdoptedDefaultsFillInWithoutOverwritingAndNeverRewriteASavedTemplate) {
    Save("1", "デフォルト", 2);
    Save("2", "Plain", 0);
    {
        TemplateRecord t;
        ASSERT_TRUE(TemplateFindByName(templates, t, "Plain"));
        // Set before the colours are loaded, because loading is the step that brings in the
        // default's values.
        t.savedTemplate = true;
        TemplateLoadColors(t);
        // The default's colours come in; the template's own values stay its own.
        char marker[260];
        t.GetString("Marker", "", marker);
        EXPECT_STREQ(marker, "2");
        // "Plain" was saved without colours, so 20 can only be 2 * 10 from the default's second
        // colour.
        EXPECT_EQ(t.GetInt("Color2Red", 0), 20);
    }
    // Opened again from the table, so the check sees what is stored and not the copy filled in
    // above.
    LRecord plain;
    ASSERT_TRUE(templates.OpenRecord(plain, "2"));
    char name[260];
    plain.GetString("Name", "", name);
    EXPECT_STREQ(name, "Plain");
}

// Subfolders are allowed, and so is an absolute path below the folder. The comparison stops at a
// whole folder name: "/data/Tx/y.png" begins with "/data/T" but is refused. "a\..\b" would come
// back to a place inside the folder and is refused all the same.
TEST(TemplateImages, NamesThatLeaveTheFolderAreRefused) {
    LStringLongTemplate<char> path;
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {{"logo.png", true},         {"sub/logo.png", true},       {"../logo.png", false},
                 {"a/../../x.png", false},   {"/etc/passwd", false},       {"/data/T/x.png", true},
                 {"/data/T/../x.png", false}, {"/data/Tx/y.png", false},   {"", false},
                 {"..", false},              {"a\\..\\b", false}};
    for (const Case& c : cases) EXPECT_EQ(TemplateImagePath("/data/T", c.name, path), c.ok) << c.name;
}

// One unusable picture empties the whole list, although the record announces two.
TEST_F(TemplateStore, MissingImageDropsAllImages) {
    TemplateRecord t;
    t.SetInt("Images", 2);
    t.SetString("Image1", "../../outside.png");
    TemplateLoadImages(t);
    EXPECT_EQ(t.imageCount, 0);
}

TEST_F(TemplateStore, LogoPathRepair) {
    std::string images = std::string(GetTemplatesStore()) + "/Images";
    mkdir(images.c_str(), 0700);
    ASSERT_TRUE(testsupport::WriteFile(images + "/logo.png", "picture"));
    LRecord company;
    company.SetString("LogoJpeg", "/gone/folder/logo.png");
    // A reader draws the picture of that name in Images and leaves the record alone.
    char usable[260], path[260];
    // The result tells whether the record was changed, not whether a picture was found: here it is
    // false and the usable path is filled in.
    EXPECT_FALSE(TemplateFixLogoPath(company, usable));
    EXPECT_EQ(std::string(usable), images + "/logo.png");
    company.GetString("LogoJpeg", "", path);
    EXPECT_STREQ(path, "/gone/folder/logo.png");
    // Loaded for editing, the record is repaired; once repaired nothing changes.
    EXPECT_TRUE(TemplateFixLogoPath(company, usable, true));
    company.GetString("LogoJpeg", "", path);
    EXPECT_EQ(std::string(path), images + "/logo.png");
    EXPECT_FALSE(TemplateFixLogoPath(company, usable, true));
    // Without a picture of that name in Images the stored path stays and is not used.
    company.SetString("LogoJpeg", "/gone/folder/other.png");
    EXPECT_FALSE(TemplateFixLogoPath(company, usable, true));
    EXPECT_STREQ(usable, "");
    company.GetString("LogoJpeg", "", path);
    EXPECT_STREQ(path, "/gone/folder/other.png");
    LRecord empty;
    EXPECT_FALSE(TemplateFixLogoPath(empty, usable, true));
    EXPECT_STREQ(usable, "");
}

TEST(Placeholders, ReplacedOnlyWhenAsked) {
    testsupport::ScopedUserHome home;
    LSharedFolderPathCachedReset();
    testsupport::TempDir business;
    LProfile profile;
    snprintf(profile.dataFolder, sizeof profile.dataFolder, "%s", business.Path().c_str());
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecordTable invoices;
    invoices.OpenFolder(profile.dataFolder, "Invoices");
    LRecord document;
    // The record's id is what %NUMBER% turns into.
    invoices.BindRecord(document, "1042");
    document.SetInt64("Total", 123456);
    document.SetString("Customer", "山田商店");
    struct Case {
        int flag;
        const char* text;
    } cases[] = {{0, "No. %NUMBER% %AMT%"}, {1, "No. 1042 "}};
    for (const Case& c : cases) {
        LRecord settings;
        // Each round binds the same settings record, so the second write replaces the flag of the
        // first.
        misc.BindRecord(settings, "Invoice");
        settings.SetInt("InvoiceCommentsReplaceText", c.flag);
        ASSERT_TRUE(misc.WriteRecord(settings));
        LStringLongTemplate<char> text("No. %NUMBER% %AMT%");
        ApplyInvoiceCommentPlaceholders(&profile, document, text);
        if (c.flag == 0) {
            EXPECT_STREQ(text.GetText(), c.text);
        } else {
            // The expected amount comes from the profile's own formatter, so the test doesn't
            // depend on how a currency is written.
            char amount[260];
            profile.currencyFormat.FormatAmount(123456, amount, " ", false);
            EXPECT_EQ(std::string(text.GetText()), std::string("No. 1042 ") + amount);
            LStringLongTemplate<char> who("%CUSTOMER%様");
            ApplyInvoiceCommentPlaceholders(&profile, document, who);
            EXPECT_STREQ(who.GetText(), "山田商店様");
        }
    }
}

TEST(Paper, SettingsAndScaling) {
    EXPECT_EQ(PaperSizeLandscape(0, true), 12);
    // A paper without a separate landscape kind keeps its number.
    EXPECT_EQ(PaperSizeLandscape(3, true), 3);
    TemplateRecord t;
    t.images = new TemplateImage[1]();
    t.imageCount = 1;
    t.images[0] = TemplateImage{nullptr, 2.1, 2.97, 1, 2.1, 2.97};
    // Turning the paper swaps its sides, so x grows by 2.97 / 2.1 and y shrinks by the inverse:
    // 2.1 becomes 2.97 and 2.97 becomes 2.1. The tolerance covers floating-point rounding.
    TemplateScaleToPaper(t, 12);
    EXPECT_NEAR(t.images[0].x, 2.97, 1e-9);
    EXPECT_NEAR(t.images[0].y, 2.1, 1e-9);
    TemplateScaleToPaper(t, 30);  // no paper: nothing shrinks to zero
    EXPECT_NEAR(t.images[0].x, 2.97, 1e-9);
    DocumentRef ref;
    ref.smallFormat = true;
    EXPECT_EQ(DocumentGetPdfPaperKind(&ref), 8);
}

}  // namespace
