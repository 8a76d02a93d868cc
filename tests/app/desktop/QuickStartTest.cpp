// The quick start as a new user meets it: the main window's first ready opens the
// wizard over it; the pages store what the user enters, refuse a name another business
// already has, and add the province page for a Canadian locale. The tax reset wizard
// shares its country page.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <clocale>
#include <filesystem>
#include <cstdlib>
#include <string>

#include "app/desktop/MainDialog.h"
#include "app/install/AgentChecks.h"
#include "app/records/LProfile.h"
#include "app/settings/QuickStartWizard.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// A missing table entry, a missing key and a stored empty text all come back as "", so a test that
// must tell them apart has to check RecordExists as well. The record is opened afresh from the
// folder, so the result is what was stored, not what a window shows.
std::string RecordValue(const std::string& folder, const char* table, const char* id, const char* key) {
    LRecordTable records;
    records.OpenFolder(folder.c_str(), table);
    LRecord record;
    char value[260] = "";
    if (records.OpenRecord(record, id)) record.GetString(key, "", value);
    return value;
}

// Plants a business before any window runs. The folders are created first because the path may be
// nested and new, as MultiBus/b is, and WriteRecord comes last so that the record is written with
// its name set.
void SetCompanyName(const std::string& folder, const char* name) {
    std::filesystem::create_directories(folder);
    LRecordTable misc;
    misc.OpenFolder(folder.c_str(), "Misc");
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    company.SetString("Name", name);
    misc.WriteRecord(company);
}

// GTK returns null for a window without a title, and a std::string must not be built from null,
// hence the fallback to "". The cast is unchecked, so the window has to be one that an
// LMacWindowManager runs.
std::string WindowTitle(LWindow* window) {
    auto* manager = static_cast<LMacWindowManager*>(window->GetWindowManager());
    const char* title = gtk_window_get_title(manager->GetGtkWindow());
    return title ? title : "";
}

// Pumping after the click lets the page change, the refusal or the closing take effect before the
// caller's next line looks at the wizard. A press that ends the wizard is the last thing a test's
// answer does with it.
void Press(LWindow* window, int id) {
    ClickControl(window, id);
    PumpUntilIdle();
}

// Picks the reference picture by scale: at scale 1 "QuickStartCompanyPage" is used as it is, at 2
// it becomes "QuickStartCompanyPage@2x". Other scales above 1 use the @2x picture too.
std::string Golden(LWindow* window, const char* name) {
    return window->GetBackingScale() > 1 ? std::string(name) + "@2x" : name;
}

// Each test first registers its answer to the wizard and then starts it, through OpenMainWindow or
// by calling a wizard function directly, since the wizard is modal and the start returns only
// after it has closed. Answers copy what they see into locals, and the test checks those and the
// stored records afterwards.
struct QuickStart : testing::Test {
    testsupport::ScopedUserHome home;
    std::unique_ptr<MainDialog> dialog;
    std::string shared;

    void SetUp() override { UseLocale("ja_JP.UTF-8"); }
    // SetUp runs this with the Japanese locale, and a test may call it again for another one
    // before it opens a window. LC_ALL and LC_MESSAGES take precedence over LANG, so they are
    // removed; setlocale then applies the choice to the running process.
    void UseLocale(const char* name) {
        setenv("LANG", name, 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        // A failure here leaves only this method. From SetUp that also skips the test's body, but
        // a test calling UseLocale itself would go on with the steps below undone.
        ASSERT_NE(setlocale(LC_ALL, name), nullptr) << name << " (tools/deps.sh makes it)";
        // The quick start records the user as a sales person under this name, which the cancel
        // test looks up.
        setenv("LOGNAME", "tanaka", 1);
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
        AgentSetProgramSource("/bin/true");
        // The cached path has to be dropped before it is asked for again, or it could still be the
        // folder of an earlier test's home.
        LSharedFolderPathCachedReset();
        LStringShortTemplate<char> folder;
        LSharedFolderPath(folder);
        shared = folder.GetText();
    }
    // The overrides, the environment and the C locale belong to the process, not to the fixture,
    // so they are put back for the tests that follow. The Canadian test in particular would
    // otherwise leave its locale behind.
    void TearDown() override {
        LBundleSetResourcesPathOverride(nullptr);
        MainDialogSeamsReset();
        AgentSetProgramSource(nullptr);
        // A test may have destroyed its window already or never have made one; the window goes
        // before the object that holds it, and the pump then handles the events left over.
        if (dialog && dialog->IsAlive()) dialog->Destroy();
        dialog.reset();
        PumpUntilIdle();
        setlocale(LC_ALL, "ja_JP.UTF-8");
        setenv("LANG", "ja_JP.UTF-8", 1);
    }
    // The main window as the program opens it; its first ready runs the quick start,
    // which the answers set up before drive.
    void OpenMainWindow() {
        // Replaces the dialog of an earlier call, so a test can open the program twice, provided
        // it destroyed the first window.
        dialog = std::make_unique<MainDialog>();
        ASSERT_TRUE(dialog->StartUp());
        ASSERT_TRUE(dialog->CreateAndShow());
        dialog->Show(true);
        // The wizard and the test's answer to it run inside this wait. A timeout is not reported
        // here; it shows in the test's own checks.
        PumpUntil([&] { return !dialog->firstReadyPending; }, 10000);
        PumpUntilIdle();
    }
    std::string Company(const char* key) { return RecordValue(shared, "Misc", "Company", key); }
};

}  // namespace

// Two answers are nested: the outer one runs while the wizard is up, the inner one while the
// message box that Cancel brings is up.
TEST_F(QuickStart, CancelOnTheFirstPageLeavesTheDefaultNameAndSaysSo) {
    std::string title, pageTitle, heading, detail;
    bool overMain = false;
    AnswerModalWhenShown([&](LWindow* window) {
        auto* wizard = static_cast<LWizard*>(window);
        title = WindowTitle(wizard);
        overMain = wizard->GetParentWindow() == dialog.get();
        char text[260];
        wizard->GetControlText(LWizard::kTitleId, text);
        pageTitle = text;
        EXPECT_TRUE(wizard->IsControlShown(kCommandOK));
        EXPECT_FALSE(wizard->IsControlShown(LWizard::kCommandBack));
        // The page as the user first sees it: its name field has the focus.
        EXPECT_TRUE(PumpUntil([&] { return wizard->GetCurrentWizardPage()->HasFocus(kQuickStartNameId); }, 10000));
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(wizard, Golden(wizard, "QuickStartCompanyPage")));
        // Registered before Cancel is pressed, because the box opens while that press is being
        // handled and nothing else would close it.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            heading = StringProperty(box, "text");
            detail = StringProperty(box, "secondary-text");
            ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1));
        });
        Press(wizard, kCommandCancel);
    });
    OpenMainWindow();
    EXPECT_EQ(title, "Orvantaウィザード");
    EXPECT_TRUE(overMain);
    EXPECT_EQ(pageTitle, "会社名");
    EXPECT_EQ(heading, "ウィザードがキャンセルされました");
    // rfind with position 0 matches only at the start, so this checks the beginning of the text
    // and leaves the rest to the next check.
    EXPECT_EQ(detail.rfind("ウィザードがキャンセルされました。\n\nデフォルトの会社名が作成されました。", 0), 0u) << detail;
    EXPECT_NE(detail.find("環境設定内のビジネスタブ"), std::string::npos);
    EXPECT_EQ(Company("Name"), kQuickStartDefaultName);
    EXPECT_STREQ(dialog->GetPart(1).text, "会社概要：[会社名を変更] (円) ");
    // Cancelled or not, the user is a sales person and the display options are set.
    LRecordTable people;
    people.OpenFolder(shared.c_str(), "SalesPerson");
    EXPECT_TRUE(people.RecordExists("tanaka"));
    EXPECT_EQ(RecordValue(shared, "Misc", "Options", "DisplayTaxRateColumn"), "1");
    EXPECT_EQ(RecordValue(shared, "Misc", "Options", "DisplayRowTaxAmount"), "1");
    EXPECT_EQ(RecordValue(shared, "Misc", "Options", "DisplayRowTaxName"), "0");
    // The active currency is stored as the path of the business's own folder.
    EXPECT_EQ(Company("ActiveCurrency"), shared);

    // A business with a name is not asked again.
    dialog->Destroy();
    bool asked = false;
    // Not expected to run. If the wizard does open, this closes it, so the test fails instead of
    // hanging in a modal loop.
    AnswerModalWhenShown([&](LWindow* window) {
        asked = true;
        window->EndDialog(kCommandCancel);
    });
    OpenMainWindow();
    // That nothing opens cannot be waited for as a condition, so a late wizard gets a fixed time
    // to appear.
    PumpFor(200);
    EXPECT_FALSE(asked);
}

// The comparison ignores case and outer spaces: "  ACME trading " is refused because of "Acme
// Trading". An accepted name is stored trimmed, " テスト商事 " as "テスト商事".
TEST_F(QuickStart, ANameOfAnotherBusinessIsRefusedAndTheDetailsAreStored) {
    SetCompanyName(shared + "/MultiBus/b", "Acme Trading");
    // Start values that no expected result shares: -1 is no page index, and 0 means that no tip
    // was shown.
    int stayedOn = -1, tipAt = 0;
    AnswerModalWhenShown([&](LWindow* window) {
        auto* wizard = static_cast<LWizard*>(window);
        LWizardPage* page = wizard->GetCurrentWizardPage();
        page->SetControlText(kQuickStartNameId, "  ACME trading ");
        Press(wizard, kCommandOK);
        stayedOn = wizard->GetCurrentIndex();
        tipAt = page->IsBubbleTipShown() ? page->GetBubbleTipControl() : 0;
        page->SetControlText(kQuickStartNameId, " テスト商事 ");
        Press(wizard, kCommandOK);
        // Japan: no currency page (the business has its yen), no province page.
        ASSERT_EQ(wizard->GetCurrentIndex(), 1);
        ASSERT_EQ(wizard->GetPageCount(), 2);
        LWizardPage* details = wizard->GetCurrentWizardPage();
        EXPECT_TRUE(wizard->IsControlShown(LWizard::kCommandFinish));
        EXPECT_TRUE(MatchesGolden(wizard, Golden(wizard, "QuickStartDetailsPage")));
        details->SetControlText(kQuickStartAddressId, "東京都千代田区1-1");
        details->SetControlText(kQuickStartContactId, "03-1234-5678");
        Press(wizard, LWizard::kCommandFinish);
    });
    OpenMainWindow();
    EXPECT_EQ(stayedOn, 0);
    EXPECT_EQ(tipAt, kQuickStartNameId);
    EXPECT_EQ(Company("Name"), "テスト商事");
    EXPECT_EQ(Company("Address"), "東京都千代田区1-1");
    EXPECT_EQ(Company("Contact"), "03-1234-5678");
    // The tax settings are stored although no page asked about them.
    EXPECT_EQ(RecordValue(shared, "Misc", "Tax", "DefaultRate").empty(), false);
    EXPECT_EQ(RecordValue(shared, "Misc", "Tax", "TaxName1").rfind("消費税", 0), 0u);
    EXPECT_STREQ(dialog->GetPart(1).text, "会社概要：テスト商事 (円) ");
}

// A new user types at once: each page opens with its first field focused, and Return in
// the name field goes on as 次に進む does (a refused name keeps the page); the details
// page's address takes Return as a new line.
TEST_F(QuickStart, EachPageOpensOnItsFirstFieldAndReturnGoesOn) {
    bool nameFocused = false, addressFocused = false, refusedStays = false;
    int pageAfterReturn = -1;
    AnswerModalWhenShown([&](LWindow* window) {
        auto* wizard = static_cast<LWizard*>(window);
        GtkWindow* top = GtkWindowOf(wizard);
        // Real key events go to the focused window, so the wizard needs the input focus before the
        // first key is sent.
        FocusForInput(top);
        LWizardPage* company = wizard->GetCurrentWizardPage();
        nameFocused = PumpUntil([&] { return company->HasFocus(kQuickStartNameId); }, 10000);
        // Return on an empty name: refused at the field, the page stays.
        SendKeyTo(top, GDK_KEY_Return);
        // The tip is waited for first: the index is 0 before Return is handled too, so on its own
        // it would prove nothing.
        refusedStays = PumpUntil([&] { return company->IsBubbleTipShown(); }, 10000) && wizard->GetCurrentIndex() == 0;
        company->HideToolTip();
        TypeText(top, "Yen Shop");
        // Typed keys arrive through the main loop. Sending Enter before the whole name is in the
        // field could submit a part of it.
        PumpUntil([&] {
            char text[260];
            company->GetControlText(kQuickStartNameId, text);
            return std::string(text) == "Yen Shop";
        }, 10000);
        // The keypad's Enter is a different key value from Return, so the test covers both.
        SendKeyTo(top, GDK_KEY_KP_Enter);
        PumpUntil([&] { return wizard->GetCurrentIndex() == 1; }, 10000);
        pageAfterReturn = wizard->GetCurrentIndex();
        LWizardPage* details = wizard->GetCurrentWizardPage();
        addressFocused = PumpUntil([&] { return details->HasFocus(kQuickStartAddressId); }, 10000);
        TypeText(top, "Tokyo");
        SendKeyTo(top, GDK_KEY_Return);
        TypeText(top, "1-1");
        // Waits for the complete text, line break included, because Finish stores whatever the
        // field holds at that moment.
        PumpUntil([&] {
            char text[260];
            details->GetControlText(kQuickStartAddressId, text);
            return std::string(text) == "Tokyo\n1-1";
        }, 10000);
        PumpUntilIdle();
        Press(wizard, LWizard::kCommandFinish);
    });
    OpenMainWindow();
    EXPECT_TRUE(nameFocused);
    EXPECT_TRUE(refusedStays);
    EXPECT_EQ(pageAfterReturn, 1);
    EXPECT_TRUE(addressFocused);
    EXPECT_EQ(Company("Name"), "Yen Shop");
    EXPECT_EQ(Company("Address"), "Tokyo\n1-1") << "Return in the address is a new line";
}

TEST_F(QuickStart, ACanadianLocaleAddsTheProvincePageWithQuebecForFrench) {
    // Has to come before OpenMainWindow, as the wizard runs during that call.
    UseLocale("fr_CA.UTF-8");
    int pages = 0;
    std::string province;
    bool enabled = false;
    AnswerModalWhenShown([&](LWindow* window) {
        auto* wizard = static_cast<LWizard*>(window);
        wizard->GetCurrentWizardPage()->SetControlText(kQuickStartNameId, "Érable Inc.");
        // The first press goes from the name to the details, the second from the details to the
        // province, the last of three pages.
        Press(wizard, kCommandOK);
        Press(wizard, kCommandOK);
        pages = wizard->GetPageCount();
        LWizardPage* region = wizard->GetCurrentWizardPage();
        char text[260];
        region->GetPullDownText(kQuickStartRegionListId, text);
        province = text;
        enabled = region->IsControlEnabled(kQuickStartRegionListId);
        EXPECT_TRUE(MatchesGolden(wizard, Golden(wizard, "QuickStartRegionPage")));
        Press(wizard, LWizard::kCommandFinish);
    });
    OpenMainWindow();
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(province, "ケベック");
    EXPECT_TRUE(enabled);
    EXPECT_EQ(Company("Name"), "Érable Inc.");
    // Quebec's two taxes and their combination.
    EXPECT_EQ(RecordValue(shared, "Misc", "Tax", "TaxName1"), "GST+PST");
    EXPECT_EQ(RecordValue(shared, "Misc", "Tax", "TaxName2"), "GST");
    EXPECT_EQ(RecordValue(shared, "Misc", "Tax", "TaxName3"), "PST");
}

TEST_F(QuickStart, TheCurrencyPageKeepsSymbolAndNameInStep) {
    LProfile profile;
    // With no currency symbol in the profile the wizard asks for one, so the currency page follows
    // the name page here.
    profile.currencyFormat.currencySymbol[0] = 0;
    std::string firstSymbol, firstName, nameForEuro;
    AnswerModalWhenShown([&](LWindow* window) {
        auto* wizard = static_cast<LWizard*>(window);
        wizard->GetCurrentWizardPage()->SetControlText(kQuickStartNameId, "通貨テスト");
        Press(wizard, kCommandOK);
        LWizardPage* page = wizard->GetCurrentWizardPage();
        char text[260];
        page->GetComboText(kQuickStartSymbolId, text);
        firstSymbol = text;
        page->GetComboText(kQuickStartCurrencyNameId, text);
        firstName = text;
        page->SelectComboItem(kQuickStartSymbolId, page->FindComboItem(kQuickStartSymbolId, "€"));
        // The page changes the name in answer to the selection, so the events have to be handled
        // before the name is read.
        PumpUntilIdle();
        page->GetComboText(kQuickStartCurrencyNameId, text);
        nameForEuro = text;
        // A name typed in English is stored in its plural.
        page->SetControlText(kQuickStartCurrencyNameId, "dollar");
        Press(wizard, kCommandOK);
        Press(wizard, LWizard::kCommandFinish);
    });
    // Runs the wizard without a main window; the strings checked below are filled by the time it
    // returns.
    EXPECT_TRUE(RunQuickStartWizard(profile, 0));
    EXPECT_EQ(firstSymbol, "￥");
    EXPECT_EQ(firstName, "円");
    EXPECT_EQ(nameForEuro, "ユーロ");
    // The typed name does not change the symbol back: "€" stays next to "dollar", which is stored
    // as "Dollars".
    EXPECT_EQ(RecordValue(shared, "Misc", "Options", "CurrencySymbol"), "€");
    EXPECT_EQ(RecordValue(shared, "Misc", "Options", "CurrencyName"), "Dollars");
}

TEST_F(QuickStart, TheTaxResetOffersProvincesOnlyForCanada) {
    LProfile profile;
    std::string country, provinceBefore, provinceAfter;
    // Both start as the opposite of what is expected, so the test fails if the answer does not
    // run.
    bool enabledBefore = true, enabledAfter = false;
    std::string title;
    AnswerModalWhenShown([&](LWindow* window) {
        auto* wizard = static_cast<LWizard*>(window);
        title = WindowTitle(wizard);
        LWizardPage* page = wizard->GetCurrentWizardPage();
        char text[260];
        page->GetPullDownText(kQuickStartCountryListId, text);
        country = text;
        page->GetPullDownText(kQuickStartProvinceListId, text);
        provinceBefore = text;
        enabledBefore = page->IsControlEnabled(kQuickStartProvinceListId);
        page->SelectPullDownItem(kQuickStartCountryListId, page->FindPullDownItem(kQuickStartCountryListId, "カナダ"));
        // The item is selected by code, so the test sends the page this command itself and pumps
        // before it reads the province list again.
        page->SendCommandToSelf(1000);
        PumpUntilIdle();
        page->GetPullDownText(kQuickStartProvinceListId, text);
        provinceAfter = text;
        enabledAfter = page->IsControlEnabled(kQuickStartProvinceListId);
        EXPECT_TRUE(MatchesGolden(wizard, Golden(wizard, "TaxResetCountryPage")));
        Press(wizard, LWizard::kCommandFinish);
    });
    EXPECT_TRUE(RunTaxResetWizard(profile, 0));
    EXPECT_EQ(title, "税率をリセット");
    EXPECT_EQ(country, "日本");
    // Without provinces the list shows a single space, not an empty text.
    EXPECT_EQ(provinceBefore, " ");
    EXPECT_FALSE(enabledBefore);
    EXPECT_EQ(provinceAfter, "オンタリオ");
    EXPECT_TRUE(enabledAfter);
    // Follows from the province the page chose by itself: Ontario has one combined tax, where
    // Quebec gets "GST+PST" and its two parts.
    EXPECT_EQ(RecordValue(shared, "Misc", "Tax", "TaxName1"), "HST");
}
