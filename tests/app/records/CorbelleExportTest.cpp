// The Corbelle hand-over: the transaction file's exact bytes, the lock and date
// failures, and the start of a stand-in Corbelle with its argument vector.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/records/CorbelleExport.h"
#include "app/records/LRunProgram.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStandardFolders.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

namespace {

class MessageMonitor : public LPlainTaskMonitor {
public:
    void ShowMessage(const char* text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// Binary mode keeps the "\r\n" pairs comparable byte for byte. A file that cannot be opened reads
// as "", which then shows up as a mismatch in the caller.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lines end in "\r\n" and are indented with tabs, and nothing follows the closing tag. The amount
// is passed as finished text, so rounding is checked too.
std::string Expected(const char* date, const char* amount) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<transactions>\r\n\t<transaction>\r\n"
                       "\t\t<type>1</type>\r\n\t\t<date>") +
           date + "</date>\r\n\t\t<amount>" + amount + "</amount>\r\n\t</transaction>\r\n</transactions>";
}

struct FakeLookup {
    std::string program;
    int calls = 0;
    // Static because the lookup hook takes a plain function; the object comes back through
    // context. Each request is counted, even for another name, so calls of 0 means that no program
    // was looked for.
    static bool Find(char* out, const char* name, void* context) {
        auto* self = static_cast<FakeLookup*>(context);
        self->calls++;
        if (std::string(name) != "Corbelle") return false;
        snprintf(out, 260, "%s", self->program.c_str());
        return true;
    }
};

class CorbelleExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        applications = home.Home() + "/Applications";
        mkdir(applications.c_str(), 0700);
        lookup.program = applications + "/Corbelle";
        std::string source = testsupport::SourceDir() + "/tests/fakes/Corbelle";
        // The temporary stream closes at the end of this statement, so the copy is complete before
        // it is made executable and run.
        std::ofstream(lookup.program) << ReadAll(source);
        chmod(lookup.program.c_str(), 0700);
        log = home.Home() + "/corbelle.log";
        // Set before any start, because a started program gets its environment from this process.
        setenv("FAKE_CORBELLE_LOG", log.c_str(), 1);
        RunProgramSetLookup(FakeLookup::Find, &lookup);
    }
    // The hook holds a pointer to this fixture's lookup, so it must be cleared before the fixture
    // is destroyed.
    void TearDown() override {
        RunProgramSetLookup(nullptr, nullptr);
        unsetenv("FAKE_CORBELLE_LOG");
    }
    // The stand-in runs on alone: its log appears whole once it is done.
    std::string WaitForLog() {
        // Polls every 10 ms, for about ten seconds at most. If the log never appears, the result
        // is "" and the caller's comparison fails.
        for (int i = 0; i < 1000 && access(log.c_str(), F_OK) != 0; i++) usleep(10000);
        return ReadAll(log);
    }

    // The files in the caches folder.
    int CountFiles() {
        LStringShortTemplate<char> caches;
        LStandardFolderPath(LStandardFolder::Caches, caches);
        int files = 0;
        // A folder that does not exist counts as 0 files. Names starting with a dot are skipped,
        // which also drops "." and "..".
        if (DIR* folder = opendir(caches.GetText())) {
            while (dirent* entry = readdir(folder))
                if (entry->d_name[0] != '.') files++;
            closedir(folder);
        }
        return files;
    }

    testsupport::ScopedUserHome home;
    std::string applications;
    std::string log;
    FakeLookup lookup;
};

TEST_F(CorbelleExportTest, TheFileHoldsTheTransactionExactly) {
    // The amount has two decimals whatever the currency has: 500 with 0 digits becomes 500.00, and
    // 1234567 with 3 digits is 1234.567, rounded to 1234.57.
    struct Case {
        int64_t minor;
        int digits;
        const char* text;
    } cases[] = {{123456, 2, "1234.56"}, {500, 0, "500.00"}, {1234567, 3, "1234.57"}, {-150, 2, "-1.50"}};
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        LTransactionExportArgs args;
        // The cases write to the same path, so a shorter text such as "-1.50" after "1234.57" also
        // shows that no tail of the earlier file remains.
        snprintf(args.path, sizeof args.path, "%s/t.xml", dir.Path().c_str());
        snprintf(args.date, sizeof args.date, "2024-03-05");
        args.amount = CorbelleAmountFromMinor(c.minor, c.digits);
        MessageMonitor monitor;
        ASSERT_EQ(ExportTransactionXml(monitor, args), 0);
        EXPECT_EQ(ReadAll(args.path), Expected("2024-03-05", c.text)) << c.minor;
        EXPECT_TRUE(monitor.messages.empty());
    }
}

TEST_F(CorbelleExportTest, ALockedFileOrAFalseDateFailsWithTwo) {
    testsupport::TempDir dir;
    LTransactionExportArgs args;
    snprintf(args.path, sizeof args.path, "%s/t.xml", dir.Path().c_str());
    snprintf(args.date, sizeof args.date, "2024-03-05");
    args.lockTimeoutMs = 40;
    int holder = open(args.path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A flock lock belongs to the open file, not to the process, so it also holds off a second
    // open made by this same test.
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    MessageMonitor locked;
    EXPECT_EQ(ExportTransactionXml(locked, args), 2);
    ASSERT_EQ(locked.messages.size(), 1u);
    EXPECT_EQ(locked.messages[0], "書き込み用のxmlファイルを開くことができません。");
    // Closing the only descriptor releases the lock, so the failures below come from the dates
    // alone.
    close(holder);

    // A one-digit month, markup that would add a second type element, an empty text, a month 13
    // and letters: each must be refused with one message.
    for (const char* date : {"2024-3-05", "2024-03-05</date><type>2</type><date>", "", "2024-13-01", "abcd-01-01"}) {
        snprintf(args.date, sizeof args.date, "%s", date);
        MessageMonitor monitor;
        EXPECT_EQ(ExportTransactionXml(monitor, args), 2) << date;
        EXPECT_EQ(monitor.messages.size(), 1u);
    }
}

TEST_F(CorbelleExportTest, CorbelleStartsWithTheArgumentVectorOnAPrivateCacheFile) {
    MessageMonitor monitor;
    ASSERT_EQ(CorbelleExportTransaction(monitor, "2024-03-05", 123456, 2), 0);
    std::string arguments = WaitForLog();
    LStringShortTemplate<char> caches;
    LStandardFolderPath(LStandardFolder::Caches, caches);
    // The log has one argument per line. The prefix runs up to and including the "0" that begins
    // the file name.
    std::string prefix = std::string("--deleteimportfile\n--importtransaction\n") + caches.GetText() + "/0";
    ASSERT_EQ(arguments.rfind(prefix, 0), 0u) << arguments;
    // Starts one character early to keep that "0" and stops before the final line break: with six
    // characters and a line break after the prefix, the length is 7.
    std::string path = arguments.substr(prefix.size() - 1, arguments.size() - prefix.size());
    EXPECT_EQ(path.size(), 7u) << "0 and six unique characters";
    std::string file = std::string(caches.GetText()) + "/" + path;
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // Readable and writable by the owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadAll(log + ".file"), Expected("2024-03-05", "1234.56"));
}

TEST_F(CorbelleExportTest, CorbelleIsNotStartedWhenTheExportFailed) {
    MessageMonitor monitor;
    EXPECT_EQ(CorbelleExportTransaction(monitor, "05/03/2024", 100, 2), 2);
    // The export fails on the date first, so the program is not even looked up.
    EXPECT_EQ(lookup.calls, 0);
    EXPECT_EQ(CountFiles(), 0) << "nothing is left behind";

    // A missing Corbelle is said, not hidden.
    lookup.program.clear();
    // The date is valid this time, so the failure lies in finding the program, and the exported
    // file must not stay in the caches folder.
    RunProgramSetLookup([](char*, const char*, void*) { return false; }, nullptr);
    MessageMonitor missing;
    EXPECT_EQ(CorbelleExportTransaction(missing, "2024-03-05", 100, 2), 2);
    EXPECT_EQ(missing.messages.size(), 1u);
    EXPECT_EQ(CountFiles(), 0);
}

}  // namespace
