/*
 * Renders stored invoices and drafts as packing slips and searches the text of the PDFs for what a
 * slip must show and must leave out. The fixture writes invoices with notes and payment terms that
 * belong to the invoice alone, then renders them by id. The draft counter lives in the "Invoice"
 * record of the Misc table, and rendering must not change it. One test compares that record's file
 * byte for byte; another lets a second process take numbers while threads render. Settings have to
 * be written before the file is read or the process is forked.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/records/LDocumentRecord.h"
#include "app/records/Numbering.h"
#include "app/render/PackingSlipPdf.h"
#include "framework/core/LSettings.h"
#include "tests/app/render/RenderTestSupport.h"

namespace {

using namespace rendertest;

// A file that cannot be opened gives an empty string, so two unreadable files would compare equal;
// the caller first asserts that the bytes are not empty.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class PackingSlipPdf : public BusinessFixture {
protected:
    // The notes and terms are there to be missed: the test expects neither the note nor a due date
    // on the slip.
    void WriteSlipInvoice(LRecordTable* table, const char* id, int lines) {
        WriteDocument(table, id, lines, [](LRecord& r) {
            r.SetInt("PaymentTerms", 0);
            r.SetString("Notes", "請求書だけの備考");
        });
    }
    std::string Render(const char* id, const std::string& name) { return RenderWith(PackingSlipRenderPdf, id, name); }
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void.
    std::string MiscFile(const char* id) {
        char path[1024] = {};
        EXPECT_TRUE(misc.GetRecordPath(path, id));
        return path;
    }
};

TEST_F(PackingSlipPdf, FixedColumnsNoPricesAndBlankInvoiceNumber) {
    // Hides the item code on invoices; the slip must print its code column regardless.
    Setting("Invoice", "ShowItemCode", "0");
    Setting("Invoice", "InvoiceCommentsReplaceText", "1");
    // The slip's note shows %NUMBER% as DFT41, the draft number next in line, and not as the
    // invoice's own 9001.
    Setting("Invoice", "DraftNumber", "41");
    Setting("PackingSlip", "NotesText", "控え %NUMBER% / %CUSTOMER%");
    // A column preference that puts the total and price first changes nothing here.
    const char* codes[7] = {"6", "3", "0", "5", "2", "1", "4"};
    for (int i = 0; i < 7; i++) {
        char key[32];
        snprintf(key, sizeof key, "ColumnHeader%d", i);
        ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "InvoiceOption", key, codes[i]));
    }
    WriteSlipInvoice(profile.recordedInvoices, "9001", 3);
    WriteSlipInvoice(profile.draftInvoices, "DFT3", 2);
    // Taken after the last setting is written, since those writes go to the same record.
    std::string before = FileBytes(MiscFile("Invoice"));
    ASSERT_FALSE(before.empty());

    std::string slip = Render("9001", "slip.pdf");
    std::string text = PdfText(slip);
    EXPECT_EQ(PageCount(slip), 1);
    size_t code = text.find("品目コード"), name = text.find("品名"), quantity = text.find("数量");
    ASSERT_NE(code, std::string::npos) << text;
    EXPECT_LT(code, name);
    EXPECT_LT(name, quantity);
    // A003 and its name belong to the last of three lines, so finding them shows that the table
    // runs to its end.
    for (const char* part : {"梱包明細書", "請求書番号：", "9001", "A003", "商品その3", "控え DFT41 /"})
        EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
    // The page label is absent because this slip has one page; the 60-line slip below does carry
    // it.
    for (const char* part : {"合計", "単価", "1,000", "消費税", "ページ", "請求書だけの備考", "支払い期日："})
        EXPECT_FALSE(Has(text, part)) << part << "\n" << text;
    EXPECT_EQ(FileBytes(MiscFile("Invoice")), before);

    std::string draft = PdfText(Render("DFT3", "draft.pdf"));
    EXPECT_TRUE(Has(draft, "[下書き]")) << draft;
    EXPECT_EQ(FileBytes(MiscFile("Invoice")), before);
    std::string fonts;
    EXPECT_TRUE(AllFontsEmbedded(slip, &fonts)) << fonts;
}

TEST_F(PackingSlipPdf, LongSlipNumbersItsPages) {
    WriteSlipInvoice(profile.recordedInvoices, "9002", 60);
    std::string slip = Render("9002", "long.pdf");
    // Page 2 must exist before its text is read.
    ASSERT_GE(PageCount(slip), 2);
    EXPECT_TRUE(Has(PdfText(slip, 2), "請求書番号9002 ページ 2")) << PdfText(slip, 2);
}

// Slips rendered on eight threads while another process takes 200 draft numbers: the
// renders take none, so the counter ends exactly 200 higher and no id comes twice.
TEST_F(PackingSlipPdf, RendersNeverTouchTheDraftCounter) {
    Setting("Invoice", "InvoiceCommentsReplaceText", "1");
    // The placeholder makes every render look up a draft number, which is where one could be used
    // up by mistake.
    Setting("PackingSlip", "NotesText", "%NUMBER%");
    Setting("Invoice", "DraftNumber", "1");
    WriteSlipInvoice(profile.recordedInvoices, "9003", 2);
    constexpr int kDrafts = 200;
    // Forked before the threads start: a child gets only the calling thread, and a lock held by
    // another would stay locked in it.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens tables of its own, so the two processes meet only in the files of the
        // data folder.
        LProfile other;
        snprintf(other.dataFolder, sizeof other.dataFolder, "%s", profile.dataFolder);
        other.OpenTables();
        LRecordTable otherMisc;
        otherMisc.OpenFolder(other.dataFolder, "Misc");
        LCounterIdSpace space;
        space.tables[0] = other.draftInvoices;
        space.tables[1] = other.recordedInvoices;
        space.tableCount = 2;
        space.bindTable = other.draftInvoices;
        int made = 0;
        for (int i = 0; i < kDrafts; i++) {
            LInvoiceRecord draft;
            draft.record.SetString("Customer", "並行");
            // Nothing else here writes the draft; the parent later expects a stored record for
            // each number taken.
            if (AssignCounterId(otherMisc, "Invoice", "DraftNumber", "DFT%d", space, draft.record)) made++;
        }
        // Leaves without running the exit handlers copied from the test process. The exit code
        // carries the result, as a failed check in the child would not reach the parent.
        _exit(made == kDrafts ? 0 : 1);
    }
    std::vector<std::thread> threads;
    // Eight threads render three slips each, 24 in all, every thread with its own profile and
    // tables.
    for (int t = 0; t < 8; t++)
        threads.emplace_back([this, t] {
            LProfile mine;
            snprintf(mine.dataFolder, sizeof mine.dataFolder, "%s", profile.dataFolder);
            mine.OpenTables();
            mine.currencyFormat = profile.currencyFormat;
            for (int i = 0; i < 3; i++) {
                // Thread and round are both in the name, from t0-0 to t7-2, so no two renders
                // write the same file.
                std::string path = out.Sub("t" + std::to_string(t) + "-" + std::to_string(i) + ".pdf");
                LPdfPageCanvas pdf(path.c_str(), 5, 0, 72);
                DocumentRef ref;
                ref.business = &mine;
                ref.id = "9003";
                PackingSlipRenderPdf(&pdf, &ref);
                pdf.Close();
            }
        });
    for (std::thread& thread : threads) thread.join();
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    LRecord counters;
    ASSERT_TRUE(misc.OpenRecord(counters, "Invoice"));
    // The counter holds the next free number: it starts at 1, the child takes DFT1 to DFT200, and
    // 201 remains. A single number used by a render would make it 202.
    EXPECT_EQ(counters.GetInt("DraftNumber", 0), 1 + kDrafts);
    // 200 successful calls and 200 different ids on record leave no room for a gap or a repeat.
    for (int n = 1; n <= kDrafts; n++) EXPECT_TRUE(profile.draftInvoices->RecordExists(("DFT" + std::to_string(n)).c_str())) << n;
}

}  // namespace
