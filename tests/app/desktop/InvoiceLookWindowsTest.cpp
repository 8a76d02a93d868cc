// The invoice-look pages of the Options dialog reached from the main window: the logo
// page on real GTK widgets, its open panel answered through the page's hook.
#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/OptionsTestFixture.h"
#include "app/outputwindows/OptionsSamples.h"
#include "app/settings/LOptionsDialog.h"
#include "app/render/TemplatePreview.h"
#include "app/render/TemplateRecord.h"
#include "app/settings/HeaderBlocks.h"
#include "app/settings/LHeaderBlocksOptionsPage.h"
#include "app/settings/LInvoiceTitlesOptionsPage.h"
#include "app/settings/LInvoiceContentOptionsPage.h"
#include "app/settings/LLogoOptionsPage.h"
#include "app/settings/LTemplateCustomizeOptionsPage.h"
#include "app/settings/LTextAttributesDialog.h"
#include "framework/cocoa/LColorPanel.h"
#include "framework/cocoa/LFileDialog.h"
#include "app/settings/LTemplateChoiceOptionsPage.h"
#include "framework/gui/LItemListControl.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LListViewExtColumnHandler.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/gui/LDecimalInputControl.h"
#include "support/window/UserInputMore.h"

using namespace windowtest;
using namespace optionstest;

namespace {

std::string g_chosen;  // what the open panel answers; "" cancels
// Stands in for the open panel of the logo page and, in the stamp test, for that of the invoice
// page. The caller's buffer must hold 260 bytes; a longer path is cut to 259 and terminated.
bool ChooseByTest(LWindow*, char* path260) {
    snprintf(path260, 260, "%s", g_chosen.c_str());
    return !g_chosen.empty();
}

// A PNG of width x height in one colour.
void WritePng(const std::string& path, int width, int height, double red) {
    // Green and blue are fixed, so tests that need files with different bytes vary the red or the
    // size.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, red, 0.3, 0.6);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Written after the drawing context is gone and before the surface is released, since the
    // surface owns the pixels.
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// Asks for the shared folder on each call and keeps nothing, because that folder changes from test
// to test.
std::string ImagesFolder() {
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    return std::string(shared.GetText()) + "/Images";
}

// Clicks a control once the page is scrolled to it, as the user does (at scale 2 the
// page runs past the dialog's right and lower edges).
bool ClickOnPage(LWindow* page, int id) {
    return ScrollToAndPress(LCocoaFindControlView(ContentViewOf(page), id)->Widget());
}

// Permission bits alone, or -1 when the path cannot be read: the mask drops the file type, so a
// regular file of mode 0100600 gives 0600.
int ModeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Base of the tests in this file. A test seeds records or templates, opens a page through OnPage,
// works on it in the body, closes it with Save or a cancel, and then reads the records back. The
// choosers and the thumbnail maker are replaced through hooks, so that no real panel or date has a
// say in the result.
struct InvoiceLookWindows : OptionsFixture {
    std::string pictures;
    void SetUp() override {
        // Each test has a home of its own: the businesses are looked for there.
        LSharedFolderPathCachedReset();
        OptionsFixture::SetUp();
        g_chosen.clear();
        LogoPageSetFileChooser(ChooseByTest);
        // Pictures to choose from lie outside the Images folder, so that a stored path inside
        // Images proves that a copy was made.
        pictures = std::string(Folder()) + "/../chosen";
        std::filesystem::create_directories(pictures);
    }
    void TearDown() override {
        // The hooks are shared by the whole process, so they are all cleared here, including those
        // this test did not set; otherwise a later test would run with this one's choosers or
        // thumbnails.
        LogoPageSetFileChooser(nullptr);
        InvoiceContentSetStampChooser(nullptr);
        TemplateChoiceSetWaitMs(0);
        TemplateChoiceSetThumbnailMaker(nullptr);
        OptionsFixture::TearDown();
    }
    // Opens the Options dialog from the main window with command 1015, turns to the page and hands
    // both to body. Calling it again opens a new dialog, which is how the tests check what a
    // reopened page reads back.
    void OnPage(int index, const std::function<void(LOptionsDialog*, LPreferencesPage*)>& body) {
        WithOptions(1015, [&](LOptionsDialog* options) {
            Choose(options, index);
            body(options, options->GetPage(index));
        });
    }
    // 0 millimetres, 1 inches (a business made under the test's C locale starts metric).
    void UseUnits(int units) {
        Put("Options", "MeasurementUnits", units == 0 ? "0" : "1");
        Put("Options", "Init", "1");
        // The main window has been running since SetUp, so its profile has to load the units just
        // written to the store.
        LoadRegionalOptions(*dialog->GetProfile());
    }
    // Presses OK and expects the dialog to close. A page that refuses its input keeps the dialog
    // open, so a refusal fails here after the wait; tests that expect one click OK themselves.
    static void Save(LOptionsDialog* options) {
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    }
    static std::string HeightText(LPreferencesPage* page) {
        LDecimalInputControl* input = static_cast<LLogoOptionsPage*>(page)->HeightInput();
        return input ? Text(input, LDecimalInputControl::kInputId) : "<none>";
    }
};

// Three visits to the page: a logo is chosen and stored, the untouched page is saved again, and a
// picture that vanishes before OK is refused.
TEST_F(InvoiceLookWindows, ALogoChosenFromTheMainWindowIsCopiedPreviewedAndStored) {
    std::string source = pictures + "/logo.png";
    WritePng(source, 300, 100, 0.9);
    g_chosen = source;
    UseUnits(1);
    OnPage(kOptionsLogoPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_EQ(Text(page, kLogoHeightLabelId), "ロゴの高さ (インチ)：");
        EXPECT_EQ(HeightText(page), "0.75");
        ClickOnPage(page, kLogoBrowseId);
        EXPECT_TRUE(PumpUntil([&] { return Text(page, kLogoFileId) == source; }, kWaitMs));
        // 0.75 inch is 54 points high, in device pixels at either scale; the picture
        // keeps its 3 : 1.
        int s = int(page->GetBackingScale());
        const LPixelImage& shown = static_cast<LLogoOptionsPage*>(page)->Preview().GetImage();
        // The width follows from the height: 0.75 x 72 = 54 points, and 54 x 300 / 100 = 162.
        EXPECT_EQ(shown.GetWidth(), 162 * s);
        EXPECT_EQ(shown.GetHeight(), 54 * s);
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(page->GetControlRect(kLogoPreviewId, &x, &y, &w, &h));
        // The preview control takes the size of the picture, with no margin around it.
        EXPECT_EQ(w, 162 * s);
        EXPECT_EQ(h, 54 * s);
        EXPECT_FALSE(page->IsBubbleTipShown());
        Save(options);
    });
    std::string copy = ImagesFolder() + "/logo.png";
    // The record names the copy in Images and not the file the user picked, so the logo outlives
    // the original. The height is stored in inches with six decimals.
    EXPECT_EQ(Get("Misc", "Company", "LogoJpeg"), copy);
    EXPECT_EQ(Get("Misc", "Company", "LogoImage"), "1");
    EXPECT_EQ(Get("Misc", "Invoice", "LogoHeight"), "0.750000");
    // The copied logo and its folder are open to their owner alone, whatever the mode of the
    // chosen file.
    EXPECT_EQ(ModeOf(copy), 0600);
    EXPECT_EQ(ModeOf(ImagesFolder()), 0700);
    EXPECT_EQ(FileText(copy), FileText(source));

    // Reopened: the field shows the name; OK with it unchanged keeps the same path.
    OnPage(kOptionsLogoPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_EQ(Text(page, kLogoFileId), "logo.png");
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(options, Scale2(options) ? "options-logo@2x" : "options-logo"));
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Company", "LogoJpeg"), copy);
    EXPECT_TRUE(std::filesystem::exists(copy));

    // A picture gone before OK keeps the stored logo, says so at the browse button and
    // lets the dialog stay open with nothing stored.
    std::string other = pictures + "/other.png";
    WritePng(other, 50, 50, 0.1);
    g_chosen = other;
    OnPage(kOptionsLogoPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        ClickOnPage(page, kLogoBrowseId);
        EXPECT_TRUE(PumpUntil([&] { return Text(page, kLogoFileId) == other; }, kWaitMs));
        std::filesystem::remove(other);
        // The height is changed as well, so the stored 0.75 compared at the end shows that the
        // refusal held back the whole page and not just the picture.
        static_cast<LLogoOptionsPage*>(page)->HeightInput()->SetValueAndNotify(1.5);
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kLogoBrowseId,
                               "ロゴの画像ファイルがありません。参照ボタンをクリックして、ファイルの場所を指定してください。"
                               "ロゴを使用されない場合は、この領域は空白にしておいてください。"));
        EXPECT_TRUE(options->IsAlive());
        options->EndDialog(kCommandCancel);
    });
    EXPECT_EQ(Get("Misc", "Company", "LogoJpeg"), copy);
    EXPECT_EQ(Get("Misc", "Invoice", "LogoHeight"), "0.750000");
}

// What a sample's preview stores as the logo: the runner below stands in for the
// preview's logo command.
std::string g_logoFromPreview;
bool StoreLogoAsPreviewWould(LProfile* business, LViewHandle, int) {
    // Changes the stored record behind the page's back and touches no other key, so a new name in
    // the page's field can come just from the page reading the record again.
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    misc.UpdateRecordWith("Company", [](LRecord& company) {
        company.SetString("LogoJpeg", g_logoFromPreview.c_str());
        return true;
    });
    return false;
}

namespace {

// The colour on screen at a point of a widget (logical pixels from its top left).
uint32_t ScreenColourAt(GtkWidget* widget, int x, int y) {
    // Pixels are read from the window of the toplevel, so the widget's point is translated to the
    // toplevel's coordinates first.
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    int tx = 0, ty = 0;
    // Real results use 24 bits, so 0xFFFFFFFF cannot be mistaken for a colour, not even for white,
    // which is 0x00FFFFFF.
    if (!gtk_widget_translate_coordinates(widget, top, x, y, &tx, &ty)) return 0xFFFFFFFFu;
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gtk_widget_get_window(top), tx, ty, 1, 1);
    if (!pixels) return 0xFFFFFFFFu;
    const guchar* p = gdk_pixbuf_get_pixels(pixels);
    // Packs red, green and blue from the top down: the bytes FF, 80, 00 give 0xFF8000. The pointer
    // leads into the pixbuf, which is therefore released after this.
    uint32_t colour = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    g_object_unref(pixels);
    return colour;
}

}  // namespace

// Compares a point inside the empty preview with one four pixels to the left of it; the same
// colour means that the preview paints no background of its own.
TEST_F(InvoiceLookWindows, WithoutALogoThePreviewShowsThePageBehindIt) {
    OnPage(kOptionsLogoPage, [&](LOptionsDialog*, LPreferencesPage* page) {
        GtkWidget* preview = LCocoaFindControlView(ContentViewOf(page), kLogoPreviewId)->Widget();
        // Colours are read from the screen, so the preview has to be mapped, and the pending
        // drawing done, before the first pixel is taken.
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(preview); }, kWaitMs));
        PumpUntilIdle();
        int height = gtk_widget_get_allocated_height(preview);
        uint32_t inside = ScreenColourAt(preview, 20, height / 2), beside = ScreenColourAt(preview, -4, height / 2);
        // Black is ruled out first, since an area that was not painted could read black on both
        // sides and make the two points agree.
        EXPECT_NE(inside, 0x000000u);
        EXPECT_EQ(inside, beside);
    });
}

// Every sample switches the stored logo to the other picture. After the invoice, credit note,
// order and quote the page must show the new name; after the packing slip, payment receipt and
// statement it keeps the old one.
TEST_F(InvoiceLookWindows, TheLogoPageShowsTheStoredLogoAgainAfterTheSamplesWhosePreviewsCanChangeIt) {
    std::filesystem::create_directories(ImagesFolder());
    std::string first = ImagesFolder() + "/first.png", second = ImagesFolder() + "/second.png";
    WritePng(first, 300, 100, 0.9);
    WritePng(second, 100, 100, 0.2);
    Put("Company", "LogoJpeg", first.c_str());
    Put("Company", "LogoImage", "1");
    OptionsSetSampleRunner(StoreLogoAsPreviewWould);
    OnPage(kOptionsLogoPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        ASSERT_EQ(Text(page, kLogoFileId), "first.png");
        const struct {
            int command;
            bool showsAgain;
        } samples[] = {{kOptionsSampleInvoice, true},        {kOptionsSamplePackingSlip, false},
                       {kOptionsSampleCreditNote, true},     {kOptionsSamplePaymentReceipt, false},
                       {kOptionsSampleOrder, true},          {kOptionsSampleStatement, false},
                       {kOptionsSampleQuote, true}};
        for (const auto& sample : samples) {
            std::string shown = Text(page, kLogoFileId);
            // Flips between the two pictures from what the page shows. The invoice sample, run
            // first, stores second.png and the page follows; the packing slip then stores
            // first.png, the page stays on second.png, and the record is put back to second.png.
            std::string before = shown == "first.png" ? first : second, after = shown == "first.png" ? second : first;
            g_logoFromPreview = after;
            options->OnCommand(sample.command, 0);
            PumpUntilIdle();
            EXPECT_EQ(Get("Misc", "Company", "LogoJpeg"), after) << sample.command;
            EXPECT_EQ(Text(page, kLogoFileId), sample.showsAgain ? std::filesystem::path(after).filename().string() : shown)
                << sample.command;
            // Where the page was not told, the logo goes back to what it shows, as the
            // user's next save would otherwise take the page's picture for a new one.
            if (!sample.showsAgain) Put("Company", "LogoJpeg", before.c_str());
        }
    });
    // Gives the dialog its real runner again, since TearDown does not reset this hook.
    OptionsSetSampleRunner(RunOptionsSample);
}

TEST_F(InvoiceLookWindows, TheLogoHeightShowsInMillimetresAndIsStoredInInches) {
    UseUnits(0);
    const struct {
        const char* typed;  // null: left as shown
        const char* shown;
        const char* stored;
    } cases[] = {{nullptr, "19.05", "0.750000"}, {"50.8", nullptr, "2.000000"}, {"2.54", nullptr, "0.100000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "unchanged");
        OnPage(kOptionsLogoPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
            EXPECT_EQ(Text(page, kLogoHeightLabelId), "ロゴの高さ (ミリ)：");
            if (c.shown) EXPECT_EQ(HeightText(page), c.shown);
            if (c.typed) {
                LDecimalInputControl* input = static_cast<LLogoOptionsPage*>(page)->HeightInput();
                input->SetControlText(LDecimalInputControl::kInputId, c.typed);
                // Text set from code is followed by the notice that typing would send, so that the
                // input takes the new value.
                input->OnCommand(LDecimalInputControl::kTextEdited, 0);
            }
            Save(options);
        });
        EXPECT_EQ(Get("Misc", "Invoice", "LogoHeight"), c.stored);
        // Back to the default, so that each case opens on the same height and not on the one
        // stored before it.
        Put("Invoice", "LogoHeight", "0.75");
    }
}

// Follows a name clash from the copy to the removal. Images may hold pictures of several
// businesses, so a copy must not overwrite a file there, and clearing a logo may delete its file
// just when nothing names it any more.
TEST_F(InvoiceLookWindows, AnotherPictureOfTheSameNameNeverReplacesTheFirstAndClearingRemovesOnlyTheUnused) {
    // Another business's logo.png already lies in Images.
    std::filesystem::create_directories(ImagesFolder());
    std::string first = ImagesFolder() + "/logo.png";
    WritePng(first, 20, 20, 0.0);
    std::string firstBytes = FileText(first);
    std::string source = pictures + "/logo.png";
    // Same file name, but another size and colour, so the two files differ in their bytes and an
    // overwrite would show.
    WritePng(source, 40, 20, 1.0);
    g_chosen = source;
    OnPage(kOptionsLogoPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        ClickOnPage(page, kLogoBrowseId);
        EXPECT_TRUE(PumpUntil([&] { return Text(page, kLogoFileId) == source; }, kWaitMs));
        Save(options);
    });
    // The name was taken, so the copy gets "-2" before the extension.
    std::string second = ImagesFolder() + "/logo-2.png";
    EXPECT_EQ(Get("Misc", "Company", "LogoJpeg"), second);
    EXPECT_EQ(FileText(first), firstBytes);
    EXPECT_EQ(FileText(second), FileText(source));

    // Cleared: the copy goes, as no business names it any more; the other stays.
    OnPage(kOptionsLogoPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        page->SetControlText(kLogoFileId, "");
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Company", "LogoJpeg"), "");
    EXPECT_EQ(Get("Misc", "Company", "LogoImage"), "0");
    EXPECT_FALSE(std::filesystem::exists(second));
    // The first picture survives although no record of this test names it yet: clearing considers
    // the file of the cleared logo and does not sweep the folder.
    EXPECT_EQ(FileText(first), firstBytes);

    // A picture still named elsewhere (here the left stamp) is kept when cleared.
    Put("Company", "LogoJpeg", first.c_str());
    // The same path is now both the logo and the left stamp, so the logo's field can be cleared
    // while the file is still in use.
    Put("Invoice", "LeftStampPath", first.c_str());
    OnPage(kOptionsLogoPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        page->SetControlText(kLogoFileId, "");
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Company", "LogoJpeg"), "");
    EXPECT_TRUE(std::filesystem::exists(first));
}

// Thumbnails of a fixed day, so the gallery's picture does not change with the date.
time_t FixedDay(time_t* out) {
    // Has the signature of time(): the result is returned and also stored through the pointer
    // unless that is null.
    time_t day = time_t(LocalSeconds(2024, 4, 1, 9));
    if (out) *out = day;
    return day;
}
std::unique_ptr<LTemplatePreviewThread> FixedDayThumbnails(LProfile* business) {
    auto thread = std::make_unique<LTemplatePreviewThread>(business);
    // The clock is set before the thread begins, so that the thread does not draw a preview with
    // today's date. The caller owns the returned thread.
    thread->clock = FixedDay;
    thread->Begin();
    return thread;
}
// A thread that never begins: its ready signal never comes.
std::unique_ptr<LTemplatePreviewThread> SilentThumbnails(LProfile* business) {
    return std::make_unique<LTemplatePreviewThread>(business);
}

// Adds a template store with two stock templates whose border and first colour differ, so that a
// test can tell from a style's values which template was copied into it. Ids and names differ too:
// "standard" bears the name "デフォルト", and "blue" the name "Blue".
struct InvoiceLookWindowsTemplate : InvoiceLookWindows {
    void SetUp() override {
        InvoiceLookWindows::SetUp();
        // Set after the base SetUp has given the test its own shared folder; the base TearDown
        // takes the maker and the longer wait back.
        TemplateChoiceSetThumbnailMaker(FixedDayThumbnails);
        // A loaded machine (the sanitizers, two cores) may take longer than a user waits.
        TemplateChoiceSetWaitMs(120000);
        PutTemplate("standard", {{"Name", "デフォルト"}, {"BorderStyle", "0"}, {"Color1Red", "10"}});
        PutTemplate("blue", {{"Name", "Blue"}, {"BorderStyle", "3"}, {"Color1Red", "20"}});
    }
    // Changes the given keys and keeps the others of an existing template. The lookup goes by id,
    // while the gallery shows the "Name" value.
    void PutTemplate(const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable templates;
        OpenTemplatesTable(templates);
        LRecord record;
        templates.OpenOrCreateRecord(record, id);
        for (auto [key, value] : values) record.SetString(key, value);
        ASSERT_TRUE(templates.WriteRecord(record));
    }
    std::string Template(const char* id, const char* key) {
        LRecordTable templates;
        OpenTemplatesTable(templates);
        LRecord record;
        char value[260] = "<none>";
        if (templates.OpenRecord(record, id)) record.GetString(key, "<none>", value);
        return value;
    }
    static LItemListControl* Gallery(LPreferencesPage* page) { return page->ItemListGet(kTemplateGalleryId); }
    static std::string Caption(LPreferencesPage* page, int index) {
        LItemListControl::Item* item = Gallery(page) ? Gallery(page)->GetItem(index) : nullptr;
        return item ? item->text : "<none>";
    }
    // A thumbnail chosen as a click chooses it (the list's selection path).
    static void ClickThumbnail(LPreferencesPage* page, int index) {
        Gallery(page)->Select(index);
        PumpUntilIdle();
        EXPECT_EQ(Gallery(page)->GetSelection(), index);
    }
};

// The order of the gallery is the default, the user's own, then the rest. A choice is written to
// the style at once, so cancel has to undo it by copying the starting template back.
TEST_F(InvoiceLookWindowsTemplate, ACustomStyleOpensOnTheSecondThumbnailUnchangedAndCancelPutsTheStartTemplateBack) {
    // Border style 7 occurs in no template, so it acts as a marker: as long as it reads 7, no
    // template has been copied over the style.
    PutRecord("Misc", "InvoiceStyle", {{"Name", "カスタム"}, {"BorderStyle", "7"}});
    OnPage(kOptionsTemplatePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        // The store had no "カスタム": it is now a copy of "デフォルト".
        EXPECT_EQ(Template("カスタム", "Name"), "カスタム");
        EXPECT_EQ(Template("カスタム", "Color1Red"), "10");
        ASSERT_EQ(Gallery(page)->GetItemCount(), 3);
        EXPECT_EQ(Caption(page, 0), "デフォルト");
        EXPECT_EQ(Caption(page, 1), "カスタム");
        EXPECT_EQ(Caption(page, 2), "Blue");
        EXPECT_EQ(Gallery(page)->GetSelection(), 1);
        EXPECT_EQ(Get("Misc", "InvoiceStyle", "BorderStyle"), "7");
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(options, Scale2(options) ? "options-template@2x" : "options-template", 24, 0.01));
        ClickThumbnail(page, 2);
        // Written on the click, before OK or cancel.
        EXPECT_EQ(Get("Misc", "InvoiceStyle", "Name"), "Blue");
        EXPECT_EQ(Get("Misc", "InvoiceStyle", "BorderStyle"), "3");
        ClickControl(options, kCommandCancel);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "Name"), "カスタム");
    // Cancel restores the template called "カスタム" and not the record as it stood: the border is
    // that of the copy made from "デフォルト", 0, and the 7 from the start is gone.
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "BorderStyle"), "0");
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "Color1Red"), "10");
}

TEST_F(InvoiceLookWindowsTemplate, AStyleTheCustomisingTurnedCustomIsKeptOnOk) {
    PutRecord("Misc", "InvoiceStyle", {{"Name", "blue"}, {"BorderStyle", "3"}});
    OnPage(kOptionsTemplatePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        // Matched ignoring case, so the template is copied over the style.
        EXPECT_EQ(Gallery(page)->GetSelection(), 2);
        // The style bore the id's spelling "blue"; copying the template over it brings the name
        // "Blue".
        EXPECT_EQ(Get("Misc", "InvoiceStyle", "Name"), "Blue");
        // Another page turns the style into the user's own meanwhile.
        Put("InvoiceStyle", "Name", "カスタム");
        // OK looks at the stored name again: it finds the user's own style and does not copy the
        // selected "Blue" over it.
        Save(options);
        // The page can still be read inside the body after the dialog has closed; its selection
        // has moved from "Blue" to "カスタム".
        EXPECT_EQ(Gallery(page)->GetSelection(), 1);
    });
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "Name"), "カスタム");
    // Still the 3 taken from "Blue". The template "カスタム", a copy of the default, would have
    // brought 0.
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "BorderStyle"), "3");
}

TEST_F(InvoiceLookWindowsTemplate, ThumbnailsThatNeverComeLeaveTheGalleryEmptyAndTheStyleAsItWas) {
    TemplateChoiceSetThumbnailMaker(SilentThumbnails);
    // The wait runs out in full here, so the two minutes of SetUp are replaced by 300 ms.
    TemplateChoiceSetWaitMs(300);
    // The name matches a template but the border does not (9 against 3), so a copy made in spite
    // of the missing thumbnails would be noticed.
    PutRecord("Misc", "InvoiceStyle", {{"Name", "Blue"}, {"BorderStyle", "9"}});
    // The file of the record is compared byte by byte, which also catches a rewrite of keys the
    // test does not name.
    std::string before = FileText(std::string(Folder()) + "/Misc/InvoiceStyle");
    OnPage(kOptionsTemplatePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_EQ(Gallery(page)->GetItemCount(), 0);
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "BorderStyle"), "9");
    EXPECT_EQ(FileText(std::string(Folder()) + "/Misc/InvoiceStyle"), before);
}

// Column 1 holds the title the user can change, and the row number picks the title.
std::string ListText(LWindow* page, int row) {
    char text[260] = "";
    page->GetListViewItemText(kTitlesListId, row, 1, text);
    return text;
}

// Return in the cell's editor: the edit ends (the list takes the editor away).
void EndCellEdit(GtkWidget* entry) {
    gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(entry));
}

// The list's open cell editor, waited for; null when none opens.
GtkWidget* ShownCellEditor(LWindow* page, int listId) {
    // The casts expect id to belong to a list: its control is a scroll view whose document is the
    // outline that holds the GTK tree.
    auto* scroll = static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(ContentViewOf(page), listId));
    GtkTreeView* tree = LCocoaOutlineGtkView::FromView(scroll->DocumentView())->TreeView();
    GtkWidget* found = nullptr;
    PumpUntil(
        [&] {
            // GTK places the open editor as an entry inside the tree view, so it is looked for
            // among the tree's children. The callback is a plain C function and cannot capture,
            // hence the result goes through the data pointer.
            gtk_container_foreach(
                GTK_CONTAINER(tree),
                [](GtkWidget* child, gpointer data) {
                    if (GTK_IS_ENTRY(child)) *static_cast<GtkWidget**>(data) = child;
                },
                &found);
            return found != nullptr;
        },
        kWaitMs);
    return found;
}

// The editing widget of the list's cell, opened as a click on it opens it.
GtkWidget* OpenCellEditor(LWindow* page, int listId, int row, int column) {
    // The row is selected and the events are worked off first, so that a late change of selection
    // does not close the editor just opened.
    page->GetListView(listId)->SelectOnlyRow(row, true);
    PumpUntilIdle();
    LListViewExtColumnHandler::ShowExtControl(page, listId, row, column, false);
    return ShownCellEditor(page, listId);
}

void TypeTitle(LWindow* page, int row, const char* text) {
    GtkWidget* entry = OpenCellEditor(page, kTitlesListId, row, 1);
    ASSERT_NE(entry, nullptr);
    gtk_entry_set_text(GTK_ENTRY(entry), text);
    EndCellEdit(entry);
    // The list takes the text over when the edit ends, so the cell is waited for and not read at
    // once.
    EXPECT_TRUE(PumpUntil([&] { return ListText(page, row) == text; }, kWaitMs));
}

bool ControlShown(LWindow* page, int id) {
    // False for a hidden control and also for an id the page does not have, so it can be asked
    // about the controls of any tab.
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(page), id);
    return view && gtk_widget_get_visible(view->Widget());
}

using InvoiceLookWindowsTitles = InvoiceLookWindowsTemplate;

// Row 0 is stored under "Title", row 3 under "DueDateTitle" and row 24 under "BalanceTitle". The
// first is renamed, the second emptied and the third left alone, and the page is opened twice to
// see all three come back.
TEST_F(InvoiceLookWindowsTitles, TitlesRenamedInPlaceAreStoredAndAnEmptiedOneStaysEmpty) {
    OnPage(kOptionsInvoiceTitlesPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        ASSERT_EQ(page->GetListViewRowCount(kTitlesListId), kInvoiceTitleCount);
        EXPECT_EQ(ListText(page, 0), "請求書");
        EXPECT_EQ(ListText(page, 24), "残高");
        EXPECT_TRUE(ControlShown(page, kTitlesListId));
        EXPECT_FALSE(ControlShown(page, kTitlesUseGlobalId));
        // The store had no "カスタム": showing the page made it from "デフォルト".
        EXPECT_EQ(Template("カスタム", "Color1Red"), "10");
        TypeTitle(page, 0, "御請求書");
        // An empty title is a choice of its own: it must be stored as "" and not be replaced by
        // the built-in title when the page reopens.
        TypeTitle(page, 3, "");
        // The other tab shows only its own controls, and coming back finds no row selected.
        page->GetListView(kTitlesListId)->SelectOnlyRow(5, true);
        page->SelectTab(kTitlesTabsId, 1);
        EXPECT_TRUE(PumpUntil([&] { return ControlShown(page, kTitlesUseGlobalId); }, kWaitMs));
        EXPECT_FALSE(ControlShown(page, kTitlesListId));
        EXPECT_TRUE(ControlShown(page, kTitlesOtherTextId));
        // Each group has its attributes: the global button is off.
        EXPECT_TRUE(page->GetCheck(kTitlesEachGroupId));
        EXPECT_FALSE(page->IsControlEnabled(kTitlesGlobalTextId));
        EXPECT_TRUE(page->IsControlEnabled(kTitlesHeaderTextId));
        // Parks the pointer in the corner, so that no control is drawn highlighted in the picture
        // being compared.
        MovePointer(options, 2, 2);
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(options, Scale2(options) ? "options-titles-text@2x" : "options-titles-text"));
        // The two choices exclude each other: the global button comes on and the buttons of the
        // groups go off.
        ClickOnPage(page, kTitlesUseGlobalId);
        EXPECT_TRUE(PumpUntil([&] { return page->IsControlEnabled(kTitlesGlobalTextId); }, kWaitMs));
        EXPECT_FALSE(page->IsControlEnabled(kTitlesHeaderTextId));
        page->SelectTab(kTitlesTabsId, 0);
        EXPECT_TRUE(PumpUntil([&] { return ControlShown(page, kTitlesListId); }, kWaitMs));
        EXPECT_EQ(page->GetListViewSelectedCount(kTitlesListId), 0);
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Invoice", "Title"), "御請求書");
    EXPECT_EQ(Get("Misc", "Invoice", "DueDateTitle"), "");
    EXPECT_EQ(Get("Misc", "Invoice", "BalanceTitle"), "残高");
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "UseGlobalTextAttributes"), "1");
    // The style is "デフォルト": the shared template is left alone.
    EXPECT_EQ(Template("カスタム", "UseGlobalTextAttributes"), "<none>");

    OnPage(kOptionsInvoiceTitlesPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_EQ(ListText(page, 0), "御請求書");
        EXPECT_EQ(ListText(page, 3), "");
        EXPECT_TRUE(page->GetCheck(kTitlesUseGlobalId));
        MovePointer(options, 2, 2);
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(options, Scale2(options) ? "options-titles@2x" : "options-titles"));
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Invoice", "DueDateTitle"), "");
}

// Size 15 is in the style but not in the template, so finding it in the template afterwards proves
// that OK wrote the groups to both places.
TEST_F(InvoiceLookWindowsTitles, ACustomStyleStoresItsTextGroupsInTheSharedTemplateToo) {
    PutTemplate("カスタム", {{"Name", "カスタム"}, {"Color1Red", "0"}, {"Color1Green", "0"}, {"Color1Blue", "0"}});
    PutRecord("Misc", "InvoiceStyle",
              {{"Name", "カスタム"}, {"Color1Red", "0"}, {"Color1Green", "0"}, {"Color1Blue", "0"}, {"HeaderTextFontSize", "15"}});
    OnPage(kOptionsInvoiceTitlesPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        auto* titles = static_cast<LInvoiceTitlesOptionsPage*>(page);
        EXPECT_EQ(titles->TextGroups().group[kTextGroupHeader].fontSize, 15);
        Save(options);
    });
    // The style had no such key; the page takes that as attributes for each group and stores 0.
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "UseGlobalTextAttributes"), "0");
    EXPECT_EQ(Template("カスタム", "HeaderTextFontSize"), "15");
    EXPECT_EQ(Template("カスタム", "UseGlobalTextAttributes"), "0");
}

// Reads the page as one code per place, in the order of the place table. The code is the data of
// the chosen item and not its position; -1 means that nothing is selected.
std::vector<int> Grid(LWindow* page) {
    std::vector<int> codes;
    const HeaderBlockPlace* places = HeaderBlockPlaceTable();
    for (int i = 0; i < kHeaderBlockPlaces; i++) {
        int selected = page->GetPullDownSelection(places[i].listId);
        codes.push_back(selected >= 0 ? int(page->GetPullDownItemData(places[i].listId, selected)) : -1);
    }
    return codes;
}

using InvoiceLookWindowsBlocks = InvoiceLookWindowsTemplate;

// The default style is turned into the user's own by one change in the grid, and OK then writes
// the grid to the business's style and to the shared template.
TEST_F(InvoiceLookWindowsBlocks, AChangeMakesTheStyleTheUsersOwnAndOkStoresTheGridInBoth) {
    // In the order of the place table: index 2 is the right header with 1, index 8 the middle
    // right with 3, and index 10 the bottom right with 6.
    const std::vector<int> defaults = {0, 0, 1, 0, 0, 0, 2, 0, 3, 5, 6};
    OnPage(kOptionsHeaderBlocksPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_EQ(Grid(page), defaults);
        EXPECT_EQ(page->GetPullDownItemCount(10010), 4);
        EXPECT_EQ(page->GetPullDownItemCount(10019), 3);
        // This block has code 5, so the bottom right goes from 6 to 5 and the other ten places
        // keep their defaults.
        ASSERT_TRUE(ChooseInPullDown(page, 10019, "請求先"));
        // Renamed at once, before OK.
        EXPECT_EQ(Get("Misc", "InvoiceStyle", "Name"), "カスタム");
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "TextBlockBottomRight"), "5");
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "TextBlockMiddleRight"), "3");
    EXPECT_EQ(Template("カスタム", "TextBlockBottomRight"), "5");
    EXPECT_EQ(Template("カスタム", "TextBlockRightHeader"), "1");

    OnPage(kOptionsHeaderBlocksPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        std::vector<int> expected = defaults;
        expected[10] = 5;
        EXPECT_EQ(Grid(page), expected);
        MovePointer(options, 2, 2);
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(options, Scale2(options) ? "options-header-blocks@2x" : "options-header-blocks"));
        options->EndDialog(kCommandCancel);
    });
}

TEST_F(InvoiceLookWindowsBlocks, AStockTemplateIsOnlyShownAndAnUnknownNameKeepsTheGrid) {
    // Top left is 4 in the template and 2 in the style, so the number on the page tells which of
    // the two it was read from.
    PutTemplate("blue", {{"Name", "Blue"}, {"TextBlockTopLeft", "4"}, {"TextBlockBottomLeft", "6"}});
    PutRecord("Misc", "InvoiceStyle", {{"Name", "blue"}, {"TextBlockTopLeft", "2"}});
    OnPage(kOptionsHeaderBlocksPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        std::vector<int> grid = Grid(page);
        EXPECT_EQ(grid[3], 4);
        EXPECT_EQ(grid[9], 6);
        // The template page chooses a style no template bears: the grid stays.
        Put("InvoiceStyle", "Name", "gone");
        // Leaving the page and coming back makes it look the style's name up again; the unknown
        // name finds no template, and the grid on show is kept.
        Choose(options, kOptionsLogoPage);
        Choose(options, kOptionsHeaderBlocksPage);
        EXPECT_EQ(Grid(page), grid);
        // The stock name is put back before OK, as this test is about saving a stock style.
        Put("InvoiceStyle", "Name", "blue");
        Save(options);
    });
    // OK stored nothing: the style keeps its own values and takes none of the grid's.
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "TextBlockTopLeft"), "2");
    // Bottom left showed 6 from the template while the style has no such key; after OK it still
    // has none.
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "TextBlockBottomLeft"), "<none>");
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "Name"), "blue");
}

// The text attributes dialog over the titles page, opened by the group's button on the
// "文字属性" tab as the user opens it; body answers it.
void WithTextDialog(LWindow* options, LPreferencesPage* page, int button, const std::function<void(LTextAttributesDialog*)>& body) {
    page->SelectTab(kTitlesTabsId, 1);
    ASSERT_TRUE(PumpUntil([&] { return ControlShown(page, button); }, kWaitMs));
    bool ran = false;
    // Registered before the button is clicked. The current text dialog has to be the very window
    // that opened, which guards the casts made on it in body.
    AnswerModalOver(options, [&](LWindow* window) {
        ran = true;
        auto* dialog = LTextAttributesDialog::Current();
        ASSERT_EQ(static_cast<LWindow*>(dialog), window);
        body(dialog);
        if (window->IsAlive()) window->EndDialog(kCommandCancel);
    });
    ClickOnPage(page, button);
    // Waits until the dialog is gone as well, since the callers go on to read what it handed back
    // to the page.
    EXPECT_TRUE(PumpUntil([&] { return ran && !LTextAttributesDialog::Current(); }, kWaitMs));
}

GtkWidget* WidgetOf(LWindow* window, int id) { return LCocoaFindControlView(ContentViewOf(window), id)->Widget(); }

std::vector<std::string> FirstFonts(LWindow* dialog) {
    std::vector<std::string> titles;
    // Reads the titles by selecting each item in turn, so the third font is left selected; a
    // caller that cares about the font has to choose it again afterwards.
    for (int i = 0; i < 3; i++) {
        char text[260] = "";
        dialog->SelectPullDownItem(kTextFontId, i);
        dialog->GetPullDownText(kTextFontId, text);
        titles.push_back(text);
    }
    return titles;
}

using InvoiceLookWindowsText = InvoiceLookWindowsTemplate;

// The dialog is opened twice on the header group: first left with "戻る", which must change nothing,
// then saved with a new colour and alignment.
TEST_F(InvoiceLookWindowsText, TheDialogOpensOnTheGroupsStepSavesTheChosenColourAndMakesTheStyleCustom) {
    PutTemplate("カスタム", {{"Name", "カスタム"}, {"Color1Red", "0"}, {"Color1Green", "0"}, {"Color1Blue", "0"}});
    PutRecord("Misc", "InvoiceStyle",
              {{"Name", "デフォルト"}, {"Color1Red", "0"}, {"Color1Green", "0"}, {"Color1Blue", "0"},
               {"HeaderTextFontSize", "16"}, {"HeaderTextAlign", "1"}, {"HeaderTextFontFace", "Helvetica"}});
    OnPage(kOptionsInvoiceTitlesPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        // "戻る" changes nothing, not even the style's name.
        WithTextDialog(options, page, kTitlesHeaderTextId, [&](LTextAttributesDialog* dialog) {
            EXPECT_EQ(ButtonText(dialog, kCommandCancel), "戻る");
            ClickControl(dialog, kCommandCancel);
        });
        EXPECT_EQ(Get("Misc", "InvoiceStyle", "Name"), "デフォルト");
        auto* titles = static_cast<LInvoiceTitlesOptionsPage*>(page);
        // A size of 16 is no exact step, and going back must not round it.
        EXPECT_EQ(titles->TextGroups().group[kTextGroupHeader].fontSize, 16);

        WithTextDialog(options, page, kTitlesHeaderTextId, [&](LTextAttributesDialog* dialog) {
            char step[260] = "";
            dialog->GetPullDownText(kTextSizeId, step);
            // The list offers steps and not points: 16 falls on this one, whose own size of 13 is
            // what saving writes.
            EXPECT_STREQ(step, "拡大");
            // Alignment 1 is right and 2 is centre; the test moves the group from the one to the
            // other.
            EXPECT_TRUE(dialog->GetCheck(kTextRightId));
            EXPECT_FALSE(dialog->GetCheck(kTextLeftId));
            EXPECT_EQ(ButtonText(dialog, kCommandOK), "保存");
            MovePointer(dialog, 2, 2);
        PumpUntilIdle();
            EXPECT_TRUE(MatchesGolden(dialog, Scale2(dialog) ? "text-attributes@2x" : "text-attributes"));
            // A press in the chip released outside it opens no panel.
            bool panel = false;
            // Registered once and left waiting through the first press, so that a panel opened by
            // mistake there would set the flag.
            AnswerWhenShown(LColorPanel::Current, [&](GtkWindow* shown) {
                panel = true;
                GdkRGBA red{1, 0, 0, 1};
                gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(shown), &red);
                EXPECT_TRUE(PressResponse(shown, GTK_RESPONSE_OK));
            });
            GtkWidget* chip = WidgetOf(dialog, kTextColorId);
            // The release lands on another control, which must call the press off.
            ASSERT_TRUE(PressAndRelease(chip, 10, 10, WidgetOf(dialog, 105), 10, 10));
            PumpUntilIdle();
            EXPECT_FALSE(panel);
            // Pressed and released inside, it opens the panel; the pick shows in the chip.
            ASSERT_TRUE(PressAndRelease(chip, 10, 10, chip, 20, 10));
            // The pick reaches the header's colour once the dialog is saved (below).
            EXPECT_TRUE(PumpUntil([&] { return panel && !LColorPanel::Current(); }, kWaitMs));
            // The chosen alignment button is the only one on.
            ClickControl(dialog, kTextCentreId);
            EXPECT_TRUE(PumpUntil([&] { return !dialog->GetCheck(kTextRightId); }, kWaitMs));
            EXPECT_TRUE(dialog->GetCheck(kTextCentreId));
            ClickControl(dialog, kCommandOK);
        });
        // Saving made the style the user's own at once.
        EXPECT_EQ(Get("Misc", "InvoiceStyle", "Name"), "カスタム");
        const TemplateTextAttributes& header = titles->TextGroups().group[kTextGroupHeader];
        EXPECT_EQ(header.fontSize, 13);
        EXPECT_EQ(header.alignment, 2);
        EXPECT_STREQ(header.face, "Helvetica");
        // A channel is wider than a byte, so its upper byte is compared: full red gives 255.
        EXPECT_EQ(header.color.red >> 8, 255);
        Save(options);
    });
    // The style is "カスタム" now: the shared template takes the groups as well.
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "HeaderTextFontSize"), "13");
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "HeaderTextAlign"), "2");
    // The template started without header keys, so both values come from this save.
    EXPECT_EQ(Template("カスタム", "HeaderTextFontSize"), "13");
    EXPECT_EQ(Template("カスタム", "HeaderTextAlign"), "2");
}

// Runs the dialog on attributes of the test's own, with a green colour and a family that is not
// installed, to see what saving does to values the dialog cannot offer.
TEST_F(InvoiceLookWindowsText, TheFamiliesComeFirstAndWithoutEditableColourBlackIsSaved) {
    OnPage(kOptionsInvoiceTitlesPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        TemplateTextAttributes attributes;
        attributes.fontSize = 12;
        attributes.alignment = 1;
        attributes.color = LRGBColor::FromBytes(0, 128, 0);
        snprintf(attributes.face, sizeof attributes.face, "No Such Family");
        // The dialog works on the address of attributes, which must outlive Run. Here dialog is
        // the fixture's main window, which supplies the profile.
        LTextAttributesDialog attributesDialog(dialog->GetProfile(), &attributes, 0);
        bool ran = false;
        AnswerModalOver(options, [&](LWindow* window) {
            ran = true;
            char step[260] = "";
            window->GetPullDownText(kTextSizeId, step);
            EXPECT_STREQ(step, "標準");
            EXPECT_TRUE(window->GetCheck(kTextRightId));
            // "Helvetica" and maybe others are not installed here: the three lead anyway.
            EXPECT_EQ(FirstFonts(window), (std::vector<std::string>{"Arial", "Helvetica", "Times New Roman"}));
            // Needed after FirstFonts, which leaves the third family selected.
            window->SelectPullDownItem(kTextFontId, 1);
            ClickControl(window, kCommandOK);
        });
        EXPECT_TRUE(attributesDialog.Run(page->GetViewHandle()));
        EXPECT_TRUE(ran);
        // Green went in as 128 and comes out as 0: without an editable colour the saved one is
        // black. Size 12 is exactly the standard step and stays 12.
        EXPECT_EQ(attributes.color.red, 0);
        EXPECT_EQ(attributes.color.green, 0);
        EXPECT_EQ(attributes.fontSize, 12);
        EXPECT_STREQ(attributes.face, "Helvetica");
        options->EndDialog(kCommandCancel);
    });
}

struct InvoiceLookWindowsCustomize : InvoiceLookWindowsTemplate {
    // A style of count colours, colour k being (10k, 20, 30), and other values.
    void PutStyle(const char* name, int count, std::initializer_list<std::pair<const char*, const char*>> values) {
        // The text made by to_string lives until the end of the whole statement, so the pointer is
        // still valid while PutRecord runs.
        PutRecord("Misc", "InvoiceStyle", {{"Name", name}, {"Colors", std::to_string(count).c_str()}});
        for (int k = 1; k <= count; k++) {
            std::string key = "Color" + std::to_string(k);
            Put("InvoiceStyle", (key + "Red").c_str(), std::to_string(10 * k).c_str());
            Put("InvoiceStyle", (key + "Green").c_str(), "20");
            Put("InvoiceStyle", (key + "Blue").c_str(), "30");
        }
        // Written last, so a test may override one of the colours set above.
        for (auto [key, value] : values) Put("InvoiceStyle", key, value);
    }
    // Waits for a control that belongs to the wanted tab, as the tab's controls may come up after
    // the selection returns.
    static void ShowTabOf(LPreferencesPage* page, int tab, int shownId) {
        page->SelectTab(kCustomizeTabsId, tab);
        EXPECT_TRUE(PumpUntil([&] { return ControlShown(page, shownId); }, kWaitMs));
    }
};

// The style has nine colours and the page works on eight. Picking a new eighth must change that
// one, keep the others, and carry the whole style into the shared template.
TEST_F(InvoiceLookWindowsCustomize, ANewEighthColourMakesTheStyleCustomAndOkStoresItInBoth) {
    PutTemplate("カスタム", {{"Name", "カスタム"}, {"Colors", "8"}});
    PutStyle("デフォルト", 9, {{"BorderStyle", "3"}});
    OnPage(kOptionsCustomizePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        // A border style other than 0 ticks the page border. The rules above and below are the
        // alternative to it, so their list is off.
        EXPECT_TRUE(page->GetCheck(kCustomizePageBorderId));
        EXPECT_TRUE(page->IsControlEnabled(kCustomizeBorderListId));
        EXPECT_FALSE(page->IsControlEnabled(kCustomizeHeaderRuleId));
        // The ids of the colour buttons are consecutive, so the first plus 7 is the eighth.
        ShowTabOf(page, 2, kCustomizeColorFirstId + 7);
        EXPECT_FALSE(ControlShown(page, kCustomizeBorderListId));
        // No button is lit by a pointer left over it.
        MovePointer(options, 2, 2);
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(options, Scale2(options) ? "options-customize-colours@2x" : "options-customize-colours"));
        bool panel = false;
        AnswerWhenShown(LColorPanel::Current, [&](GtkWindow* shown) {
            panel = true;
            GdkRGBA red{1, 0, 0, 1};
            gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(shown), &red);
            EXPECT_TRUE(PressResponse(shown, GTK_RESPONSE_OK));
        });
        ClickOnPage(page, kCustomizeColorFirstId + 7);
        EXPECT_TRUE(PumpUntil([&] { return panel && !LColorPanel::Current(); }, kWaitMs));
        // The style is renamed on the pick, before OK; the wait is for the page to hear of the
        // colour after the panel has closed.
        EXPECT_TRUE(PumpUntil([&] { return Get("Misc", "InvoiceStyle", "Name") == "カスタム"; }, kWaitMs));
        Save(options);
    });
    // PutStyle made the eighth colour (80, 20, 30), and pure red replaces all three parts. The
    // seventh keeps its 10 x 7 = 70.
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "Color8Red"), "255");
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "Color8Green"), "0");
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "Color7Red"), "70");
    // The ninth colour is beyond the page: written back as it was.
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "Color9Red"), "90");
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "BorderStyle"), "3");
    EXPECT_EQ(Template("カスタム", "Color8Red"), "255");
    EXPECT_EQ(Template("カスタム", "BorderStyle"), "3");
}

// Two pairs of exclusive settings are switched over: rules to a page border, and separate block
// styles to one style for all. In each pair the side given up must be stored as 0 and not just
// disabled on the page.
TEST_F(InvoiceLookWindowsCustomize, ABorderedPageClearsTheRulesAndOneStyleForAllClearsTheBlocks) {
    PutTemplate("カスタム", {{"Name", "カスタム"}, {"Colors", "3"}});
    PutStyle("カスタム", 3,
             {{"HeaderBorderStyle", "4"}, {"FooterBorderStyle", "2"}, {"UseGlobalHeaderStyle", "0"},
              {"InvoiceTitleHeaderStyle", "9"}, {"TableHeadingTextColor", "2"}, {"RemittanceSlipHeaderStyle", "5"}});
    OnPage(kOptionsCustomizePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_TRUE(page->GetCheck(kCustomizeRulesId));
        // The stored number is the position in the list, so 4 selects the fifth entry.
        EXPECT_EQ(page->GetPullDownSelection(kCustomizeHeaderRuleId), 4);
        // Three colours: three buttons and "なし" with three colour items.
        ShowTabOf(page, 2, kCustomizeColorFirstId + 2);
        EXPECT_FALSE(ControlShown(page, kCustomizeColorFirstId + 3));
        ShowTabOf(page, 1, kCustomizeTitleStyleId);
        // "なし" and the three colours make four entries, and the stored 2 therefore shows as colour
        // number 2.
        EXPECT_EQ(page->GetPullDownItemCount(kCustomizeHeadingColorId), 4);
        char text[260] = "";
        page->GetPullDownText(kCustomizeHeadingColorId, text);
        EXPECT_STREQ(text, "色 #2");
        page->GetPullDownText(kCustomizeTitleStyleId, text);
        EXPECT_STREQ(text, "ブロックの左に色番号1で線を引く");
        ClickOnPage(page, kCustomizeOneStyleId);
        EXPECT_TRUE(PumpUntil([&] { return !page->IsControlEnabled(kCustomizeTitleStyleId); }, kWaitMs));
        ShowTabOf(page, 0, kCustomizePageBorderId);
        ClickOnPage(page, kCustomizePageBorderId);
        EXPECT_TRUE(PumpUntil([&] { return page->IsControlEnabled(kCustomizeBorderListId); }, kWaitMs));
        // This entry is stored as border style 10.
        ASSERT_TRUE(ChooseInPullDown(page, kCustomizeBorderListId, "二重線、二色"));
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "BorderStyle"), "10");
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "HeaderBorderStyle"), "0");
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "FooterBorderStyle"), "0");
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "UseGlobalHeaderStyle"), "1");
    // Some of the six had values (9, 2 and 5) and the rest had none; all end as 0, so one style
    // for all writes every key and does not just reset those in use.
    for (const char* key : {"InvoiceTitleHeaderStyle", "InvoiceDetailsHeaderStyle", "CompanyInfoHeaderStyle",
                            "BillToShipToHeaderStyle", "TableHeadingTextColor", "RemittanceSlipHeaderStyle"})
        EXPECT_EQ(Get("Misc", "InvoiceStyle", key), "0") << key;
    EXPECT_EQ(Template("カスタム", "BorderStyle"), "10");
    EXPECT_EQ(Template("カスタム", "InvoiceTitleHeaderStyle"), "0");
}

// A stock style must survive a visit to the page: the border is shown, OK is pressed, and the file
// is the same to the byte.
TEST_F(InvoiceLookWindowsCustomize, OkWithoutAChangeOnAStockStyleWritesNothing) {
    PutStyle("Blue", 2, {{"BorderStyle", "7"}});
    std::string before = FileText(std::string(Folder()) + "/Misc/InvoiceStyle");
    OnPage(kOptionsCustomizePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_EQ(page->GetPullDownSelection(kCustomizeBorderListId), 7);
        Save(options);
    });
    EXPECT_EQ(FileText(std::string(Folder()) + "/Misc/InvoiceStyle"), before);
}

// Column 0 holds the name of a custom field and column 1 the place where it is printed.
std::string Cell(LWindow* page, int row, int column) {
    char text[260] = "";
    page->GetListViewItemText(kContentFieldsId, row, column, text);
    return text;
}

// Adds a row with "追加" and types its name into the opened editor.
void AddCustomField(LPreferencesPage* page, const char* name, const char* place = nullptr) {
    // Rows count from 0, so the old count is the index of the row about to be added.
    int rows = page->GetListViewRowCount(kContentFieldsId);
    ClickOnPage(page, kContentAddFieldId);
    ASSERT_TRUE(PumpUntil([&] { return page->GetListViewRowCount(kContentFieldsId) == rows + 1; }, kWaitMs));
    GtkWidget* entry = OpenCellEditor(page, kContentFieldsId, rows, 0);
    ASSERT_NE(entry, nullptr);
    gtk_entry_set_text(GTK_ENTRY(entry), name);
    EndCellEdit(entry);
    PumpUntilIdle();
    // The place is set in the list directly; the name goes through the editor, as its checks are
    // part of what is tested.
    if (place) page->GetListView(kContentFieldsId)->setItemText(place, rows, 1);
}

using InvoiceLookWindowsContent = InvoiceLookWindowsTemplate;

// Rows are Old, Ref, PO, Batch and "A,B". Old is emptied and goes, which leaves four; PO is stored
// with the notes and the rest at the top as "Ref,Batch,A,B". The comma inside the last name is
// also the separator, so the next visit shows five rows.
TEST_F(InvoiceLookWindowsContent, CustomFieldRowsAreStoredByPlaceAndANameOfTwoComesBackAsTwoRows) {
    Put("Invoice", "CustomFieldsTop", "Old");
    // The key says the opposite of its box: 0 shows the column and ticks the box, and taking the
    // tick away stores 1.
    Put("Options", "DontShowDiscountColumn", "0");
    OnPage(kOptionsInvoicePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        ASSERT_EQ(page->GetListViewRowCount(kContentFieldsId), 1);
        EXPECT_EQ(Cell(page, 0, 1), "上");
        EXPECT_FALSE(page->IsControlEnabled(kContentDeleteFieldId));
        PumpUntilIdle();
        MovePointer(options, 2, 2);
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(options, Scale2(options) ? "options-content@2x" : "options-content"));
        AddCustomField(page, "Ref");
        AddCustomField(page, "PO", "下");
        AddCustomField(page, "Batch");
        AddCustomField(page, "A,B");
        // Emptied, a row goes.
        GtkWidget* entry = OpenCellEditor(page, kContentFieldsId, 0, 0);
        ASSERT_NE(entry, nullptr);
        gtk_entry_set_text(GTK_ENTRY(entry), "");
        EndCellEdit(entry);
        EXPECT_TRUE(PumpUntil([&] { return page->GetListViewRowCount(kContentFieldsId) == 4; }, kWaitMs));
        EXPECT_EQ(Cell(page, 0, 0), "Ref");
        // The other tabs show only their own controls.
        page->SelectTab(kContentTabsId, 2);
        EXPECT_TRUE(PumpUntil([&] { return ControlShown(page, kContentFooterId); }, kWaitMs));
        EXPECT_FALSE(ControlShown(page, kContentFieldsId));
        EXPECT_FALSE(ControlShown(page, kContentNotesId));
        page->SelectTab(kContentTabsId, 0);
        EXPECT_TRUE(PumpUntil([&] { return ControlShown(page, kContentFieldsId); }, kWaitMs));
        // Discount column off.
        ClickOnPage(page, 10003);
        EXPECT_TRUE(PumpUntil([&] { return !page->GetCheck(10003); }, kWaitMs));
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Invoice", "CustomFieldsTop"), "Ref,Batch,A,B");
    EXPECT_EQ(Get("Misc", "Invoice", "CustomFieldsNotes"), "PO");
    EXPECT_EQ(Get("Misc", "Options", "DontShowDiscountColumn"), "1");
    OnPage(kOptionsInvoicePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        ASSERT_EQ(page->GetListViewRowCount(kContentFieldsId), 5);
        EXPECT_EQ(Cell(page, 2, 0), "A");
        EXPECT_EQ(Cell(page, 3, 0), "B");
        // Rows at the top come first and the notes' row last, so PO moved from between the others
        // to the end.
        EXPECT_EQ(Cell(page, 4, 1), "下");
        // "削除" removes the selected rows once the question is answered.
        page->GetListView(kContentFieldsId)->SelectOnlyRow(1, true);
        EXPECT_TRUE(PumpUntil([&] { return page->IsControlEnabled(kContentDeleteFieldId); }, kWaitMs));
        std::string detail;
        // The answer has to be waiting before the delete button is clicked, because the question
        // comes up during the click.
        ClickInNextBox("削除", &detail);
        ClickOnPage(page, kContentDeleteFieldId);
        EXPECT_TRUE(PumpUntil([&] { return page->GetListViewRowCount(kContentFieldsId) == 4; }, kWaitMs));
        EXPECT_EQ(detail, "選択した項目を削除します。よろしいですか？ ");
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Invoice", "CustomFieldsTop"), "Ref,A,B");
}

// Walks both limits from either side, and checks that a refused number keeps the dialog open with
// nothing stored.
TEST_F(InvoiceLookWindowsContent, NamesPastTenBytesAndNumbersPastTwoBillionAreRefused) {
    OnPage(kOptionsInvoicePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        const struct {
            const char* name;
            bool taken;
        } names[] = {{"ABCDEFGHIJK", false}, {"ABCDEFGHIJ", true}, {"請求書番", false}, {"請求書", true}};
        for (const auto& n : names) {
            SCOPED_TRACE(n.name);
            AddCustomField(page, n.name);
            // The new row is the last one. It is remembered by index, as it disappears again when
            // its name is refused.
            int row = page->GetListViewRowCount(kContentFieldsId) - 1;
            if (!n.taken)
                EXPECT_TRUE(TipShownAt(page, kContentFieldsId, "この領域に入力できる文字数は10文字までです。"));
            EXPECT_TRUE(PumpUntil([&] { return Cell(page, row, 0) == (n.taken ? n.name : ""); }, kWaitMs));
            if (n.taken) continue;
            // The edit stays open on the name the row had; ended empty, the new row goes.
            GtkWidget* entry = ShownCellEditor(page, kContentFieldsId);
            ASSERT_NE(entry, nullptr);
            EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "");
            EndCellEdit(entry);
            EXPECT_TRUE(PumpUntil([&] { return page->GetListViewRowCount(kContentFieldsId) == row; }, kWaitMs));
        }
        // One past the limit, yet still below 2147483647, so the refusal comes from the page's own
        // limit and not from an overflow of a 32-bit number.
        page->SetControlText(kContentNumberId, "2000000001");
        // Ticks the copy watermark box as a witness: it must stay unstored while the number is
        // refused and be stored with the good one.
        ClickOnPage(page, 10012);
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kContentNumberId, "入力した数値は大きすぎます。別の数値を入力してください。"));
        EXPECT_TRUE(options->IsAlive());
        EXPECT_EQ(Get("Misc", "Invoice", "CopyWatermark"), "<none>");
        page->SetControlText(kContentNumberId, "2000000000");
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Invoice", "Number"), "2000000000");
    EXPECT_EQ(Get("Misc", "Invoice", "CopyWatermark"), "1");
    EXPECT_EQ(Get("Misc", "Invoice", "CustomFieldsTop"), "ABCDEFGHIJ,請求書");
}

// Covers where the boxes take their state from, the template first and the stored values later,
// and then what OK does with the three pictures: one copied, one cleared, one missing.
TEST_F(InvoiceLookWindowsContent, SealBoxesFollowTheStampTemplateUntilChangedAndStampPicturesAreCopiedOrCleared) {
    InvoiceContentSetStampChooser(ChooseByTest);
    std::filesystem::create_directories(ImagesFolder());
    std::string left = ImagesFolder() + "/left.png";
    WritePng(left, 20, 20, 0.5);
    Put("Invoice", "LeftStampPath", left.c_str());
    // No box states are stored yet, so the ticks found on the page come from this style.
    Put("InvoiceStyle", "Name", "DefaultStamps");
    std::string source = pictures + "/seal.png";
    WritePng(source, 30, 30, 0.2);
    g_chosen = source;
    OnPage(kOptionsInvoicePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        // The box for all stamps, then the left, the middle and the right one.
        for (int id : {int(kContentStampsId), 10025, 10029, 10033}) EXPECT_TRUE(page->GetCheck(id)) << id;
        EXPECT_EQ(Text(page, kContentLeftFileId), "left.png");
        EXPECT_TRUE(page->IsControlEnabled(10031));
        // Unticks the middle stamp, which switches off its own control and, as a change of the
        // look, makes the style the user's own.
        ClickOnPage(page, 10029);
        EXPECT_TRUE(PumpUntil([&] { return !page->IsControlEnabled(10031); }, kWaitMs));
        EXPECT_EQ(Get("Misc", "InvoiceStyle", "Name"), "カスタム");
        // The right stamp gets a picture; the left one is cleared.
        ASSERT_TRUE(ClickOnPage(page, 10035));
        EXPECT_TRUE(PumpUntil([&] { return Text(page, 10034) == source; }, kWaitMs));
        page->SetControlText(kContentLeftFileId, "");
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Invoice", "StampsEnabled"), "1");
    EXPECT_EQ(Get("Misc", "Invoice", "MiddleStampEnabled"), "0");
    EXPECT_EQ(Get("Misc", "Invoice", "RightStampEnabled"), "1");
    EXPECT_EQ(Get("Misc", "Invoice", "LeftStampPath"), "");
    // Nothing names the left picture any more, so its file is deleted along with the setting.
    EXPECT_FALSE(std::filesystem::exists(left));
    std::string copy = ImagesFolder() + "/seal.png";
    EXPECT_EQ(Get("Misc", "Invoice", "RightStampPath"), copy);
    // Stamp pictures are copied like logos: under the same name in Images and readable by their
    // owner alone.
    EXPECT_EQ(ModeOf(copy), 0600);
    EXPECT_EQ(FileText(copy), FileText(source));

    // A picture gone before OK: the tip at its button, the dialog stays, nothing stored.
    std::string gone = pictures + "/gone.png";
    WritePng(gone, 10, 10, 0.9);
    g_chosen = gone;
    OnPage(kOptionsInvoicePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        // The boxes are now the stored ones, no longer the template's.
        EXPECT_FALSE(page->GetCheck(10029));
        EXPECT_TRUE(page->IsControlEnabled(kContentLeftBrowseId));
        ASSERT_TRUE(ClickOnPage(page, kContentLeftBrowseId));
        EXPECT_TRUE(PumpUntil([&] { return Text(page, kContentLeftFileId) == gone; }, kWaitMs));
        // Removed after the page took the path and before OK, so the check made on saving is the
        // one that finds it missing.
        std::filesystem::remove(gone);
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kContentLeftBrowseId,
                               "印鑑のデジタル画像を使う場合は画像を選択してください。"
                               "空の検印欄を使う場合は画像を選択する必要はありません。"));
        EXPECT_TRUE(options->IsAlive());
        options->EndDialog(kCommandCancel);
    });
    EXPECT_EQ(Get("Misc", "Invoice", "LeftStampPath"), "");
}

TEST_F(InvoiceLookWindowsContent, TheProgramsStampPanelIsTitledForStampsAndCancelKeepsThePath) {
    // No chooser of the test's: the one the running main window installed opens.
    Put("InvoiceStyle", "Name", "DefaultStamps");
    std::string title;
    OnPage(kOptionsInvoicePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        std::string before = Text(page, kContentLeftFileId);
        ASSERT_TRUE(page->IsControlEnabled(kContentLeftBrowseId));
        AnswerWhenShown(LCocoaCurrentFileChooser, [&](GtkWindow* w) {
            const char* shown = gtk_window_get_title(w);
            // A missing title becomes "?", which still ends the wait below, so the test fails on
            // the comparison of the title and not on a timeout.
            title = shown ? shown : "?";
            EXPECT_TRUE(PressResponse(w, GTK_RESPONSE_CANCEL));
        });
        ASSERT_TRUE(ClickOnPage(page, kContentLeftBrowseId));
        // Waits for the chooser to be gone too, so that the page has had the cancelled answer
        // before its field is compared.
        EXPECT_TRUE(PumpUntil([&] { return !title.empty() && !LCocoaCurrentFileChooser(); }, kWaitMs));
        EXPECT_EQ(Text(page, kContentLeftFileId), before);
        options->EndDialog(kCommandCancel);
    });
    EXPECT_EQ(title, "印鑑画像を参照");
}

}  // namespace
