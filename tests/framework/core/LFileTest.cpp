/*
 * Tests line reading, writing, whole-file replacement, copying and text decoding on real files and
 * one pipe. The line tests feed exact bytes and compare the full list of lines, so a lost or
 * doubled line end shows. The replace and copy tests also list the folder afterwards, since
 * leftover temporary files would appear there, and check permission bits along with the contents.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/core/LDirectoryIterator.h"
#include "framework/core/LFile.h"
#include "framework/core/LFileCopy.h"
#include "framework/core/LReadFile.h"
#include "framework/core/LStringLongTemplate.h"
#include "support/TempDir.h"

namespace {

// Reads until ReadLine reports the end. The size includes the closing null, so 10 keeps at most
// nine characters of a line.
std::vector<std::string> ReadLines(LFile& file, size_t size = 260) {
    std::vector<std::string> lines;
    std::vector<char> buffer(size);
    while (file.ReadLine(buffer.data(), size)) lines.push_back(buffer.data());
    return lines;
}

// "\r\n" and "\n\r" each count as one line end, while "\r\r" and "\n\n" are two and give an empty
// line between. A line end at the very end of the file starts no further line: "\n" is one empty
// line, and an empty file has none.
TEST(LFileTest, LineEndsInEveryCombination) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"x\r\n\r\ny", {"x", "", "y"}},
        {"a\n\rb\r\rc\n\nd\n", {"a", "b", "", "c", "", "d"}},
        {"", {}},
        {"\n", {""}},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(dir.Sub("lines.txt"), c.bytes));
        LFile file;
        ASSERT_TRUE(file.Open(dir.Sub("lines.txt").c_str(), O_RDONLY));
        EXPECT_EQ(ReadLines(file), c.lines);
        LStringLongTemplate<char> line;
        EXPECT_FALSE(file.ReadLineLong(line));
    }
    LFile closed;
    // Filled beforehand to show that a failed read empties the buffer and leaves no old text for
    // the caller.
    char buffer[8] = "stale";
    EXPECT_FALSE(closed.ReadLine(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
}

TEST(LFileTest, LongLinesAreCutOrGrown) {
    testsupport::TempDir dir;
    std::string longLine(1000, 'z');
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("long.txt"), longLine + "\r\nnext"));
    LFile file;
    ASSERT_TRUE(file.Open(dir.Sub("long.txt").c_str(), O_RDONLY));
    // The first line is cut to nine characters and its remaining 991 are skipped, so the following
    // read starts at "next".
    EXPECT_EQ(ReadLines(file, 10), (std::vector<std::string>{"zzzzzzzzz", "next"}));
    // Opening again on the same object starts from the beginning of the file.
    ASSERT_TRUE(file.Open(dir.Sub("long.txt").c_str(), O_RDONLY));
    LStringLongTemplate<char> line;
    EXPECT_TRUE(file.ReadLineLong(line));
    EXPECT_EQ(std::string(line.GetText()), longLine);
    EXPECT_TRUE(file.ReadLineLong(line));
    EXPECT_STREQ(line.GetText(), "next");
}

TEST(LFileTest, ReadsLinesFromAPipe) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const char text[] = "one\rtwo\n";
    ASSERT_EQ(write(fds[1], text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
    // With the write end closed, the reader meets the end of the data after "two" instead of
    // blocking.
    close(fds[1]);
    LFile file(fds[0]);
    // A pipe cannot seek back: the byte read after "one\r" must not be lost.
    EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"one", "two"}));
}

// Without an open file, writing an empty text succeeds as there is nothing to do, while any real
// text fails.
TEST(LFileTest, WriteTextAndLines) {
    testsupport::TempDir dir;
    LFile file;
    EXPECT_TRUE(file.WriteText(""));
    EXPECT_FALSE(file.WriteText("x"));
    ASSERT_TRUE(file.Open(dir.Sub("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC));
    // The flags passed to Open do not include O_CLOEXEC, so Open must add it itself; otherwise
    // started programs would inherit the descriptor.
    EXPECT_NE(fcntl(file.fd, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_TRUE(file.Write("a"));
    file.WriteLine("b");
    file.Close();
    EXPECT_EQ(testsupport::ReadFile(dir.Sub("out.txt")), "ab\n");
    struct stat st;
    ASSERT_EQ(stat(dir.Sub("out.txt").c_str(), &st), 0);
    // Neither group nor others may have any access to a file that Open creates.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

// The old text is longer than the new, so writing over it in place without cutting would leave a
// tail behind.
TEST(LFileTest, ReplaceContentsSwapsTheWholeFileAndLeavesNoTemp) {
    testsupport::TempDir dir;
    std::string path = dir.Sub("settings.txt");
    ASSERT_TRUE(testsupport::WriteFile(path, "old and longer text"));
    ASSERT_TRUE(LFileReplaceContents(path.c_str(), "new", 3));
    EXPECT_EQ(testsupport::ReadFile(path), "new");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::vector<std::string> names;
    LWildcardDirectoryIterator it;
    for (bool open = it.Open(dir.Path().c_str(), "*"); open; open = it.NextAccepted())
        names.push_back(it.GetName());
    EXPECT_EQ(names, std::vector<std::string>{"settings.txt"});
    // The parent folder is missing, so the call has to fail.
    EXPECT_FALSE(LFileReplaceContents(dir.Sub("missing/folder.txt").c_str(), "x", 1));
}

TEST(LFileCopyTest, CopiesDataModeAndTimesAndReplacesWhole) {
    testsupport::TempDir dir;
    std::string src = dir.Sub("src.txt"), dst = dir.Sub("dst.txt");
    ASSERT_TRUE(testsupport::WriteFile(src, "new contents"));
    ASSERT_EQ(chmod(src.c_str(), 0640), 0);
    struct timespec times[2] = {{1000000, 0}, {1234567, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, src.c_str(), times, 0), 0);
    EXPECT_TRUE(LFileCopy(src.c_str(), dst.c_str()));
    ASSERT_TRUE(testsupport::WriteFile(src, "newer"));
    ASSERT_EQ(chmod(src.c_str(), 0777), 0);
    EXPECT_TRUE(LFileCopy(src.c_str(), dst.c_str()));
    EXPECT_EQ(testsupport::ReadFile(dst), "newer");
    struct stat st;
    ASSERT_EQ(stat(dst.c_str(), &st), 0);
    // The source has 0777; clearing the write bits of group and others (022) gives 0755.
    EXPECT_EQ(st.st_mode & 07777, 0755u);  // never writable by others
    EXPECT_FALSE(LFileCopy(dir.Sub("missing").c_str(), dst.c_str()));
    // The failed copy must leave the earlier target as it was.
    EXPECT_EQ(testsupport::ReadFile(dst), "newer");
    // No temporary copy is left behind.
    LWildcardDirectoryIterator it;
    int entries = 0;
    for (bool open = it.Open(dir.Path().c_str(), "*"); open; open = it.NextAccepted()) entries++;
    // Just the source and the target.
    EXPECT_EQ(entries, 2);
}

TEST(LFileCopyTest, KeepsTimes) {
    testsupport::TempDir dir;
    std::string src = dir.Sub("src.txt"), dst = dir.Sub("dst.txt");
    ASSERT_TRUE(testsupport::WriteFile(src, "x"));
    // The first entry is the access time and the second the modification time, which is the one
    // compared below.
    struct timespec times[2] = {{1000000, 0}, {1234567, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, src.c_str(), times, 0), 0);
    ASSERT_TRUE(LFileCopy(src.c_str(), dst.c_str()));
    struct stat st;
    ASSERT_EQ(stat(dst.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1234567);
}

// UTF-16 in either byte order is turned into UTF-8 and the mark is dropped, so FF FE E5 65 becomes
// E6 97 A5. Inputs with zero bytes are built with an explicit length, as a plain literal would
// stop at the first zero.
TEST(LReadFileTest, WholeFilesAndByteOrderMarks) {
    struct Case {
        std::string bytes;
        std::string text;
    } cases[] = {
        {std::string("\xFE\xFF\x00\x41\x00\x42", 6), "AB"},
        {std::string("\xFF\xFE\x41\x00\x42\x00", 6), "AB"},
        {"\xFF\xFE\xE5\x65", "\xE6\x97\xA5"},  // U+65E5
        {"\xEF\xBB\xBFx", "x"},
        {"q", "q"},
        {"", ""},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(dir.Sub("f"), c.bytes));
        LStringLongTemplate<char> text;
        ASSERT_TRUE(LReadTextFile(dir.Sub("f").c_str(), text));
        // Compared by length, because the text "a\0b" has to survive past its zero byte.
        EXPECT_EQ(std::string(text.GetText(), text.GetLength()), c.text);
    }
    // A file of 300000 bytes must arrive in full, not just its first part.
    std::string big(300000, 'b');
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("big"), big));
    LStringLongTemplate<char> text;
    ASSERT_TRUE(LReadFileToString(dir.Sub("big").c_str(), text));
    EXPECT_EQ(text.GetLength(), big.size());
    EXPECT_FALSE(LReadFileToString(dir.Sub("missing").c_str(), text));
}

}  // namespace
