// The invoice preview reached as a user reaches it: Shift+Ctrl+P in the running main
// window, the invoice's number typed, and the preview of its two printed pages shown
// on grey. Paging, the page drawn as its PDF is drawn, printing with Ctrl+P on the
// test's own cupsd, e-mail with the PDF attached through Debian's SMTP server, fax
// refused without a gateway, Escape closing. Run at backing scale 1 and 2.
#include <cairo.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/desktop/MainDialog.h"
#include "app/install/AgentChecks.h"
#include "app/output/DocumentOutput.h"
#include "app/output/OutputFixture.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/outputwindows/LPrintDialog.h"
#include "app/outputwindows/PreviewOpeners.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "app/render/InvoiceLogPrint.h"
#include "app/render/InvoicePdf.h"
#include "app/render/LInvoiceLogPageSource.h"
#include "app/render/PaintLayoutCanvas.h"
#include "app/render/PaperGeometry.h"
#include "app/render/CustomerEnvelopeRef.h"
#include "app/render/ReportRef.h"
#include "app/render/StatementRef.h"
#include "fakes/CupsTestServer.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaToolbarImpl.h"
#include "framework/cocoa/LCocoaToolbarItemImpl.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LDesktopServices.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LProgressTaskHook.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/gui/LWindowCommands.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/platform/LPageSource.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "framework/platform/LPreviewPageCanvas.h"
#include "support/SourceDir.h"
#include "support/window/WindowTestSupport.h"
#include "support/window/UserInputMore.h"

using namespace windowtest;
using namespace outputtest;

namespace {

// Drives preview windows with real key presses and button clicks and compares what they show,
// print, save and mail with PDFs made from the same records. The windows are modal and block their
// caller, so answers are queued with AnswerWhenShown before the key or call that opens a window,
// and PumpUntil then waits for the outcome up to this limit. Prompts are replaced through the
// preview seams, whose answers pass values to the tests in g_ variables. A test calls OpenMain
// first, because WriteMainInvoice writes into the main window's business. TearDown resets the
// shared seams, overrides and print backend.
constexpr int kWaitMs = 30000;

// The innermost modal window when its title is title (the program has no run-time types).
LWindow* ModalTitled(const char* title) {
    // Only the innermost modal window is looked at, so a message box over the preview hides the
    // preview from these helpers until it is answered.
    LMacWindowManager* modal = LMacWindowManager::CurrentModal();
    if (!modal || !modal->GetGtkWindow()) return nullptr;
    const char* shown = gtk_window_get_title(modal->GetGtkWindow());
    return shown && std::string(shown) == title ? modal->GetLWindow() : nullptr;
}

// The cast rests on the title alone, so no other kind of modal window may carry this title while
// the tests look for the preview.
LDocumentPreviewWindow* CurrentPreview() { return static_cast<LDocumentPreviewWindow*>(ModalTitled("プレビュー")); }
GtkWindow* PreviewShown() {
    // Null until the window is both current and visible, which is what AnswerWhenShown polls for.
    LDocumentPreviewWindow* w = CurrentPreview();
    return w && w->IsVisible() ? GtkWindowOf(w) : nullptr;
}
// The dialog that asks for the invoice's number, told from the preview by its title; the same rule
// about titles holds for this cast.
LTextEntryDialog* CurrentTextEntry() { return static_cast<LTextEntryDialog*>(ModalTitled("印刷プレビュー")); }
GtkWindow* TextEntryShown() {
    LTextEntryDialog* d = CurrentTextEntry();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

GtkWindow* PrintDialogShown() {
    LPrintDialog* d = LPrintDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

std::string Scaled(const char* name, LWindow* window) {
    // Any scale above 1.5 counts as 2, which avoids comparing a floating-point scale for equality.
    return std::string(name) + (window->GetBackingScale() > 1.5f ? "_x2" : "_x1");
}

// The share of blocks of 4 x 4 points of the area two pictures share whose mean grey differs by
// more than 40: two rasterisers draw the glyphs' edges their own way (and the PDF's page
// is a point taller, as it rounds where the screen cuts), but a block of a missing or
// moved line, rule or word differs.
double DifferentShare(cairo_surface_t* a, cairo_surface_t* b, int scale) {
    // Four points are 4 pixels at scale 1 and 8 at scale 2, so the blocks cover the same part of
    // the page at both scales.
    const int kBlock = 4 * scale;
    // The smaller picture sets the area and the division drops incomplete blocks at the right and
    // bottom edges. Pages of 595 x 841 and 595 x 842 pixels at scale 1 both give 148 x 210 blocks.
    // Each picture has to be at least one block wide and high, or the share has nothing to divide
    // by.
    int w = std::min(cairo_image_surface_get_width(a), cairo_image_surface_get_width(b)) / kBlock;
    int h = std::min(cairo_image_surface_get_height(a), cairo_image_surface_get_height(b)) / kBlock;
    auto mean = [kBlock](cairo_surface_t* s, int bx, int by) {
        // Pixel data can be read only from an image surface. A pixel takes 4 bytes, of which the
        // first three are added up and the fourth, which is no colour, is left out.
        const unsigned char* p = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s), sum = 0;
        for (int y = by * kBlock; y < (by + 1) * kBlock; y++)
            for (int x = bx * kBlock; x < (bx + 1) * kBlock; x++)
                sum += p[y * stride + x * 4] + p[y * stride + x * 4 + 1] + p[y * stride + x * 4 + 2];
        // Dividing by three channels times the block's pixels gives a mean from 0 to 255, the
        // range the limit of 40 applies to.
        return sum / (3 * kBlock * kBlock);
    };
    long different = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (std::abs(mean(a, x, y) - mean(b, x, y)) > 40) different++;
    return double(different) / (double(w) * h);
}

bool g_emailAsked = false;
bool AnswerAddress(LWindow*, char* address260, LStringLongTemplate<char>* message) {
    g_emailAsked = true;
    snprintf(address260, 260, "yamada@customer.test");
    // No words of the user's own, so what the mail says comes from the program.
    message->Empty();
    return true;
}
std::string g_saveFolder;
bool AnswerSavePath(LWindow*, char* path4096, char* folder260) {
    // The proposed name, in the test's folder.
    std::string name = path4096;
    // The name is copied first because path4096 is both the source and the target, and formatting
    // a buffer into itself is undefined. A proposed "ACME請求書 10003.pdf" comes back as the same
    // name inside g_saveFolder.
    snprintf(path4096, 4096, "%s/%s", g_saveFolder.c_str(), name.c_str());
    // The folder goes back separately: the saving tests expect exactly this text in the SaveFolder
    // setting.
    snprintf(folder260, 260, "%s", g_saveFolder.c_str());
    return true;
}
// Starts below zero, so a payment prompt that never ran cannot be taken for an amount due of 0.
int64_t g_amountDue = -1;
bool AnswerPayNow(LWindow*, LProfile*, int64_t* amount, const char*, char* method260, char* reference260) {
    // Notes the amount offered and leaves it unchanged, so the invoice is paid in full.
    g_amountDue = *amount;
    snprintf(method260, 260, "現金");
    reference260[0] = 0;
    return true;
}
std::string g_logoChoice;
bool AnswerLogo(LWindow*, char* path260) {
    snprintf(path260, 260, "%s", g_logoChoice.c_str());
    // An empty choice plays the user who cancels the file dialog.
    return !g_logoChoice.empty();
}
// A picture of width x height in one colour.
void WritePng(const std::string& path, int width, int height, double red) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    // Only red varies, so two pictures of one size and name can still differ in content.
    cairo_set_source_rgb(cr, red, 0.2, 0.4);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}
bool AnswerFax(LWindow*, char* number260) {
    snprintf(number260, 260, "0312345678");
    return true;
}

struct Preview : OutputFixture {
    // Stays null until OpenMain; the helpers and tests that use it rely on OpenMain having
    // succeeded.
    std::unique_ptr<MainDialog> main;

    void SetUp() override {
        OutputFixture::SetUp();
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        // Start-up hooks have to be in place before OpenMain creates the window; this one answers
        // the update check without making it.
        MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
        // /bin/true ends at once with success, so starting the agent from these tests leaves no
        // program running.
        AgentSetProgramSource("/bin/true");
        // The main window's business is the Shared folder's.
        LStringShortTemplate<char> shared;
        LSharedFolderPath(shared);
        // Creates the missing parents as well, so the shared folder itself exists before the
        // business in it is opened.
        std::filesystem::create_directories(std::string(shared.GetText()) + "/Misc");
        // Local to SetUp, so this profile is gone before OpenMain opens the same folder through
        // the main window.
        LProfile setup;
        testsupport::OpenBusinessFolder(setup, shared.GetText());
        testsupport::WriteCompany(setup, "ACME", "東京都千代田区丸の内1-1");
        // A Japanese business in yen, whatever the test machine's locale.
        LRecordTable misc;
        misc.OpenFolder(setup.dataFolder, "Misc");
        LRecord options;
        misc.OpenOrCreateRecord(options, "Options");
        for (auto [key, value] : {std::pair{"Init", "1"}, {"CountryCode", "JP"}, {"CurrencySymbol", "¥"},
                                  {"CurrencyDigits", "0"}, {"CurrencyOrder", "0"}, {"DecimalSymbol", "."},
                                  {"ThousandsSymbol", ","}})
            options.SetString(key, value);
        ASSERT_TRUE(misc.WriteRecord(options));
        GetPreviewSeams().promptEmailAddress = AnswerAddress;
        GetPreviewSeams().promptFaxNumber = AnswerFax;
        GetPreviewSeams().chooseSavePath = AnswerSavePath;
        // out is ready only after the base SetUp, so the folder cannot be set any earlier.
        g_saveFolder = out.Path();
    }
    void TearDown() override {
        LBundleSetResourcesPathOverride(nullptr);
        MainDialogSeamsReset();
        AgentSetProgramSource(nullptr);
        // The backends live on the stack of the test that set them and are gone by now, so the
        // pointer is dropped before windows are destroyed and events run.
        DocumentOutputSetPrintBackend(nullptr);
        // A test may have failed before or during OpenMain, so there may be no window, or one that
        // is no longer alive.
        if (main && main->IsAlive()) main->Destroy();
        main.reset();
        // Lets events left over from the closed window run while the business folder still exists;
        // the base TearDown comes after.
        PumpUntilIdle();
        OutputFixture::TearDown();
    }
    bool OpenMain(std::unique_ptr<MainDialog> made = nullptr) {
        // A test can hand in its own subclass of the main window; otherwise a plain one is made.
        main = made ? std::move(made) : std::make_unique<MainDialog>();
        if (!main->StartUp() || !main->CreateAndShow()) return false;
        main->Show(true);
        PumpUntilIdle();
        // A window that came up without a business counts as failed, since the tests go on to
        // write through its profile.
        return main->GetProfile() != nullptr;
    }
    void WriteMainInvoice(const char* id, int lines) {
        LRecord r;
        LProfile& p = *main->GetProfile();
        p.recordedInvoices->BindRecord(r, id);
        r.SetString("Customer", "山田商店");
        r.SetString("Date", "2026-11-20");
        testsupport::SetNumberedItemLines(r, lines);
        r.SetInt("TaxAmountCount", 1);
        r.SetString("TaxAmountName1", "消費税");
        r.SetInt64("TaxAmount1", lines * 100);
        // Goods at 1000 a line plus tax of 100 a line: two lines make 200 of tax and a total of
        // 2200, the amount the payment test expects to be due.
        r.SetInt64("Total", lines * 1100);
        ASSERT_TRUE(p.recordedInvoices->WriteRecord(r));
    }
    // Shift+Ctrl+P in the main window, the number typed: inspect runs on the preview.
    void OpenPreviewFromMain(const char* number, std::function<void(LDocumentPreviewWindow*)> inspect) {
        bool done = false;
        // Queued before the number dialog's answer although the preview appears later; each answer
        // waits for its own window, so the order of queuing does not matter. inspect is captured
        // by value, while done is captured by reference and has to outlive the wait at the end.
        AnswerWhenShown(PreviewShown, [&, inspect](GtkWindow*) {
            PumpUntilIdle();
            LDocumentPreviewWindow* w = CurrentPreview();
            inspect(w);
            // The preview is modal, so one that inspect left open has to be closed here. inspect
            // may also have closed it already or returned early on a failed assertion, hence the
            // test.
            if (w && w->IsAlive()) w->EndDialog(kCommandCancel);
            done = true;
        });
        AnswerWhenShown(TextEntryShown, [number](GtkWindow*) {
            PumpUntilIdle();
            LTextEntryDialog* d = CurrentTextEntry();
            d->SetControlText(LTextEntryDialog::kTextId, number);
            EXPECT_TRUE(PressControl(d, kCommandOK));
        });
        // The capital P goes with the Shift state, as a keyboard would send it.
        ASSERT_TRUE(SendKey(main.get(), GDK_KEY_P, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
        EXPECT_TRUE(PumpUntil([&] { return done; }, kWaitMs));
    }
};

std::vector<std::string> Labels(LDocumentPreviewWindow* w) {
    std::vector<std::string> labels;
    // Items without a label are passed over. Visibility is not looked at, so a labelled item that
    // is hidden would still be listed.
    for (const LToolBarItem* item : w->GetItems())
        if (item->label) labels.push_back(item->label);
    return labels;
}

std::string UserSetting(const char* section, const char* key) {
    char value[260];
    LUserSettingsGetString(section, key, "", value);
    return value;
}

std::string Counter(LDocumentPreviewWindow* w) {
    // Gives an empty text while the second part does not exist, so callers can poll from the
    // moment the window appears.
    return w->GetPartCount() > 1 ? w->GetPart(1).text : "";
}

}  // namespace

TEST_F(Preview, AnInvoiceFromTheMainWindowPagesPrintsAndMails) {
    ASSERT_TRUE(OpenMain());
    // Forty item lines are enough to need a second page, which the paging and printing checks
    // below rely on.
    WriteMainInvoice("10001", 40);
    StartSink();
    testfakes::CupsTestServer cups;
    std::string error, printedFile;
    ASSERT_TRUE(cups.Start(&error)) << error;
    // The queue prints into a file whose path comes back in printedFile, so the printed pages can
    // be counted and read.
    ASSERT_TRUE(cups.AddFileQueue("preview", &printedFile, &error)) << error;
    LCupsPrintBackend backend("preview");
    backend.SetJobWaitMs(kWaitMs);
    DocumentOutputSetPrintBackend(&backend);

    // The PDF of the same invoice, as pixels at the window's scale.
    std::string pdf = out.Sub("10001.pdf");
    DocumentRef ref;
    ref.business = main->GetProfile();
    ref.id = "10001";
    {
        LPdfPageCanvas canvas(pdf.c_str(), DocumentGetPaperSize(&ref));
        InvoiceRenderPdf(&canvas, &ref);
        // Closed, and the block left, before pdftoppm reads the file, so that the PDF is complete.
        canvas.Close();
    }
    double scale = main->GetBackingScale();
    // At 72 dots per inch a point is one pixel, so 72 times the scale puts the PDF on the window's
    // pixel grid: 595 pixels wide at scale 1 and 1190 at scale 2. With -singlefile the picture is
    // named pdfpage.png, without a page number.
    Shell("pdftoppm -f 1 -l 1 -singlefile -png -r " + std::to_string(int(72 * scale)) + " '" + pdf + "' '" +
          out.Sub("pdfpage") + "'");

    OpenPreviewFromMain("10001", [&](LDocumentPreviewWindow* w) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetParentWindow(), main.get());
        EXPECT_STREQ(w->kindTitle, "請求書");
        EXPECT_EQ(Labels(w), (std::vector<std::string>{"編集", "電子メール", "印刷", "PDF形式で保存",
                                                       "定期発行として設定", "入金処理", "削除", "ロゴ画像を設定",
                                                       "帳票のレイアウト", "前へ", "次へ", "閉じる", "ヘルプ"}));
        EXPECT_FALSE(w->IsItemVisible(LDocumentPreviewWindow::kCommandFax));
        // Waited for, not just read, because the count is not necessarily there when the window
        // first appears. Checks on the page picture come after it.
        EXPECT_TRUE(PumpUntil([&] { return Counter(w) == "1ページ目（全2ページ）"; }, kWaitMs)) << Counter(w);
        EXPECT_TRUE(w->IsItemEnabled(LDocumentPreviewWindow::kCommandNextPage));
        EXPECT_FALSE(w->IsItemEnabled(LDocumentPreviewWindow::kCommandPreviousPage));

        // The page shown is the printed page, drawn as its PDF is.
        const LPreviewPageCanvas* canvas = w->pageView.GetCanvas();
        ASSERT_NE(canvas, nullptr);
        cairo_surface_t* page = canvas->GetPage(0);
        int pageWidth = cairo_image_surface_get_width(page), pageHeight = cairo_image_surface_get_height(page);
        EXPECT_EQ(pageWidth, int(595 * scale));
        // The height may differ by two points, as the two sides round the paper's fraction of a
        // point differently.
        EXPECT_NEAR(pageHeight, int(841 * scale), 2 * scale);
        cairo_surface_t* fromPdf = cairo_image_surface_create_from_png(out.Sub("pdfpage.png").c_str());
        // Cairo returns an error surface and not null when the file cannot be read, so the status
        // has to be tested before the pixels are used.
        ASSERT_EQ(cairo_surface_status(fromPdf), CAIRO_STATUS_SUCCESS);
        double share = DifferentShare(page, fromPdf, int(scale));
        EXPECT_LT(share, 0.025) << "pdftoppm page " << cairo_image_surface_get_width(fromPdf) << "x"
                                << cairo_image_surface_get_height(fromPdf);
        // The measure tells pages apart: the second page is not the PDF's first.
        EXPECT_GT(DifferentShare(canvas->GetPage(1), fromPdf, int(scale)), 4 * share);
        cairo_surface_destroy(fromPdf);
        EXPECT_TRUE(MatchesGolden(w, Scaled("preview_invoice", w), 40, 0.01));

        // Page Down shows the second page and the end of the paging.
        SendKey(w, GDK_KEY_Page_Down);
        EXPECT_TRUE(PumpUntil([&] { return Counter(w) == "2ページ目（全2ページ）"; }, kWaitMs)) << Counter(w);
        EXPECT_FALSE(w->IsItemEnabled(LDocumentPreviewWindow::kCommandNextPage));
        EXPECT_TRUE(w->IsItemEnabled(LDocumentPreviewWindow::kCommandPreviousPage));

        // Ctrl+P asks in the print dialog: Cancel prints nothing; OK with the test's
        // queue sends both pages there.
        std::vector<std::string> destinations;
        bool answered = false;
        AnswerWhenShown(PrintDialogShown, [&](GtkWindow*) {
            PumpUntilIdle();
            LPrintDialog* d = LPrintDialog::Current();
            for (int i = 0; i < d->GetPullDownItemCount(LPrintDialog::kDestinationId); i++) {
                char title[260];
                // Each entry is selected in turn because the text can be read only for the
                // selected one.
                d->SelectPullDownItem(LPrintDialog::kDestinationId, i);
                d->GetPullDownText(LPrintDialog::kDestinationId, title);
                destinations.push_back(title);
            }
            EXPECT_TRUE(MatchesGolden(d, Scaled("print_dialog", d)));
            EXPECT_TRUE(PressControl(d, kCommandCancel));
            answered = true;
        });
        SendKey(w, GDK_KEY_p, GDK_CONTROL_MASK);
        // Waits for the dialog to be gone as well; otherwise the answer queued next could catch
        // this one while it is still closing.
        EXPECT_TRUE(PumpUntil([&] { return answered && !LPrintDialog::Current(); }, kWaitMs));
        EXPECT_EQ(destinations, std::vector<std::string>{"preview"});
        EXPECT_FALSE(w->printed);
        // PdfPages gives -1 when there is no PDF to count, which is how an untouched queue shows.
        EXPECT_EQ(PdfPages(printedFile), -1) << "nothing reached the queue";

        AnswerWhenShown(PrintDialogShown, [](GtkWindow*) {
            PumpUntilIdle();
            LPrintDialog* d = LPrintDialog::Current();
            d->SelectPullDownItemByTitle(LPrintDialog::kDestinationId, "preview");
            d->SetControlText(LPrintDialog::kCopiesId, "1");
            EXPECT_TRUE(PressControl(d, kCommandOK));
        });
        SendKey(w, GDK_KEY_p, GDK_CONTROL_MASK);
        // On failure both the backend's last error and the server's log are printed, since the job
        // may fail on either side.
        EXPECT_TRUE(PumpUntil([&] { return w->printed; }, kWaitMs)) << backend.LastError() << cups.ErrorLog();
        EXPECT_EQ(PdfPages(printedFile), 2);
        EXPECT_TRUE(Has(PdfText(printedFile), "10001"));

        // The e-mail command: the sink gets the invoice as its own e-mail sends it.
        SendKey(w, GDK_KEY_e, GDK_CONTROL_MASK);
        // Waited for inside the callback because the helper closes the preview as soon as the
        // callback returns.
        EXPECT_TRUE(PumpUntil([&] { return Delivered() == 1; }, kWaitMs));
    });
    EXPECT_TRUE(g_emailAsked);
    // Asserted again here: a failed assertion in the callback ends only the callback, and Check
    // needs a first message.
    ASSERT_EQ(Delivered(), 1);
    std::string seen = Check(1);
    EXPECT_TRUE(Has(seen, "subject:ACME請求書（10001）")) << seen;
    EXPECT_TRUE(Has(seen, "attachment:ACME-請求書-10001.pdf:")) << seen;
    EXPECT_TRUE(Has(AttachmentText(), "10001"));
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());
}

TEST_F(Preview, EscapeClosesAndAMissingInvoiceOpensNoPreview) {
    ASSERT_TRUE(OpenMain());
    WriteMainInvoice("10002", 2);
    bool closedByEscape = false;
    OpenPreviewFromMain("10002", [&](LDocumentPreviewWindow* w) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return Counter(w) == "1ページ目（全1ページ）"; }, kWaitMs)) << Counter(w);
        // One page: no paging buttons.
        EXPECT_FALSE(w->IsItemVisible(LDocumentPreviewWindow::kCommandNextPage));
        EXPECT_FALSE(w->IsItemVisible(LDocumentPreviewWindow::kCommandPreviousPage));
        SendKey(w, GDK_KEY_Escape);
        // Noted in a variable and not by closing here, so the helper's own closing cannot be
        // mistaken for Escape's.
        closedByEscape = PumpUntil([w] { return w->IsDestroying(); }, kWaitMs);
    });
    EXPECT_TRUE(closedByEscape);

    std::string text;
    // Both answers are queued before the key is sent: the number dialog comes first, and the
    // message box only after its OK.
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
        text = StringProperty(box, "secondary-text") + StringProperty(box, "text");
        EXPECT_TRUE(PressResponse(box, 1));
    });
    AnswerWhenShown(TextEntryShown, [](GtkWindow*) {
        PumpUntilIdle();
        LTextEntryDialog* d = CurrentTextEntry();
        d->SetControlText(LTextEntryDialog::kTextId, "99999");
        EXPECT_TRUE(PressControl(d, kCommandOK));
    });
    ASSERT_TRUE(SendKey(main.get(), GDK_KEY_P, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    // The text is the signal that the message box came up and was answered.
    EXPECT_TRUE(PumpUntil([&] { return !text.empty(); }, kWaitMs));
    EXPECT_TRUE(Has(text, "請求書「99999」が見つかりませんでした。")) << text;
}

// A print server without any printer: Ctrl+P says so instead of a dialog that would
// print nowhere and close without a word.
TEST_F(Preview, PrintingWithoutAPrinterSaysSo) {
    ASSERT_TRUE(OpenMain());
    WriteMainInvoice("10004", 1);
    testfakes::CupsTestServer cups;
    std::string error;
    ASSERT_TRUE(cups.Start(&error)) << error;
    // Made without a queue name, on a server to which no queue was added.
    LCupsPrintBackend backend;
    DocumentOutputSetPrintBackend(&backend);
    std::string said;
    bool dialogShown = false;
    // Watches for the outcome that must not happen. The dialog is cancelled if it does come up, so
    // the test fails on dialogShown instead of hanging in a modal window.
    AnswerWhenShown(PrintDialogShown, [&](GtkWindow*) {
        dialogShown = true;
        EXPECT_TRUE(PressControl(LPrintDialog::Current(), kCommandCancel));
    });
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
        said = StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text");
        ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1));
    });
    OpenPreviewFromMain("10004", [&](LDocumentPreviewWindow* w) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return Counter(w) == "1ページ目（全1ページ）"; }, kWaitMs)) << Counter(w);
        SendKey(w, GDK_KEY_p, GDK_CONTROL_MASK);
        // Either outcome ends the wait, so an unexpected dialog is reported without sitting
        // through the full time limit.
        EXPECT_TRUE(PumpUntil([&] { return !said.empty() || dialogShown; }, kWaitMs));
        EXPECT_FALSE(w->printed);
        w->EndDialog(kCommandCancel);
    });
    // The print dialog's answer is still waiting and refers to locals of this test, so it has to
    // be dropped before they go out of scope.
    CancelPendingAnswers();
    DocumentOutputSetPrintBackend(nullptr);
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(said, std::string(kNoPrinterTitle) + "|" + kNoPrinterText);
}

TEST_F(Preview, SaveAsPdfNamesTheFileAndLeavesALockedOneAlone) {
    ASSERT_TRUE(OpenMain());
    WriteMainInvoice("10003", 2);
    std::string target = out.Sub("ACME請求書 10003.pdf");
    std::string message;
    OpenPreviewFromMain("10003", [&](LDocumentPreviewWindow* w) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(PressToolbarItemWherever(w, "PDF形式で保存"));
        // Read straight after the click: the save is finished when the toolbar command returns.
        EXPECT_TRUE(Has(PdfText(target), "10003"));
        EXPECT_EQ(UserSetting("Invoice", "SaveFolder"), out.Path());

        // Another holder's exclusive lock: a message, and the file as it was.
        struct stat before;
        ASSERT_EQ(stat(target.c_str(), &before), 0);
        int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // A flock lock belongs to the open file and not to the process, so this one blocks the
        // program's own attempt even though both run in the same process.
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            message = StringProperty(box, "secondary-text") + "|" + StringProperty(box, "text");
            EXPECT_TRUE(PressResponse(box, 1));
        });
        EXPECT_TRUE(PressToolbarItemWherever(w, "PDF形式で保存"));
        EXPECT_TRUE(PumpUntil([&] { return !message.empty(); }, kWaitMs));
        // Closing the only descriptor of this open file releases the lock.
        close(fd);
        struct stat after;
        ASSERT_EQ(stat(target.c_str(), &after), 0);
        // The same inode number shows that the locked file was not replaced by a new one under its
        // name, which a comparison of contents could miss.
        EXPECT_EQ(before.st_ino, after.st_ino);
        // One name in the folder means that neither a half-written file nor a renamed copy was
        // left beside the first save.
        EXPECT_EQ(FolderNames(out.Path()).size(), 1u);
    });
    EXPECT_TRUE(Has(message, "この文書は別のプログラムで使われているためアクセスできません")) << message;
    EXPECT_TRUE(Has(message, "PDFに保存")) << message;
}

// A credit note's preview saves its PDF from the toolbar button as the invoice's does,
// and offers none of the invoice's record commands.
TEST_F(Preview, ACreditNoteSavesItsPdfFromTheToolbar) {
    ASSERT_TRUE(OpenMain());
    LProfile* business = main->GetProfile();
    LRecord note;
    business->creditNotes->BindRecord(note, "CN7");
    note.SetString("Customer", "山田商店");
    note.SetString("Date", "2026-12-01");
    testsupport::SetNumberedItemLines(note, 1);
    ASSERT_TRUE(business->creditNotes->WriteRecord(note));
    using W = LDocumentPreviewWindow;
    std::string target = out.Sub("ACME貸方票 CN7.pdf");
    std::vector<int> hidden;
    bool clicked = false, written = false, done = false;
    AnswerWhenShown(PreviewShown, [&](GtkWindow*) {
        PumpUntilIdle();
        W* w = CurrentPreview();
        // The save command is in this list but not in the expected one below, which is how the
        // test shows that it is visible.
        for (int id : {W::kCommandSavePdf, W::kCommandRecurring, W::kCommandPayment, W::kCommandDelete, W::kCommandFax})
            if (!w->IsItemVisible(id)) hidden.push_back(id);
        auto* toolbar = static_cast<LCocoaToolbarImpl*>(w->GetPeer());
        LCocoaToolbarItemImpl* save = toolbar ? toolbar->FindItem(W::kCommandSavePdf) : nullptr;
        // Clicks the button's own widget, so the whole way from the toolbar to the saved file is
        // covered.
        clicked = save && ClickWidget(save->Button());
        // Tested before closing the window, so the file has to come from the click.
        written = PumpUntil([&] { return std::filesystem::exists(target); }, kWaitMs);
        w->EndDialog(kCommandCancel);
        done = true;
    });
    DocumentRef ref;
    ref.business = business;
    ref.id = "CN7";
    ShowCreditNotePreview(main.get(), &ref, false);
    ASSERT_TRUE(PumpUntil([&] { return done; }, kWaitMs));
    EXPECT_EQ(hidden, (std::vector<int>{W::kCommandRecurring, W::kCommandPayment, W::kCommandDelete, W::kCommandFax}));
    EXPECT_TRUE(clicked);
    ASSERT_TRUE(written);
    EXPECT_TRUE(Has(PdfText(target), "CN7")) << PdfText(target);
    EXPECT_EQ(UserSetting("CreditNote", "SaveFolder"), out.Path());
}

// Every kind's opener previews through its page source the pages its PDF has: the
// count and the first page match the PDF that the preview's own e-mail command sends.
TEST_F(Preview, EveryKindShowsThePagesOfThePdfItMails) {
    ASSERT_TRUE(OpenMain());
    StartSink();
    LProfile* business = main->GetProfile();
    WriteMainInvoice("10001", 40);
    // Writes one record from pairs of field and text. With lines at 0 no item fields are set, as
    // customers and payments have none.
    auto write = [&](LRecordTable* table, const char* id, std::initializer_list<std::pair<const char*, const char*>> v,
                     int lines) {
        LRecord r;
        table->BindRecord(r, id);
        for (auto [key, value] : v) r.SetString(key, value);
        if (lines) testsupport::SetNumberedItemLines(r, lines);
        ASSERT_TRUE(table->WriteRecord(r));
    };
    LRecordTable customers, payments;
    customers.OpenFolder(business->dataFolder, "Customers");
    payments.OpenFolder(business->dataFolder, "Payments");
    write(&customers, "山田商店", {{"Address", "大阪府大阪市北区1-2"}, {"Email", "yamada@customer.test"}}, 0);
    write(business->recordedOrders, "501", {{"Customer", "山田商店"}, {"Date", "2026-11-20"}, {"Total", "3300"}}, 3);
    write(business->recordedQuotes, "Q7", {{"Customer", "山田商店"}, {"Date", "2026-11-20"}, {"Total", "2200"}}, 2);
    write(business->creditNotes, "CN7", {{"Customer", "山田商店"}, {"Date", "2026-12-01"}, {"Total", "1100"}}, 1);
    write(&payments, "7",
          {{"Customer", "山田商店"}, {"Date", "2026-11-25"}, {"Amount", "2200"}, {"InvoiceNumber", "10001"},
           {"InvoiceAmounts", "2200"}},
          0);
    DocumentRef invoice;
    invoice.business = business;
    invoice.id = "10001";
    // Copies of the invoice's ref keep its business, so only the id is changed for each document.
    DocumentRef order = invoice, quote = invoice, note = invoice;
    order.id = "501";
    quote.id = "Q7";
    note.id = "CN7";
    StatementRef statement;
    statement.business = business;
    statement.customer = "山田商店";
    CustomerEnvelopeRef envelope{business, "山田商店"};
    // The column list is passed without a count, so the empty last entry marks its end.
    static const ReportColumn kColumns[] = {{"顧客", 20, 0, true}, {"残高", 12, 1, false}, {}};
    ReportTable table;
    ReportTableReset(table, business, kColumns);
    // Eighty rows take the report past what a single short table would show; the check looks for
    // 顧客80, the last row, so a report cut off early fails.
    for (int i = 1; i <= 80; i++) {
        std::string name = "顧客" + std::to_string(i), balance = std::to_string(i * 1000);
        ReportAddRow(table, 2, kRowNormal, 0, 0, false, name.c_str(), balance.c_str());
    }
    ReportRef report;
    report.table = &table;
    report.title = "顧客一覧";

    struct Kind {
        const char* title;
        std::function<void()> open;
        const char* shows;  // in the mailed PDF
    } kinds[] = {
        {"請求書", [&] { ShowInvoicePreview(main.get(), &invoice, false, "請求書", false, false); }, "10001"},
        {"Order", [&] { ShowOrderPreview(main.get(), &order, false, "Order", false, false); }, "501"},
        {"Quote", [&] { ShowQuotePreview(main.get(), &quote, false, false, false); }, "Q7"},
        {"Credit Note", [&] { ShowCreditNotePreview(main.get(), &note, false); }, "CN7"},
        {"Payment", [&] { ShowPaymentReceiptPreview(business, "7", main.get(), false); }, "山田商店"},
        {"Delivery Statement", [&] { ShowDeliveryStatementPreview(main.get(), &invoice, false); }, "10001"},
        {"Packing Slip", [&] { ShowPackingSlipPreview(business, "10001", main.get(), false); }, "10001"},
        {"Shipping Label", [&] { ShowShippingLabelPreview(business, "10001", "天地無用", main.get(), false); },
         "天地無用"},
        {"Customer Shipping Label",
         [&] { ShowCustomerShippingLabelPreview(business, "山田商店", "ワレモノ", main.get(), false); }, "ワレモノ"},
        {"Customer Statements", [&] { ShowStatementPreview(main.get(), &statement, "Customer Statements"); },
         "山田商店"},
        {"Customer Envelope", [&] { ShowCustomerEnvelopePreview(main.get(), &envelope, false); }, "大阪府"},
        {"Customer Report", [&] { ShowCustomerReportPreview(business, main.get(), &report, "Customer Report"); },
         "顧客80"},
    };
    // Counts finished kinds. It goes up only after a kind's mail has arrived, so inside the
    // callback the expected total is one more.
    int delivered = 0;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.title);
        std::string counter, title;
        bool shortToolbar = false, shown = false;
        cairo_surface_t* first = nullptr;
        AnswerWhenShown(PreviewShown, [&](GtkWindow*) {
            PumpUntilIdle();
            LDocumentPreviewWindow* w = CurrentPreview();
            title = w->kindTitle;
            // Drawn: the counter no longer says "ページ目（全0" while pages exist.
            PumpUntil([&] { return w->PageCount() > 0 && Counter(w).find("1ページ目") == 0; }, kWaitMs);
            counter = Counter(w);
            shortToolbar = w->IsItemVisible(LDocumentPreviewWindow::kCommandFax);
            if (const LPreviewPageCanvas* canvas = w->pageView.GetCanvas()) {
                cairo_surface_t* page = canvas->GetPage(0);
                // The window and its canvas are gone by the time the pages are compared, so a
                // reference keeps the picture alive; it is given back at the end of the loop.
                if (page) first = cairo_surface_reference(page);
            }
            // Mailed from the open preview, so the PDF compared below comes from the same command
            // and document as the page on screen.
            EXPECT_TRUE(PressToolbarItemWherever(w, "電子メール"));
            PumpUntil([&] { return Delivered() == delivered + 1; }, kWaitMs);
            w->EndDialog(kCommandCancel);
            shown = true;
        });
        kind.open();
        ASSERT_TRUE(PumpUntil([&] { return shown; }, kWaitMs));
        EXPECT_EQ(title, kind.title);
        // Fax is the mark of the short toolbar: the invoice, order, quote and credit note previews
        // do without it and the other kinds offer it.
        EXPECT_EQ(shortToolbar, std::string(kind.title) != "請求書" && std::string(kind.title) != "Order" &&
                                    std::string(kind.title) != "Quote" && std::string(kind.title) != "Credit Note");
        ASSERT_EQ(Delivered(), ++delivered);
        // Unpacks this message's attachment to 1.bin, replacing the one from the kind before;
        // skipping it would compare the old PDF.
        Check(delivered);
        std::string pdf = out.Sub("1.bin");
        int pages = PdfPages(pdf);
        EXPECT_EQ(counter, "1ページ目（全" + std::to_string(pages) + "ページ）");
        // The text is particular to the kind, such as the label's own wording or the envelope's
        // address, so a PDF of another document would be noticed.
        EXPECT_TRUE(Has(PdfText(pdf), kind.shows)) << PdfText(pdf);
        double scale = main->GetBackingScale();
        std::string png = out.Sub("kindpage");
        Shell("pdftoppm -f 1 -l 1 -singlefile -png -r " + std::to_string(int(72 * scale)) + " '" + pdf + "' '" + png +
              "'");
        cairo_surface_t* fromPdf = cairo_image_surface_create_from_png((png + ".png").c_str());
        // Null when the preview had no canvas or no first page. The picture is tested before any
        // measuring, as cairo's calls need a surface.
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(cairo_surface_status(fromPdf), CAIRO_STATUS_SUCCESS);
        EXPECT_NEAR(cairo_image_surface_get_width(first), cairo_image_surface_get_width(fromPdf), 2 * scale);
        EXPECT_LT(DifferentShare(first, fromPdf, int(scale)), 0.025);
        cairo_surface_destroy(fromPdf);
        cairo_surface_destroy(first);
    }
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());
}

// What the toolbar offers follows the document: a draft has no record commands, a
// quote neither schedule nor payment, a business with its logo shown no logo command; a
// preview without print ignores Ctrl+P; Ctrl+W closes; no pages say so.
TEST_F(Preview, TheToolbarFollowsTheDocument) {
    ASSERT_TRUE(OpenMain());
    LProfile* business = main->GetProfile();
    WriteMainInvoice("10001", 2);
    for (auto [table, id] : {std::pair{business->draftInvoices, "DFT1"}, {business->recordedQuotes, "Q1"}}) {
        LRecord r;
        table->BindRecord(r, id);
        r.SetString("Customer", "山田商店");
        r.SetString("Date", "2026-11-20");
        testsupport::SetNumberedItemLines(r, 2);
        // Only the invoice gets the draft mark; the quote goes through the same loop without it.
        if (std::string(id) == "DFT1") r.SetString("IsDraft", "1");
        ASSERT_TRUE(table->WriteRecord(r));
    }
    using W = LDocumentPreviewWindow;
    struct Seen {
        std::vector<int> hidden;
        std::string counter;
        int middle = -1;  // red channel at the window's middle
        bool closedByKey = false;
    };
    // Opens a preview, notes what it offers, closes it with Ctrl+W and returns the findings. open
    // blocks while the window is up, so the queued callback does all the looking.
    auto preview = [&](const std::function<void()>& open, bool pressCtrlP) {
        Seen seen;
        bool done = false;
        AnswerWhenShown(PreviewShown, [&](GtkWindow*) {
            PumpUntilIdle();
            W* w = CurrentPreview();
            PumpUntil([&] { return Counter(w).find("1ページ目") == 0; }, kWaitMs);
            seen.counter = Counter(w);
            // The grey at the middle of the window, where the page view is.
            PumpUntilIdle();
            GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(w)));
            int width = gdk_window_get_width(gdkWindow), height = gdk_window_get_height(gdkWindow);
            // Takes a square of 4 x 4 around the middle and reads its first byte, the red channel,
            // which is enough for a grey. Without a picture middle stays at -1.
            if (GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdkWindow, width / 2 - 2, height / 2 - 2, 4, 4)) {
                const guchar* p = gdk_pixbuf_get_pixels(shot);
                seen.middle = p[0];
                g_object_unref(shot);
            }
            // The order of this list is also the order of the hidden list, so the expected lists
            // below have to follow it.
            for (int id : std::initializer_list<int>{W::kCommandPrint, W::kCommandLogo, W::kCommandEditor, W::kCommandRecurring,
                           W::kCommandPayment, W::kCommandDelete, W::kCommandFax})
                if (!w->IsItemVisible(id)) seen.hidden.push_back(id);
            if (pressCtrlP) {
                SendKey(w, GDK_KEY_p, GDK_CONTROL_MASK);
                PumpUntilIdle();
                // The loop was run until idle first, so a wrongly opened dialog would have had its
                // chance to appear.
                EXPECT_EQ(LPrintDialog::Current(), nullptr);
                EXPECT_FALSE(w->printed);
            }
            SendKey(w, GDK_KEY_w, GDK_CONTROL_MASK);
            seen.closedByKey = PumpUntil([w] { return w->IsDestroying(); }, kWaitMs);
            // Without this a failed Ctrl+W would leave the modal window open and open would never
            // return.
            if (!seen.closedByKey && w->IsAlive()) w->EndDialog(kCommandCancel);
            done = true;
        });
        open();
        EXPECT_TRUE(PumpUntil([&] { return done; }, kWaitMs));
        return seen;
    };
    DocumentRef ref;
    ref.business = business;
    ref.id = "DFT1";
    Seen draft = preview([&] { ShowInvoicePreview(main.get(), &ref, false, "請求書", false, false); }, false);
    // The draft keeps print and the logo command, and loses the editor, schedule, payment and
    // delete.
    EXPECT_EQ(draft.hidden, (std::vector<int>{W::kCommandEditor, W::kCommandRecurring, W::kCommandPayment,
                                              W::kCommandDelete, W::kCommandFax}));
    EXPECT_TRUE(draft.closedByKey);
    ref.id = "Q1";
    Seen quote = preview([&] { ShowQuotePreview(main.get(), &ref, false, false, false); }, false);
    // Unlike the draft, the quote can still be edited and deleted.
    EXPECT_EQ(quote.hidden, (std::vector<int>{W::kCommandRecurring, W::kCommandPayment, W::kCommandFax}));

    // The logo shown already, and a preview without print.
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    // Stored after the first two previews, as both of those expect the logo command to be on
    // offer.
    ASSERT_TRUE(misc.UpdateRecordWith("Company", [](LRecord& company) {
        company.SetString("LogoImage", "1");
        return true;
    }));
    ref.id = "10001";
    Seen plain = preview([&] { ShowInvoicePreview(main.get(), &ref, true, "請求書", false, false); }, true);
    EXPECT_EQ(plain.hidden, (std::vector<int>{W::kCommandPrint, W::kCommandLogo, W::kCommandFax}));
    EXPECT_EQ(plain.counter, "1ページ目（全1ページ）");

    // A source with nothing to draw: the counter says so.
    struct NoPages : LPageSource {
        void RenderPages(LPrinterPageCanvas*) override {}
    } empty;
    Seen none = preview(
        [&] {
            // Built directly because the openers choose their own page source. It gets no send
            // tasks, and its paper-size callback returns a fixed 0.
            W window(business, &empty, &ref, "10001", 0, false, true, true, DocumentSendTasks{nullptr, nullptr},
                     nullptr, [](LProfile*, const void*) { return 0; });
            snprintf(window.kindTitle, sizeof window.kindTitle, "Report");
            window.CreateAndRunModal(main->GetViewHandle(), "PrintPreview", 130, 35, 60, 10);
        },
        false);
    // The counter still names page 1, with a total of 0, so the callback's wait for page 1 ends
    // here too.
    EXPECT_EQ(none.counter, "1ページ目（全0ページ）");
    // Darker than the grey around a page (0x80).
    EXPECT_NEAR(none.middle, 0x64, 3);
}

// The e-mail stopped at its progress window sends nothing and says it failed.
TEST_F(Preview, AMailStoppedAtOnceSendsNothingAndSaysSo) {
    ASSERT_TRUE(OpenMain());
    WriteMainInvoice("10008", 2);
    StartSink();
    // The hook sees progress tasks as they start, so only the one titled as sending is cancelled,
    // before it has done its work.
    LProgressTaskSetStartHook([](LProgressTask& task) {
        if (strcmp(task.GetTitle(), "送信中") == 0) task.OnCancel();
    });
    std::string said;
    OpenPreviewFromMain("10008", [&](LDocumentPreviewWindow* w) {
        ASSERT_NE(w, nullptr);
        // Queued from inside the preview because the failure message comes up over it, as a result
        // of the click below.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            said = StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text");
            EXPECT_TRUE(PressResponse(box, 1));
        });
        EXPECT_TRUE(PressToolbarItemWherever(w, "電子メール"));
        PumpUntil([&] { return !said.empty(); }, kWaitMs);
    });
    // The hook is shared by the whole program and would cancel later tests' mails if it stayed.
    LProgressTaskSetStartHook(nullptr);
    EXPECT_TRUE(Has(said, kEmailFailedTitle)) << said;
    EXPECT_EQ(Delivered(), 0);
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());
}

// The invoice's record log through the preview class itself: the short toolbar, and
// the pages its PDF has.
TEST_F(Preview, TheRecordLogShowsThePagesOfItsPdf) {
    ASSERT_TRUE(OpenMain());
    LProfile* business = main->GetProfile();
    WriteMainInvoice("10009", 2);
    std::string log;
    for (int i = 1; i <= 120; i++)
        log += "2026/11/" + std::to_string(20 + i % 9) + " 請求書10009が印刷されました。(" + std::to_string(i) + ")\n";
    ASSERT_TRUE(business->recordedInvoices->UpdateRecordWith("10009", [&](LRecord& r) {
        r.SetString("InvLog", log.c_str());
        return true;
    }));
    DocumentRef ref;
    ref.business = business;
    ref.id = "10009";
    std::string pdf = out.Sub("log.pdf");
    {
        LPdfPageCanvas canvas(pdf.c_str(), DocumentGetPaperSize(&ref));
        // The log is laid out on a layout canvas that draws on the PDF canvas, so it is the PDF
        // canvas that has to be closed before the pages are counted.
        PaintLayoutCanvas layout(&canvas);
        InvoiceLogRenderLayout(&layout, &ref);
        canvas.Close();
    }
    int pages = PdfPages(pdf);
    // With a single page the check on the counter would prove little, so a log too short for two
    // pages stops the test.
    ASSERT_GT(pages, 1);
    double scale = main->GetBackingScale();
    Shell("pdftoppm -f 1 -l 1 -singlefile -png -r " + std::to_string(int(72 * scale)) + " '" + pdf + "' '" +
          out.Sub("logpage") + "'");
    std::string counter;
    bool shortToolbar = false;
    // The worst possible share, so a picture that could not be read fails the check instead of
    // passing it.
    double share = 1;
    AnswerWhenShown(PreviewShown, [&](GtkWindow*) {
        PumpUntilIdle();
        LDocumentPreviewWindow* w = CurrentPreview();
        PumpUntil([&] { return Counter(w).find("1ページ目") == 0; }, kWaitMs);
        counter = Counter(w);
        shortToolbar = w->IsItemVisible(LDocumentPreviewWindow::kCommandFax);
        cairo_surface_t* fromPdf = cairo_image_surface_create_from_png(out.Sub("logpage.png").c_str());
        if (cairo_surface_status(fromPdf) == CAIRO_STATUS_SUCCESS && w->pageView.GetCanvas())
            share = DifferentShare(w->pageView.GetCanvas()->GetPage(0), fromPdf, int(scale));
        cairo_surface_destroy(fromPdf);
        // Ends the modal run further down, whose window is a local of the test.
        w->EndDialog(kCommandCancel);
    });
    // The window is given pointers to the source and the ref, so both have to outlive it; declared
    // earlier, they are destroyed after it.
    LInvoiceLogPageSource source(&ref);
    LDocumentPreviewWindow window(business, &source, &ref, "10009", DocumentGetPaperSize(&ref), false, true, true,
                                  DocumentSendTasks{nullptr, nullptr}, nullptr, [](LProfile*, const void* d) {
                                      return DocumentGetPaperSize(static_cast<const DocumentRef*>(d));
                                  });
    snprintf(window.kindTitle, sizeof window.kindTitle, "Invoice Log");
    // Blocks until the queued callback closes the window, so the values checked next are already
    // filled in.
    window.CreateAndRunModal(main->GetViewHandle(), "PrintPreview", 130, 35, 60, 10);
    EXPECT_EQ(counter, "1ページ目（全" + std::to_string(pages) + "ページ）");
    EXPECT_TRUE(shortToolbar);
    EXPECT_LT(share, 0.025);
}

// The layout command opens the Options dialog on the template page and draws the pages
// again from what is stored then; without the Options seam it stays off.
TEST_F(Preview, TheLayoutCommandOpensTheTemplatePageAndDrawsAgain) {
    ASSERT_TRUE(OpenMain());
    WriteMainInvoice("10006", 2);
    auto saved = GetPreviewSeams().openOptionsPage;
    static int s_page;
    // Set apart from the declaration because a static's initialiser runs only once, and the test
    // may be repeated in one process.
    s_page = -1;
    GetPreviewSeams().openOptionsPage = [](LWindow*, LProfile* business, int page) {
        s_page = page;
        // What the dialog's change stands for: a longer document to draw.
        LRecord r;
        if (business->recordedInvoices->OpenRecord(r, "10006")) {
            // From 2 to 40 lines takes the invoice from one page to two, so the counter shows
            // whether the pages were really drawn again.
            testsupport::SetNumberedItemLines(r, 40);
            business->recordedInvoices->WriteRecord(r);
        }
    };
    OpenPreviewFromMain("10006", [&](LDocumentPreviewWindow* w) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return Counter(w) == "1ページ目（全1ページ）"; }, kWaitMs)) << Counter(w);
        EXPECT_TRUE(w->IsItemEnabled(LDocumentPreviewWindow::kCommandLayout));
        EXPECT_TRUE(PressToolbarItemWherever(w, "帳票のレイアウト"));
        // The seam was called before the click returned, so the page number can be read at once;
        // the new pages have to be waited for.
        EXPECT_EQ(s_page, kPreviewCustomizeOptionsPage);
        EXPECT_TRUE(PumpUntil([&] { return Counter(w) == "1ページ目（全2ページ）"; }, kWaitMs)) << Counter(w);
    });
    // Taken away before the second preview is opened, since that window has to come up with the
    // command switched off.
    GetPreviewSeams().openOptionsPage = nullptr;
    OpenPreviewFromMain("10006", [&](LDocumentPreviewWindow* w) {
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->IsItemEnabled(LDocumentPreviewWindow::kCommandLayout));
    });
    GetPreviewSeams().openOptionsPage = saved;
}

TEST_F(Preview, TheLogoCommandCopiesThePictureAndNeverReplacesAnother) {
    ASSERT_TRUE(OpenMain());
    WriteMainInvoice("10005", 2);
    auto saved = GetPreviewSeams().chooseLogoFile;
    GetPreviewSeams().chooseLogoFile = AnswerLogo;
    // Two folders, so the pictures can share the name logo.png and still differ in content.
    std::filesystem::create_directories(out.Sub("a"));
    std::filesystem::create_directories(out.Sub("b"));
    WritePng(out.Sub("a/logo.png"), 300, 100, 0.9);
    WritePng(out.Sub("b/logo.png"), 300, 100, 0.1);
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    std::string images = std::string(shared.GetText()) + "/Images";
    auto stored = [&](const char* key) {
        LRecordTable misc;
        misc.OpenFolder(main->GetProfile()->dataFolder, "Misc");
        LRecord company;
        char text[260] = "<none>";
        if (misc.OpenRecord(company, "Company")) company.GetString(key, "<none>", text);
        return std::string(text);
    };
    OpenPreviewFromMain("10005", [&](LDocumentPreviewWindow* w) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->IsItemEnabled(LDocumentPreviewWindow::kCommandLogo));
        g_logoChoice = out.Sub("a/logo.png");
        EXPECT_TRUE(PressToolbarItemWherever(w, "ロゴ画像を設定"));
        // The stored path leads to the copy in the Images folder and not to the file the user
        // chose.
        EXPECT_EQ(stored("LogoJpeg"), images + "/logo.png");
        EXPECT_EQ(stored("LogoImage"), "1");
        // Another picture of the same name takes the next free name; the first copy
        // is no longer named and goes.
        g_logoChoice = out.Sub("b/logo.png");
        EXPECT_TRUE(PressToolbarItemWherever(w, "ロゴ画像を設定"));
        // logo.png is still there when the second picture is copied, so that one becomes
        // logo-2.png; the old copy goes only after the record names the new one.
        EXPECT_EQ(stored("LogoJpeg"), images + "/logo-2.png");
        EXPECT_FALSE(std::filesystem::exists(images + "/logo.png"));
        // A picture that cannot be copied keeps the logo there was.
        g_logoChoice = out.Sub("gone.png");
        std::string message;
        // Queued before the click, as the message about the failed copy has to be answered before
        // the command can finish.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            message = StringProperty(box, "text");
            SendKeyTo(box, GDK_KEY_Return);
        });
        EXPECT_TRUE(PressToolbarItemWherever(w, "ロゴ画像を設定"));
        EXPECT_TRUE(PumpUntil([&] { return !message.empty(); }, kWaitMs));
        EXPECT_EQ(stored("LogoJpeg"), images + "/logo-2.png");
        // Cancelled: nothing changes.
        g_logoChoice.clear();
        EXPECT_TRUE(PressToolbarItemWherever(w, "ロゴ画像を設定"));
        EXPECT_EQ(stored("LogoJpeg"), images + "/logo-2.png");
    });
    GetPreviewSeams().chooseLogoFile = saved;
    struct stat info;
    ASSERT_EQ(stat((images + "/logo-2.png").c_str(), &info), 0);
    // The stored copy may be read and written by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(Preview, PaymentTakesTheInvoiceDateAndWhatIsDue) {
    ASSERT_TRUE(OpenMain());
    WriteMainInvoice("10004", 2);
    // The dialog answers as a user who takes what is due (the dialog itself is the
    // managed desktop's test).
    auto saved = GetPreviewSeams().payNow;
    GetPreviewSeams().payNow = AnswerPayNow;
    // Both start at the value the test does not want, so a callback that never ran fails the
    // checks.
    bool enabledBefore = false, enabledAfter = true;
    // The invoice's customer has no record (deleted after the warning): it is made again
    // from the invoice first, and the user is told.
    std::string notice;
    // The notice comes up in the middle of the payment command, so its answer has to be waiting
    // before the preview is opened.
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
        notice = StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text");
        ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1));
    });
    OpenPreviewFromMain("10004", [&](LDocumentPreviewWindow* w) {
        ASSERT_NE(w, nullptr);
        enabledBefore = w->IsItemEnabled(LDocumentPreviewWindow::kCommandPayment);
        EXPECT_TRUE(PressToolbarItemWherever(w, "入金処理"));
        // Paying the whole amount leaves nothing due, and the open preview has to switch its
        // command off without being opened again.
        enabledAfter = w->IsItemEnabled(LDocumentPreviewWindow::kCommandPayment);
    });
    // If the notice never came, its answer is still waiting and would catch the first message box
    // of the receipt below.
    CancelPendingAnswers();
    GetPreviewSeams().payNow = saved;
    EXPECT_TRUE(enabledBefore);
    EXPECT_FALSE(enabledAfter);
    EXPECT_EQ(notice, "入金処理|取引先「山田商店」が見つからなかったため、請求書の内容から取引先情報を作成しました。");
    LRecordTable customers;
    customers.OpenFolder(main->GetProfile()->dataFolder, "Customers");
    EXPECT_TRUE(customers.RecordExists("山田商店"));
    EXPECT_EQ(g_amountDue, 2200);
    LRecordTable payments;
    payments.OpenFolder(main->GetProfile()->dataFolder, "Payments");
    std::vector<std::string> ids;
    LRecord payment;
    // The payment's id is chosen by the program, so it is taken from the name of the .dat file in
    // the Payments folder. The length test keeps a bare ".dat" from giving an empty id.
    for (const std::string& name : FolderNames(std::string(main->GetProfile()->dataFolder) + "/Payments"))
        if (name.size() > 4 && name.substr(name.size() - 4) == ".dat") ids.push_back(name.substr(0, name.size() - 4));
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(payments.OpenRecord(payment, ids[0].c_str()));
    char date[260];
    payment.GetString("Date", "", date);
    // The invoice's date from WriteMainInvoice and not the day of the test run.
    EXPECT_STREQ(date, "2026-11-20");
    EXPECT_EQ(payment.GetInt64("Amount", 0), 2200);

    // Its receipt: the short toolbar with fax, which without a gateway sends nothing.
    std::vector<std::string> labels, texts;
    bool done = false;
    // A named std::function, so that the answer can queue itself again: two boxes follow one
    // another, first about the gateway and then about the failed send.
    std::function<void(GtkWindow*)> answerBox = [&](GtkWindow* box) {
        texts.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
        EXPECT_TRUE(PressResponse(box, 1));
        if (texts.size() < 2) AnswerWhenShown(LCocoaCurrentMessageBox, answerBox);
    };
    AnswerWhenShown(PreviewShown, [&](GtkWindow*) {
        PumpUntilIdle();
        LDocumentPreviewWindow* w = CurrentPreview();
        labels = Labels(w);
        AnswerWhenShown(LCocoaCurrentMessageBox, answerBox);
        EXPECT_TRUE(PressToolbarItemWherever(w, "Fax"));
        // Both messages have to be answered before the preview can be closed.
        PumpUntil([&] { return texts.size() >= 2; }, kWaitMs);
        w->EndDialog(kCommandCancel);
        done = true;
    });
    ShowPaymentReceiptPreview(main->GetProfile(), ids[0].c_str(), main.get(), false);
    EXPECT_TRUE(done);
    EXPECT_EQ(labels, (std::vector<std::string>{"印刷", "電子メール", "Fax", "前へ", "次へ", "閉じる", "ヘルプ"}));
    std::string all;
    for (const std::string& t : texts) all += t + "\n";
    EXPECT_TRUE(Has(all, "Faxゲートウェイサーバーがセットされていません。")) << all;
    EXPECT_TRUE(Has(all, "Fax送信に失敗しました")) << all;
}

namespace {

// The main window counting the inventory link's wake-ups that reach it.
struct WakeCountingMain : MainDialog {
    int wakes = 0;
    void OnCommand(int id, int extraDetail) override {
        // Counts the command and still passes it on, so the main window behaves as it does without
        // the counter.
        if (id == LDocumentPreviewWindow::kCommandWakeInventoryLink) wakes++;
        MainDialog::OnCommand(id, extraDetail);
    }
};

}  // namespace

// 削除 in the preview with the inventory link on: the document goes with the window, and
// the main window is woken once, only when stock went back into the link's queue. An
// order its invoice has taken (Status 1) holds no stock; a cancelled question deletes
// nothing.
TEST_F(Preview, DeletingWakesTheInventoryLinkOnlyWhenStockWasQueued) {
    auto counting = std::make_unique<WakeCountingMain>();
    // main takes ownership as a plain MainDialog, so this pointer is kept to read the counter; it
    // is valid only while main is.
    WakeCountingMain* m = counting.get();
    ASSERT_TRUE(OpenMain(std::move(counting)));
    LProfile& p = *main->GetProfile();
    {
        LRecordTable misc;
        misc.OpenFolder(p.dataFolder, "Misc");
        // Switches the inventory link on, which the single expected wake-up depends on.
        ASSERT_TRUE(misc.UpdateRecordWith("Options", [](LRecord& r) {
            r.SetString("ClientEnabled", "1");
            return true;
        }));
    }
    WriteMainInvoice("10008", 1);
    WriteMainInvoice("10009", 1);
    {
        LRecord order;
        p.recordedOrders->BindRecord(order, "7");
        order.SetString("Customer", "山田商店");
        order.SetString("Date", "2026-11-20");
        order.SetInt("Status", 1);
        testsupport::SetNumberedItemLines(order, 1);
        ASSERT_TRUE(p.recordedOrders->WriteRecord(order));
    }
    // One case that queues stock, one where the user says no, and one that deletes an order
    // without stock to give back, so waking and deleting are shown to be independent.
    const struct {
        const char* kind;
        const char* id;
        int answer;  // 1 削除, 2 キャンセル
        const char* question;
        int wakes;
        bool gone;
    } cases[] = {
        {"請求書", "10008", 1, "選択した請求書を削除します。よろしいですか？", 1, true},
        {"請求書", "10009", 2, "選択した請求書を削除します。よろしいですか？", 0, false},
        {"Order", "7", 1, "選択した注文書を削除します。よろしいですか？", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The counter runs on through all the cases, so each one is measured against its own
        // start.
        int before = m->wakes;
        std::string asked;
        bool answered = false;
        AnswerWhenShown(PreviewShown, [&](GtkWindow*) {
            PumpUntilIdle();
            LDocumentPreviewWindow* w = CurrentPreview();
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                asked = StringProperty(box, "secondary-text");
                EXPECT_TRUE(PressResponse(box, c.answer));
            });
            EXPECT_TRUE(PressToolbarItemWherever(w, "削除"));
            answered = true;
            // Kept: the user closes it.
            if (w->IsAlive() && ModalTitled("プレビュー")) w->EndDialog(kCommandCancel);
        });
        DocumentRef ref;
        ref.business = &p;
        ref.id = c.id;
        if (strcmp(c.kind, "Order") == 0)
            ShowOrderPreview(main.get(), &ref, false, "Order", false, false);
        else
            ShowInvoicePreview(main.get(), &ref, false, c.kind, false, false);
        ASSERT_TRUE(answered);
        EXPECT_EQ(asked, c.question);
        // Waiting is possible only for a wake-up that should come. The idle run after it gives
        // surplus ones time to arrive, so the exact count below also catches a second wake-up.
        if (c.wakes) EXPECT_TRUE(PumpUntil([&] { return m->wakes > before; }, kWaitMs));
        PumpUntilIdle();
        EXPECT_EQ(m->wakes - before, c.wakes);
        bool exists = strcmp(c.kind, "Order") == 0 ? p.recordedOrders->RecordExists(c.id)
                                                     : p.recordedInvoices->RecordExists(c.id);
        EXPECT_EQ(exists, !c.gone);
    }
}
