// A built report as a CSV file: golden bytes with and without the byte-order mark, a
// read-back by Python's csv module, the file's mode, and a file locked by another
// process left as it was.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "app/render/ReportCsvFile.h"
#include "app/reports/LOrdersReport.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LUserFileMode.h"
#include "tests/app/reports/ReportFixture.h"

namespace {

using reportstest::FixedClock;

const LFileLockClock kNoWait = {[](unsigned, void*) {}, nullptr};

const char kGolden[] =
    "\"日付\",\"注文書\",\"取引先\",\"営業担当者\",\"状況\",\"金額\"\r\n"
    "\"2024/01/10\",\"O1\",\"Acme\",\"Ann \"\"A\"\" B  C\",\"未処理\",\"$10.00\"\r\n"
    "\"合計\",\"\",\"\",\"\",\"\",\"$10.00\"\r\n";

class ReportCsvTest : public reportstest::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        userMask = LUserUmask();
        LUserUmaskRemember(022);
        Select({"Acme"});
        Put("Orders", "O1",
            {{"Date", "2024-01-10"},
             {"Customer", "Acme"},
             {"SalesPerson", "Ann \"A\"\tB\r\nC"},
             {"Total", "1000"}});
    }
    std::string Write(const char* name, bool* ok = nullptr) {
        LOrdersReport report(&profile, &period, 0, true, &selection, FixedClock);
        report.Build();
        std::string path = dir.Sub(name);
        bool written = WriteCsvFile(report.table, path.c_str(), &kNoWait);
        if (ok) *ok = written;
        return path;
    }
    void TearDown() override {
        LUserUmaskRemember(userMask);
        ReportTest::TearDown();
    }
    mode_t userMask = 022;
};

TEST_F(ReportCsvTest, WritesQuotedFieldsWithAndWithoutTheByteOrderMark) {
    bool ok = false;
    Options({{"CSVBOMIncluded", "0"}});
    std::string path = Write("plain.csv", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(testsupport::ReadFile(path), kGolden);
    // A new file is the user's document: the mode their own mask gives it (022 here,
    // while the process works with 077). A file that is there keeps its mode, as the
    // web download's private temporary file does.
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    Write("plain.csv", &ok);
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A business that never chose: the mark, so a Japanese spreadsheet reads UTF-8.
    Options({{"CSVBOMIncluded", ""}});
    path = Write("bom.csv", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(testsupport::ReadFile(path), std::string("\xEF\xBB\xBF") + kGolden);

    // Python's reader sees the cells as written (control characters as blanks).
    std::string command =
        "python3 -c 'import csv,sys,json; print(json.dumps(list(csv.reader(open(sys.argv[1], "
        "newline=\"\", encoding=\"utf-8-sig\"))), ensure_ascii=False))' " +
        path;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string json;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) json.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(json,
              "[[\"日付\", \"注文書\", \"取引先\", \"営業担当者\", \"状況\", \"金額\"], "
              "[\"2024/01/10\", \"O1\", \"Acme\", \"Ann \\\"A\\\" B  C\", \"未処理\", \"$10.00\"], "
              "[\"合計\", \"\", \"\", \"\", \"\", \"$10.00\"]]\n");
}

TEST_F(ReportCsvTest, FormulaLikeNamesAreWrittenAsTextAndAmountsStayNumbers) {
    Options({{"CSVBOMIncluded", "0"}});
    Put("Orders", "O1", {{"Customer", "=HYPERLINK(\"http://x\")"}, {"SalesPerson", "@SUM(A1)"}, {"Total", "-1000"}});
    Select({"=HYPERLINK(\"http://x\")"});
    std::string text = testsupport::ReadFile(Write("formula.csv"));
    EXPECT_NE(text.find("\"'=HYPERLINK(\"\"http://x\"\")\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"'@SUM(A1)\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"-$10.00\""), std::string::npos) << "a negative amount stays a number: " << text;
}

TEST_F(ReportCsvTest, AFileLockedByAnotherProcessIsLeftAsItWas) {
    std::string path = dir.Sub("held.csv");
    ASSERT_TRUE(testsupport::WriteFile(path, "kept"));
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = open(path.c_str(), O_RDWR);
        char c = flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1) _exit(1);
        if (read(release[0], &c, 1) < 0) _exit(1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    bool ok = true;
    Write("held.csv", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(testsupport::ReadFile(path), "kept");

    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
    Write("held.csv", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(testsupport::ReadFile(path), std::string("\xEF\xBB\xBF") + kGolden);

    bool missingFolder = true;
    Write("no/such/folder.csv", &missingFolder);
    EXPECT_FALSE(missingFolder);
}

}  // namespace
