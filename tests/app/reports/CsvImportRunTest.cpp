// The CSV import run over the item and customer importers: which files are refused
// whole, how lines are numbered, split and fed, and what a failed line logs.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/render/ReportCsvFile.h"
#include "app/reports/ImportFieldTables.h"
#include "app/reports/LCustomerImporter.h"
#include "app/reports/LImportBatch.h"
#include "app/reports/LItemImporter.h"
#include "app/reports/LTaskRunner.h"
#include "support/PlantedFiles.h"
#include "tests/app/reports/CsvImportFixture.h"

namespace reportstest {
namespace {

using C = LCustomerImporter;
using I = LItemImporter;

TEST_F(CsvImportTest, BadFilesAreRefusedWholeAndTheDataFolderStaysAsItWas) {
    Put("Customers", "Existing", {{"Phone", "1"}});
    std::string good = "Alpha,03\nBeta,04\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* logStart;
        const char* fault;
    } cases[] = {
        {"sjis.csv", good + Iconv("ガンマ,05\n", "SHIFT_JIS"), "行番号#0003：", "Shift_JIS"},
        {"be.csv", Iconv("\xEF\xBB\xBF" + good, "UTF-16BE"), "行番号#0001：", "ビッグエンディアン"},
        {"nobom.csv", Iconv(good, "UTF-16LE"), "行番号#0001：", "NUL"},
        {"quote.csv", good + "\"Gamma,05\nDelta,06\n", "行番号#0003：", "引用符"},
        {"blank.csv", "Alpha,03\n\n\r\nBeta,04\r\n" + Iconv("ガンマ,05\n", "SHIFT_JIS"), "行番号#0005：", "Shift_JIS"},
        {"long.csv", good + "Gamma," + std::string(9000, 'x') + "\n", "行番号#0003：", "8,191"},
        {"nul.csv", good + std::string("Gam\0ma,05\n", 10), "行番号#0003：", "NUL"},
        {"missing.csv", "", "行番号#0000：", "開けません"},
    };
    std::string before;
    Fingerprint(dir.Path(), before);
    for (const Case& c : cases) {
        std::string path = strcmp(c.name, "missing.csv") ? File(c.name, c.bytes) : home.Home() + "/none.csv";
        C importer(profile, "CustomerCSVImport", kCustomerImportFields);
        EXPECT_EQ(Run(importer, path, {C::kName, C::kPhone}), 2) << c.name;
        std::vector<std::string> log = Log(importer);
        ASSERT_EQ(log.size(), 1u) << c.name;
        EXPECT_EQ(log[0].rfind(c.logStart, 0), 0u) << log[0];
        EXPECT_NE(log[0].find(c.fault), std::string::npos) << log[0];
        EXPECT_EQ(importer.importedCount, 0);
    }
    std::string after;
    Fingerprint(dir.Path(), after);
    EXPECT_EQ(after, before);

    // A file another holder keeps locked is refused with its reason, not read as empty.
    std::string locked = File("locked.csv", good);
    int holder = open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    C importer(profile, "CustomerCSVImport", kCustomerImportFields);
    EXPECT_EQ(Run(importer, locked, {C::kName}), 2);
    ASSERT_EQ(Log(importer).size(), 1u);
    EXPECT_NE(Log(importer)[0].find("使用中"), std::string::npos);
    close(holder);
    EXPECT_EQ(Get("Customers", "Alpha", "Phone"), "<missing>");
}

// Whatever lies at the file chosen for the import: a pipe, a sparse 2 GiB file, a link
// to a file elsewhere and a folder are refused whole at once; the file, or a record under
// a second name, is read for what it holds. Neither the file a link leads to nor the
// record changes.
TEST_F(CsvImportTest, OnlyARegularFileIsReadAndNothingItNamesIsWritten) {
    Put("Invoices", "1001", {{"Customer", "A社"}, {"Total", "5000"}});
    const std::string record = std::string(profile.dataFolder) + "/Invoices/1001.dat";
    const std::string recordBytes = ReadAll(record), csv = "Alpha,03\nBeta,04\n";
    const std::string outside = File("outside.csv", csv), path = home.Home() + "/chosen.csv";
    for (const testsupport::PlantedKind& kind : testsupport::kPlantedKinds) {
        SCOPED_TRACE(kind.what);
        ASSERT_TRUE(kind.make(path, csv, outside, record));
        C importer(profile, "CustomerCSVImport", kCustomerImportFields);
        int result = Run(importer, path, {C::kName, C::kPhone});
        if (kind.sound) EXPECT_EQ(2, importer.importedCount);
        if (!kind.regular) {
            EXPECT_EQ(2, result);
            EXPECT_EQ(1u, Log(importer).size());
            EXPECT_EQ(0, importer.importedCount);
        }
        ASSERT_EQ(0, remove(path.c_str()));
    }
    EXPECT_EQ(recordBytes, ReadAll(record));
    EXPECT_EQ(csv, ReadAll(outside));
}

TEST_F(CsvImportTest, EncodingsLineEndsAndMultiLineCellsImportRight) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"bom.csv", "\xEF\xBB\xBF名前,電話\r\n山田,03\r\n"},
        {"u16.csv", "\xFF\xFE" + Iconv("名前,電話\n山田,03\n", "UTF-16LE")},
        {"cr.csv", "名前,電話\r山田,03\r"},
        {"lf-noend.csv", "名前,電話\n山田,03"},
    };
    for (const Case& c : cases) {
        C importer(profile, "CustomerCSVImport", kCustomerImportFields);
        ASSERT_EQ(Run(importer, File(c.name, c.bytes), {C::kName, C::kPhone}, 2), 0) << c.name;
        EXPECT_EQ(importer.importedCount, 1) << c.name;
        EXPECT_EQ(Get("Customers", "山田", "Phone"), "03") << c.name << ": the mark stays out of the first field";
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        customers.DeleteRecord("山田");
    }
    std::string caches = home.Home() + "/.cache/Orvanta";
    std::string leftovers;
    Fingerprint(caches, leftovers);
    EXPECT_EQ(leftovers, "") << "the UTF-16 copy is gone after the run";

    // A quoted cell with a line break, and a UTF-16 tab file whose value holds a comma.
    C multi(profile, "CustomerCSVImport", kCustomerImportFields);
    ASSERT_EQ(Run(multi, File("multi.csv", "Acme,\"1-2-3 Chiyoda\r\nTokyo\",03\nNext,,04\n"),
                  {C::kName, C::kFullAddress, C::kPhone}),
              0);
    EXPECT_EQ(multi.importedCount, 2);
    EXPECT_EQ(Get("Customers", "Acme", "FullAddress"), "1-2-3 Chiyoda\nTokyo");
    EXPECT_EQ(Get("Customers", "Next", "Phone"), "04");
    C tabs(profile, "CustomerCSVImport", kCustomerImportFields);
    ASSERT_EQ(Run(tabs, File("tabs.csv", "\xFF\xFE" + Iconv("Tanaka, Inc.\tOsaka, Kita\t06\n", "UTF-16LE")),
                  {C::kName, C::kFullAddress, C::kPhone}),
              0);
    EXPECT_EQ(Get("Customers", "Tanaka, Inc.", "FullAddress"), "Osaka, Kita");
    EXPECT_EQ(Get("Customers", "Tanaka, Inc.", "Phone"), "06");
}

// What the reports and exports write, the importer reads back as it was typed: the
// byte-order mark and the apostrophes that keep formula-like cells text are taken off.
TEST_F(CsvImportTest, AnExportedFileImportsBackAsTyped) {
    static const ReportColumn kColumns[] = {{"名前"}, {"電話"}, {nullptr}};
    ReportTable table;
    ReportTableReset(table, &profile, kColumns);
    const char* const rows[][2] = {
        {"=1+2", "+81-3-1234-5678"}, {"@山田", "-"}, {"'=quoted", "+81"}, {"-1,000", "03"}};
    for (const auto& row : rows) ReportAddRowTexts(table, 2, kRowNormal, 0, 0, false, row);
    std::string path = home.Home() + "/export.csv";
    ASSERT_TRUE(WriteCsvFile(table, path.c_str()));
    std::string bytes = ReadAll(path);
    ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "a spreadsheet reads it as UTF-8";
    EXPECT_NE(bytes.find("\"'=1+2\",\"'+81-3-1234-5678\""), std::string::npos) << bytes;

    C importer(profile, "CustomerCSVImport", kCustomerImportFields);
    ASSERT_EQ(Run(importer, path, {C::kName, C::kPhone}, 2), 0);
    EXPECT_EQ(importer.importedCount, 4);
    for (const auto& row : rows) EXPECT_EQ(Get("Customers", row[0], "Phone"), row[1]) << row[0];
}

// Records which fields reach SetField, per line.
class SpyImporter : public LRecordImporter {
public:
    SpyImporter() : LRecordImporter("Spy", kTable) {}
    int SetField(LTaskMonitor&, int field, const char* text) override {
        seen += std::to_string(field) + "=" + text + ";";
        return 0;
    }
    int ClearFields(LTaskMonitor&) override {
        seen += "|";
        return 0;
    }
    int StoreRecord(LTaskMonitor&) override { return 0; }
    std::string seen;
    static constexpr LImportField kTable[] = {{"req", true}, {"opt", false}, {nullptr, false}};
};

TEST_F(CsvImportTest, LinesAreNumberedOverNonEmptyLinesAndOnlyUsefulFieldsAreFed) {
    SpyImporter spy;
    std::string path = File("spy.csv", "h1,h2\n\n\n\n,x\r\na,\nlast,b,extra,\n");
    ASSERT_EQ(Run(spy, path, {0, 1}, 2), 0);
    // The required empty cell is fed, the optional empty one is not, nor is a column
    // without a field; a trailing comma makes no field.
    EXPECT_EQ(spy.seen, "|0=;1=x;|0=a;|0=last;1=b;");
    EXPECT_EQ(spy.importedCount, 3);
    std::vector<std::string> expected = {"0:CSVからデータをインポートしています...", "1:2行目（計3行）を読み込み中。",
                                         "1:3行目（計3行）を読み込み中。", "1:4行目（計3行）を読み込み中。",
                                         "0:インポート完了"};
    EXPECT_EQ(monitor.texts, expected);

    // The same run as a task: the plain runner hands it the caller's monitor.
    SpyImporter task;
    snprintf(task.path, sizeof task.path, "%s", path.c_str());
    task.Assign(0, 0);
    monitor.texts.clear();
    LPlainTaskRunner runner(monitor);
    EXPECT_EQ(task.RunAsTask(runner), 0);
    EXPECT_EQ(monitor.texts.front(), "0:作業をインポートしています");
    EXPECT_EQ(task.importedCount, 3);

    SpyImporter beyond;
    monitor.texts.clear();
    EXPECT_EQ(Run(beyond, path, {0, 1}, 5), 0);
    EXPECT_EQ(beyond.seen, "");
    EXPECT_EQ(monitor.texts.size(), 1u) << "no completion text when nothing was to import";
}

TEST_F(CsvImportTest, AStopKeepsWhatWasStoredAndFailedLinesAreLoggedWithTheirReason) {
    std::string path = File("items.csv", "A1,Apple,100\nA2,Banana,200\nA3,Cherry,300\n");
    I stopped(profile, "ItemsCSVImport", kItemImportFields);
    monitor.stopAfter = 2;
    EXPECT_EQ(Run(stopped, path, {I::kCode, I::kName, I::kPrice}), 1);
    EXPECT_EQ(stopped.importedCount, 2);
    EXPECT_EQ(Get("Items", "A2", "Description"), "Banana");
    EXPECT_EQ(Get("Items", "A3", "Description"), "<missing>");
    EXPECT_TRUE(Log(stopped).empty());

    monitor.stopAfter = -1;
    std::string longName(300, 'n');
    I failing(profile, "ItemsCSVImport", kItemImportFields);
    std::string bad = File("bad.csv", "B1,One\n,NoCode\nB1,Again\nB2," + longName + "\nB3," + longName +
                                          "x\n" + std::string(120, 'c') + ",TooLongCode\nB4,Four\n");
    EXPECT_EQ(Run(failing, bad, {I::kCode, I::kName}), 0);
    EXPECT_EQ(failing.importedCount, 2);
    EXPECT_EQ(failing.failedCount, 5);
    std::vector<std::string> log = Log(failing);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "行番号#0002：（必須）品目コードが空です");
    EXPECT_EQ(log[1].rfind("行番号#0003：品目コード「B1」", 0), 0u) << log[1];
    EXPECT_EQ(log[2], "行番号#0004：品名が長すぎます（259バイトまで）");
    EXPECT_EQ(log[3], "行番号#0005：品名が長すぎます（259バイトまで）");
    EXPECT_EQ(log[4], "行番号#0006：（必須）品目コードが長すぎます（99バイトまで）");
    EXPECT_EQ(Get("Items", "B1", "Description"), "One") << "the first line stands";
    EXPECT_EQ(Get("Items", "B2", "Description"), "<missing>") << "never cut";

    // A message names the file's own line, as an editor shows it: empty lines and a cell
    // of two lines before it count.
    I lines(profile, "ItemsCSVImport", kItemImportFields);
    std::string spaced = File("spaced.csv", "C1,Apple\r\n\r\nC2,\"Two\r\nlines\"\r\n\nC3,Cherry\n,NoCode\n");
    EXPECT_EQ(Run(lines, spaced, {I::kCode, I::kName}), 0);
    EXPECT_EQ(Log(lines), std::vector<std::string>{"行番号#0007：（必須）品目コードが空です"});
    EXPECT_EQ(Get("Items", "C2", "Description"), "Two\nlines");
}

TEST_F(CsvImportTest, ReimportingAnItemChangesOnlyTheAssignedValues) {
    I first(profile, "ItemsCSVImport", kItemImportFields);
    ASSERT_EQ(Run(first, File("full.csv", "P1,Pen,100,5,10,2,1\nP2,Ink,50,0,0,0,0\n"),
                  {I::kCode, I::kName, I::kPrice, I::kQuantity, I::kIdealQuantity, I::kWarnQuantity, I::kTax}),
              0);
    EXPECT_EQ(Get("Items", "P1", "ManageInventory"), "1");
    EXPECT_EQ(Get("Items", "P1", "TaxRate"), "1");
    EXPECT_EQ(Get("Items", "P2", "TaxRate"), "0");
    EXPECT_EQ(Get("Items", "P2", "ManageInventory"), "<none>");

    I again(profile, "ItemsCSVImport", kItemImportFields);
    ASSERT_EQ(Run(again, File("price.csv", "P1,250\n"), {I::kCode, I::kPrice}), 0);
    EXPECT_EQ(Get("Items", "P1", "Value"), "25000");
    EXPECT_EQ(Get("Items", "P1", "Description"), "Pen");
    EXPECT_EQ(Get("Items", "P1", "Quantity"), "5.000000");
    EXPECT_EQ(Get("Items", "P1", "TaxRate"), "1");

    // The same for a customer: only the assigned columns change.
    Put("Customers", "Kato", {{"Phone", "03"}, {"Email", "k@example.com"}});
    C customer(profile, "CustomerCSVImport", kCustomerImportFields);
    ASSERT_EQ(Run(customer, File("c.csv", "Kato,Sato\n"), {C::kName, C::kSalesPerson}), 0);
    EXPECT_EQ(Get("Customers", "Kato", "Email"), "k@example.com");
    EXPECT_EQ(Get("Customers", "Kato", "SalesPerson"), "Sato");
    EXPECT_TRUE(profile.salesPersons->RecordExists("Sato"));
}

// A file longer than a batch is saved in batches; a record the store cannot write (its
// file's place taken by a folder) is logged at its own line and not counted, and every
// other line stands.
TEST_F(CsvImportTest, ManyLinesAreSavedInBatchesAndAFailedSaveIsLoggedAtItsLine) {
    const int lines = int(LImportBatch::kMost) * 2 + 37;
    std::string text;
    for (int i = 1; i <= lines; i++) text += "C" + std::to_string(10000 + i) + ",03-" + std::to_string(i) + "\n";
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    char blocked[kRecordPathSize];
    ASSERT_TRUE(customers.GetRecordPath(blocked, "C10700"));
    ASSERT_EQ(0, mkdir(blocked, 0700));
    C importer(profile, "CustomerCSVImport", kCustomerImportFields);
    ASSERT_EQ(Run(importer, File("many.csv", text), {C::kName, C::kPhone}), 0);
    EXPECT_EQ(lines - 1, importer.importedCount);
    EXPECT_EQ(1, importer.failedCount);
    EXPECT_EQ((std::vector<std::string>{std::string("行番号#0700：") + kImportSaveFailedText}), Log(importer));
    for (int i : {1, int(LImportBatch::kMost), int(LImportBatch::kMost) + 1, 699, 701, lines})
        EXPECT_EQ("03-" + std::to_string(i), Get("Customers", ("C" + std::to_string(10000 + i)).c_str(), "Phone")) << i;
}

// Prices and quantities read as the item form reads them: no number or beyond the range
// refuses the line (logged with its number) and the run goes on.
TEST_F(CsvImportTest, ItemNumbersAreReadAsTypedAndKeptInRange) {
    I items(profile, "ItemsCSVImport", kItemImportFields);
    ASSERT_EQ(Run(items, File("n.csv", "P1,nan,1\nP2,1,inf\nP3,99999999999999999,1\nP4,1,1e308\nP5,１２,３\n"),
                  {I::kCode, I::kPrice, I::kQuantity}),
              0);
    std::vector<std::string> log = Log(items);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "行番号#0001：「価格」は数字でなければなりません");
    EXPECT_EQ(log[2], "行番号#0003：価格は-10000000000000以上10000000000000以下でなければなりません。");
    for (const char* id : {"P1", "P2", "P3", "P4"}) EXPECT_EQ(Get("Items", id, "Value"), "<missing>") << id;
    EXPECT_EQ(Get("Items", "P5", "Value"), "1200");
    EXPECT_EQ(Get("Items", "P5", "Quantity"), "3.000000");
}

// The tax column takes a tax as the lists show it, or its choice number; a tax the
// business does not have fails the line instead of becoming the default rate.
TEST_F(CsvImportTest, TheTaxColumnTakesTheShownNameOrTheChoiceNumber) {
    Put("Misc", "Tax", {{"TaxSystem", "2"}, {"DefaultRate", "1"}, {"TaxName1", "消費税(10%)"},
                        {"TaxRate1", "10/0/0"}, {"TaxName2", "消費税(8%)"}, {"TaxRate2", "8/0/0"}});
    struct Case {
        const char* cell;
        const char* taxRate;  // "<missing>": the line failed
    } cases[] = {
        {"消費税(8%)", "3"}, {"消費税(10%)", "2"}, {" 消費税（８％） ", "3"}, {"無し", "1"},
        {"デフォルト", "0"}, {"３", "3"},          {"4", "<missing>"},        {"9", "<missing>"},
        {"消費税(5%)", "<missing>"},
    };
    std::string text;
    for (size_t i = 0; i < std::size(cases); i++) text += "T" + std::to_string(i) + ",\"" + cases[i].cell + "\"\n";
    I importer(profile, "ItemsCSVImport", kItemImportFields);
    ASSERT_EQ(Run(importer, File("taxes.csv", text), {I::kCode, I::kTax}), 0);
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(Get("Items", ("T" + std::to_string(i)).c_str(), "TaxRate"), cases[i].taxRate) << cases[i].cell;
    std::vector<std::string> log = Log(importer);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "行番号#0007：税金「4」はこの会社の税率にありません。") << "two taxes: choices 0 to 3";
    EXPECT_EQ(log[2], "行番号#0009：税金「消費税(5%)」はこの会社の税率にありません。");
}

// A chosen column moves to the field that chose it; a remembered pair on one column is
// kept as stored, and when one of the pair moves on the column feeds the other.
TEST_F(CsvImportTest, AssignmentsStayOneToOneUnlessRememberedOnOneColumn) {
    SpyImporter chosen;
    chosen.Assign(0, 1);
    chosen.Assign(1, 1);
    EXPECT_EQ(chosen.ColumnOfField(0), -1);
    EXPECT_EQ(chosen.ColumnOfField(1), 1);
    EXPECT_EQ(chosen.FieldOfColumn(1), 1);

    SpyImporter stored;
    stored.AssignStored(0, 0);
    stored.AssignStored(1, 0);
    EXPECT_EQ(stored.ColumnOfField(0), 0);
    EXPECT_EQ(stored.ColumnOfField(1), 0);
    stored.Assign(1, 1);
    EXPECT_EQ(stored.FieldOfColumn(0), 0) << "the column the pair shared feeds the one left on it";
    EXPECT_EQ(stored.FieldOfColumn(1), 1);
    snprintf(stored.path, sizeof stored.path, "%s", File("pair.csv", "h0,h1\na,b\n").c_str());
    stored.firstLine = 2;
    LPlainTaskRunner runner(monitor);
    EXPECT_EQ(stored.RunAsTask(runner), 0);
    EXPECT_EQ(stored.seen, "|0=a;1=b;");
}

}  // namespace
}  // namespace reportstest
