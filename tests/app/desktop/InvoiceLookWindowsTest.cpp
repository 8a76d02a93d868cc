// The invoice-look pages of the Options dialog reached from the main window: the logo
// page on real GTK widgets, its open panel answered through the page's hook.
#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/desktop/OptionsTestFixture.h"
#include "app/render/TemplatePreview.h"
#include "app/render/TemplateRecord.h"
#include "app/settings/LLogoOptionsPage.h"
#include "app/settings/LTemplateChoiceOptionsPage.h"
#include "framework/gui/LItemListControl.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/gui/LDecimalInputControl.h"

using namespace windowtest;
using namespace optionstest;

namespace {

std::string g_chosen;  // what the open panel answers; "" cancels
bool ChooseByTest(LWindow*, char* path260) {
    snprintf(path260, 260, "%s", g_chosen.c_str());
    return !g_chosen.empty();
}

// A PNG of width x height in one colour.
void WritePng(const std::string& path, int width, int height, double red) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, red, 0.3, 0.6);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

std::string ImagesFolder() {
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    return std::string(shared.GetText()) + "/Images";
}

// Clicks a control once the page is scrolled to it, as the user does (at scale 2 the
// page runs past the dialog's right and lower edges).
bool ClickOnPage(LWindow* page, int id) {
    GtkWidget* widget = LCocoaFindControlView(ContentViewOf(page), id)->Widget();
    if (GtkWidget* scrolled = gtk_widget_get_ancestor(widget, GTK_TYPE_SCROLLED_WINDOW)) {
        GtkWidget* content = gtk_bin_get_child(GTK_BIN(scrolled));
        int x = 0, y = 0;
        gtk_widget_translate_coordinates(widget, content, 0, 0, &x, &y);
        int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
        auto show = [](GtkAdjustment* a, int at, int size) {
            double top = gtk_adjustment_get_value(a), page = gtk_adjustment_get_page_size(a);
            if (at < top || at + size > top + page) gtk_adjustment_set_value(a, std::max(0, at + size - int(page) + 20));
        };
        show(gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(scrolled)), x, w);
        show(gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolled)), y, h);
        PumpUntilIdle();
    }
    return ClickWidget(widget);
}

int ModeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

struct InvoiceLookWindows : OptionsFixture {
    std::string pictures;
    void SetUp() override {
        // Each test has a home of its own: the businesses are looked for there.
        LSharedFolderPathCachedReset();
        OptionsFixture::SetUp();
        g_chosen.clear();
        LogoPageSetFileChooser(ChooseByTest);
        pictures = std::string(Folder()) + "/../chosen";
        std::filesystem::create_directories(pictures);
    }
    void TearDown() override {
        LogoPageSetFileChooser(nullptr);
        TemplateChoiceSetWaitMs(0);
        TemplateChoiceSetThumbnailMaker(nullptr);
        OptionsFixture::TearDown();
    }
    void OnPage(int index, const std::function<void(LOptionsDialog*, LPreferencesPage*)>& body) {
        WithOptions(1015, [&](LOptionsDialog* options) {
            Choose(options, index);
            body(options, options->GetPage(index));
        });
    }
    void UseMillimetres() {
        Put("Options", "MeasurementUnits", "0");
        Put("Options", "Init", "1");
        LoadRegionalOptions(*dialog->GetProfile());
    }
    static void Save(LOptionsDialog* options) {
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    }
    static std::string HeightText(LPreferencesPage* page) {
        LDecimalInputControl* input = static_cast<LLogoOptionsPage*>(page)->HeightInput();
        return input ? Text(input, LDecimalInputControl::kInputId) : "<none>";
    }
};

TEST_F(InvoiceLookWindows, ALogoChosenFromTheMainWindowIsCopiedPreviewedAndStored) {
    std::string source = pictures + "/logo.png";
    WritePng(source, 300, 100, 0.9);
    g_chosen = source;
    OnPage(kOptionsLogoPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_EQ(Text(page, kLogoHeightLabelId), "ロゴの高さ (インチ)：");
        EXPECT_EQ(HeightText(page), "0.75");
        ClickOnPage(page, kLogoBrowseId);
        EXPECT_TRUE(PumpUntil([&] { return Text(page, kLogoFileId) == source; }, kWaitMs));
        // 0.75 inch is 54 pixels high; the picture keeps its 3 : 1.
        const LPixelImage& shown = static_cast<LLogoOptionsPage*>(page)->Preview().GetImage();
        EXPECT_EQ(shown.GetWidth(), 162);
        EXPECT_EQ(shown.GetHeight(), 54);
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(page->GetControlRect(kLogoPreviewId, &x, &y, &w, &h));
        EXPECT_EQ(w, 162);
        EXPECT_EQ(h, 54);
        EXPECT_FALSE(page->IsBubbleTipShown());
        Save(options);
    });
    std::string copy = ImagesFolder() + "/logo.png";
    EXPECT_EQ(Get("Misc", "Company", "LogoJpeg"), copy);
    EXPECT_EQ(Get("Misc", "Company", "LogoImage"), "1");
    EXPECT_EQ(Get("Misc", "Invoice", "LogoHeight"), "0.750000");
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

TEST_F(InvoiceLookWindows, TheLogoHeightShowsInMillimetresAndIsStoredInInches) {
    UseMillimetres();
    const struct {
        const char* typed;  // null: left as shown
        const char* shown;
        const char* stored;
    } cases[] = {{nullptr, "19.05", "0.750000"}, {"100", nullptr, "3.000000"}, {"1", nullptr, "0.100000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "unchanged");
        OnPage(kOptionsLogoPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
            EXPECT_EQ(Text(page, kLogoHeightLabelId), "ロゴの高さ (ミリ)：");
            if (c.shown) EXPECT_EQ(HeightText(page), c.shown);
            if (c.typed) {
                LDecimalInputControl* input = static_cast<LLogoOptionsPage*>(page)->HeightInput();
                input->SetControlText(LDecimalInputControl::kInputId, c.typed);
                input->OnCommand(LDecimalInputControl::kTextEdited, 0);
            }
            Save(options);
        });
        EXPECT_EQ(Get("Misc", "Invoice", "LogoHeight"), c.stored);
        Put("Invoice", "LogoHeight", "0.75");
    }
}

TEST_F(InvoiceLookWindows, AnotherPictureOfTheSameNameNeverReplacesTheFirstAndClearingRemovesOnlyTheUnused) {
    // Another business's logo.png already lies in Images.
    std::filesystem::create_directories(ImagesFolder());
    std::string first = ImagesFolder() + "/logo.png";
    WritePng(first, 20, 20, 0.0);
    std::string firstBytes = FileText(first);
    std::string source = pictures + "/logo.png";
    WritePng(source, 40, 20, 1.0);
    g_chosen = source;
    OnPage(kOptionsLogoPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        ClickOnPage(page, kLogoBrowseId);
        EXPECT_TRUE(PumpUntil([&] { return Text(page, kLogoFileId) == source; }, kWaitMs));
        Save(options);
    });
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
    EXPECT_EQ(FileText(first), firstBytes);

    // A picture still named elsewhere (here the left stamp) is kept when cleared.
    Put("Company", "LogoJpeg", first.c_str());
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
    time_t day = time_t(LocalSeconds(2024, 4, 1, 9));
    if (out) *out = day;
    return day;
}
std::unique_ptr<LTemplatePreviewThread> FixedDayThumbnails(LProfile* business) {
    auto thread = std::make_unique<LTemplatePreviewThread>(business);
    thread->clock = FixedDay;
    thread->Begin();
    return thread;
}
// A thread that never begins: its ready signal never comes.
std::unique_ptr<LTemplatePreviewThread> SilentThumbnails(LProfile* business) {
    return std::make_unique<LTemplatePreviewThread>(business);
}

struct InvoiceLookWindowsTemplate : InvoiceLookWindows {
    void SetUp() override {
        InvoiceLookWindows::SetUp();
        TemplateChoiceSetThumbnailMaker(FixedDayThumbnails);
        // A loaded machine (the sanitizers, two cores) may take longer than a user waits.
        TemplateChoiceSetWaitMs(120000);
        PutTemplate("standard", {{"Name", "デフォルト"}, {"BorderStyle", "0"}, {"Color1Red", "10"}});
        PutTemplate("blue", {{"Name", "Blue"}, {"BorderStyle", "3"}, {"Color1Red", "20"}});
    }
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

TEST_F(InvoiceLookWindowsTemplate, ACustomStyleOpensOnTheSecondThumbnailUnchangedAndCancelPutsTheStartTemplateBack) {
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
        EXPECT_EQ(Get("Misc", "InvoiceStyle", "Name"), "Blue");
        EXPECT_EQ(Get("Misc", "InvoiceStyle", "BorderStyle"), "3");
        ClickControl(options, kCommandCancel);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "Name"), "カスタム");
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "BorderStyle"), "0");
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "Color1Red"), "10");
}

TEST_F(InvoiceLookWindowsTemplate, AStyleTheCustomisingTurnedCustomIsKeptOnOk) {
    PutRecord("Misc", "InvoiceStyle", {{"Name", "blue"}, {"BorderStyle", "3"}});
    OnPage(kOptionsTemplatePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        // Matched ignoring case, so the template is copied over the style.
        EXPECT_EQ(Gallery(page)->GetSelection(), 2);
        EXPECT_EQ(Get("Misc", "InvoiceStyle", "Name"), "Blue");
        // Another page turns the style into the user's own meanwhile.
        Put("InvoiceStyle", "Name", "カスタム");
        Save(options);
        EXPECT_EQ(Gallery(page)->GetSelection(), 1);
    });
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "Name"), "カスタム");
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "BorderStyle"), "3");
}

TEST_F(InvoiceLookWindowsTemplate, ThumbnailsThatNeverComeLeaveTheGalleryEmptyAndTheStyleAsItWas) {
    TemplateChoiceSetThumbnailMaker(SilentThumbnails);
    TemplateChoiceSetWaitMs(300);
    PutRecord("Misc", "InvoiceStyle", {{"Name", "Blue"}, {"BorderStyle", "9"}});
    std::string before = FileText(std::string(Folder()) + "/Misc/InvoiceStyle");
    OnPage(kOptionsTemplatePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_EQ(Gallery(page)->GetItemCount(), 0);
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "InvoiceStyle", "BorderStyle"), "9");
    EXPECT_EQ(FileText(std::string(Folder()) + "/Misc/InvoiceStyle"), before);
}

}  // namespace
