// The customer outputs without windows: the statement, delivery statement and label
// texts; the envelope and label batches in a folder that already holds some of their
// files; the mail-merge file; the paper a job asks the printer for; mails of the
// delivery statement and of three labels reaching the SMTP server; and a statement
// printed on the test's cupsd.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "OutputFixture.h"
#include "app/output/CustomerOutputBatch.h"
#include "app/output/DocumentEmailText.h"
#include "app/output/DocumentOutput.h"
#include "app/output/DocumentSendActions.h"
#include "app/outputwindows/DeliveryStatementOutputs.h"
#include "app/render/LStatementPageSource.h"
#include "app/render/ReportCsvFile.h"
#include "app/render/StatementRef.h"
#include "app/output/CustomerStatementEmail.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "fakes/CupsTestServer.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "framework/platform/LPageSetup.h"
#include "framework/platform/LPrintBackend.h"

using namespace outputtest;

namespace {

// Binary mode keeps CR LF pairs and PDF bytes unchanged. A path that can't be opened gives an
// empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
// The temporary stream closes at the end of the statement, so the bytes are written out before the
// code under test looks at the file.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Fixture for a business with one stored customer. Tests add more through Customer() and leave
// fields out to get customers without, say, a mail address.
class CustomerOutputs : public OutputFixture {
protected:
    void SetUp() override {
        OutputFixture::SetUp();
        testsupport::WriteCompany(profile, "テスト商事", "東京都千代田区丸の内1-1");
        Customer("山田商店", {{"Address", "大阪市北区1-2"}, {"Contact", "山田"}, {"Email", "yamada@customer.test"}});
    }
    void Customer(const char* name, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord r;
        customers.OpenOrCreateRecord(r, name);
        for (auto [key, value] : values) r.SetString(key, value);
        // ASSERT in a helper returns from the helper alone: the test is marked failed, yet its
        // body goes on after the call.
        ASSERT_TRUE(customers.WriteRecord(r));
    }
};

TEST_F(CustomerOutputs, MailTextsNameCompanyCustomerAndInvoice) {
    char subject[260];
    LStringLongTemplate<char> body;
    // The typed text opens the body, and the company's name and address close it as the signature;
    // lines end in CR LF.
    ComposeStatementEmail(profile, "山田商店", "いつもありがとうございます。", subject, body);
    EXPECT_STREQ(subject, "明細書送付のご案内（発行元：テスト商事、発行先：山田商店）：");
    EXPECT_EQ(std::string(body.GetText()),
              "いつもありがとうございます。\r\n\r\n発行元：テスト商事、発行先：山田商店\r\n\r\nこのメッセージの内容に関する"
              "お問い合わせは、 テスト商事までご連絡ください。\r\n\r\n\r\n\r\n\r\nテスト商事\r\n東京都千代田区丸の内1-1");

    ComposeDeliveryStatementEmail(profile, "10001", "", subject, body);
    EXPECT_STREQ(subject, "納品書 #10001-送信人：テスト商事");
    EXPECT_TRUE(Has(body.GetText(), "この電子メールには納品書 #10001が添付されています（「テスト商事」発行）。"))
        << body.GetText();
    // The title setting takes effect at the next call and replaces 納品書 in the subject.
    Setting("DeliveryStatement", "Title", "御納品書");
    ComposeDeliveryStatementEmail(profile, "10001", "", subject, body);
    EXPECT_STREQ(subject, "御納品書 #10001-送信人：テスト商事");

    // Special names: on when unset, off with "0".
    char name[260];
    DeliveryStatementAttachmentName(profile, "10001", name);
    EXPECT_STREQ(name, "テスト商事-納品書-10001");
    StatementAttachmentName(profile, name);
    EXPECT_STREQ(name, "テスト商事-明細書");
    LSettingsSetString(kSettingsCurrentUser, "Settings", "UseSpecialPDFFileNames", "0");
    // An empty name leaves the choice to the sending code, as the mail test with this setting
    // shows.
    DeliveryStatementAttachmentName(profile, "10001", name);
    EXPECT_STREQ(name, "");
}

TEST_F(CustomerOutputs, EnvelopeBatchAsksOnceWhenTheAnswerIsKept) {
    // The order matters: the first and last customer already have a file, the middle one does not.
    // The kept answer has to outlast a customer that raises no question: 青木 is asked about, 井上
    // written, 上田 skipped silently.
    std::vector<std::string> customers = {"青木", "井上", "上田"};
    for (const std::string& c : customers) Customer(c.c_str(), {{"Address", "東京都"}});
    char aoki[4096], ueda[4096], inoue[4096];
    CustomerEnvelopePdfPath(out.Path().c_str(), "青木", aoki);
    CustomerEnvelopePdfPath(out.Path().c_str(), "上田", ueda);
    CustomerEnvelopePdfPath(out.Path().c_str(), "井上", inoue);
    EXPECT_EQ(std::string(aoki), out.Sub("封筒印刷 青木.pdf"));
    WriteFile(aoki, "old aoki");
    WriteFile(ueda, "old ueda");

    std::vector<std::string> asked;
    // Returning false keeps the existing file, true replaces it. Setting *remember makes the
    // answer stand for the later files of the batch, so the callback isn't called again.
    LEnvelopeSaveBatch batch([&](const char* fileName, bool* remember) {
        asked.push_back(fileName);
        *remember = true;
        return false;
    });
    std::vector<std::string> failed;
    // The result counts files written: 1 for 井上. The two kept files aren't counted, and they
    // aren't failures either, so the failed list stays empty.
    EXPECT_EQ(SaveCustomerEnvelopesToFolder(&profile, customers, out.Path().c_str(), batch, &failed), 1);
    EXPECT_EQ(asked, std::vector<std::string>{"封筒印刷 青木.pdf"});
    EXPECT_EQ(ReadFile(aoki), "old aoki");
    EXPECT_EQ(ReadFile(ueda), "old ueda");
    EXPECT_TRUE(Has(PdfText(inoue), "井上")) << PdfText(inoue);
    EXPECT_TRUE(failed.empty());

    // Without keeping the answer each existing file is asked about; the name tested is
    // the cleaned one written, so "a/b:c" meets its own earlier file.
    Customer("a/b:c", {{"Address", "東京都"}});
    // Says no to the first question and yes to the second, leaving the remember flag alone. The
    // counter runs on over both calls that share this batch.
    int questions = 0;
    LEnvelopeSaveBatch ask([&](const char*, bool*) { return ++questions == 2; });
    EXPECT_EQ(SaveCustomerEnvelopesToFolder(&profile, {"a/b:c"}, out.Path().c_str(), ask, nullptr), 1);
    ASSERT_TRUE(Has(PdfText(out.Sub("封筒印刷 abc.pdf")), "東京都"));
    // Question 1 is about the file just written, answered no, so it stays; question 2 is about 青木,
    // answered yes, so that file is replaced. One file written gives the result 1.
    EXPECT_EQ(SaveCustomerEnvelopesToFolder(&profile, {"a/b:c", "青木"}, out.Path().c_str(), ask, nullptr), 1);
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(ReadFile(out.Sub("封筒印刷 abc.pdf")).substr(0, 4), "%PDF");
    EXPECT_TRUE(Has(PdfText(aoki), "青木"));
}

TEST_F(CustomerOutputs, LabelBatchAsksOnceAndKeepsOrReplacesEveryExistingFile) {
    // The empty name stands between real ones to show that it is passed over without ending the
    // batch: 上田 after it still gets its label.
    std::vector<std::string> customers = {"青木", "井上", "", "上田"};
    for (const char* c : {"青木", "井上", "上田"}) Customer(c, {{"Address", "東京都"}});
    std::string inoue = out.Sub("テスト商事出荷ラベル 井上.pdf");
    WriteFile(inoue, "old");
    int questions = 0;
    // The comma operator counts the call, then returns the answer. Unlike the envelope callback it
    // gets no file name and no remember flag: one answer covers the whole batch.
    LLabelSaveBatch keep([&] { return ++questions, false; });
    EXPECT_EQ(SaveCustomerShippingLabelsToFolder(&profile, customers, "天地無用", out.Path().c_str(), keep, nullptr), 2);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(ReadFile(inoue), "old");
    std::string aoki = PdfText(out.Sub("テスト商事出荷ラベル 青木.pdf"));
    EXPECT_TRUE(Has(aoki, "天地無用")) << aoki;
    EXPECT_EQ(FolderNames(out.Path()).size(), 3u);

    LLabelSaveBatch replace([&] { return ++questions, true; });
    // Three label files exist by now, yet the counter only goes from 1 to 2: a single yes replaces
    // them all, and the result is 3.
    EXPECT_EQ(SaveCustomerShippingLabelsToFolder(&profile, customers, "", out.Path().c_str(), replace, nullptr), 3);
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(Has(PdfText(inoue), "井上"));
}

TEST_F(CustomerOutputs, MailMergeFileRepeatsTheContactAndCarriesEveryField) {
    Customer("青木", {{"Contact", "青木太郎"}, {"ContactFirst", "太郎"}, {"Notes", "a,\"b\"\nc"},
                     {"ShippingAddress", "倉庫1"}, {"ShipCity", "横浜市"}});
    ReportTable table;
    CustomerMailMergeTable(&profile, {"青木", "いない", "山田商店"}, table);
    std::string path = out.Sub("merge.csv");
    ASSERT_TRUE(WriteCsvFile(table, path.c_str()));
    std::string text = ReadFile(path);
    // The file opens with the 3-byte UTF-8 byte order mark. That is why the header is cut from
    // offset 3 and its length is the position of the first CR LF minus 3.
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.substr(3, text.find("\r\n") - 3),
              "\"取引先\",\"問い合わせ先\",\"名\",\"住所\",\"送付先住所\",\"電話番号\",\"電話番号２\",\"Fax\",\"電子メール\","
              "\"メモ\",\"営業担当者\",\"追加情報\"");
    EXPECT_TRUE(Has(text, "\"青木\",\"青木太郎\",\"太郎\",")) << text;
    EXPECT_TRUE(Has(text, "倉庫1")) << text;
    // A line break of the notes stays inside its one field.
    EXPECT_TRUE(Has(text, "\"a,\"\"b\"\" c\"")) << text;
    // This customer has a contact but no ContactFirst, so 山田 fills the first-name column as well;
    // 青木 above keeps its own 太郎.
    EXPECT_TRUE(Has(text, "\"山田商店\",\"山田\",\"山田\",\"大阪市北区1-2")) << text;
    // Three line feeds are the header and two customers. A raw line feed from the notes, or a row
    // for the unknown いない, would make it four.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_FALSE(Has(text, "いない"));
}

TEST_F(CustomerOutputs, PapersGiveTheirKindsAndOrientations) {
    // One row per paper number with the setup it must give. Papers 3, 4 and 23 share kind 5: 3 has
    // orientation 0, the other two orientation 1. In this table 15 alone marks its imageable area
    // as known.
    struct Case {
        int paper, kind, orientation;
        bool sizeGiven;
    } cases[] = {{1, 18, 0, false}, {2, 19, 0, false}, {24, 6, 0, false}, {25, 7, 0, false},
                 {15, 8, 0, true},  {3, 5, 0, false},  {4, 5, 1, false},  {23, 5, 1, false}};
    for (const Case& c : cases) {
        LPageSetup setup;
        PrintPageSetupForPaper(c.paper, &setup);
        EXPECT_EQ(setup.paperKind, c.kind) << c.paper;
        EXPECT_EQ(setup.orientation, c.orientation) << c.paper;
        EXPECT_EQ(setup.imageableKnown, c.sizeGiven) << c.paper;
        EXPECT_EQ(setup.lastPage, kPrintLastPageToEnd);
    }
}

TEST_F(CustomerOutputs, AStatementPrintsOnTheQueueAndStoresItsPaper) {
    WriteInvoice("10001", 3);
    Setting("Options", "PaperSize", "3");
    testfakes::CupsTestServer server;
    std::string error, file;
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_TRUE(server.AddFileQueue("statements", &file, &error)) << error;
    LCupsPrintBackend backend("statements");
    // The output file is read right after each print call, so the backend is given up to 30
    // seconds for the job to finish.
    backend.SetJobWaitMs(30000);
    // The output code keeps using this pointer after the call, while the backend is a local of the
    // test; the last line takes it back before the object goes away.
    DocumentOutputSetPrintBackend(&backend);
    StatementRef ref;
    ref.business = &profile;
    ref.customer = "山田商店";
    ref.sortByDate = ref.ascending = true;
    EXPECT_TRUE(PrintStatement(&profile, nullptr, &ref)) << backend.LastError() << server.ErrorLog();
    std::string text = PdfText(file);
    EXPECT_TRUE(Has(text, "明細書")) << text;
    EXPECT_TRUE(Has(text, "山田商店")) << text;
    std::string info = Shell("pdfinfo '" + file + "'");
    EXPECT_TRUE(Has(info, "595 x 842") || Has(info, "595.276 x 841.89")) << info;
    // The setting went in as 3 and reads 0 after a successful print, whereas paper 1 further down
    // is stored as 1.
    EXPECT_EQ(Option("Options", "PaperSize"), "0");

    // The paper of the setting reaches the queue: 4 turned, 1 letter; 1 is kept.
    LStatementPageSource source(&ref);
    // The paper is passed as an argument here, not taken from the setting. The queue writes each
    // job to the same file, so pdfinfo has to run again after each print.
    ASSERT_TRUE(PrintDocumentSource(&profile, nullptr, &source, 4));
    info = Shell("pdfinfo '" + file + "'");
    EXPECT_TRUE(Has(info, "842 x 595") || Has(info, "841.89 x 595.276")) << info;
    ASSERT_TRUE(PrintDocumentSource(&profile, nullptr, &source, 1));
    info = Shell("pdfinfo '" + file + "'");
    EXPECT_TRUE(Has(info, "612 x 792")) << info;
    EXPECT_EQ(Option("Options", "PaperSize"), "1");

    // No scheduler: nothing printed, the setting as it was.
    Setting("Options", "PaperSize", "24");
    // The stored 24 differs from the 0 and 1 that successful prints left, so finding it again
    // proves that a failed print doesn't write the setting.
    server.Stop();
    EXPECT_FALSE(PrintStatement(&profile, nullptr, &ref));
    EXPECT_EQ(Option("Options", "PaperSize"), "24");
    DocumentOutputSetPrintBackend(nullptr);
}

TEST_F(CustomerOutputs, DeliveryStatementAndLabelsReachTheMailServer) {
    StartSink();
    WriteInvoice("10001", 2);
    // These two get no Email value. The labels below name their recipient explicitly, and the last
    // call relies on 青木 having none.
    for (const char* c : {"青木", "井上"}) Customer(c, {{"Address", "東京都"}});
    EmailDeliveryStatement(&profile, "10001", nullptr);
    ASSERT_EQ(Delivered(), 1);
    std::string seen = Check(1);
    EXPECT_TRUE(Has(seen, "subject:納品書 #10001-送信人：テスト商事")) << seen;
    EXPECT_TRUE(Has(seen, "attachment:テスト商事-納品書-10001.pdf:")) << seen;
    EXPECT_TRUE(Has(AttachmentText(), "10001"));
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());

    LSettingsSetString(kSettingsCurrentUser, "Settings", "UseSpecialPDFFileNames", "0");
    EmailDeliveryStatement(&profile, "10001", nullptr);
    ASSERT_EQ(Delivered(), 2);
    seen = Check(2);
    EXPECT_TRUE(Has(seen, "attachment:Orvanta")) << seen;
    // A server that refuses leaves no PDF behind either.
    LSettingsSetString(kSettingsCurrentUser, "Email", "MailSMTPHost", "127.0.0.1:1");
    EmailDeliveryStatement(&profile, "10001", nullptr);
    EXPECT_EQ(Delivered(), 2);
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());
    LSettingsSetString(kSettingsCurrentUser, "Email", "MailSMTPHost", ("127.0.0.1:" + std::to_string(sink->port)).c_str());

    // Three labels to one address: three messages.
    char error[260];
    for (const char* c : {"青木", "井上", "山田商店"})
        EXPECT_TRUE(EmailCustomerShippingLabel(&profile, c, "天地無用", "shop@one.test", true, false, false, nullptr,
                                               error))
            << error;
    // Two delivery statements and three labels make 5; labels combined into one mail would give 3.
    EXPECT_EQ(Delivered(), 5);
    EXPECT_TRUE(Has(Envelope(5), "shop@one.test"));
    // Without an address nothing is sent, and the customer is named.
    EXPECT_FALSE(EmailCustomerShippingLabel(&profile, "青木", "", "", false, false, false, nullptr, error));
    EXPECT_STREQ(error, "青木にメールを送ることができませんでした。この取引先の有効なメールアドレスを最初に入力してください。");
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());
}

// The web access mails a statement with the same subject and body as the desktop.
TEST_F(CustomerOutputs, TheWebStatementMailSaysWhatTheDesktopSays) {
    StartSink();
    WriteInvoice("10001", 2);
    StatementRef ref;
    ref.business = &profile;
    ref.customer = "山田商店";
    LPlainTaskMonitor monitor;
    char message[260];
    ASSERT_EQ(EmailCustomerStatement(profile, "山田商店", "yamada@customer.test", 0, monitor, &ref, message), 0)
        << message;
    std::string seen = Check(1);
    char subject[260];
    LStringLongTemplate<char> body;
    ComposeStatementEmail(profile, "山田商店", "", subject, body);
    std::string shown = body.GetText();
    // The sink reports a line break of the body as a backslash and an n, so the CR LF pairs are
    // rewritten the same way. The loop ends because the replacement contains no CR LF.
    for (size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.replace(at, 2, "\\n");
    EXPECT_TRUE(Has(seen, std::string("subject:") + subject)) << seen;
    EXPECT_TRUE(Has(seen, "plain:" + shown)) << seen << "\n" << shown;
    EXPECT_TRUE(Has(seen, "attachment:テスト商事-明細書.pdf:")) << seen;
}

}  // namespace

namespace {
// The print dialog answered with a cancel: nothing reaches a printer.
struct CancelledPrint : LPdfFilePrintBackend {
    using LPdfFilePrintBackend::LPdfFilePrintBackend;
    // False is the cancel. The rest is inherited from the backend that writes a PDF file, so a
    // print that went ahead in spite of it would leave a file to find.
    bool RunPrintDialog(LWindow*, LPrintChoice*) override { return false; }
};
}  // namespace

TEST_F(CustomerOutputs, TheShippingLabelPrintsTheInstructionsAndAnswersWithThePrint) {
    WriteInvoice("10001", 1);
    // Hides the fixture's member of the same name, so this test's PDFs go to a folder of their
    // own.
    testsupport::TempDir out;
    std::string pdf = out.Sub("label.pdf");
    LPdfFilePrintBackend printer(pdf.c_str());
    DocumentOutputSetPrintBackend(&printer);
    // No instructions are none, never a missing text.
    ASSERT_TRUE(PrintShippingLabelText(&profile, "10001", nullptr, nullptr));
    std::string text = PdfText(pdf);
    EXPECT_TRUE(Has(text, "10001")) << text;
    EXPECT_TRUE(Has(text, "山田商店")) << text;
    // Typed instructions are on the label; 1000 bytes of them (more than a record text
    // holds) print from their start as far as the label's box reaches.
    ASSERT_TRUE(PrintShippingLabelText(&profile, "10001", "午前中に配達", nullptr));
    EXPECT_TRUE(Has(PdfText(pdf), "午前中に配達"));
    std::string instructions;
    // Each word takes 6 bytes with its space, w1001 being the first. The loop stops after 166
    // words at 996 bytes, and the resize pads with four dots to exactly 1000. Numbered words show
    // where the printed text begins.
    for (int n = 1; instructions.size() < 995; n++) instructions += "w" + std::to_string(1000 + n) + " ";
    instructions.resize(1000, '.');
    ASSERT_TRUE(PrintShippingLabelText(&profile, "10001", instructions.c_str(), nullptr));
    text = PdfText(pdf);
    EXPECT_TRUE(Has(text, "w1001 w1002")) << text;
    // A cancelled print is the answer, and nothing is printed.
    CancelledPrint cancelled(out.Sub("none.pdf").c_str());
    DocumentOutputSetPrintBackend(&cancelled);
    EXPECT_FALSE(PrintShippingLabelText(&profile, "10001", "", nullptr));
    struct stat st;
    EXPECT_NE(stat(out.Sub("none.pdf").c_str(), &st), 0);
    DocumentOutputSetPrintBackend(nullptr);
}
