// The print and PDF actions: an invoice printed on a queue of the test's own cupsd
// reaches it page for page and keeps the paper setting; the papers map to the
// printer's kinds; a stopped scheduler prints nothing; the PDF file gets the cleaned
// company name, and a failed write leaves no file and says so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "OutputFixture.h"
#include "app/output/DocumentOutput.h"
#include "app/outputwindows/SaveAsPdf.h"
#include "app/render/DocumentRef.h"
#include "app/render/PaperGeometry.h"
#include "fakes/CupsTestServer.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "framework/platform/LPageSetup.h"
#include "framework/core/LUserFileMode.h"

using namespace outputtest;

namespace {

class PreviewActions : public OutputFixture {
protected:
    // Keeps the address of the fixture's profile, so a reference must not outlive the test. Fields
    // not set here, such as landscape, keep their defaults.
    DocumentRef Ref(const char* id) {
        DocumentRef ref;
        ref.business = &profile;
        ref.id = id;
        return ref;
    }
};

// Checks the mapping without a printer; the queue test further down shows what comes out, for
// example paper 1, kind 18 here, arriving as 612 x 792 points.
TEST_F(PreviewActions, PapersMapToPrinterKinds) {
    // Papers 12 to 14 share kind 5 with paper 0 and differ from it just in the orientation.
    struct Case {
        int paper, kind, orientation;
    } cases[] = {{0, 5, 0}, {1, 18, 0}, {2, 19, 0}, {24, 6, 0}, {25, 7, 0}, {12, 5, 1}, {13, 5, 1}, {14, 5, 1}};
    for (const Case& c : cases) {
        LPageSetup setup;
        PrintPageSetupForPaper(c.paper, &setup);
        EXPECT_EQ(setup.paperKind, c.kind) << c.paper;
        EXPECT_EQ(setup.orientation, c.orientation) << c.paper;
        EXPECT_EQ(setup.copies, 1);
        EXPECT_EQ(setup.lastPage, kPrintLastPageToEnd);
    }
}

// Runs the same print twice, with the scheduler up and then stopped, and reads the paper setting
// back after both, since printing must not change it.
TEST_F(PreviewActions, PrintReachesTheQueueAndKeepsThePaper) {
    // Forty lines are too many for one page, which is what makes the count of two pages below
    // meaningful.
    WriteInvoice("10001", 40);
    Setting("Options", "PaperSize", "1");
    testfakes::CupsTestServer server;
    std::string error, file;
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_TRUE(server.AddFileQueue("invoices", &file, &error)) << error;
    LCupsPrintBackend backend("invoices");
    // Allows up to 30 seconds for the job, because the queue's output file is read right after the
    // call.
    backend.SetJobWaitMs(30000);
    // The backend is a local object registered by its address, so it must be unregistered before
    // the test ends. From here to the reset the checks are EXPECTs: a failing ASSERT would return
    // early and leave a dangling pointer for later tests.
    DocumentOutputSetPrintBackend(&backend);
    DocumentRef ref = Ref("10001");
    bool printed = PrintInvoice(&profile, nullptr, &ref);
    EXPECT_TRUE(printed) << backend.LastError() << server.ErrorLog();
    EXPECT_EQ(PdfPages(file), 2);
    EXPECT_TRUE(Has(PdfText(file), "10001"));
    EXPECT_EQ(Option("Options", "PaperSize"), "1");

    // No scheduler: nothing printed, the setting as it was.
    Setting("Options", "PaperSize", "24");
    server.Stop();
    EXPECT_FALSE(PrintInvoice(&profile, nullptr, &ref));
    EXPECT_EQ(Option("Options", "PaperSize"), "24");
    DocumentOutputSetPrintBackend(nullptr);
}

// The page size the queue got, in whole points, as "w x h".
std::string QueuedPageSize(const std::string& file) {
    std::string info = Shell("pdfinfo '" + file + "' 2>/dev/null");
    size_t at = info.find("Page size:");
    if (at == std::string::npos) return "none";
    double w = 0, h = 0;
    // Skips the ten characters of "Page size:". If no numbers follow, both stay 0 and the result
    // is "0 x 0", which matches no case.
    sscanf(info.c_str() + at + 10, "%lf x %lf", &w, &h);
    // PDF sizes are often fractions of a point; adding a half before truncating rounds them, so
    // 841.89 x 595.28 becomes "842 x 595".
    return std::to_string(int(w + 0.5)) + " x " + std::to_string(int(h + 0.5));
}

TEST_F(PreviewActions, EachPaperReachesTheQueueOnItsKindAndTheSettingStays) {
    WriteInvoice("10001", 2);
    testfakes::CupsTestServer server;
    std::string error, file;
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_TRUE(server.AddFileQueue("papers", &file, &error)) << error;
    LCupsPrintBackend backend("papers");
    backend.SetJobWaitMs(30000);
    DocumentOutputSetPrintBackend(&backend);
    // The last case repeats setting "1" in landscape: the page becomes 842 x 595 instead of 612 x
    // 792, while the stored setting has to remain "1".
    struct Case {
        const char* setting;
        bool landscape;
        const char* pageSize;
    } cases[] = {{"1", false, "612 x 792"},  {"2", false, "612 x 1008"}, {"24", false, "420 x 595"},
                 {"25", false, "298 x 420"}, {"1", true, "842 x 595"}};
    for (const Case& c : cases) {
        Setting("Options", "PaperSize", c.setting);
        // The cases share one output file; without removing it, a failed job would be measured by
        // the page of the case before.
        unlink(file.c_str());
        DocumentRef ref = Ref("10001");
        ref.landscape = c.landscape;
        EXPECT_TRUE(PrintInvoice(&profile, nullptr, &ref)) << c.setting << backend.LastError() << server.ErrorLog();
        EXPECT_EQ(QueuedPageSize(file), c.pageSize) << c.setting << (c.landscape ? " landscape" : "");
        // The landscape form of a paper prints on A4 but leaves the business on its paper.
        EXPECT_EQ(Option("Options", "PaperSize"), c.setting);
    }
    DocumentOutputSetPrintBackend(nullptr);
}

// Follows the file name from title and id to disk, then the failures, and last how an existing
// file is replaced.
TEST_F(PreviewActions, PdfFileCarriesTheCleanedNameAndFailsWithoutAFile) {
    WriteInvoice("10001", 2);
    WriteInvoice("a/b:c", 2);
    DocumentRef ref = Ref("10001");
    char path[4096];
    ASSERT_TRUE(DocumentWritePdfFile(&ref, InvoicePdfRenderer(), "ACME請求書", out.Path().c_str(), path));
    EXPECT_EQ(std::string(path), out.Sub("ACME請求書 10001.pdf"));
    EXPECT_TRUE(Has(PdfText(path), "10001"));
    // The path result is optional. The file from the call above already exists, and this function
    // replaces it without asking.
    EXPECT_TRUE(DocumentWritePdfFile(&ref, InvoicePdfRenderer(), "ACME請求書", out.Path().c_str(), nullptr));

    // The kinds' own writers name and fill the file the same way.
    ASSERT_EQ(mkdir(out.Sub("kinds").c_str(), 0700), 0);
    ASSERT_TRUE(InvoiceWritePdfFile(nullptr, &ref, "ACME請求書", out.Sub("kinds").c_str()));
    EXPECT_TRUE(Has(PdfText(out.Sub("kinds/ACME請求書 10001.pdf")), "10001"));
    {
        LRecord quote;
        profile.recordedQuotes->BindRecord(quote, "Q-7");
        quote.SetString("Customer", "山田商店");
        quote.SetString("Date", "2026-11-20");
        testsupport::SetNumberedItemLines(quote, 1);
        quote.SetInt64("Total", 1000);
        ASSERT_TRUE(profile.recordedQuotes->WriteRecord(quote));
    }
    DocumentRef quoteRef = Ref("Q-7");
    ASSERT_TRUE(QuoteWritePdfFile(nullptr, &quoteRef, "ACME見積書", out.Sub("kinds").c_str()));
    EXPECT_TRUE(Has(PdfText(out.Sub("kinds/ACME見積書 Q-7.pdf")), "Q-7"));
    // A missing folder is an error and is not created.
    EXPECT_FALSE(QuoteWritePdfFile(nullptr, &quoteRef, "ACME見積書", out.Sub("missing").c_str()));

    DocumentRef odd = Ref("a/b:c");
    ASSERT_TRUE(DocumentWritePdfFile(&odd, InvoicePdfRenderer(), ".AC/ME請求書", out.Path().c_str(), path));
    // The title loses its leading dot and its slash, the id its slash and colon: ".AC/ME請求書" and
    // "a/b:c" become "ACME請求書 abc.pdf".
    EXPECT_EQ(std::string(path), out.Sub("ACME請求書 abc.pdf"));

    // A folder nobody may write to: false and no file, not even a temporary one.
    std::string locked = out.Sub("locked");
    // Mode 0500 lets the owner list and enter the folder but not create files in it.
    ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
    // Root is not held back by permission bits, so the write would succeed and the check would say
    // nothing.
    if (geteuid() != 0) {
        EXPECT_FALSE(DocumentWritePdfFile(&ref, InvoicePdfRenderer(), "ACME請求書", locked.c_str(), nullptr));
        EXPECT_TRUE(FolderNames(locked).empty());
    }
    EXPECT_FALSE(DocumentWritePdfFile(&ref, InvoicePdfRenderer(), "ACME請求書", out.Sub("missing").c_str(), nullptr));

    // Replacing a file goes through a rename: the old one is whole until the new one is.
    std::string target = out.Sub("ACME請求書 10001.pdf");
    struct stat before, after;
    ASSERT_EQ(stat(target.c_str(), &before), 0);
    ASSERT_TRUE(DocumentWritePdfFile(&ref, InvoicePdfRenderer(), "ACME請求書", out.Path().c_str(), nullptr));
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    // Writing into the old file would keep its inode number; a different one shows that a new file
    // took over the name.
    EXPECT_NE(before.st_ino, after.st_ino);
    chmod(locked.c_str(), 0700);
}

// Keeps the permission bits and drops the file type. A missing file gives -1, which equals no
// mode, so the comparison fails.
int ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TEST_F(PreviewActions, ASavedPdfTakesTheUsersMaskWhileTheDataFolderStaysTheirsAlone) {
    // The program runs with the mask 077; the user started it with 022 or 002.
    mode_t processMask = umask(077);
    mode_t userMask = LUserUmask();
    WriteInvoice("10001", 2);
    DocumentRef ref = Ref("10001");
    // The expected modes are 0666 without the mask's bits: 022 leaves 0644, 002 leaves 0664 and
    // 077 leaves 0600.
    const struct {
        mode_t mask;
        int newFile;
    } cases[] = {{022, 0644}, {002, 0664}, {077, 0600}};
    for (const auto& c : cases) {
        LUserUmaskRemember(c.mask);
        // The mask is written in decimal, giving mask18, mask2 and mask63: three different names,
        // so a new file is created each time and no older mode is carried over.
        std::string path = out.Sub("mask" + std::to_string(c.mask) + ".pdf");
        ASSERT_TRUE(DocumentWritePdfTo(path.c_str(), DocumentGetPaperSize(&ref), InvoicePdfRenderer(), &ref));
        EXPECT_EQ(ModeOf(path), c.newFile) << std::oct << c.mask;
    }
    // A file saved over keeps the mode its owner gave it.
    LUserUmaskRemember(022);
    std::string kept = out.Sub("kept.pdf");
    ASSERT_TRUE(DocumentWritePdfTo(kept.c_str(), DocumentGetPaperSize(&ref), InvoicePdfRenderer(), &ref));
    // 0640 is neither the 0644 of the user's mask nor the 0600 of the process, so the second save
    // can reach it only by taking over the old file's mode.
    ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
    ASSERT_TRUE(DocumentWritePdfTo(kept.c_str(), DocumentGetPaperSize(&ref), InvoicePdfRenderer(), &ref));
    EXPECT_EQ(ModeOf(kept), 0640);
    // The records written meanwhile are the user's alone.
    EXPECT_EQ(ModeOf(std::string(profile.dataFolder) + "/Invoices/10001.dat"), 0600);
    // Both masks belong to the process, not to the fixture, and later tests would inherit them.
    LUserUmaskRemember(userMask);
    umask(processMask);
}

TEST_F(PreviewActions, TheFolderWrappersNameEachKindForTheCompany) {
    WriteInvoice("10001", 2);
    LRecordTable table;
    table.OpenFolder(profile.dataFolder, "Customers");
    LRecord r;
    table.BindRecord(r, "山田商店");
    r.SetString("Address", "大阪府大阪市北区1-2");
    ASSERT_TRUE(table.WriteRecord(r));
    // The same table and record objects are moved on to another folder and id; the customer has
    // been written by then.
    table.OpenFolder(profile.dataFolder, "Payments");
    table.BindRecord(r, "7");
    r.SetString("Customer", "山田商店");
    r.SetInt64("Amount", 2200);
    r.SetString("InvoiceNumber", "10001");
    r.SetString("InvoiceAmounts", "2200");
    ASSERT_TRUE(table.WriteRecord(r));
    const char* folder = out.Path().c_str();
    // The save calls run while this array is filled, in the order written, so the five files exist
    // before the loop reads the first one.
    struct Case {
        bool written;
        const char* file;
        const char* shows;
    } cases[] = {
        {SaveInvoiceToFolder(&profile, "10001", nullptr, folder), "ACME請求書 10001.pdf", "10001"},
        {SavePackingSlipToFolder(&profile, "10001", nullptr, folder), "ACME 梱包明細書 10001.pdf", "10001"},
        {SaveReceiptToFolder(&profile, "7", nullptr, folder), "ACME領収書 7.pdf", "山田商店"},
        {SaveShippingLabelToFolder(&profile, "10001", "天地無用", nullptr, folder), "ACME出荷ラベル 10001.pdf",
         "天地無用"},
        {SaveCustomerShippingLabelToFolder(&profile, "山田商店", nullptr, nullptr, folder),
         "ACME出荷ラベル 山田商店.pdf", "大阪府"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.written) << c.file;
        std::string text = PdfText(out.Sub(c.file));
        EXPECT_TRUE(Has(text, c.shows)) << c.file << ": " << text;
    }
}

TEST_F(PreviewActions, APackingSlipInAFolderIsCleanedAndOverwritesOnlyWhenAllowed) {
    WriteInvoice("../10002", 1);
    DocumentRef ref = Ref("../10002");
    ASSERT_TRUE(PackingSlipWritePdfFile(nullptr, &ref, "ACME 梱包明細書", out.Path().c_str()));
    // The slash goes but the two dots stay, because they are not at the start of the file name;
    // the result is a plain name inside the folder.
    std::string written = out.Sub("ACME 梱包明細書 ..10002.pdf");
    struct stat before, after;
    ASSERT_EQ(stat(written.c_str(), &before), 0) << "the name keeps no path";
    EXPECT_TRUE(Has(PdfText(written), "10002"));
    // The overwrite question unanswered (no window to ask over) declines: the file stays.
    EXPECT_FALSE(PackingSlipWritePdfFile(nullptr, &ref, "ACME 梱包明細書", out.Path().c_str()));
    ASSERT_EQ(stat(written.c_str(), &after), 0);
    // An equal inode rules out a replacement by rename, and the equal time below rules out writing
    // into the file in place.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

}  // namespace

// Takes one stored credit note through both ways out, the printer queue and the PDF file, and
// looks for its number in each result.
TEST_F(PreviewActions, ACreditNotePrintsOnTheQueueAndIsSavedIntoAFolder) {
    LRecord note;
    profile.creditNotes->BindRecord(note, "CN7");
    note.SetString("Customer", "山田商店");
    note.SetString("Date", "2026-12-01");
    // The fields of the single item line are set by hand; quantity 1 at 1,000 agrees with the
    // total of 1,000.
    note.SetInt("ItemCount", 1);
    note.SetString("Item1Description", "返品");
    note.SetDouble("Item1Qty", 1);
    note.SetInt64("Item1UnitValue", 1000);
    note.SetInt64("Total", 1000);
    ASSERT_TRUE(profile.creditNotes->WriteRecord(note));
    testfakes::CupsTestServer server;
    std::string error, file;
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_TRUE(server.AddFileQueue("notes", &file, &error)) << error;
    LCupsPrintBackend backend("notes");
    backend.SetJobWaitMs(30000);
    DocumentOutputSetPrintBackend(&backend);
    DocumentRef ref = Ref("CN7");
    EXPECT_TRUE(PrintCreditNote(&profile, nullptr, &ref)) << backend.LastError() << server.ErrorLog();
    EXPECT_TRUE(Has(PdfText(file), "CN7"));
    // Unregisters the local backend at once; saving to a folder needs no printer.
    DocumentOutputSetPrintBackend(nullptr);

    // Takes the id instead of a reference and gets the finished title from the caller, so the file
    // name is that title, a space and the number.
    ASSERT_TRUE(SaveCreditNotePdfToFolder(&profile, "CN7", "ACME貸方票", out.Path().c_str()));
    std::string saved = out.Sub("ACME貸方票 CN7.pdf");
    EXPECT_TRUE(Has(PdfText(saved), "CN7")) << PdfText(saved);
}
