// The Options dialog reached from the main window as a user reaches it: its page table,
// the pages' contract, the company page and the tax page with its tax-rate dialog, on
// real GTK widgets, with message boxes answered by clicks.
#include <gtest/gtest.h>
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/desktop/MainDialog.h"
#include "app/install/AgentChecks.h"
#include "app/outputwindows/OptionsSamples.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/render/DocumentRef.h"
#include "app/render/StatementRef.h"
#include "app/records/LProfile.h"
#include "app/records/TaxSettings.h"
#include "app/settings/DocumentOptionsPage.h"
#include "app/settings/DocumentPageBlocks.h"
#include "app/settings/LCompanyOptionsPage.h"
#include "app/settings/LCurrencyFormatDialog.h"
#include "app/settings/LCurrencyOptionsPage.h"
#include "app/settings/LOptionsDialog.h"
#include "app/settings/LRegionalOptionsPage.h"
#include "app/settings/LTaxOptionsPage.h"
#include "app/settings/LTaxRateDialog.h"
#include "app/settings/OptionsDialog.h"
#include "app/settings/QuickStartWizard.h"
#include "app/settings/SettingsPageLayouts.h"
#include "app/shell/MainCommandTable.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaTextInputFieldEditor.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/cocoa/LCocoaTooltipImpl.h"
#include "framework/cocoa/LCocoaTooltipView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LPreferencesStore.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LPullDownList.h"
#include "framework/gui/LWizard.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/gui/LWindowCommands.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"
#include "app/desktop/OptionsTestFixture.h"
#include "support/window/ListCellInput.h"
#include "support/window/UserInputMore.h"

using namespace windowtest;
using namespace optionstest;

namespace {

// Gives a window only while the dialog exists and is visible. Null means "not yet", so the
// function can serve as the condition that AnswerWhenShown waits on.
GtkWindow* RateDialogWindow() {
    LTaxRateDialog* d = LTaxRateDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

// Runs answer with the tax-rate dialog once it is on screen.
void AnswerRateDialog(std::function<void(LTaxRateDialog*)> answer) {
    // The callable is captured by value because it runs later, after this function has returned.
    // What the callable itself holds by reference must still be alive then, so callers wait for
    // the dialog's outcome before their locals go away. The dialog is fetched again after pumping,
    // once pending GTK work has settled.
    AnswerWhenShown(RateDialogWindow, [answer](GtkWindow*) {
        PumpUntilIdle();
        answer(LTaxRateDialog::Current());
    });
}

using OptionsDialogWindows = OptionsFixture;
using TaxPageWindows = OptionsFixture;
using CurrencyPagesWindows = OptionsFixture;

// Opens the dialog three times through commands: first a refused save followed by a good one, then
// a reopening that must show the stored name, then the logo command. The later parts depend on
// what the first one stored.
TEST_F(OptionsDialogWindows, TheOptionsCommandEditsTheCompanyAndTheNameIsKept) {
    WithOptions(1015, [&](LOptionsDialog* options) {
        EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(options)), "Orvantaの環境設定");
        EXPECT_EQ(options->GetCurrentPage(), kOptionsCompanyPage);
        EXPECT_EQ(CurrentName(options), "ビジネス");
        EXPECT_EQ(ButtonText(options, kCommandOK), "保存");
        // The frame lies on the screen, also where 126 x 40 characters do not fit.
        int left = 0, top = 0, right = 0, bottom = 0, x = 0, y = 0, w = 0, h = 0;
        // The work area comes back as edges while the window comes back as position and size, so
        // the right and bottom checks add the size to the position. A frame that touches an edge
        // still passes.
        options->GetScreenWorkArea(&left, &top, &right, &bottom);
        options->GetWindowPosPixels(&x, &y);
        options->GetWindowSizePixels(&w, &h);
        EXPECT_GE(x, left);
        EXPECT_GE(y, top);
        EXPECT_LE(x + w, right);
        EXPECT_LE(y + h, bottom);
        LPreferencesPage* page = options->GetPage(0);
        EXPECT_EQ(Text(page, kCompanyNameId), "テスト商事");
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(options, Scale2(options) ? "options-company@2x" : "options-company"));
        // A name of blanks is refused where it was typed, and nothing is stored.
        page->SetControlText(kCompanyNameId, " 　 ");
        ClickControl(options, kCommandOK);
        // The blank name mixes ASCII spaces with a full-width one, so it counts as empty only if
        // the check strips both kinds. The dialog must stay open and the stored name must remain
        // the old one.
        EXPECT_TRUE(TipShownAt(page, kCompanyNameId, "会社名を入力してください。"));
        EXPECT_TRUE(options->IsAlive());
        EXPECT_EQ(Get("Misc", "Company", "Name"), "テスト商事");
        // Both texts start with two blanks on purpose. The name is expected to be stored without
        // them and the number exactly as typed, so the two fields must not share one trimming
        // rule.
        page->SetControlText(kCompanyNameId, "  オルヴァンタ商事");
        page->SetControlText(kCompanyNumberId, "  T1234");
        ClickControl(options, kCommandOK);
        // The dialog goes away through the main loop, so the test pumps until it is gone. Reading
        // the records straight after the click could come too early.
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Get("Misc", "Company", "Name"), "オルヴァンタ商事");
    EXPECT_EQ(Get("Misc", "Company", "Number"), "  T1234");
    EXPECT_EQ(Setting("Settings", "Viewed"), "1");
    // Saving must reach the main window as well as the record: its part 1 has to show the new name
    // without a restart.
    EXPECT_STREQ(dialog->GetPart(1).text, "会社概要：オルヴァンタ商事 (円) ");
    // Opened again, the page shows what was saved.
    WithOptions(kCommandPreferences, [&](LOptionsDialog* options) {
        EXPECT_EQ(Text(options->GetPage(0), kCompanyNameId), "オルヴァンタ商事");
    });
    // The logo command opens the logo entry under "ビジネス".
    WithOptions(1410, [&](LOptionsDialog* options) {
        EXPECT_EQ(CurrentName(options), "会社ロゴ");
        EXPECT_EQ(ParentName(options, options->GetCurrentPage()), "ビジネス");
    });
}

// Opens the dialog once for each row of the table and checks the entry's name, its parent and
// which pages were built. The empty tax label is put first because the tax page's name depends on
// it.
TEST_F(OptionsDialogWindows, EveryIndexOpensItsPageUnderItsParent) {
    // An empty parent means a top-level entry. Rows 23 and 99 lie past the last named page, 22,
    // and are expected to fall back to the company page instead of failing.
    const struct {
        int index;
        const char* name;
        const char* parent;
    } pages[] = {
        {0, "ビジネス", ""},        {1, "会社ロゴ", "ビジネス"}, {2, "地域", ""},
        {3, "通貨", "地域"},        {4, "税率", ""},             {5, "在庫", ""},
        {6, "レイアウト", ""},      {7, "請求書", ""},           {8, "環境設定", "請求書"},
        {9, "カスタム化", "請求書"}, {10, "名称", "請求書"},     {11, "テンプレート", "請求書"},
        {12, "見積書", ""},         {13, "注文書", ""},          {14, "貸方票", ""},
        {15, "梱包明細書", ""},     {16, "納品書", ""},          {17, "領収書", ""},
        {18, "明細書", ""},         {19, "Webアクセス", ""},     {20, "デバイスを同期", ""},
        {21, "電子メール", ""},     {22, "その他", ""},          {23, "ビジネス", ""},
        {99, "ビジネス", ""},
    };
    // With an empty label the tax page is called by its built-in name, as row 4 expects. The end
    // of the test stores "VAT" and the same page must then take that as its name.
    Put("Options", "SalesTaxLabel", "");
    for (const auto& p : pages) {
        SCOPED_TRACE(p.index);
        WithOptionsAt(p.index, [&](LOptionsDialog* options) {
            EXPECT_EQ(CurrentName(options), p.name);
            EXPECT_EQ(ParentName(options, options->GetCurrentPage()), p.parent);
            // Only the page shown was built.
            for (int i = 0; i < options->GetPageCount(); i++)
                EXPECT_EQ(options->GetPage(i)->initialised, i == options->GetCurrentPage()) << i;
        });
    }
    Put("Options", "SalesTaxLabel", "VAT");
    WithOptionsAt(kOptionsTaxPage, [&](LOptionsDialog* options) { EXPECT_EQ(CurrentName(options), "VAT"); });
}

// The frame lies within the screen's work area.
testing::AssertionResult OnScreen(LWindow* window) {
    // Returns an assertion result instead of a bool, so a failing check prints the frame and the
    // work area it left.
    int left = 0, top = 0, right = 0, bottom = 0, x = 0, y = 0, w = 0, h = 0;
    window->GetScreenWorkArea(&left, &top, &right, &bottom);
    window->GetWindowPosPixels(&x, &y);
    window->GetWindowSizePixels(&w, &h);
    // The bounds are inclusive, so a frame cut to exactly the work area passes: with y 0, height
    // 1200 and bottom 1200, 0 + 1200 <= 1200 holds.
    if (x >= left && y >= top && x + w <= right && y + h <= bottom) return testing::AssertionSuccess();
    return testing::AssertionFailure() << x << "," << y << " " << w << "x" << h << " outside " << left << "," << top
                                       << "-" << right << "," << bottom;
}

TEST_F(OptionsDialogWindows, AFrameStoredLargerThanTheScreenStaysOnItThroughBackAndPageSwitches) {
    // The stored frame is wrong in both directions: 9000 by 9000, starting left of the screen at
    // -500 and far down at 4000. Maximized is 0 so that the stored position and size are what
    // counts. The first entry is spelled std::pair so that the braces after it take the same type.
    for (auto [key, value] : {std::pair{"EmbeddedSheet/Width", "9000"}, {"EmbeddedSheet/Height", "9000"},
                              {"EmbeddedSheet/X", "-500"}, {"EmbeddedSheet/Y", "4000"},
                              {"EmbeddedSheet/Maximized", "0"}})
        LPreferencesStore::App().Set(key, value);
    WithOptions(1015, [&](LOptionsDialog* options) {
        PumpUntilIdle();
        EXPECT_TRUE(OnScreen(options));
        // By the command: on this wide frame the Back button is not shown (it is the
        // narrow layout's), yet Back must keep the frame on the screen too.
        options->OnCommand(LPreferencesDialog::kBackButton, 0);
        PumpUntilIdle();
        EXPECT_TRUE(OnScreen(options));
        // The invoice entry's page is 1030 points high: it scrolls inside the frame
        // instead of stretching it.
        int width = 0, height = 0;
        // The size is read after Back has settled, so the comparison below measures the page
        // switch alone.
        options->GetWindowSizePixels(&width, &height);
        Choose(options, kOptionsInvoicePage);
        EXPECT_TRUE(OnScreen(options));
        int widthAfter = 0, heightAfter = 0;
        options->GetWindowSizePixels(&widthAfter, &heightAfter);
        EXPECT_EQ(widthAfter, width);
        EXPECT_EQ(heightAfter, height);
        // At twice the scale the page is taller than the screen (at 1x the frame, cut to
        // the whole 1200-line screen, holds it).
        auto* page = static_cast<LEmbeddedWindow*>(options->GetPage(kOptionsInvoicePage));
        if (Scale2(options)) EXPECT_TRUE(page->GetScrollPart().IsVerticalScrollNeeded());
        Choose(options, kOptionsCompanyPage);
        EXPECT_TRUE(OnScreen(options));
    });
}

// Opens three pages in turn and checks that their controls exist, which of them start disabled,
// and how far a radio choice reaches.
TEST_F(OptionsDialogWindows, StandInPagesShowTheirControlsDisabledAndTheRadioGroupsHold) {
    WithOptionsAt(kOptionsEmailPage, [&](LOptionsDialog* options) {
        LPreferencesPage* page = options->GetPage(kOptionsEmailPage);
        for (int id : {10001, 10004, 10005, 10007, 10008, 10010, 10013, 10015, 10017, 10018, 10022, 10023})
            EXPECT_TRUE(page->HasControl(id)) << id;
        EXPECT_FALSE(page->IsControlEnabled(10013));
        // The four ways of sending are one choice.
        page->SetCheck(10005, 1);
        // 10005 was checked first, so finding it cleared afterwards shows that checking 10008 did
        // it. The checks are set from code, so the group has to hold without a click too.
        page->SetCheck(10008, 1);
        EXPECT_FALSE(page->GetCheck(10005));
        EXPECT_TRUE(page->GetCheck(10008));
    });
    WithOptionsAt(kOptionsDeviceSyncPage, [&](LOptionsDialog* options) {
        LPreferencesPage* page = options->GetPage(kOptionsDeviceSyncPage);
        page->SetCheck(10005, 1);
        // The order matters: if 10002 belonged to the same group as 10005, checking it last would
        // clear 10005.
        page->SetCheck(10002, 1);
        EXPECT_TRUE(page->GetCheck(10005));  // a group of its own
        EXPECT_EQ(ButtonText(page, 10010), "接続");
    });
    WithOptionsAt(kOptionsInventoryPage, [&](LOptionsDialog* options) {
        LPreferencesPage* page = options->GetPage(kOptionsInventoryPage);
        for (int id : {10001, 10002, 10003, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012, 10015, 10016, 10017,
                       10019})
            EXPECT_TRUE(page->HasControl(id)) << id;
        EXPECT_FALSE(page->IsControlEnabled(10017));
    });
}

// Pages that were not shown take no part in OK. The first half proves it through untouched files,
// the second by showing the tax page and letting the company page in front of it refuse.
TEST_F(OptionsDialogWindows, SavingAtOnceStoresOnlyTheStartPageAndARefusalStopsTheRest) {
    // Whole files are compared rather than single values, because a rewrite with equal values
    // would go unnoticed through Get.
    std::string taxPath = std::string(Folder()) + "/Misc/Tax.dat";
    std::string optionsPath = std::string(Folder()) + "/Misc/Options.dat";
    std::string tax = FileText(taxPath), settings = FileText(optionsPath);
    // Without this guard a file that is missing both before and after would compare equal and the
    // test would prove nothing.
    ASSERT_NE(tax, "<missing>");
    WithOptions(1015, [&](LOptionsDialog* options) {
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    // The tax and regional pages were never shown: their records are byte for byte
    // what they were.
    EXPECT_EQ(FileText(taxPath), tax);
    EXPECT_EQ(FileText(optionsPath), settings);

    // A refusing company page becomes current; the tax page after it is not asked.
    WithOptions(1015, [&](LOptionsDialog* options) {
        // Showing the tax page makes it one of the pages asked at OK. The name is then cleared on
        // page 0 while another page is current, so the refusal has to bring the company page back
        // to the front.
        Choose(options, kOptionsTaxPage);
        options->GetPage(0)->SetControlText(kCompanyNameId, "");
        ClickControl(options, kCommandOK);
        // The switch back to page 0 is the visible sign that the refusal has been handled. The tax
        // file is compared after it.
        EXPECT_TRUE(PumpUntil([&] { return options->GetCurrentPage() == 0; }, kWaitMs));
        EXPECT_TRUE(options->IsAlive());
        EXPECT_EQ(FileText(taxPath), tax);
        // The sample requests validate first: refused, nothing else happens.
        options->OnCommand(kOptionsSampleInvoice, 0);
        EXPECT_EQ(options->GetCurrentPage(), 0);
        // 2001 is no sample: it does nothing of its own.
        options->OnCommand(kOptionsSampleInvoice + 1, 0);
        EXPECT_TRUE(options->IsAlive());
    });
    EXPECT_EQ(Get("Misc", "Company", "Name"), "テスト商事");
}

// Tries the longest accepted address, then one letter more, then a contact text that is one letter
// too long. The later attempts run in one dialog, since a refusal leaves it open.
TEST_F(OptionsDialogWindows, CompanyTextsAreCheckedAgainstTheirLimits) {
    WithOptions(1015, [&](LOptionsDialog* options) {
        LPreferencesPage* page = options->GetPage(0);
        LStringLongTemplate<char> text;
        // 1024 letters must be accepted and 1025 refused. ASCII letters take one byte each, so the
        // stored size can be compared with 1024 directly.
        std::string address(1024, 'a');
        text.SetText(address.c_str());
        page->SetControlTextLong(kCompanyAddressId, text);
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Get("Misc", "Company", "Address").size(), 1024u);
    WithOptions(1015, [&](LOptionsDialog* options) {
        LPreferencesPage* page = options->GetPage(0);
        LStringLongTemplate<char> text;
        std::string address(1025, 'b');
        text.SetText(address.c_str());
        page->SetControlTextLong(kCompanyAddressId, text);
        // A valid name goes in together with the address that is too long. The fields are written
        // one after another and a refusal does not take back the earlier ones, which is what the
        // name check below pins down.
        page->SetControlText(kCompanyNameId, "新しい名前");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kCompanyAddressId, "住所を短くしてください。"));
        // Name and number are already written; the address is not.
        EXPECT_EQ(Get("Misc", "Company", "Name"), "新しい名前");
        EXPECT_EQ(Get("Misc", "Company", "Address").substr(0, 1), "a");
        // The address is made short again so that the next OK gets past it and reaches the contact
        // check.
        page->SetControlText(kCompanyAddressId, "東京都");
        std::string contact(1025, 'c');
        text.SetText(contact.c_str());
        page->SetControlTextLong(kCompanyContactId, text);
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kCompanyContactId, "お問い合わせ先詳細を短くしてください。"));
        // The second refusal left the dialog open, so it is ended here by Cancel. The address
        // typed last is not looked at again.
        options->EndDialog(kCommandCancel);
    });
    // The prompt depends on the country code: Germany has a text for its VAT number, while Japan
    // yields an empty string and not null.
    EXPECT_STREQ(CompanyNumberPrompt("DE"), "USt-IdNrを入力してください。");
    EXPECT_STREQ(CompanyNumberPrompt("JP"), "");
}

// The first widget of that type in a control's view: the view itself or inside it.
GtkWidget* FindWidgetOfType(GtkWidget* widget, GType type) {
    // A null widget leaves through the same branch and comes back as null, so callers need a
    // single null check. The search goes depth first and tests the widget itself before its
    // children.
    if (!widget || G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = FindWidgetOfType(GTK_WIDGET(c->data), type);
    // The list returned by GTK is the caller's to free, but its widgets still belong to the
    // container, so only the list cells are released.
    g_list_free(children);
    return found;
}

// Runs once for each locale with an empty number field, because the prompt is read from the
// field's editor and follows the country of LC_CTYPE.
TEST_F(OptionsDialogWindows, AnEmptyNumberPromptsForTheLocalesRegistration) {
    Put("Company", "Number", "");
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // returns. The locale is process-wide, so it is put back at the end for the tests that follow.
    std::string saved = setlocale(LC_CTYPE, nullptr);
    for (auto [locale, prompt] : {std::pair{"de_DE.utf8", "USt-IdNrを入力してください。"}, {"ja_JP.utf8", ""}}) {
        SCOPED_TRACE(locale);
        ASSERT_NE(setlocale(LC_CTYPE, locale), nullptr) << "tools/deps.sh makes the locale";
        WithOptions(1015, [&](LOptionsDialog* options) {
            // The way to the prompt goes from the page's content view to the control's view by id,
            // from there to the GTK entry inside it, and then to the editor attached to that
            // entry. Each step is asserted since the next one would use a null pointer.
            LCocoaView* view = LCocoaFindControlView(ContentViewOf(options->GetPage(0)), kCompanyNumberId);
            ASSERT_NE(view, nullptr);
            GtkWidget* entry = FindWidgetOfType(view->Widget(), GTK_TYPE_ENTRY);
            ASSERT_NE(entry, nullptr);
            auto* editor = LCocoaTextInputFieldEditor::FromEntry(entry);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->GetPrompt(), prompt);
        });
    }
    setlocale(LC_CTYPE, saved.c_str());
}

// One input serves several captions, and the chooser decides which of them it shows. The test
// edits one caption, switches to another, is refused once because of the number, and then checks
// what the successful save wrote.
TEST_F(OptionsDialogWindows, TheCreditNotePageKeepsTypedCaptionsAndRefusesANumberTooLarge) {
    Put("CreditNote", "Number", "10005");
    WithOptionsAt(kOptionsCreditNotePage, [&](LOptionsDialog* options) {
        EXPECT_EQ(CurrentName(options), "貸方票");
        LPreferencesPage* page = options->GetPage(kOptionsCreditNotePage);
        EXPECT_EQ(Text(page, kTitleInputId), "貸方票");
        EXPECT_EQ(Text(page, kNumberId), "10005");
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(options, Scale2(options) ? "options-creditnote@2x" : "options-creditnote"));
        // The date caption typed, then the title chosen: the typed caption is kept.
        ASSERT_TRUE(ChooseInPullDown(page, kTitleChooserId, "貸方票発行日の名称"));
        EXPECT_EQ(Text(page, kTitleInputId), "日付：");
        // Set as typed (the keys cannot type Japanese); opening the list stores it.
        page->SetControlText(kTitleInputId, "発行日：");
        // Setting the text from code is not typing, so the edited command is sent by hand to tell
        // the page about it. The page can then keep the caption when the chooser moves on.
        page->OnCommand(kTitleEditedCommand, 0);
        ASSERT_TRUE(ChooseInPullDown(page, kTitleChooserId, "貸方票の名称"));
        EXPECT_EQ(Text(page, kTitleInputId), "貸方票");
        // Read in 32 bits this would be stored as another number.
        page->SetControlText(kNumberId, "2000000001");
        // 2000000001 is still below the largest signed 32-bit value, 2147483647, so the refusal
        // tests a limit on the number itself and not an overflow of that type.
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kNumberId, "入力した数値は大きすぎます。別の数値を入力してください。"));
        // The refused OK must not have written the typed caption. It stays in the open page and
        // reaches the record with the next OK.
        EXPECT_EQ(Get("Misc", "CreditNote", "DateTitle"), "<none>");
        // An empty number is not an error: it is accepted and stored as 0.
        page->SetControlText(kNumberId, "");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Get("Misc", "CreditNote", "DateTitle"), "発行日：");
    EXPECT_EQ(Get("Misc", "CreditNote", "Title"), "貸方票");
    EXPECT_EQ(Get("Misc", "CreditNote", "Number"), "0");

    // While device sync is on, the prefix field shows and stores this device's prefix.
    RecordStoreSetSyncActiveProbe([] { return true; });
    // The device prefix lives in the user's settings, not in the business. The page must show it
    // in place of the credit note's own prefix, and OK copies it into the CreditNote section.
    LSettingsSetString(kSettingsCurrentUser, "Sync", "SyncDevicePrefix", "A");
    WithOptionsAt(kOptionsCreditNotePage, [&](LOptionsDialog* options) {
        EXPECT_EQ(Text(options->GetPage(kOptionsCreditNotePage), kNumberPrefixId), "A");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    // The probe is shared by the whole process. Left in place it would make later tests run as if
    // device sync were on.
    RecordStoreSetSyncActiveProbe(nullptr);
    EXPECT_EQ(Get("Misc", "CreditNote", "NumberPrefix"), "A");
}

// Calls the question directly, without the dialog, and reads its stored setting after every
// answer.
TEST_F(OptionsDialogWindows, ThePreviewQuestionAsksUntilItIsTurnedOff) {
    // Looks through the message area for the check box and clicks it. An ASSERT in here leaves
    // just this lambda, so the calling test goes on to its own checks.
    auto tick = [](GtkWindow* box) {
        GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
        GList* children = gtk_container_get_children(GTK_CONTAINER(area));
        GtkWidget* check = nullptr;
        for (GList* c = children; c; c = c->next)
            if (GTK_IS_CHECK_BUTTON(c->data)) check = GTK_WIDGET(c->data);
        g_list_free(children);
        ASSERT_NE(check, nullptr) << "the question offers its check box";
        // The user ticks it with a click.
        ASSERT_TRUE(PressWidget(check));
        // The click takes effect in the main loop. Pressing a button of the box before the toggle
        // is active could let the box close with the tick not yet set.
        EXPECT_TRUE(PumpUntil([check] { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check)); }, kWaitMs));
    };
    // The order of the cases matters, as each starts from the setting the one before it left.
    // Cancel with a tick stores nothing, so the question comes again; going on without a tick
    // stores "1", which still asks; going on with a tick stores "0" and ends the asking.
    struct Case {
        const char* button;
        bool ticked;
        bool answer;
        const char* stored;
    } const cases[] = {
        {"キャンセル", true, false, "<none>"},
        {"続行", false, true, "1"},
        {"続行", true, true, "0"},
    };
    for (const Case& c : cases) {
        std::string detail;
        // The answer is set up before the call below, because that call does not return until the
        // box has been answered.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            detail = StringProperty(box, "secondary-text");
            if (c.ticked) tick(box);
            ClickButtonTitled(box, c.button);
        });
        EXPECT_EQ(ConfirmSaveForPreview(dialog->GetProfile(), dialog.get()), c.answer) << c.button;
        EXPECT_EQ(detail, "プレビューするには、設定を保存する必要があります。続行しますか？");
        EXPECT_EQ(Get("Misc", "Options", "PromptSaveOnPreview"), c.stored) << c.button << c.ticked;
    }
    // Turned off: no question at all.
    EXPECT_TRUE(ConfirmSaveForPreview(dialog->GetProfile(), dialog.get()));
    // No answer is set up for this last call, so it has to return true without showing a box.
    EXPECT_FALSE(LCocoaCurrentMessageBox());
}

// What the recording previews of the placeholder samples saw.
struct PlaceholderSeen {
    std::vector<std::string> ids;
    int invoices = 0;
    // The receipt opener needs the dialog to send it a second command while the first sample is
    // still up. The test sets the pointer before the first command goes out.
    LOptionsDialog* options = nullptr;
};
// The openers are lambdas without captures, so they hand what they see to the test through this
// object. The test clears it first, so a repeated run does not count old entries.
PlaceholderSeen g_placeholders;

TEST_F(OptionsDialogWindows, SamplesLeaveTheUsersPlaceholderRecordsAsTheyAreAndRunOneAtATime) {
    OptionsSampleOpeners& openers = GetOptionsSampleOpeners();
    g_placeholders = PlaceholderSeen();
    // This opener should not be reached at all: the sole invoice sample asked for comes from
    // inside the receipt opener and must be dropped. The count makes a breach visible.
    openers.invoice = [](LWindow*, const DocumentRef*) {
        g_placeholders.invoices++;
        return false;
    };
    // Runs while the receipt sample counts as shown, so the command it sends arrives nested in the
    // first one. If nested samples were allowed, the invoice count would become 1.
    openers.receipt = [](LWindow*, const DocumentRef* payment) {
        g_placeholders.ids.push_back(payment->id);
        // A second sample asked for while this one is shown is dropped.
        g_placeholders.options->OnCommand(kOptionsSampleInvoice, 0);
        return false;
    };
    openers.statement = [](LWindow*, const StatementRef* statement) {
        g_placeholders.ids.push_back(statement->customer);
        return false;
    };
    // The user's own records under the placeholder names.
    PutRecord("Customers", "[取引先名]", {{"FullAddress", "大阪市北区"}});
    PutRecord("Payments", "[下書き]", {{"Date", "2020-01-02"}, {"PaymentMethod", "振込"}});
    const std::string customers = std::string(Folder()) + "/Customers", payments = std::string(Folder()) + "/Payments";
    // Joins names and contents of the files in a folder into one string, so a file that was added,
    // removed, renamed or rewritten changes the result. Subfolders are left out.
    auto bytes = [](const std::string& folder) {
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file()) all += entry.path().filename().string() + ":" + FileText(entry.path());
        return all;
    };
    const std::string customersBefore = bytes(customers), paymentsBefore = bytes(payments);
    WithOptions(1015, [&](LOptionsDialog* options) {
        g_placeholders.options = options;
        options->OnCommand(kOptionsSamplePaymentReceipt, 0);
        options->OnCommand(kOptionsSampleStatement, 0);
        options->EndDialog(kCommandCancel);
    });
    // The openers are shared state too. Without the reset, later tests would get these recorders
    // instead of the real previews.
    ResetOptionsSampleOpeners();
    // The order also shows the order of the commands. The draft name is taken by the user's
    // payment, so the sample gets the next one, "[下書き]2", while the statement goes by the plain
    // customer placeholder although such a customer exists.
    EXPECT_EQ(g_placeholders.ids, (std::vector<std::string>{"[下書き]2", "[取引先名]"}));
    EXPECT_EQ(g_placeholders.invoices, 0);
    EXPECT_EQ(bytes(customers), customersBefore);
    EXPECT_EQ(bytes(payments), paymentsBefore);
    EXPECT_EQ(Get("Customers", "[取引先名]", "FullAddress"), "大阪市北区");
    EXPECT_EQ(Get("Payments", "[下書き]2", "Date"), "<none>");
}

// What the invoice sample held while its preview was up.
struct InvoiceSampleSeen {
    // Counted before the lookup, so the test can tell an opener that did not run from one that
    // found no invoice.
    int calls = 0;
    std::string id, shipping, secondTopName, notes;
    // The -1 is also the default passed to GetInt64 below, which keeps a missing count apart from
    // a real 0.
    int64_t topCount = -1;
};
InvoiceSampleSeen g_invoiceSample;

TEST_F(OptionsDialogWindows, TheInvoiceSampleCarriesTheInvoiceSettingsAndIsGoneAfterwards) {
    // The comma separates two custom fields. The sample must therefore count 2 of them and name
    // the second "Batch：", with a full-width colon added to the stored name.
    Put("Invoice", "CustomFieldsTop", "Ref,Batch");
    Put("Invoice", "NotesText", "毎度ありがとうございます。");
    Put("Invoice", "DraftNumber", "4");
    g_invoiceSample = InvoiceSampleSeen();
    // The record has to be read in here: the sample invoice exists while its preview is up and is
    // gone once the command returns. The long strings are copied out at once because the same text
    // object is used for the next read.
    GetOptionsSampleOpeners().invoice = [](LWindow*, const DocumentRef* ref) {
        g_invoiceSample.calls++;
        g_invoiceSample.id = ref->id;
        LInvoiceRecord invoice;
        if (!ProfileFindInvoice(*ref->business, invoice, ref->id)) return false;
        LStringLongTemplate<char> text;
        invoice.record.GetLongString("ShippingAddressRequired", "", text);
        g_invoiceSample.shipping = text.GetText();
        invoice.record.GetLongString("CustomFieldsTopName2", "", text);
        g_invoiceSample.secondTopName = text.GetText();
        invoice.record.GetLongString("CommonNotes", "", text);
        g_invoiceSample.notes = text.GetText();
        g_invoiceSample.topCount = invoice.record.GetInt64("CustomFieldsTopCount", -1);
        return false;
    };
    WithOptions(1015, [&](LOptionsDialog* options) {
        options->OnCommand(kOptionsSampleInvoice, 0);
        options->EndDialog(kCommandCancel);
    });
    ResetOptionsSampleOpeners();
    ASSERT_EQ(g_invoiceSample.calls, 1);
    // rfind with position 0 can match at the start alone, so this is a "begins with" test that
    // does not search the rest of the id.
    EXPECT_EQ(g_invoiceSample.id.rfind("DFT", 0), 0u) << g_invoiceSample.id;
    EXPECT_EQ(g_invoiceSample.shipping, "1");
    EXPECT_EQ(g_invoiceSample.secondTopName, "Batch：");
    EXPECT_EQ(g_invoiceSample.topCount, 2);
    EXPECT_EQ(g_invoiceSample.notes, "毎度ありがとうございます。");
    LInvoiceRecord gone;
    EXPECT_FALSE(ProfileFindInvoice(*dialog->GetProfile(), gone, g_invoiceSample.id.c_str()));
    // The sample carries a draft id but must not use up one of the user's: the stored counter is 4
    // before and after.
    EXPECT_EQ(Get("Misc", "Invoice", "DraftNumber"), "4");
}

// Opens the page twice. The first time it walks the date list and cancels; the second time it
// checks what leaving the page does at once and what waits for OK.
TEST_F(OptionsDialogWindows, TheRegionalPageOffersFifteenDatesAndShowsTheUnitOnLeaving) {
    Put("Options", "PrintedDateFormat", "0");
    Put("Options", "PrintedDateOrder", "1");
    Put("Options", "MeasurementUnits", "1");
    WithOptionsAt(kOptionsRegionalPage, [&](LOptionsDialog* options) {
        LPreferencesPage* page = options->GetPage(kOptionsRegionalPage);
        ASSERT_EQ(page->GetPullDownItemCount(kRegionalDateFormatId), 15);
        std::vector<std::string> samples;
        for (int i = 0; i < 15; i++) {
            page->SelectPullDownItem(kRegionalDateFormatId, i);
            char text[260];
            page->GetPullDownText(kRegionalDateFormatId, text);
            samples.push_back(text);
        }
        // Five orders are repeated for three separators, slash, hyphen and dot, giving 15 rows.
        // Row 7, for example, is separator 7 / 5 = 1 (hyphen) and order 7 % 5 = 2 (year first), so
        // "2000-12-25". Reordering the list would change which format a row stands for.
        EXPECT_EQ(samples, (std::vector<std::string>{"12/25/2000", "25/12/2000", "2000/12/25", "12/25/00", "25/12/00",
                                                      "12-25-2000", "25-12-2000", "2000-12-25", "12-25-00", "25-12-00",
                                                      "12.25.2000", "25.12.2000", "2000.12.25", "12.25.00",
                                                      "25.12.00"}));
        // Cancel throws away the row the loop selected last, so the second opening still finds the
        // stored format 0 and order 1.
        options->EndDialog(kCommandCancel);
    });
    WithOptionsAt(kOptionsRegionalPage, [&](LOptionsDialog* options) {
        LPreferencesPage* page = options->GetPage(kOptionsRegionalPage);
        // A stored format with month names is not offered: no row is chosen.
        EXPECT_EQ(page->GetPullDownSelection(kRegionalDateFormatId), -1);
        page->SetControlText(kRegionalDecimalId, "  ");
        // The two symbols treat blanks differently. A blank decimal symbol is replaced by "." when
        // saved, while an empty thousands symbol is a valid choice and stays empty.
        page->SetControlText(kRegionalThousandsId, "");
        page->SelectPullDownItem(kRegionalUnitId, 0);  // ミリ
        Choose(options, kOptionsCurrencyPage);
        // Leaving the page shows lengths in the unit at once; only OK stores it.
        EXPECT_EQ(Get("Misc", "Options", "MeasurementUnits"), "1");
        // The profile in memory already holds the new unit while the record still holds the old
        // one, which separates what is displayed from what is stored.
        EXPECT_EQ(dialog->GetProfile()->measurementUnits, 0);
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Get("Misc", "Options", "MeasurementUnits"), "0");
    // No date row was chosen, so OK must keep the stored format and order instead of writing
    // something for selection -1.
    EXPECT_EQ(Get("Misc", "Options", "PrintedDateFormat"), "0");
    EXPECT_EQ(Get("Misc", "Options", "PrintedDateOrder"), "1");
    EXPECT_EQ(Get("Misc", "Options", "DecimalSymbol"), ".");
    EXPECT_EQ(Get("Misc", "Options", "ThousandsSymbol"), "");
}

// Types into a combo box's field as the user does (its change signal runs).
void TypeInCombo(LWindow* page, int id, const char* text) {
    // The control's view may hold the combo box itself or a container around it. In the second
    // case the direct children are searched for it.
    GtkWidget* combo = LCocoaFindControlView(ContentViewOf(page), id)->Widget();
    if (!GTK_IS_COMBO_BOX(combo) && GTK_IS_CONTAINER(combo)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(combo));
        for (GList* l = children; l; l = l->next)
            if (GTK_IS_COMBO_BOX(l->data)) combo = GTK_WIDGET(l->data);
        g_list_free(children);
    }
    ASSERT_TRUE(GTK_IS_COMBO_BOX(combo));
    // The child of a combo box with an entry is that entry. Changing its text raises the change
    // signal, so the pairing of symbol and name runs as it would for typing, and the pump lets its
    // effects settle before the caller reads them.
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo))), text);
    PumpUntilIdle();
}

std::string ComboText(LWindow* page, int id) {
    char text[260];
    page->GetComboText(id, text);
    return text;
}

// Changes symbol and name in turn to see each drive the other, then lowers the digits from 2 to 0
// and confirms the question. The stored settings, the invoice and the open profile are checked
// after the save.
TEST_F(CurrencyPagesWindows, TheCurrencyPagePairsSymbolAndNameAndRescalesAmounts) {
    Put("Options", "CurrencySymbol", "$");
    Put("Options", "CurrencyName", "ドル");
    Put("Options", "CurrencyDigits", "2");
    {
        // The inner block ends the table and the record before the dialog starts to work on the
        // same folder.
        LRecordTable invoices;
        invoices.OpenFolder(Folder(), "Invoices");
        LRecord invoice;
        invoices.OpenOrCreateRecord(invoice, "1");
        invoice.SetString("Total", "123456");
        ASSERT_TRUE(invoices.WriteRecord(invoice));
    }
    WithOptionsAt(kOptionsCurrencyPage, [&](LOptionsDialog* options) {
        LPreferencesPage* page = options->GetPage(kOptionsCurrencyPage);
        TypeInCombo(page, kCurrencySymbolId, "NT$");
        // "NT$" goes with the name already there, so the name stays. The euro sign does not and
        // pulls the name along to "ユーロ".
        EXPECT_EQ(ComboText(page, kCurrencyNameId), "ドル");
        TypeInCombo(page, kCurrencySymbolId, "€");
        EXPECT_EQ(ComboText(page, kCurrencyNameId), "ユーロ");
        char text[260];
        // The row number is the number of decimals, so row 3 shows the sample with three of them,
        // already with the new symbol.
        page->SelectPullDownItem(kCurrencyDigitsId, 3);
        page->GetPullDownText(kCurrencyDigitsId, text);
        EXPECT_STREQ(text, "€18.000");
        TypeInCombo(page, kCurrencyNameId, "人民元");
        EXPECT_EQ(ComboText(page, kCurrencySymbolId), "¥");
        // Refilled, the digits show the stored choice again.
        EXPECT_EQ(page->GetPullDownSelection(kCurrencyDigitsId), 2);
        // The digits are chosen last because a change of symbol or name refills this list and sets
        // it back to the stored 2.
        page->SelectPullDownItem(kCurrencyDigitsId, 0);
        // Set up before OK is clicked, since the question about changing the amounts comes up in
        // the course of the save.
        ClickInNextBox("変更");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Get("Misc", "Options", "CurrencySymbol"), "¥");
    EXPECT_EQ(Get("Misc", "Options", "CurrencyName"), "人民元");
    EXPECT_EQ(Get("Misc", "Options", "CurrencyDigits"), "0");
    // Amounts are kept as whole numbers in the smallest unit. 123456 with two digits is 1234.56;
    // without digits it becomes 1234, so the fraction is cut off and not rounded up to 1235.
    EXPECT_EQ(Get("Invoices", "1", "Total"), "1234");
    EXPECT_EQ(dialog->GetProfile()->currencyFormat.currencyDecimals, 0);
}

// The position samples show an amount with the currency's own decimals.
TEST_F(CurrencyPagesWindows, AYenBusinessSeesItsPositionSamplesWithoutDecimals) {
    Put("Options", "CurrencySymbol", "¥");
    Put("Options", "CurrencyName", "円");
    Put("Options", "CurrencyDigits", "0");
    std::vector<std::string> samples;
    WithOptionsAt(kOptionsCurrencyPage, [&](LOptionsDialog* options) {
        LPreferencesPage* page = options->GetPage(kOptionsCurrencyPage);
        // The loop runs over the list's own count, so comparing the vectors also checks that there
        // are exactly two positions.
        for (int i = 0; i < page->GetPullDownItemCount(kCurrencyPositionId); i++) {
            page->SelectPullDownItem(kCurrencyPositionId, i);
            char text[260];
            page->GetPullDownText(kCurrencyPositionId, text);
            samples.push_back(text);
        }
        options->EndDialog(kCommandCancel);
    });
    EXPECT_EQ(samples, (std::vector<std::string>{"¥18", "18¥"}));
}

// Runs the dialog twice on one business. First the digit change is declined while the symbol
// change is kept, then the digit change is accepted. The second run builds on the euro sign the
// first one stored.
TEST_F(CurrencyPagesWindows, TheFormatDialogRescalesTheBusinessAndItsNameFollowsTheSymbol) {
    Put("Options", "CurrencySymbol", "$");
    Put("Options", "CurrencyName", "ドル");
    Put("Options", "CurrencyDigits", "2");
    // The symbol sits inside the company's name. It must be swapped there when the symbol changes,
    // while the "_2" after it stays, even though the digits are edited as well.
    Put("Company", "Name", "Acme_$_2");
    Put("Company", "AutoStatementMin", "500");
    {
        LRecordTable invoices;
        invoices.OpenFolder(Folder(), "Invoices");
        LRecord invoice;
        invoices.OpenOrCreateRecord(invoice, "1");
        invoice.SetString("Total", "123456");
        ASSERT_TRUE(invoices.WriteRecord(invoice));
    }
    // The handler is set up before Run, which blocks until the dialog ends. A new dialog object is
    // made for each run so that it starts from the stored settings. The flag catches a dialog that
    // did not come up, because the checks in the body would then be skipped silently.
    auto run = [&](const std::function<void(LCurrencyFormatDialog*)>& body) {
        bool ran = false;
        AnswerModalWhenShown([&](LWindow* window) {
            ran = true;
            body(static_cast<LCurrencyFormatDialog*>(window));
        });
        LCurrencyFormatDialog format(dialog->GetProfile());
        format.Run(dialog->GetViewHandle());
        EXPECT_TRUE(ran);
    };
    run([&](LCurrencyFormatDialog* d) {
        EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(d)), "通貨を追加/変更");
        // "EUR" as letters has no partner, so the name is left alone. The sign "€" further down
        // does have one.
        TypeInCombo(d, kCurrencyFormatSymbolId, "EUR");
        EXPECT_EQ(ComboText(d, kCurrencyFormatNameId), "ドル");
        TypeInCombo(d, kCurrencyFormatSymbolId, "NT$");
        // The name "ドル" fits more than one symbol. With "NT$" already in the field, typing the
        // name must not replace it by "$".
        TypeInCombo(d, kCurrencyFormatNameId, "ドル");
        EXPECT_EQ(ComboText(d, kCurrencyFormatSymbolId), "NT$");
        TypeInCombo(d, kCurrencyFormatSymbolId, "€");
        EXPECT_EQ(ComboText(d, kCurrencyFormatNameId), "ユーロ");
        std::vector<std::string> samples;
        for (int i = 0; i < 4; i++) {
            d->SelectPullDownItem(kCurrencyFormatDigitsId, i);
            char text[260];
            d->GetPullDownText(kCurrencyFormatDigitsId, text);
            samples.push_back(text);
        }
        EXPECT_EQ(samples, (std::vector<std::string>{"€18", "€18.0", "€18.00", "€18.000"}));
        d->SelectPullDownItem(kCurrencyFormatDigitsId, 0);
        // Declining the rescaling drops the new digits but not the new symbol: afterwards the
        // company's name carries "€" while the digits are still 2 and the minimum is still 500.
        ClickInNextBox("変更しない");
        ClickControl(d, kCommandOK);
    });
    EXPECT_EQ(Get("Misc", "Company", "Name"), "Acme_€_2");
    EXPECT_EQ(Get("Misc", "Options", "CurrencyDigits"), "2");
    EXPECT_EQ(Get("Misc", "Company", "AutoStatementMin"), "500");
    run([&](LCurrencyFormatDialog* d) {
        d->SelectPullDownItem(kCurrencyFormatDigitsId, 0);
        ClickInNextBox("変更");
        ClickControl(d, kCommandOK);
    });
    EXPECT_EQ(Get("Misc", "Options", "CurrencyDigits"), "0");
    // The minimum is an amount like the others: 500 with two digits is 5.00, which becomes 5 with
    // none.
    EXPECT_EQ(Get("Misc", "Company", "AutoStatementMin"), "5");
    EXPECT_EQ(Get("Invoices", "1", "Total"), "1234");
}

// The first button of the window whose label reads label.
GtkWidget* ButtonLabelled(GtkWidget* widget, const char* label) {
    // A button without a text label returns null here, so that is tested before strcmp reads it.
    if (GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)) &&
        strcmp(gtk_button_get_label(GTK_BUTTON(widget)), label) == 0)
        return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c && !found; c = c->next) found = ButtonLabelled(GTK_WIDGET(c->data), label);
    g_list_free(children);
    return found;
}

// The question whether a conversion is really to stop, and the note that it stopped.
GtkWindow* StopQuestionBox() {
    // Compares just the beginning of the text. While a different box is up the result is null, so
    // a waiting answer passes over it and does not click in the wrong box.
    GtkWindow* box = LCocoaCurrentMessageBox();
    return box && StringProperty(box, "secondary-text").rfind("金額の桁数変更処理をキャンセル", 0) == 0 ? box : nullptr;
}
GtkWindow* CancelledBox() {
    // The exact text tells the closing note from the stop question, since both may be the current
    // message box during one conversion.
    GtkWindow* box = LCocoaCurrentMessageBox();
    return box && StringProperty(box, "secondary-text") == kCurrencyDigitsCancelled ? box : nullptr;
}

// Presses the progress window's Cancel, and "中止する" in the question that follows, at
// the moment the conversion's status names the table `at`: a point in the middle of the
// walk, reached the same way on any machine.
class StopConversionAt {
public:
    // The progress window does not exist yet, so there is nothing to connect to. A hook on the
    // "map" signal of all widgets sees its label when it appears. The text pointer is kept as it
    // is and must outlive the object.
    explicit StopConversionAt(const char* at) : m_at(at) {
        m_hook = g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, OnMap, this, nullptr);
    }
    // The hook holds a pointer to this object, so it must go with it. The label handlers hold the
    // same pointer, so the object has to live until the progress window is gone; the test gives it
    // a scope around the whole dialog.
    ~StopConversionAt() { g_signal_remove_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), m_hook); }
    // Makes the press happen a single time, and tells the test afterwards that the named table was
    // reached at all.
    bool stopped = false;

private:
    // Runs for widgets mapped anywhere in the process; values[0] is the widget that was mapped. It
    // goes on with labels whose window carries the progress title, and it allows for windows
    // without a title.
    static gboolean OnMap(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
        auto* self = static_cast<StopConversionAt*>(data);
        GtkWidget* widget = GTK_WIDGET(g_value_get_object(values));
        GtkWidget* top = gtk_widget_get_toplevel(widget);
        const char* title = GTK_IS_WINDOW(top) ? gtk_window_get_title(GTK_WINDOW(top)) : nullptr;
        if (GTK_IS_LABEL(widget) && title && strcmp(title, "通貨のフォーマットを変更") == 0)
            g_signal_connect(widget, "notify::label", G_CALLBACK(OnStatus), self);
        // TRUE keeps the hook installed. With FALSE it would go after the first mapped widget,
        // most likely before the progress window opens.
        return TRUE;
    }
    // Called when the label's text changes. Other tables are ignored, and so is a second notice of
    // the same text.
    static void OnStatus(GtkLabel* label, GParamSpec*, gpointer data) {
        auto* self = static_cast<StopConversionAt*>(data);
        if (self->stopped || strcmp(gtk_label_get_text(label), self->m_at) != 0) return;
        self->stopped = true;
        // Pressed from the loop the conversion pumps next, not from inside the label.
        self->m_window = gtk_widget_get_toplevel(GTK_WIDGET(label));
        // High priority puts the press ahead of ordinary idle work, so Cancel is pressed while the
        // conversion is still at the table wanted.
        g_idle_add_full(G_PRIORITY_HIGH, PressCancel, self, nullptr);
    }
    // The answer to the stop question is set up before Cancel is clicked, because the click may
    // not return until the question is answered. G_SOURCE_REMOVE makes the idle call run once.
    static gboolean PressCancel(gpointer data) {
        auto* self = static_cast<StopConversionAt*>(data);
        AnswerWhenShown(StopQuestionBox, [](GtkWindow* box) { ClickButtonTitled(box, "中止する"); });
        if (GtkWidget* cancel = ButtonLabelled(self->m_window, "キャンセル")) ClickWidget(cancel);
        return G_SOURCE_REMOVE;
    }
    const char* m_at;
    gulong m_hook = 0;
    GtkWidget* m_window = nullptr;
};

// Stops the conversion between two tables, checks the half-converted state, then presses OK again
// to finish. The amounts show that finished records are left alone the second time.
TEST_F(CurrencyPagesWindows, AConversionStoppedMidwayKeepsTheDigitsAndTheNextOKFinishesIt) {
    Put("Options", "CurrencyDigits", "2");
    // One record goes into each of two tables so that the stop can fall between them: the invoice
    // is converted by the time the status names the payments.
    for (auto [table, key, value] : {std::tuple{"Invoices", "Total", "123456"}, {"Payments", "Amount", "20000"}}) {
        LRecordTable records;
        records.OpenFolder(Folder(), table);
        LRecord record;
        records.OpenOrCreateRecord(record, "1");
        record.SetString(key, value);
        ASSERT_TRUE(records.WriteRecord(record));
    }
    std::string message;
    {
        // This is the status text for the payments table, so the stop comes after the invoices and
        // before the payment.
        StopConversionAt stop("入金一覧");
        WithOptionsAt(kOptionsCurrencyPage, [&](LOptionsDialog* options) {
            options->GetPage(kOptionsCurrencyPage)->SelectPullDownItem(kCurrencyDigitsId, 0);
            // The two answers are nested because the boxes follow each other. The inner one waits
            // for the cancellation note by its text, so the stop question that comes in between is
            // left to PressCancel.
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                ClickButtonTitled(box, "変更");
                AnswerWhenShown(CancelledBox, [&](GtkWindow* done) {
                    message = StringProperty(done, "secondary-text");
                    ClickButtonTitled(done, "OK");
                });
            });
            ClickControl(options, kCommandOK);
            PumpUntil([&] { return !options->IsAlive(); }, kWaitMs);
        });
        // Without this check, a status text that did not come up would show just as wrong amounts
        // further down.
        EXPECT_TRUE(stop.stopped);
    }
    EXPECT_EQ(message, kCurrencyDigitsCancelled);
    // The digits setting stays at 2 although the invoice is already at 0 digits. The new setting
    // is stored when the walk has come to its end.
    EXPECT_EQ(Get("Misc", "Options", "CurrencyDigits"), "2");
    // Midway: the invoice is converted, the payment not yet.
    EXPECT_EQ(Get("Invoices", "1", "Total"), "1234");
    EXPECT_EQ(Get("Payments", "1", "Amount"), "20000");

    // The next OK finishes the walk without asking, and converts nothing twice.
    WithOptionsAt(kOptionsCurrencyPage, [&](LOptionsDialog* options) {
        options->GetPage(kOptionsCurrencyPage)->SelectPullDownItem(kCurrencyDigitsId, 0);
        ClickControl(options, kCommandOK);
        PumpUntil([&] { return !options->IsAlive(); }, kWaitMs);
    });
    EXPECT_EQ(Get("Misc", "Options", "CurrencyDigits"), "0");
    // Converting the invoice a second time would give 1234 / 100 = 12, so 1234 proves it was
    // skipped. The payment goes from 20000 to 200.
    EXPECT_EQ(Get("Invoices", "1", "Total"), "1234");
    EXPECT_EQ(Get("Payments", "1", "Amount"), "200");
}

// ---- the tax page

GtkTreeView* TreeViewIn(GtkWidget* widget) {
    // The list control's view wraps its tree view in other containers, so the tree is searched for
    // depth first. A null widget is allowed.
    if (!widget) return nullptr;
    if (GTK_IS_TREE_VIEW(widget)) return GTK_TREE_VIEW(widget);
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkTreeView* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c && !found; c = c->next) found = TreeViewIn(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
}

// The refusal to delete a component of a combined entry, once it shows.
GtkWindow* CombinedErrorBox() {
    // The tax's name stands at the start of this message, so a fixed part is looked for anywhere
    // in the text and not at its beginning.
    GtkWindow* box = LCocoaCurrentMessageBox();
    return box && StringProperty(box, "secondary-text").find("複合税率に設定") != std::string::npos ? box : nullptr;
}

// The question whether recorded documents lose the deleted tax too.
GtkWindow* DocumentsQuestionBox() {
    GtkWindow* box = LCocoaCurrentMessageBox();
    return box && StringProperty(box, "secondary-text") == "記録済みの全ての取引から税金を削除しますか？" ? box : nullptr;
}

// Null covers both a dialog that is gone and one that is merely hidden, which makes it the
// condition to wait for after the dialog was closed.
LTaxRateDialog* VisibleRateDialog() {
    LTaxRateDialog* d = LTaxRateDialog::Current();
    return d && d->IsVisible() ? d : nullptr;
}

// Goes from an empty list to one stored entry: a bad rate is refused and corrected in the same
// dialog, a second entry of the same name is refused, and the reopened page shows the result.
TEST_F(TaxPageWindows, AnEntryAddedFromTheMainWindowIsStoredAndABadRateIsRefused) {
    // TaxSystem holds the number of entries, so "0" is an empty list. DefaultRate is the position
    // of the default entry counted from 1, with 0 for none.
    Put("Tax", "TaxSystem", "0");
    Put("Tax", "DefaultRate", "0");
    WithOptions(1015, [&](LOptionsDialog* options) {
        Choose(options, kOptionsTaxPage);
        LTaxOptionsPage* page = LTaxOptionsPage::Current();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetListViewRowCount(kTaxListId), 0);
        std::string refused;
        // Set up before the add button is clicked further down, because the dialog runs modally
        // inside that click. The variable it writes to is read after the new row has appeared.
        AnswerRateDialog([&](LTaxRateDialog* d) {
            EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(d)), "税金");
            EXPECT_EQ(ButtonText(d, kCommandOK), "保存");
            EXPECT_EQ(ButtonText(d, kCommandCancel), "戻る");
            EXPECT_EQ(Text(d, kTaxNameId), "消費税");
            // One entry or none: no combined kind.
            EXPECT_FALSE(d->IsControlEnabled(kTaxCombinedId));
            d->SetControlText(kTaxNameId, "軽減税率");
            d->SetControlText(kTaxRateId, "abc");
            ClickControl(d, kCommandOK);
            if (TipShownAt(d, kTaxRateId, "有効な税率値を入力してください。")) refused = "rate";
            // A refused rate must leave the record untouched. The same dialog then takes "8"
            // without the name being typed again.
            EXPECT_EQ(Get("Misc", "Tax", "TaxSystem"), "0");
            d->SetControlText(kTaxRateId, "8");
            ClickControl(d, kCommandOK);
        });
        ClickControl(page, kTaxAddId);
        EXPECT_TRUE(PumpUntil([&] { return page->GetListViewRowCount(kTaxListId) == 1; }, kWaitMs));
        EXPECT_EQ(refused, "rate");
        char text[260];
        page->GetListViewItemText(kTaxListId, 0, 1, text);
        EXPECT_STREQ(text, "8%");
        page->GetPullDownText(kTaxDefaultId, text);
        EXPECT_STREQ(text, "軽減税率");  // the first entry becomes the default
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(options, Scale2(options) ? "options-tax@2x" : "options-tax"));

        // The same name again is refused: lines find their tax by name.
        AnswerRateDialog([&](LTaxRateDialog* d) {
            d->SetControlText(kTaxNameId, "軽減税率");
            d->SetControlText(kTaxRateId, "10");
            ClickControl(d, kCommandOK);
            EXPECT_TRUE(TipShownAt(d, kTaxNameId, kTaxNameTakenMessage));
            d->EndDialog(kCommandCancel);
        });
        ClickControl(page, kTaxAddId);
        // The row count is read once the dialog is gone. While it is still open, a count of 1
        // would not show that the refusal held.
        PumpUntil([] { return VisibleRateDialog() == nullptr; }, kWaitMs);
        EXPECT_EQ(page->GetListViewRowCount(kTaxListId), 1);
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Get("Misc", "Tax", "TaxSystem"), "1");
    EXPECT_EQ(Get("Misc", "Tax", "TaxName1"), "軽減税率");
    // A rate is stored in three parts: the rate, the rate of a second component, and a flag. A
    // plain 8 % entry has 0 for the last two.
    EXPECT_EQ(Get("Misc", "Tax", "TaxRate1"), "8.000000/0.000000/0");
    EXPECT_EQ(Get("Misc", "Tax", "DefaultRate"), "1");
    // Reopened, the page lists the entry.
    WithOptionsAt(kOptionsTaxPage, [&](LOptionsDialog*) {
        LTaxOptionsPage* page = LTaxOptionsPage::Current();
        ASSERT_NE(page, nullptr);
        char text[260];
        page->GetListViewItemText(kTaxListId, 0, 0, text);
        EXPECT_STREQ(text, "軽減税率");
    });
}

// The rate typed with real keys: a rate that does not read is refused as the field is
// left (Tab) and again at 保存, each time with the focus back in the field; no sign is
// taken, so the range told is 0 to 100; full-width digits read.
TEST_F(TaxPageWindows, ARateIsCheckedWhenItsFieldIsLeftAndAtSave) {
    Put("Tax", "TaxSystem", "0");
    Put("Tax", "DefaultRate", "0");
    const std::string notARate = "有効な税率値を入力してください。";
    // "150" reads as a number and is told the range. The others do not read as a rate, including
    // "-5", whose sign is not accepted, and "8%x", which goes on after the percent sign.
    const struct {
        const char* typed;
        std::string refusal;
    } cases[] = {{"150", "0～100の間の数字を入力してください。"}, {"-5", notARate}, {"8%x", notARate}, {"12a0", notARate}};
    WithOptions(1015, [&](LOptionsDialog* options) {
        Choose(options, kOptionsTaxPage);
        LTaxOptionsPage* page = LTaxOptionsPage::Current();
        ASSERT_NE(page, nullptr);
        AnswerRateDialog([&](LTaxRateDialog* d) {
            GtkWindow* top = GtkWindowOf(d);
            // Hides the old tip first, so that a later check cannot be met by one left from the
            // step before. Ctrl+A and BackSpace clear the field, then the text goes through the
            // input method. The focus is awaited because keys sent earlier would land in another
            // control.
            auto type = [&](const char* text) {
                d->HideToolTip();
                ASSERT_TRUE(ClickControl(d, kTaxRateId)) << text;
                ASSERT_TRUE(PumpUntil([&] { return d->HasFocus(kTaxRateId); }, kWaitMs)) << text;
                SendKeyTo(top, GDK_KEY_a, GDK_CONTROL_MASK);
                SendKeyTo(top, GDK_KEY_BackSpace);
                ASSERT_TRUE(TypeTextWithInputMethod(top, text)) << text;
            };
            for (const auto& c : cases) {
                type(c.typed);
                SendKeyTo(top, GDK_KEY_Tab);
                EXPECT_TRUE(TipShownAt(d, kTaxRateId, c.refusal)) << c.typed << " when left";
                EXPECT_TRUE(PumpUntil([&] { return d->HasFocus(kTaxRateId); }, kWaitMs)) << c.typed;
                // A refusal keeps what was typed, so the user can correct it.
                EXPECT_EQ(Text(d, kTaxRateId), c.typed);
                // Takes away the tip shown on leaving the field, so the next check proves that
                // saving raises one of its own.
                d->HideToolTip();
                ASSERT_TRUE(ClickControl(d, kCommandOK));
                EXPECT_TRUE(TipShownAt(d, kTaxRateId, c.refusal)) << c.typed << " at 保存";
                EXPECT_TRUE(PumpUntil([&] { return d->HasFocus(kTaxRateId); }, kWaitMs)) << c.typed;
                EXPECT_EQ(Get("Misc", "Tax", "TaxSystem"), "0") << c.typed;
            }
            // The full-width digits and percent sign must read as 10, with no tip on leaving the
            // field, and be stored as the same 10.000000 that ASCII input gives.
            type("１０％");
            SendKeyTo(top, GDK_KEY_Tab);
            PumpUntilIdle();
            EXPECT_FALSE(d->IsBubbleTipShown());
            ClickControl(d, kCommandOK);
        });
        ClickControl(page, kTaxAddId);
        EXPECT_TRUE(PumpUntil([&] { return page->GetListViewRowCount(kTaxListId) == 1; }, kWaitMs));
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    });
    EXPECT_EQ(Get("Misc", "Tax", "TaxRate1"), "10.000000/0.000000/0");
}

TEST_F(TaxPageWindows, DeleteRenumbersTheListAndRefusesAComponentOfACombinedEntry) {
    // Entry 4 combines A and C, which protects both of them from deletion, while B is used by no
    // other entry. The last argument makes entry 3, C, the default, so its number has to move when
    // B goes.
    PutTaxEntries({{"A", "1.000000/0.000000/0", ""},
                   {"B", "2.000000/0.000000/0", ""},
                   {"C", "3.000000/0.000000/0", ""},
                   {"A+C", "1.000000/3.000000/0", "A+C"}},
                  "3");
    // An item stores the entry's number plus one, so 5 means entry 4.
    PutRecord("Items", "PEN", {{"TaxRate", "5"}});  // entry 4
    // The total of 10800 contains 800 of tax B, kept on the item line and in the tax summary
    // alike. Removing the tax has to change all three places together.
    PutRecord("Invoices", "1", {{"Total", "10800"}, {"ItemCount", "1"}, {"Item1TaxName", "B"},
                                {"Item1VATAmount", "800"}, {"TaxAmountCount", "1"}, {"TaxAmountName1", "B"},
                                {"TaxAmount1", "800"}});
    WithOptionsAt(kOptionsTaxPage, [&](LOptionsDialog* options) {
        LTaxOptionsPage* page = LTaxOptionsPage::Current();
        ASSERT_NE(page, nullptr);
        // Selects rows through the tree's own selection, so that two rows can be chosen at once
        // without modifier keys. Rows are looked up by name since their position shifts after a
        // deletion.
        auto select = [&](std::initializer_list<const char*> names) {
            page->ClearListViewSelection(kTaxListId);
            for (const char* name : names) {
                int row = page->FindListViewRow(kTaxListId, 0, name, 0);
                ASSERT_GE(row, 0) << name;
                GtkTreeView* tree = TreeViewIn(LCocoaFindControlView(ContentViewOf(page), kTaxListId)->Widget());
                ASSERT_NE(tree, nullptr);
                GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
                gtk_tree_selection_select_path(gtk_tree_view_get_selection(tree), path);
                gtk_tree_path_free(path);
            }
            PumpUntilIdle();
        };
        // A with B: A is a component of "A+C", so nothing is deleted.
        select({"B", "A"});
        std::string detail;
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            // The error follows the question once it is answered.
            ClickButtonTitled(box, "削除");
            AnswerWhenShown(CombinedErrorBox, [&](GtkWindow* error) {
                detail = StringProperty(error, "secondary-text");
                ClickButtonTitled(error, "OK");
            });
        });
        ClickControl(page, kTaxDeleteId);
        // The text is filled in when the error box is answered, so a text that is no longer empty
        // means both boxes have been dealt with.
        PumpUntil([&] { return !detail.empty(); }, kWaitMs);
        PumpUntilIdle();
        EXPECT_EQ(detail, "Aは複合税率に設定されています。\nまず複合税率から削除してください。");
        // Four entries remain: one protected entry in the selection stops the whole deletion, so B
        // was not removed either.
        EXPECT_EQ(Get("Misc", "Tax", "TaxSystem"), "4");
        // B alone goes; the others keep their order.
        select({"B"});
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            ClickButtonTitled(box, "削除");
            AnswerWhenShown(DocumentsQuestionBox, [&](GtkWindow* question) { ClickButtonTitled(question, "削除"); });
        });
        ClickControl(page, kTaxDeleteId);
        EXPECT_TRUE(PumpUntil([&] { return page->GetListViewRowCount(kTaxListId) == 3; }, kWaitMs));
        // The dialog ends with Cancel, yet the checks below expect the deletion in the records.
        // Deleting takes effect at once and does not wait for OK.
        options->EndDialog(kCommandCancel);
    });
    EXPECT_EQ(Get("Misc", "Tax", "TaxSystem"), "3");
    EXPECT_EQ(Get("Misc", "Tax", "TaxName1"), "A");
    EXPECT_EQ(Get("Misc", "Tax", "TaxName2"), "C");
    EXPECT_EQ(Get("Misc", "Tax", "TaxName3"), "A+C");
    // The default is still C; its number went from 3 to 2 because B stood before it. The item's
    // value drops in the same way, from 5 to 4.
    EXPECT_EQ(Get("Misc", "Tax", "DefaultRate"), "2");
    EXPECT_EQ(Get("Items", "PEN", "TaxRate"), "4");
    // 10800 less the tax of 800 gives 10000. The line's tax name becomes the word for "none"
    // instead of an empty text.
    EXPECT_EQ(Get("Invoices", "1", "Total"), "10000");
    EXPECT_EQ(Get("Invoices", "1", "Item1TaxName"), "なし");
    EXPECT_EQ(Get("Invoices", "1", "TaxAmountCount"), "0");
}

// Selects the entry of that name on the tax page with a click on its row.
void SelectTaxRow(LOptionsDialog* options, LTaxOptionsPage* page, const char* name) {
    // The row is found by name, because the list need not show the entries in stored order.
    int row = page->FindListViewRow(kTaxListId, 0, name, 0);
    ASSERT_GE(row, 0) << name;
    ASSERT_TRUE(ClickListCell(options, page, kTaxListId, row, 0));
    // The edit button becomes enabled once the selection has arrived, so callers may click it
    // straight after this function.
    EXPECT_TRUE(PumpUntil([&] { return page->IsControlEnabled(kTaxEditId); }, kWaitMs)) << "the row took the click";
}

// Entries and documents refer to a tax by name, so a rename has to follow into both. The second
// part changes the rate alone and expects the invoice file to stay as it is.
TEST_F(TaxPageWindows, RenamingAComponentRewritesTheCompoundEntryAndTheDocuments) {
    // The star and the flag 1 mark the third entry as compound. It holds its components by name,
    // "*A+B", and copies of their rates, 5 and 3.
    PutTaxEntries({{"A", "5.000000/0.000000/0", ""}, {"B", "3.000000/0.000000/0", ""},
                   {"A+B", "5.000000/3.000000/1", "*A+B"}},
                  "1");
    // A document line keeps the entry's name and its composition separately. A rename of A touches
    // the second line's composition but not its name "A+B", which belongs to the compound entry.
    PutRecord("Invoices", "1", {{"ItemCount", "2"}, {"Item1TaxName", "A"}, {"Item1CombinedTaxName", "A"},
                                {"Item2TaxName", "A+B"}, {"Item2CombinedTaxName", "*A+B"}});
    // One complete edit through the user interface: open the page, select, change name and rate,
    // save both dialogs. The page is opened anew each time, so the second edit works on stored
    // data.
    auto edit = [&](const char* from, const char* name, const char* rate) {
        WithOptionsAt(kOptionsTaxPage, [&](LOptionsDialog* options) {
            LTaxOptionsPage* page = LTaxOptionsPage::Current();
            ASSERT_NE(page, nullptr);
            SelectTaxRow(options, page, from);
            AnswerRateDialog([&](LTaxRateDialog* d) {
                d->SetControlText(kTaxNameId, name);
                d->SetControlText(kTaxRateId, rate);
                ClickControl(d, kCommandOK);
            });
            ClickControl(page, kTaxEditId);
            PumpUntil([] { return VisibleRateDialog() == nullptr; }, kWaitMs);
            ClickControl(options, kCommandOK);
            PumpUntil([&] { return !options->IsAlive(); }, kWaitMs);
        });
    };
    edit("A", "X", "9");
    EXPECT_EQ(Get("Misc", "Tax", "TaxName1"), "X");
    // The star survives the rename, and the first rate follows: 5/3/1 becomes 9/3/1.
    EXPECT_EQ(Get("Misc", "Tax", "TaxCombined3"), "*X+B");
    EXPECT_EQ(Get("Misc", "Tax", "TaxRate3"), "9.000000/3.000000/1");
    EXPECT_EQ(Get("Invoices", "1", "Item1TaxName"), "X");
    EXPECT_EQ(Get("Invoices", "1", "Item1CombinedTaxName"), "X");
    EXPECT_EQ(Get("Invoices", "1", "Item2TaxName"), "A+B");  // the compound entry keeps its own name
    EXPECT_EQ(Get("Invoices", "1", "Item2CombinedTaxName"), "*X+B");

    // Only the rate: copied into the compound entry, and no document is touched.
    std::string invoice = FileText(std::string(Folder()) + "/Invoices/1.dat");
    // Keeps the later comparison from passing on a file that was missing both times.
    ASSERT_NE(invoice, "<missing>");
    edit("X", "X", "7");
    EXPECT_EQ(Get("Misc", "Tax", "TaxRate3"), "7.000000/3.000000/1");
    EXPECT_EQ(FileText(std::string(Folder()) + "/Invoices/1.dat"), invoice);
}

// A list from before the presets carried the rate: two entries named 消費税. The page
// asks for a rename; keeping the shared name is refused, and renaming the 8 % entry
// moves only the document rows that meant it.
TEST_F(TaxPageWindows, TwoTaxesOfOneNameAreRenamedApart) {
    PutTaxEntries({{"消費税", "10.000000/0.000000/0", ""}, {"消費税", "8.000000/0.000000/0", ""}}, "1");
    // Both lines carry the same tax name, so the rate stored beside it is what tells which entry a
    // line meant.
    PutRecord("Invoices", "1", {{"ItemCount", "2"}, {"Item1TaxName", "消費税"},
                                {"Item1TaxRate", "10.000000/0.000000/0"}, {"Item2TaxName", "消費税"},
                                {"Item2TaxRate", "8.000000/0.000000/0"}});
    WithOptionsAt(kOptionsTaxPage, [&](LOptionsDialog* options) {
        LTaxOptionsPage* page = LTaxOptionsPage::Current();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsControlShown(kTaxSharedNameNoticeId));
        EXPECT_EQ(page->FindPullDownItem(kTaxDefaultId, "消費税(8%)"), 2) << "the default choice tells them apart";
        // Searching by name would not separate the two entries, so the row is found by its item
        // data, the entry's number, which is 2 for the 8 % one.
        int second = -1;
        for (int row = 0; row < page->GetListViewRowCount(kTaxListId); row++)
            if (page->GetListViewItemData(kTaxListId, row) == 2) second = row;
        ASSERT_GE(second, 0);
        ASSERT_TRUE(ClickListCell(options, page, kTaxListId, second, 0));
        EXPECT_TRUE(PumpUntil([&] { return page->GetListViewSelectedRow(kTaxListId) == second; }, kWaitMs));
        bool refused = false;
        AnswerRateDialog([&](LTaxRateDialog* d) {
            // Saving without a change is refused as well, because the other entry has the same
            // name. The new name is then typed into the same dialog, which is still open.
            ClickControl(d, kCommandOK);
            refused = TipShownAt(d, kTaxNameId, kTaxNameTakenMessage);
            d->SetControlText(kTaxNameId, "消費税(8%)");
            ClickControl(d, kCommandOK);
        });
        ClickControl(page, kTaxEditId);
        PumpUntil([] { return VisibleRateDialog() == nullptr; }, kWaitMs);
        EXPECT_TRUE(refused);
        EXPECT_TRUE(PumpUntil([&] { return !page->IsControlShown(kTaxSharedNameNoticeId); }, kWaitMs));
        ClickControl(options, kCommandOK);
        PumpUntil([&] { return !options->IsAlive(); }, kWaitMs);
    });
    EXPECT_EQ(Get("Misc", "Tax", "TaxName1"), "消費税");
    EXPECT_EQ(Get("Misc", "Tax", "TaxName2"), "消費税(8%)");
    // The first line has the 10 % rate and keeps the name; the second has 8 % and moves to the new
    // one.
    EXPECT_EQ(Get("Invoices", "1", "Item1TaxName"), "消費税");
    EXPECT_EQ(Get("Invoices", "1", "Item2TaxName"), "消費税(8%)");
}

// Drags the horizontal scroll bar of the pane around widget to its end.
void ScrollToRightEdge(GtkWidget* widget) {
    // Without a scrolled window around the widget there is nothing to scroll and the widget is
    // taken as reachable.
    GtkWidget* pane = gtk_widget_get_ancestor(widget, GTK_TYPE_SCROLLED_WINDOW);
    if (!pane) return;
    GtkAdjustment* h = gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(pane));
    // The largest value of an adjustment is its upper bound less the page size: content 1360 wide
    // in a pane of 760 scrolls to 600. If the content fits, the result is 0 and nothing moves.
    gtk_adjustment_set_value(h, gtk_adjustment_get_upper(h) - gtk_adjustment_get_page_size(h));
    PumpUntilIdle();
}

// This box and the two others of a reset are told apart by their text, so their answers can be set
// up together and still reach the right box.
GtkWindow* ResetQuestionBox() {
    GtkWindow* box = LCocoaCurrentMessageBox();
    return box && StringProperty(box, "secondary-text") == "税率をリセットします。よろしいですか？" ? box : nullptr;
}
GtkWindow* ItemsQuestionBox() {
    GtkWindow* box = LCocoaCurrentMessageBox();
    return box && StringProperty(box, "secondary-text").rfind("品目一覧内の全品目の税金を", 0) == 0 ? box : nullptr;
}

// Follows one reset through the first question, the country wizard, the question about items and
// the one about documents, and then checks items, documents and the customer's balance together.
TEST_F(TaxPageWindows, AResetTakesTheFormerTaxesOffItemsAndRecordedDocuments) {
    PutTaxEntries({{"A", "8.000000/0.000000/0", ""}, {"B", "10.000000/0.000000/0", ""}}, "2");
    // Item values are the entry's number plus one, so 3 means entry 2, B. After the reset the item
    // must hold 1, which points to no entry.
    PutRecord("Items", "PEN", {{"TaxRate", "3"}});
    PutRecord("Customers", "Acme", {{"Balance", "1080"}});
    PutRecord("Invoices", "1", {{"Customer", "Acme"}, {"Total", "1080"}, {"ItemCount", "1"}, {"Item1TaxName", "A"},
                                {"Item1VATAmount", "80"}, {"TaxAmountCount", "1"}, {"TaxAmountName1", "A"},
                                {"TaxAmount1", "80"}});
    PutRecord("Orders", "1", {{"Total", "1100"}, {"ItemCount", "1"}, {"Item1TaxName", "B"}, {"Item1VATAmount", "100"}});
    std::string country;
    WithOptionsAt(kOptionsTaxPage, [&](LOptionsDialog* options) {
        LTaxOptionsPage* page = LTaxOptionsPage::Current();
        ASSERT_NE(page, nullptr);
        // The four answers are set up before the click, since the whole chain runs inside it. Each
        // waits for its own window.
        AnswerWhenShown(ResetQuestionBox, [](GtkWindow* box) { ClickButtonTitled(box, "リセット"); });
        AnswerModalWhenShown([&](LWindow* window) {
            auto* wizard = static_cast<LWizard*>(window);
            char text[260];
            // Reads the country the wizard has chosen by itself and finishes without touching it,
            // so the new tax list comes from that preselection.
            wizard->GetCurrentWizardPage()->GetPullDownText(kQuickStartCountryListId, text);
            country = text;
            ClickControl(wizard, LWizard::kCommandFinish);
        });
        AnswerWhenShown(ItemsQuestionBox, [](GtkWindow* box) { ClickButtonTitled(box, "リセット"); });
        AnswerWhenShown(DocumentsQuestionBox, [](GtkWindow* box) { ClickButtonTitled(box, "削除"); });
        // At scale 2 the page is wider than its pane: the user scrolls to the button first.
        ScrollToRightEdge(LCocoaFindControlView(ContentViewOf(page), kTaxResetId)->Widget());
        ClickControl(page, kTaxResetId);
        // The order's changed tax name is the sign that the pass over the documents has got that
        // far. The dialog is cancelled afterwards and the changes must stay.
        EXPECT_TRUE(PumpUntil([&] { return Get("Orders", "1", "Item1TaxName") == "なし"; }, kWaitMs));
        options->EndDialog(kCommandCancel);
    });
    EXPECT_EQ(country, "日本");
    EXPECT_EQ(Get("Misc", "Tax", "TaxSystem"), "2");
    EXPECT_EQ(Get("Misc", "Tax", "DefaultRate"), "1");
    EXPECT_EQ(Get("Items", "PEN", "TaxRate"), "1");
    EXPECT_EQ(Get("Invoices", "1", "Item1TaxName"), "なし");
    // The invoice loses its 80 of tax, 1080 to 1000, and the customer's balance goes down by the
    // same amount. The order drops from 1100 to 1000.
    EXPECT_EQ(Get("Invoices", "1", "Total"), "1000");
    EXPECT_EQ(Get("Invoices", "1", "TaxAmountCount"), "0");
    EXPECT_EQ(Get("Customers", "Acme", "Balance"), "1000");
    EXPECT_EQ(Get("Orders", "1", "Total"), "1000");
}

}  // namespace

namespace {

// One control of a page layout as the page's table gives it: rectangle in points at
// scale 1 (h -1: the input's own height) and its text, read as a title ('b'), a text
// ('t'), a group box's label ('g') or a link's label ('l').
struct LayoutRow {
    int id, x, y, w, h;
    // A 0 means that the text is not checked; the text pointer is null in such rows, so it must
    // not be read.
    char read;
    const char* text;
};

void CheckLayout(void (*layout)(LWindow*, int, int, int), const std::vector<LayoutRow>& rows) {
    // The layout runs in the dialog's init step and is examined in its inspect step, when the
    // controls exist. Both lambdas refer to locals of this function, which is sound because
    // RunReadyDialog is called before they end.
    ReadyDialog dialog;
    dialog.init = [&](ReadyDialog* d) { layout(d, 0, 0, 0); };
    dialog.inspect = [&](ReadyDialog* d) {
        // Made in the table's order (the order keyboard focus follows); group boxes sit
        // behind every control, whenever they were made.
        std::vector<int> wanted, made;
        for (const LayoutRow& r : rows)
            if (r.read != 'g') wanted.push_back(r.id);
        // A lambda cannot call itself by name, so it is held in a std::function that it captures
        // by reference. It visits a view before that view's children; tags outside the table are
        // passed over.
        std::function<void(LCocoaView*)> walk = [&](LCocoaView* view) {
            for (LCocoaView* child : view->Subviews()) {
                if (std::find(wanted.begin(), wanted.end(), child->Tag()) != wanted.end()) made.push_back(child->Tag());
                walk(child);
            }
        };
        walk(ContentViewOf(d));
        // Comparing the lists checks the order and also finds a control that is missing or was
        // made twice.
        EXPECT_EQ(made, wanted);
        float s = d->GetBackingScale();
        for (const LayoutRow& r : rows) {
            SCOPED_TRACE(r.id);
            ASSERT_TRUE(d->HasControl(r.id));
            int x = 0, y = 0, w = 0, h = 0;
            d->GetControlRect(r.id, &x, &y, &w, &h);
            // Scaled values are cut to whole pixels, matching the int conversion in these checks:
            // at scale 2 a left edge of 18 is 36, while at 1.5 a width of 21 would give 31.
            EXPECT_EQ(x, int(r.x * s));
            EXPECT_EQ(y, int(r.y * s));
            EXPECT_EQ(w, int(r.w * s));
            if (r.h >= 0) {
                EXPECT_EQ(h, int(r.h * s));
            }
            if (r.read == 'b') {
                EXPECT_EQ(ButtonText(d, r.id), r.text);
            } else if (r.read == 't') {
                EXPECT_EQ(Text(d, r.id), r.text);
            } else if (r.read == 'g') {
                GtkWidget* frame = LCocoaFindControlView(ContentViewOf(d), r.id)->Widget();
                ASSERT_TRUE(GTK_IS_FRAME(frame));
                EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(frame)), r.text);
            } else if (r.read == 'l') {
                // The text of a link is not on the control's own widget, so the label is searched
                // for inside it.
                GtkWidget* view = LCocoaFindControlView(ContentViewOf(d), r.id)->Widget();
                GtkWidget* label = FindWidgetOfType(view, GTK_TYPE_LABEL);
                ASSERT_NE(label, nullptr);
                EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), r.text);
            }
        }
    };
    // The size leaves room for the tables below at scale 1: the widest boxes end at 18 + 644 = 662
    // and the lowest at 316 + 62 = 378.
    RunReadyDialog(dialog, 760, 420);
}

}  // namespace

// A plain test without the fixture, as the layouts are built in a bare dialog and need no business
// or main window. A change to a layout has to be made in its table here too.
TEST(OptionsDialogWindowsPageLayouts, DeviceSyncEmailAndInventoryPagesAreTheirTables) {
    CheckLayout(LayoutDeviceSyncPage,
                {{10001, 18, 14, 644, 212, 'g', "他のデバイスと同期"},
                 {10002, 30, 40, 618, 21, 'b', "このデバイスをOrvanta請求書作成ソフトを実行中の他のデバイスと同期させる"},
                 {10004, 54, 66, 594, 56, 'g', "保管場所"},
                 {10005, 66, 92, 568, 21, 'b', "Dropbox"},
                 {10007, 54, 132, 594, 21, 't', "デバイスの接頭語（デバイス接続後自動的に設定されます）："},
                 {10008, 54, 158, 594, -1, 0, nullptr},
                 {10010, 54, 190, 294, 21, 'b', "接続"},
                 {10011, 354, 190, 294, 21, 'b', "切断"}});
    // The e-mail page is as wide as the other pages (680), so the dialog shows it whole.
    CheckLayout(LayoutEmailSendingPage,
                {{10001, 18, 14, 644, 292, 'g', "送信方法"},
                 {10004, 30, 40, 618, 21, 'b', "デスクトップのメールプログラムを使ってメール送信"},
                 {10005, 30, 66, 618, 21, 'b', "Unix sendmailのデフォルトスクリプトを使う"},
                 {10007, 30, 92, 618, 21, 'b', "相手に直接送信（SMTPサーバーとして機能）"},
                 {10008, 30, 118, 618, 21, 'b', "SMTPを使って電子メールを直接メールサーバーへ送信"},
                 {10011, 54, 156, 282, 21, 't', "SMTPメールホスト："},
                 {10010, 336, 154, 312, -1, 0, nullptr},
                 {10014, 54, 188, 274, 21, 't', "ユーザー名："},
                 {10013, 336, 186, 312, -1, 0, nullptr},
                 {10016, 54, 220, 274, 21, 't', "パスワード："},
                 {10015, 336, 218, 312, -1, 0, nullptr},
                 {10017, 54, 250, 594, 21, 'b', "可能な場合、安全な接続（SSL/TLS）を使用"},
                 {10018, 54, 276, 594, 21, 'b', "サーバーがダウンしている場合は直接送信を試みる"},
                 {10022, 18, 316, 644, 62, 'g', "デフォルトの返信用電子メール"},
                 {10024, 30, 344, 274, 21, 't', "デフォルトの返信用電子メール："},
                 {10023, 312, 342, 336, -1, 0, nullptr}});
    // The rows stand in the order the controls are made, not by id: 10006, a label, comes before
    // 10005, the input it describes. Sorting them by id would break the order check.
    CheckLayout(LayoutInventoryPage,
                {{10001, 18, 14, 644, 21, 'b', "在庫切れの品目に警告を表示"},
                 {10002, 18, 40, 644, 280, 'g', "Pellvane同期設定"},
                 {10003, 30, 66, 618, 21, 'b', "OrvantaにPellvaneとの同期を許可する"},
                 {10006, 54, 94, 426, 21, 't', "アクセス認証コード（サーバープログラムのものと同じ）："},
                 {10005, 488, 92, 160, 21, 0, nullptr},
                 {10008, 54, 126, 426, 21, 't', "サーバープログラムのIPアドレス（http://なしで入力）："},
                 {10007, 488, 124, 160, 21, 0, nullptr},
                 {10010, 54, 158, 426, 21, 't', "サーバープログラムが使っているポート番号："},
                 {10009, 488, 156, 160, 21, 0, nullptr},
                 {10012, 54, 190, 434, 21, 't', "この会社に設定されている倉庫名："},
                 {10011, 488, 188, 160, -1, 0, nullptr},
                 {10015, 30, 236, 202, 21, 't', ""},
                 {10016, 238, 236, 202, 21, 'b', "倉庫情報を入手"},
                 {10017, 446, 236, 202, 21, 'b', "更新する"},
                 {10019, 30, 284, 618, -1, 'l', "Pellvane在庫管理ソフトの詳細はこちらをご覧ください"}});
}
