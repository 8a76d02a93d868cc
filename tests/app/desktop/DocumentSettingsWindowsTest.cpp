// The document settings pages of the Options dialog reached from the main window: the
// quote, order, packing slip, delivery statement, receipt, statement, layout and other
// pages on real GTK widgets, their samples through recording openers.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop/OptionsTestFixture.h"
#include "app/outputwindows/OptionsSamples.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/PaymentMethods.h"
#include "app/output/DocumentOutput.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/render/DocumentRef.h"
#include "app/render/StatementRef.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/cocoa/LCocoaView.h"
#include "app/settings/DocumentPageBlocks.h"
#include "framework/store/LQVTempRecordStorage.h"
#include "app/settings/LInvoiceLayoutOptionsPage.h"
#include "app/settings/LOtherOptionsPage.h"
#include "app/settings/LPackingSlipOptionsPage.h"
#include "app/settings/LQuoteOptionsPage.h"
#include "app/settings/LReceiptOptionsPage.h"
#include "app/settings/LStatementOptionsPage.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/store/LRecordStoreConfig.h"
#include "support/PdfText.h"

using namespace windowtest;
using namespace optionstest;

namespace {

// What the recording opener saw while the sample existed.
struct SampleSeen {
    // Carries what a recording opener saw of a sample out to the test that clicked the button. The
    // openers fill it while the sample is still on record; the test waits for calls to become 1
    // and reads the rest after the sample has been removed. Strings are held as copies, so they
    // outlive the reference the opener was given. Each opener fills only part of it, and what it
    // leaves alone keeps the defaults below.
    int calls = 0;
    std::string id, storedTitle, pdfText;
    bool existed = false;
};
// The openers are plain functions with no argument for the test's own data, so they report through
// this global. SetUp clears it, and tests that open several samples clear it between them.
SampleSeen g_seen;
std::string g_pdfFolder;

using testsupport::PdfText;

// Runs in place of the quote preview. It looks the quote up by id, then reads the title back from
// the Misc table on disk, not from the page, so the title it reports shows whether the settings
// were saved before the opener ran.
bool RecordQuote(LWindow*, const DocumentRef* ref) {
    g_seen.calls++;
    g_seen.id = ref->id;
    LQuoteRecord quote;
    g_seen.existed = ProfileFindQuote(*ref->business, quote, ref->id);
    LRecordTable misc;
    misc.OpenFolder(ref->business->dataFolder, "Misc");
    LRecord settings;
    // Starts empty, so a missing Quote record reports an empty title.
    char title[260] = "";
    if (misc.OpenRecord(settings, "Quote")) settings.GetString("Title", "", title);
    g_seen.storedTitle = title;
    // The sample as the quote's PDF prints it.
    if (!g_pdfFolder.empty() && DocumentWritePdfFile(ref, QuotePdfRenderer(), "sample", g_pdfFolder.c_str(), nullptr))
        g_seen.pdfText = PdfText(g_pdfFolder + "/sample " + ref->id + ".pdf");
    return false;
}
// Serves the order, invoice, packing slip and receipt samples alike. It records the call and the
// id but no lookup, so existed stays false after it.
bool RecordAny(LWindow*, const DocumentRef* ref) {
    g_seen.calls++;
    g_seen.id = ref->id;
    return false;
}
// Like RecordQuote, but the lookup goes to the profile's temporary credit notes, and no stored
// title is read.
bool RecordCreditNote(LWindow*, const DocumentRef* ref) {
    g_seen.calls++;
    g_seen.id = ref->id;
    LProfile& business = *ref->business;
    // Samples live in the temporary storage, never in a table a list shows.
    g_seen.existed = business.tempCreditNotes->FindRecord(ref->id) != nullptr;
    // The PDF is read back under the name built from the prefix and the document id, "sample
    // <id>.pdf", so the prefix here and in the path below have to agree.
    if (!g_pdfFolder.empty() &&
        DocumentWritePdfFile(ref, CreditNotePdfRenderer(), "sample", g_pdfFolder.c_str(), nullptr))
        g_seen.pdfText = PdfText(g_pdfFolder + "/sample " + ref->id + ".pdf");
    return false;
}
// A statement is identified by its customer and has no document id of its own. The id recorded is
// therefore the customer's, and existed means that the Customers table on disk holds that customer
// at the time of the call.
bool RecordStatement(LWindow*, const StatementRef* ref) {
    g_seen.calls++;
    LRecordTable customers;
    customers.OpenFolder(ref->business->dataFolder, "Customers");
    LRecord customer;
    g_seen.existed = customers.OpenRecord(customer, ref->customer);
    g_seen.id = ref->customer;
    return false;
}

// Clicks a control as the user does once they scrolled the page to it (at scale 2 a
// tall page runs past the screen).
bool ClickOnPage(LWindow* page, int id) {
    // The id has to name a control on this page, since its view is dereferenced at once.
    GtkWidget* widget = LCocoaFindControlView(ContentViewOf(page), id)->Widget();
    GtkWidget* scrolled = gtk_widget_get_ancestor(widget, GTK_TYPE_SCROLLED_WINDOW);
    // A control outside any scrolled window has no such ancestor and is clicked where it stands.
    if (scrolled) {
        GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolled));
        int x = 0, y = 0;
        GtkWidget* content = gtk_bin_get_child(GTK_BIN(scrolled));
        gtk_widget_translate_coordinates(widget, content, 0, 0, &x, &y);
        double top = gtk_adjustment_get_value(v), page = gtk_adjustment_get_page_size(v);
        // Scrolls only when the control's top, or the 40 pixels below it, falls outside the
        // visible range, and then leaves 40 pixels above it. With top 0 and a page of 600, y 580
        // gives 620 > 600, so the value becomes 540. A control at y 10 would give -30, which is
        // raised to 0.
        if (y < top || y + 40 > top + page) gtk_adjustment_set_value(v, std::max(0, y - 40));
        // Lets GTK act on the new scroll position before the click is aimed at the widget.
        PumpUntilIdle();
    }
    // Passes on whether the click was delivered; what the click leads to may still be pending, so
    // callers pump or wait afterwards.
    return ClickWidget(widget);
}

// The answer the Other page gets when it asks whether the user is an administrator. A test has to
// set it before opening the page.
bool g_admin = true;
bool FakeAdmin() { return g_admin; }

// Replaces the sample openers and the administrator check for each test, and gives the tests their
// ways to open a page, set regional options, save, and switch a title entry.
struct DocumentSettingsWindows : OptionsFixture {
    void SetUp() override {
        // The base comes first, as the PDF folder below is made inside the folder it provides.
        OptionsFixture::SetUp();
        g_seen = SampleSeen();
        // Set back to true for each test, because one of them turns it off in a global that
        // outlives the fixture.
        g_admin = true;
        OtherPageSetAdminCheck(FakeAdmin);
        OptionsSampleOpeners& openers = GetOptionsSampleOpeners();
        openers.quote = RecordQuote;
        openers.creditNote = RecordCreditNote;
        openers.order = openers.invoice = openers.packingSlip = openers.receipt = RecordAny;
        openers.statement = RecordStatement;
        g_pdfFolder = std::string(Folder()) + "/pdf";
        std::filesystem::create_directories(g_pdfFolder);
    }
    void TearDown() override {
        // The openers and the administrator check are kept outside the fixture, so they are undone
        // here, or later tests would still call the recorders.
        ResetOptionsSampleOpeners();
        OtherPageSetAdminCheck(nullptr);
        OptionsFixture::TearDown();
    }
    // Runs body on the page of that index, chosen in the list as a user does from the
    // main window's "環境設定...".
    void OnPage(int index, const std::function<void(LOptionsDialog*, LPreferencesPage*)>& body) {
        // The body has to end the dialog itself, as every body here does, either through Save or
        // with EndDialog.
        WithOptions(1015, [&](LOptionsDialog* options) {
            Choose(options, index);
            body(options, options->GetPage(index));
        });
    }
    // The Options dialog reads the business's regional options again when it closes: the
    // record holds them, not only the open profile.
    void UseRegional(const char* key, int value) {
        // The order matters: the record is written first, and LoadRegionalOptions then brings the
        // open profile in line with it. With only the record changed, a dialog opened next would
        // still start from the profile's earlier units or currency digits.
        Put("Options", key, std::to_string(value).c_str());
        Put("Options", "Init", "1");
        LoadRegionalOptions(*dialog->GetProfile());
    }
    // For values the pages accept. A refused value keeps the dialog open, so the wait runs out and
    // the expectation fails; tests of refusals click OK themselves and look for the tip.
    static void Save(LOptionsDialog* options) {
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !options->IsAlive(); }, kWaitMs));
    }
    // Switches a title chooser in the order a user causes. 1002 has to come before the selection,
    // so that the typed text is filed under the entry still selected; 1001 follows it, so that the
    // input shows the text of the new entry.
    static void ChooseEntry(LPreferencesPage* page, int chooser, int entry) {
        page->SendCommandToSelf(1002);  // as the menu's opening does
        page->SelectPullDownItem(chooser, entry);
        page->SendCommandToSelf(1001);
        PumpUntilIdle();
    }
};

TEST_F(DocumentSettingsWindows, TheQuotePreviewSavesFirstAndRemovesItsSample) {
    // The sample must not use up a draft number: the counter is checked to be 7 again once the
    // sample has gone.
    Put("Quote", "DraftNumber", "7");
    OnPage(kOptionsQuotePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_EQ(Text(page, kQuoteTitleInputId), "見積書");
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(options, Scale2(options) ? "options-quote@2x" : "options-quote"));
        // Cancelled: nothing posted, nothing stored.
        page->SetControlText(kQuoteTitleInputId, "御見積書");
        // The answer is arranged before the click, because the question appears as a result of it.
        // The same order holds wherever ClickInNextBox is used.
        ClickInNextBox("キャンセル");
        ClickOnPage(page, kQuotePreviewId);
        PumpUntilIdle();
        // Checked after pumping until idle, so a command posted in spite of the cancel would have
        // run by now.
        EXPECT_EQ(g_seen.calls, 0);
        EXPECT_EQ(Get("Misc", "Quote", "Title"), "<none>");
        // Continued: saved before the sample is shown.
        std::string question;
        // The box's text is written to question when the box is answered, so it can only be
        // compared after the wait below.
        ClickInNextBox("続行", &question);
        ClickOnPage(page, kQuotePreviewId);
        EXPECT_TRUE(PumpUntil([] { return g_seen.calls == 1; }, kWaitMs));
        EXPECT_EQ(question, "プレビューするには、設定を保存する必要があります。続行しますか？");
        // This title was read from disk inside the opener, so it proves that the save came before
        // the sample and not merely before this line.
        EXPECT_EQ(g_seen.storedTitle, "御見積書");
        EXPECT_TRUE(g_seen.existed);
        EXPECT_NE(g_seen.pdfText.find("御見積書"), std::string::npos) << g_seen.pdfText;
        LQuoteRecord gone;
        // The same lookup that succeeded inside the opener now has to fail, which shows the sample
        // was removed after being shown.
        EXPECT_FALSE(ProfileFindQuote(*dialog->GetProfile(), gone, g_seen.id.c_str()));
        EXPECT_EQ(Get("Misc", "Quote", "DraftNumber"), "7");
        // A number past two thousand million is refused where it was typed.
        page->SetControlText(kQuoteNumberId, "2000000001");
        // A valid change made next to the refused number. The stored title staying at 御見積書 below
        // shows that the refusal stopped the title from being saved too.
        page->SetControlText(kQuoteTitleInputId, "見積");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kQuoteNumberId, "入力した数値は大きすぎます。別の数値を入力してください。"));
        EXPECT_EQ(Get("Misc", "Quote", "Title"), "御見積書");
        // The refused OK left the dialog open, so it is closed here without saving.
        options->EndDialog(kCommandCancel);
    });
}

// Runs each sample button twice, once cancelled and once continued, and then checks that the
// placeholder records are gone.
TEST_F(DocumentSettingsWindows, EachSampleButtonPostsItsCommandOnlyAfterTheQuestion) {
    // Turns the question on explicitly, since every round relies on a box to answer.
    Put("Options", "PromptSaveOnPreview", "1");
    // The order page is built with the quote page's control ids, hence kQuotePreviewId twice. The
    // statement entry has to stay last, because the check of existed after the loop reads what the
    // last round left.
    const struct {
        int page, button;
    } buttons[] = {{kOptionsQuotePage, kQuotePreviewId},     {kOptionsOrderPage, kQuotePreviewId},
                   {kOptionsPackingSlipPage, kSlipPreviewId}, {kOptionsLayoutPage, kLayoutPreviewId},
                   {kOptionsReceiptPage, kReceiptPreviewId},  {kOptionsStatementPage, kStatementPreviewId}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.page);
        // Cleared each round so that calls counts this page alone; otherwise the second page would
        // start at 1 and fail its check for 0.
        g_seen = SampleSeen();
        OnPage(b.page, [&](LOptionsDialog* options, LPreferencesPage* page) {
            ClickInNextBox("キャンセル");
            ClickOnPage(page, b.button);
            PumpUntilIdle();
            EXPECT_EQ(g_seen.calls, 0);
            ClickInNextBox("続行");
            ClickOnPage(page, b.button);
            EXPECT_TRUE(PumpUntil([] { return g_seen.calls == 1; }, kWaitMs));
            // Lets the work that follows the opener, such as removing the sample, finish before
            // the dialog is closed.
            PumpUntilIdle();
            options->EndDialog(kCommandCancel);
        });
    }
    // The receipt's payment and the placeholder customer lived only while shown.
    EXPECT_TRUE(g_seen.existed);
    EXPECT_EQ(Get("Customers", "[取引先名]", "FullAddress"), "<none>");
    EXPECT_EQ(Get("Payments", "[下書き]", "Date"), "<none>");
    // The credit note's sample: shown while it existed, removed after, its counter back.
    Put("CreditNote", "DraftNumber", "5");
    // Cleared again, so the existed checked below comes from the credit note and not from the
    // statement round.
    g_seen = SampleSeen();
    OnPage(kOptionsCreditNotePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        ClickInNextBox("続行");
        ClickOnPage(page, kPreviewSampleId);
        EXPECT_TRUE(PumpUntil([] { return g_seen.calls == 1; }, kWaitMs));
        PumpUntilIdle();
        options->EndDialog(kCommandCancel);
    });
    EXPECT_TRUE(g_seen.existed);
    // The placeholder customer's name in the PDF shows that the sample was filled in when it was
    // printed.
    EXPECT_NE(g_seen.pdfText.find("[取引先名]"), std::string::npos) << g_seen.pdfText;
    EXPECT_EQ(dialog->GetProfile()->tempCreditNotes->FindRecord(g_seen.id.c_str()), nullptr);
    EXPECT_EQ(Get("Misc", "CreditNote", "DraftNumber"), "5");
}

// Table-driven round trip: sets the controls of a page, saves, compares the record, then opens the
// page again and compares the texts.
TEST_F(DocumentSettingsWindows, ValuesSetOnEachPageReopenAsStored) {
    // Each page: what the user sets, then the record keys it must land in.
    struct Setting {
        int id;
        const char* text;  // a text input or edit view; null: a check or pull-down
        int value;         // check state or pull-down index
    };
    // Names one value of the Misc table by record and key. Values are compared as text, so a
    // number is written as it is stored, such as "0" for a field that held "abc".
    struct Expect {
        const char* record;
        const char* key;
        const char* value;
    };
    // Some expected keys have no setting beside them, such as the order's Title: saving a page
    // also stores the texts the user left alone. The ids with + 5 and + 6 reach the alignment and
    // font size pull-downs belonging to a text, and an index of -1 there is stored as "-1".
    const struct {
        int page;
        std::vector<Setting> settings;
        std::vector<Expect> expected;
    } pages[] = {
        {kOptionsOrderPage,
         {{kQuotePrefixId, "ORD-", 0}, {kQuoteNumberId, "42", 0}, {kQuoteNotesId, "備考\n二行目", 0},
          {kQuoteNotesId + 5, nullptr, 2}, {kQuoteNotesId + 6, nullptr, 1}, {kQuoteFooterId, "", 0},
          {kQuoteFooterId + 5, nullptr, 1}, {kQuoteFooterId + 6, nullptr, -1}},
         {{"Order", "NumberPrefix", "ORD-"}, {"Order", "Number", "42"}, {"Order", "NotesText", "備考\n二行目"},
          {"Order", "NotesAlign", "2"}, {"Order", "NotesFontSize", "1"}, {"Order", "FooterText", ""},
          {"Order", "FooterAlign", "1"}, {"Order", "FooterFontSize", "-1"}, {"Order", "Title", "注文書"}, {"Order", "OrderNoTitle", "注文番号："}}},
        {kOptionsPackingSlipPage,
         {{kSlipTitleId, " 　 ", 0}, {kSlipFooterId, "フッタ", 0}, {kSlipFooterId + 6, nullptr, 1}},
         {{"PackingSlip", "Title", ""}, {"PackingSlip", "FooterText", "フッタ"}, {"PackingSlip", "FooterFontSize", "1"}}},
        {kOptionsDeliveryStatementPage,
         {{kSlipTitleId, "  納品書（控） ", 0}, {kSlipNotesId, "N", 0}},
         {{"DeliveryStatement", "Title", "納品書（控）"}, {"DeliveryStatement", "NotesText", "N"}}},
        {kOptionsQuotePage,
         {{kQuoteFollowUpId, nullptr, 1}, {kQuoteFollowUpDaysId, "7", 0}, {kQuoteFollowUpExpiryId, "abc", 0},
          {kQuoteFollowUpMessageId, "ご検討ください", 0}, {kQuoteConversionId, nullptr, 1},
          {kQuoteConversionRateId, "35", 0}, {kQuoteConversionTimeId, "", 0}},
         {{"Quote", "AutomatedFollowUp", "1"}, {"Quote", "AutomatedDuration", "7"}, {"Quote", "AutomatedExpiry", "0"},
          {"Quote", "AutomatedMessage", "ご検討ください"}, {"Quote", "QuoteConversionTracking", "1"},
          {"Quote", "QuoteConversionProbability", "35"}, {"Quote", "QuoteConversionTime", "0"},
          {"Quote", "QuoteDateTitle", "日付："}}},
        {kOptionsStatementPage,
         {{kStatementAutomatedId, nullptr, 1}, {kStatementAllCustomersId, nullptr, 1}, {kStatementDaysId, "14", 0},
          {kStatementTypeBothId, nullptr, 1}, {kStatementMinimumId, "1200", 0}, {kStatementCommentId, "明細", 0},
          {kStatementCommentId + 5, nullptr, 1}},
         {{"Company", "AutomatedStatement", "1"}, {"Company", "SendToAllCustomers", "1"},
          {"Company", "AutomatedStatementDuration", "14"}, {"Company", "AutomatedStatementType", "2"},
          {"Company", "AutoStatementMin", "1200"}, {"Statement", "CommentsText", "明細"},
          {"Statement", "CommentsAlign", "1"}, {"Statement", "StatementOpeningBalanceTitle", "期首残高："}}},
    };
    // The statement minimum is an amount of money, so the currency is fixed at no decimals before
    // any page opens; 1200 typed is then stored as "1200".
    UseRegional("CurrencyDigits", 0);
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        OnPage(p.page, [&](LOptionsDialog* options, LPreferencesPage* page) {
            for (const Setting& s : p.settings) {
                // A setting with text goes to an input. Without text, a control that has pull-down
                // items takes the value as an index, and another one takes it as a check state. A
                // control that isn't on the page is reported as a failure, so a wrong id offset
                // can't pass unnoticed.
                if (s.text) page->SetControlText(s.id, s.text);
                else if (page->GetControlKind(s.id) == LControlKind::Missing) ADD_FAILURE() << s.id;
                else if (page->GetPullDownItemCount(s.id) > 0) page->SelectPullDownItem(s.id, s.value);
                else page->SetCheck(s.id, s.value);
            }
            Save(options);
        });
        // Read after the dialog has closed, so these are the values left once everything the
        // closing does is over.
        for (const Expect& e : p.expected) EXPECT_EQ(Get("Misc", e.record, e.key), e.value) << e.key;
        // Reopened, the page shows what it stored.
        OnPage(p.page, [&](LOptionsDialog* options, LPreferencesPage* page) {
            for (const Setting& s : p.settings) {
                // Checks and pull-downs are covered by the record comparison above; only texts are
                // compared on reopening.
                if (!s.text) continue;
                std::string shown = Text(page, s.id);
                // Numbers reopen as read, titles trimmed, the amount in money form.
                std::string want = s.text;
                // These two were given "abc" and an empty text. Both are stored as 0 and so come
                // back as "0".
                if (s.id == kQuoteFollowUpExpiryId || s.id == kQuoteConversionTimeId) want = "0";
                // The wanted title is the stored one, already checked above: "  納品書（控） " comes
                // back as "納品書（控）", and a title of nothing but spaces comes back empty. The first
                // expected entry has to name the page's own record for this to work.
                if (s.id == kSlipTitleId) want = Get("Misc", p.expected[0].record, "Title");
                if (s.id != kStatementMinimumId) {
                    EXPECT_EQ(shown, want) << s.id;
                }
            }
            options->EndDialog(kCommandCancel);
        });
    }
}

TEST_F(DocumentSettingsWindows, TitlesAreKeptPerEntryAndAnUnshownPageKeepsItsRecord) {
    Put("Receipt", "Title", "領収証");
    // The statement page is never chosen in the dialog below, so saving the other pages must leave
    // this file the same byte for byte.
    std::string statementBefore = FileText(std::string(Folder()) + "/Misc/Statement.dat");
    OnPage(kOptionsQuotePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        // Typed into the title, then another entry chosen: the typed text stays with
        // the first entry, and the second shows its own.
        page->SetControlText(kQuoteTitleInputId, "御見積書");
        // Entry 2 is the quote number's title and entry 0 the document title. Going to 2 and back
        // shows that both edits are held by the page before anything is saved.
        ChooseEntry(page, kQuoteTitleChooserId, 2);
        EXPECT_EQ(Text(page, kQuoteTitleInputId), "見積書番号：");
        page->SetControlText(kQuoteTitleInputId, "");
        ChooseEntry(page, kQuoteTitleChooserId, 0);
        EXPECT_EQ(Text(page, kQuoteTitleInputId), "御見積書");
        // Changes page inside the same dialog, so that the single OK below has to store the edits
        // of both pages.
        Choose(options, kOptionsReceiptPage);
        LPreferencesPage* receipt = options->GetPage(kOptionsReceiptPage);
        EXPECT_EQ(Text(receipt, kReceiptTitleInputId), "領収証");
        // The receipt's input stores when its editing ends or the menu opens.
        receipt->SetControlText(kReceiptTitleInputId, "受領書");
        ChooseEntry(receipt, kReceiptTitleChooserId, 1);
        EXPECT_EQ(Text(receipt, kReceiptTitleInputId), "日付：");
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Quote", "Title"), "御見積書");
    EXPECT_EQ(Get("Misc", "Quote", "QuoteNoTitle"), "");
    EXPECT_EQ(Get("Misc", "Receipt", "Title"), "受領書");
    EXPECT_EQ(FileText(std::string(Folder()) + "/Misc/Statement.dat"), statementBefore);
    // An emptied title reopens empty, not as its default.
    OnPage(kOptionsQuotePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        ChooseEntry(page, kQuoteTitleChooserId, 2);
        EXPECT_EQ(Text(page, kQuoteTitleInputId), "");
        options->EndDialog(kCommandCancel);
    });
}

// Checks that the follow-up and conversion fields follow their switches, that fields behind an off
// switch keep their stored values, and that a syncing device's prefix replaces the stored one.
TEST_F(DocumentSettingsWindows, TheQuoteFollowUpRowAndSwitchesFollowTheirBoxes) {
    Put("Quote", "AutomatedDuration", "9");
    Put("Quote", "AutomatedExpiry", "30");
    Put("Quote", "AutomatedMessage", "前のメッセージ");
    Put("Quote", "AutomatedFollowUp", "1");
    OnPage(kOptionsQuotePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_TRUE(page->IsControlEnabled(kQuoteFollowUpDaysId));
        EXPECT_FALSE(page->IsControlEnabled(kQuoteConversionRateId));
        // The row: label as wide as its text, then a gap of 1.25 characters each.
        int gap = int(std::lround(1.25 * page->GetCharWidthPx()));
        int lx, ly, lw, lh, dx, dy, dw, dh, ux, uy, uw, uh;
        page->GetControlRect(kQuoteFollowUpLabelId, &lx, &ly, &lw, &lh);
        page->GetControlRect(kQuoteFollowUpDaysId, &dx, &dy, &dw, &dh);
        page->GetControlRect(kQuoteFollowUpUnitId, &ux, &uy, &uw, &uh);
        // The days field is placed after the measured text, not after the label's own rectangle.
        // With characters 8 pixels wide the gap is 10, so a label at 20 with a text 70 wide puts
        // the field at 100.
        EXPECT_EQ(dx, lx + page->MeasureTextWidth("送信頻度：") + gap);
        EXPECT_EQ(ux, dx + dw + gap);
        // The switches as clicked.
        ClickOnPage(page, kQuoteFollowUpId);
        PumpUntil([&] { return !page->GetCheck(kQuoteFollowUpId); }, kWaitMs);
        // Enabling follows the click through events, so each control is waited for instead of
        // being read once.
        for (int id : {kQuoteFollowUpDaysId, kQuoteFollowUpExpiryId, kQuoteFollowUpMessageId})
            EXPECT_TRUE(PumpUntil([&] { return !page->IsControlEnabled(id); }, kWaitMs)) << id;
        ClickOnPage(page, kQuoteConversionId);
        for (int id : {kQuoteConversionRateId, kQuoteConversionTimeId})
            EXPECT_TRUE(PumpUntil([&] { return page->IsControlEnabled(id); }, kWaitMs)) << id;
        // Typed while follow-up is off. Saving must store the switch but leave the three values
        // behind it, so the record still says 9 below and not 1.
        page->SetControlText(kQuoteFollowUpDaysId, "1");
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Quote", "AutomatedFollowUp"), "0");
    EXPECT_EQ(Get("Misc", "Quote", "AutomatedDuration"), "9");
    EXPECT_EQ(Get("Misc", "Quote", "AutomatedExpiry"), "30");
    EXPECT_EQ(Get("Misc", "Quote", "AutomatedMessage"), "前のメッセージ");

    // While devices sync, numbering uses this device's prefix: the page shows it and
    // saving stores it.
    Put("Quote", "NumberPrefix", "Q-");
    // Differs from the stored "Q-", so the page and the record can each be seen to take the
    // device's prefix.
    LSettingsSetString(kSettingsCurrentUser, "Sync", "SyncDevicePrefix", "A");
    RecordStoreSetSyncActiveProbe([] { return true; });
    OnPage(kOptionsQuotePage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_EQ(Text(page, kQuotePrefixId), "A");
        Save(options);
    });
    // The probe is set outside the fixture and would make later tests look as if they were
    // syncing.
    RecordStoreSetSyncActiveProbe(nullptr);
    EXPECT_EQ(Get("Misc", "Quote", "NumberPrefix"), "A");
}

// Lengths are typed in millimetres here but stored in inches, and each refusal shows which values
// had been stored before the check that stopped the save.
TEST_F(DocumentSettingsWindows, ReceiptPaperLengthsAreCheckedInOrder) {
    UseRegional("MeasurementUnits", 0);
    Put("Receipt", "SmallReceipt", "0");
    OnPage(kOptionsReceiptPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        // 19.05 mm is 0.75 inch, the logo height shown while none is stored. The field is disabled
        // because small paper is off.
        EXPECT_EQ(Text(page, kReceiptLogoHeightId), "19.05");
        EXPECT_FALSE(page->IsControlEnabled(kReceiptLogoHeightId));
        // Paper off: the lengths are not read.
        page->SetControlText(kReceiptMarginSidesId, "abc");
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Receipt", "SmallReceipt"), "0");
    EXPECT_EQ(Get("Misc", "Options", "SmallMarginSides"), "<none>");
    OnPage(kOptionsReceiptPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        ClickOnPage(page, kReceiptSmallPaperId);
        EXPECT_TRUE(PumpUntil([&] { return page->IsControlEnabled(kReceiptLogoHeightId); }, kWaitMs));
        // 25.4 mm is stored as 1.000000 inch.
        page->SetControlText(kReceiptLogoHeightId, "25.4");
        // Two fields are unusual at once: the negative side margin is refused, while the empty top
        // and bottom margin is accepted and ends up stored as 0.
        page->SetControlText(kReceiptMarginSidesId, "-1");
        page->SetControlText(kReceiptMarginTopBottomId, "");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kReceiptMarginSidesId, "正数を入力してください。"));
        // The switch and the logo height come before the side margin in the save, so they stay
        // stored although the dialog was refused. The side margin itself was not written.
        EXPECT_EQ(Get("Misc", "Receipt", "SmallReceipt"), "1");
        EXPECT_EQ(Get("Misc", "Receipt", "LogoHeight"), "1.000000");
        EXPECT_EQ(Get("Misc", "Options", "SmallMarginSides"), "<none>");
        page->SetControlText(kReceiptMarginSidesId, "6.35");
        // The side margin is now valid, yet a number one past the limit still keeps it out of the
        // record: the margins are written only after the number has been accepted.
        page->SetControlText(kReceiptNumberId, "2000000001");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kReceiptNumberId, "入力した数値は大きすぎます。別の数値を入力してください。"));
        EXPECT_EQ(Get("Misc", "Options", "SmallMarginSides"), "<none>");
        // The largest number accepted; one more was refused above.
        page->SetControlText(kReceiptNumberId, "2000000000");
        Save(options);
    });
    // 6.35 mm divided by 25.4 is 0.25 inch.
    EXPECT_EQ(Get("Misc", "Options", "SmallMarginSides"), "0.250000");
    EXPECT_EQ(Get("Misc", "Options", "SmallMarginTopBottom"), "0.000000");
    EXPECT_EQ(Get("Misc", "Receipt", "Number"), "2000000000");
}

// The minimum is validated whether or not automatic sending is on, but it is stored only when
// sending is on.
TEST_F(DocumentSettingsWindows, TheStatementMinimumIsCheckedEvenWithSendingOff) {
    UseRegional("CurrencyDigits", 0);
    Put("Company", "AutomatedStatementDuration", "45");
    Put("Company", "AutomatedStatementType", "1");
    OnPage(kOptionsStatementPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        char shown[260];
        // Builds the expected text with the business's own currency format, so the comparison
        // doesn't depend on how an amount of 500 is written.
        dialog->GetProfile()->currencyFormat.FormatAmount(500, shown, "", false);
        EXPECT_EQ(Text(page, kStatementMinimumId), shown);
        EXPECT_TRUE(page->GetCheck(kStatementTypeReInvoiceId));
        EXPECT_FALSE(page->IsControlEnabled(kStatementMinimumId));
        // A negative amount has its own message, while empty, unreadable and too large amounts
        // share one.
        const struct {
            const char* text;
            const char* message;
        } refused[] = {{"-1", "負の値になることはありません。"},
                       {"", "有効な値を入力してください。"},
                       {"abc", "有効な値を入力してください。"},
                       {"3000000000", "有効な値を入力してください。"}};
        for (const auto& r : refused) {
            SCOPED_TRACE(r.text);
            page->SetControlText(kStatementMinimumId, r.text);
            ClickControl(options, kCommandOK);
            EXPECT_TRUE(TipShownAt(page, kStatementMinimumId, r.message));
            // Not even the switch was stored, so the minimum is checked before the Company values
            // are written.
            EXPECT_EQ(Get("Misc", "Company", "AutomatedStatement"), "<none>");
        }
        // Puts back the formatted amount the page first showed, which has to be readable by the
        // same check.
        page->SetControlText(kStatementMinimumId, shown);
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Company", "AutomatedStatement"), "0");
    // With sending off, only the switch is written: the duration and type keep what was stored
    // before, and no minimum appears.
    EXPECT_EQ(Get("Misc", "Company", "AutomatedStatementDuration"), "45");
    EXPECT_EQ(Get("Misc", "Company", "AutomatedStatementType"), "1");
    EXPECT_EQ(Get("Misc", "Company", "AutoStatementMin"), "<none>");
    OnPage(kOptionsStatementPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        // The minimum isn't typed again here. Turning sending on is enough to have the 500 shown
        // by the page stored.
        page->SetCheck(kStatementAutomatedId, 1);
        page->SetCheck(kStatementTypeReInvoiceId, 1);
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Company", "AutoStatementMin"), "500");
    EXPECT_EQ(Get("Misc", "Company", "AutomatedStatementType"), "1");
}

TEST_F(DocumentSettingsWindows, TheOtherPageGuardsAccessAndTrimsThePaymentMethods) {
    Put("Options", "AllowAdministratorsAndUsers", "1");
    Put("Options", "AllowedUsersList", "hanako");
    // Set before the page opens, so that it is built for a user who isn't an administrator.
    g_admin = false;
    std::string methodsBefore = Get("Misc", "Company", "PaymentMethodsList");
    OnPage(kOptionsOtherPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_FALSE(page->IsControlEnabled(kOtherRestrictUsersId));
        EXPECT_FALSE(page->IsControlEnabled(kOtherAllowedUsersId));
        EXPECT_TRUE(page->IsControlEnabled(kOtherFaxSettingsId));
        // Set from code although the controls are disabled. Saving must ignore both, as the record
        // still holds "1" and "hanako" afterwards.
        page->SetCheck(kOtherRestrictUsersId, 0);
        page->SetControlText(kOtherAllowedUsersId, "taro");
        // Ordinary and ideographic spaces only, which counts as an empty list and is refused.
        page->SetControlText(kOtherPaymentMethodsId, "  　 ");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kOtherPaymentMethodsId,
                               "支払方法を半角カンマで区切り入力してください。例：現金, 小切手, 銀行振り込み"));
        EXPECT_EQ(Get("Misc", "Company", "PaymentMethodsList"), methodsBefore);
        // Only the ends of the whole list are trimmed when it is stored. The spaces round the
        // comma stay, and ReadPaymentMethods drops them when it splits the list below.
        page->SetControlText(kOtherPaymentMethodsId, " 現金 , 小切手 ");
        page->SetCheck(kOtherPromptSaveId, 0);
        page->SetCheck(kOtherCsvExcelId, 1);
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Options", "AllowAdministratorsAndUsers"), "1");
    EXPECT_EQ(Get("Misc", "Options", "AllowedUsersList"), "hanako");
    EXPECT_EQ(Get("Misc", "Company", "PaymentMethodsList"), "現金 , 小切手");
    EXPECT_EQ(Get("Misc", "Options", "CSVBOMIncluded"), "1");
    EXPECT_EQ(Get("Misc", "Options", "PromptSaveOnPreview"), "0");
    LStringListTemplate<char> methods;
    ReadPaymentMethods(*dialog->GetProfile(), methods);
    ASSERT_EQ(methods.GetCount(), 2u);
    EXPECT_STREQ(methods.Get(0), "現金");
    EXPECT_STREQ(methods.Get(1), "小切手");
    // With the question off, a sample asks nothing.
    OnPage(kOptionsOrderPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        // No answer is arranged for a box, so a question would leave the opener uncalled and the
        // wait would run out.
        ClickOnPage(page, kQuotePreviewId);
        EXPECT_TRUE(PumpUntil([] { return g_seen.calls == 1; }, kWaitMs));
        options->EndDialog(kCommandCancel);
    });
    // An administrator's list; the login name when none was stored.
    g_admin = true;
    Put("Options", "AllowedUsersList", "");
    {
        // Removes the value altogether, because an empty list is still a stored one and the login
        // name is offered only when none is stored.
        LRecordTable misc;
        misc.OpenFolder(Folder(), "Misc");
        misc.UpdateRecordWith("Options", [](LRecord& options) {
            options.RemoveValue("AllowedUsersList");
            return true;
        });
    }
    // Copied into strings, since the pointers from getenv may not survive the changes to the
    // environment below.
    std::string logname = getenv("LOGNAME") ? getenv("LOGNAME") : "", user = getenv("USER") ? getenv("USER") : "";
    // With LOGNAME gone, the name the page shows has to come from USER.
    unsetenv("LOGNAME");
    setenv("USER", "taro", 1);
    OnPage(kOptionsOtherPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_EQ(Text(page, kOtherAllowedUsersId), "taro");
        EXPECT_TRUE(page->IsControlEnabled(kOtherAllowedUsersId));
        page->SetControlText(kOtherAllowedUsersId, " \ttaro,jiro \n");
        Save(options);
    });
    // The environment belongs to the whole test process, so the login names are put back once the
    // dialog has closed.
    if (!logname.empty()) setenv("LOGNAME", logname.c_str(), 1);
    setenv("USER", user.c_str(), 1);
    EXPECT_EQ(Get("Misc", "Options", "AllowedUsersList"), "taro,jiro");
}

// Checks the margin limits in millimetres and then in inches, along with the address switch and
// the warning about the paper's edge.
TEST_F(DocumentSettingsWindows, TheLayoutPageChecksMarginsInTheBusinessUnit) {
    UseRegional("MeasurementUnits", 0);
    Put("Options", "PaperSize", "24");
    OnPage(kOptionsLayoutPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        EXPECT_EQ(Text(page, kLayoutMarginSidesId), "19.05");
        char paper[260];
        page->GetPullDownText(kLayoutPaperId, paper);
        EXPECT_STREQ(paper, "A5");
        // The limit for the sides is 50.80 mm, which is 2 inches, so 60 is refused with the limit
        // given in the unit the business uses.
        page->SetControlText(kLayoutMarginSidesId, "60");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kLayoutMarginSidesId, "左右の余白は50.80ミリ以下なければなりません。"));
        page->SetControlText(kLayoutMarginSidesId, "-1");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kLayoutMarginSidesId, "正数を入力してください。"));
        // Positions behind an off switch are not read.
        page->SetControlText(kLayoutMarginSidesId, "");
        // Unreadable on purpose: the save goes through because the address switch is off. The
        // empty side margin beside it is stored as 0.
        page->SetControlText(kLayoutBillingTopId, "abc");
        Save(options);
    });
    EXPECT_EQ(Get("Misc", "Options", "MarginSides"), "0.000000");
    EXPECT_EQ(Get("Misc", "Options", "AddressPositioningEnabled"), "0");
    EXPECT_EQ(Get("Misc", "Options", "PaperSize"), "24");

    // The same page again in inches. Typed values now match the stored ones without conversion,
    // and the message gives its limit in inches.
    UseRegional("MeasurementUnits", 1);
    OnPage(kOptionsLayoutPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        page->SetControlText(kLayoutMarginSidesId, "1");
        // Past the limit of 3.00 inches, while the side margin of 1 set with it is valid.
        page->SetControlText(kLayoutMarginTopBottomId, "3.5");
        ClickControl(options, kCommandOK);
        EXPECT_TRUE(TipShownAt(page, kLayoutMarginTopBottomId, "上下の余白は3.00インチ以下なければなりません。"));
        // The refused top left the new side stored.
        EXPECT_EQ(Get("Misc", "Options", "MarginSides"), "1.000000");
        // Turning the switch on warns once; off says nothing.
        std::string warning;
        ClickInNextBox("OK", &warning);
        ClickOnPage(page, kLayoutAddressSwitchId);
        EXPECT_TRUE(PumpUntil([&] { return page->IsControlEnabled(kLayoutBillingTopId); }, kWaitMs));
        EXPECT_EQ(warning,
                  "住所の表示位置は「レイアウト」で行った設定が「デザイン」の設定に優先されます。"
                  "現在設定されているテンプレートを確認し、全てが正しく表示されていることをご確認ください。");
        // No answer is arranged for this second click, because switching off must not bring up a
        // box.
        ClickOnPage(page, kLayoutAddressSwitchId);
        EXPECT_TRUE(PumpUntil([&] { return !page->IsControlEnabled(kLayoutBillingTopId); }, kWaitMs));
        EXPECT_EQ(LCocoaCurrentMessageBox(), nullptr);
        // Too near the edge: a warning, then stored.
        page->SetControlText(kLayoutMarginTopBottomId, "0.25");
        std::string edge;
        ClickInNextBox("OK", &edge);
        // The warning comes up during this save and is answered by the click arranged above. It
        // only warns, so the dialog still closes and 0.25 is stored.
        Save(options);
        EXPECT_EQ(edge, "余白の位置が用紙の端に近すぎる為、画面の端が切れる可能性があります。");
    });
    EXPECT_EQ(Get("Misc", "Options", "MarginTopBottom"), "0.250000");
    EXPECT_EQ(Get("Misc", "Options", "PaperSize"), "24");
}

TEST_F(DocumentSettingsWindows, TheRealSampleOpensThePreviewOverTheDialog) {
    // SetUp installed the recorders; this test needs the openers that show a real preview window.
    ResetOptionsSampleOpeners();
    Put("Options", "PromptSaveOnPreview", "0");
    Put("Order", "Title", "発注書");
    OnPage(kOptionsOrderPage, [&](LOptionsDialog* options, LPreferencesPage* page) {
        bool shown = false;
        // Arranged before the click, because the preview is modal and the callback is what drives
        // and closes it.
        AnswerModalOver(options, [&](LWindow* preview) {
            shown = true;
            auto* w = static_cast<LDocumentPreviewWindow*>(preview);
            // The page count text appears once the sample has been laid out. The number of parts
            // is tested first, so that part 1 is read only when it exists.
            EXPECT_TRUE(PumpUntil(
                [&] { return w->GetPartCount() > 1 && std::string(w->GetPart(1).text) == "1ページ目（全1ページ）"; },
                kWaitMs));
            PumpUntilIdle();
            EXPECT_TRUE(MatchesGolden(preview, Scale2(preview) ? "options-order-sample@2x" : "options-order-sample", 40,
                                      0.02));
            // Ends the preview, so that control can return to the Options dialog beneath it.
            preview->EndDialog(kCommandCancel);
        });
        ClickOnPage(page, kQuotePreviewId);
        // shown is set at the start of the callback, so the pumping that follows lets the preview
        // finish closing before the Options dialog is ended.
        EXPECT_TRUE(PumpUntil([&] { return shown; }, kWaitMs));
        PumpUntilIdle();
        options->EndDialog(kCommandCancel);
    });
}

}  // namespace
