/*
 * Checks the comma-separated text code from single cells up to whole files. Cells are guarded
 * against being taken for formulas, fields are split and written, and files are read line by line
 * through a buffer. The plain reader returns physical lines, while the CSV reader joins quoted
 * line breaks and can turn tab-separated UTF-16 into quoted comma fields. Both hold a current line
 * as soon as Open returns, and a tokenizer can then split that line. The file tests run inside a
 * scoped home folder, where converted copies are also looked for.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <dirent.h>

#include <string>
#include <vector>

#include "framework/core/LBufferedFileReader.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LCsvWriter.h"
#include "support/TempDir.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {
// Begin already stands on the first field and sets end when there is none, so end is tested before
// each read and empty text gives an empty list.
std::vector<std::string> Fields(const char* text) {
    std::vector<std::string> out;
    LCommaTokenizer t;
    for (t.Begin(text); !t.end; t.Next()) out.push_back(t.GetField());
    return out;
}

// Writes each unit low byte first. With mark false the FF FE prefix is left out, which the reader
// takes for plain bytes.
std::string Utf16Le(const std::u16string& text, bool mark = true) {
    std::string bytes = mark ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t u : text) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

// Starts with the line that Open has already loaded. Calling NextNonEmptyLine first would lose it.
std::vector<std::string> Lines(LBufferedFileReader& reader) {
    std::vector<std::string> out;
    while (reader.HasLine()) {
        out.push_back(reader.GetLine());
        reader.NextNonEmptyLine();
    }
    return out;
}

// Names starting with a dot are not counted, which also leaves out "." and "..". A folder that
// can't be opened counts as 0.
size_t FilesIn(const std::string& folder) {
    size_t n = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.') n++;
        closedir(dir);
    }
    return n;
}

// A leading sign alone doesn't decide: "-1,000" reads as a number and stays bare, while "-A1" gets
// the apostrophe. A cell that already looks guarded must be guarded again, or reading back would
// strip its own apostrophe: "'=1" is written as "''=1" and returns as "'=1". An ordinary
// "'quoted'" passes both ways unchanged.
TEST(LCsvGuardCell, FormulaCellsGetAnApostropheNumbersDoNotAndReadingBackUndoesIt) {
    struct Case {
        const char* cell;
        bool guarded;
    } const cases[] = {
        {"=1+1", true}, {"+A1", true}, {"+81 3 1234", false}, {"-A1", true}, {"@SUM(A1)", true}, {"\tx", true}, {"\rx", true},
        {"-", true}, {"'=1", true}, {"''-x", true},
        {"-1,000", false}, {"-￥1,000", false}, {"-$10.00", false}, {"+5%", false}, {"-1.234,56 €", false},
        {"Acme", false}, {"'quoted'", false}, {"", false}, {"a=b", false}, {"株式会社=", false},
    };
    for (const Case& c : cases) {
        LStringLongTemplate<char> out;
        LCsvGuardCell(c.cell, out);
        EXPECT_EQ(LCsvCellNeedsGuard(c.cell), c.guarded) << c.cell;
        EXPECT_EQ(std::string(out.GetText()), (c.guarded ? "'" : "") + std::string(c.cell)) << c.cell;
        EXPECT_STREQ(LCsvUnguardCell(out.GetText()), c.cell) << "read back as written";
    }
}

}  // namespace

// A comma at the very end opens no further field, so ",," gives two empty fields and not three.
// Blanks around a bare field are trimmed, text between a closing quote and the next comma is
// dropped, and an unclosed quote takes the rest, commas included.
TEST(LCommaTokenizer, Fields) {
    struct Case {
        const char* text;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,\"b,\"\"c\"\"\", d ,", {"a", "b,\"c\"", "d"}},
        {"", {}},
        {nullptr, {}},
        {",,", {"", ""}},
        {"  x y  ,\ty", {"x y", "y"}},
        {"\"unclosed, rest", {"unclosed, rest"}},
        {"\"q\" junk ,next", {"q", "next"}},
        {"\"multi\nline\",2", {"multi\nline", "2"}},
        {"\xE6\x97\xA5,\"\xE6\x9C\xAC\"", {"\xE6\x97\xA5", "\xE6\x9C\xAC"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Fields(c.text), c.fields) << (c.text ? c.text : "(null)");
}

// TakeField and SwapField both hand over the current field and move on, so no Next stands between
// them. TakeField cuts to the array: of 300 characters 259 remain, plus the ending zero. Past the
// last field, GetField returns an empty text.
TEST(LCommaTokenizer, TakeAndSwap) {
    LCommaTokenizer t;
    std::string longField(300, 'x');
    std::string text = longField + ",second,third";
    t.Begin(text.c_str());
    char buffer[260];
    t.TakeField(buffer);
    EXPECT_EQ(std::string(buffer), std::string(259, 'x'));
    LLongString mine("old");
    t.SwapField(mine);
    EXPECT_STREQ(mine.GetText(), "second");
    EXPECT_STREQ(t.GetField(), "third");
    t.Next();
    EXPECT_TRUE(t.end);
    EXPECT_STREQ(t.GetField(), "");
}

// Entries are compared whole, ignoring case and surrounding blanks, so "tax" matches " TAX " but
// not "taxes". Removing an entry takes one comma with it, and a name that isn't there changes
// nothing. Append doesn't look for duplicates and puts no comma in front of the first entry.
TEST(LCommaList, ContainsRemoveAppend) {
    EXPECT_TRUE(LCommaListContains("vat, TAX ,gst", "tax"));
    EXPECT_FALSE(LCommaListContains("vat,taxes", "tax"));
    EXPECT_FALSE(LCommaListContains("", "tax"));

    LLongString list("vat,TAX,gst");
    LCommaListRemove(list, "Tax");
    EXPECT_STREQ(list.GetText(), "vat,gst");
    LCommaListRemove(list, "none");
    EXPECT_STREQ(list.GetText(), "vat,gst");
    LCommaListRemove(list, "vat");
    LCommaListRemove(list, "gst");
    EXPECT_STREQ(list.GetText(), "");

    LCommaListAppend(list, "a");
    LCommaListAppend(list, "b");
    LCommaListAppend(list, "a");
    EXPECT_STREQ(list.GetText(), "a,b,a");
}

TEST(LCsvWriter, QuotesAndControlBytes) {
    LCsvLineWriter writer;
    writer.AddField("say \"hi\"\tnow");
    writer.AddField("");
    writer.AddField("\xE6\x97\xA5\x01");
    // Quotes are doubled, while the tab and the 0x01 byte each become a blank. An empty value is
    // still written as a pair of quotes.
    EXPECT_STREQ(writer.GetText(), "\"say \"\"hi\"\" now\",\"\",\"\xE6\x97\xA5 \"");

    TempDir dir;
    int fd = open(dir.Sub("out.csv").c_str(), O_WRONLY | O_CREAT, 0600);
    writer.EndLine(fd);
    close(fd);
    // EndLine adds CR LF to the line and writes it out, but leaves the text in the writer, so the
    // two can be compared afterwards.
    EXPECT_EQ(ReadFile(dir.Sub("out.csv")), std::string(writer.GetText()));
    EXPECT_EQ(std::string(writer.GetText()).substr(writer.line.length - 2), "\r\n");

    LLongString line;
    LCsvAppendField(line, "a\nb");
    LCsvAppendField(line, "x\"y");
    EXPECT_STREQ(line.GetText(), "\"a b\",\"x\"\"y\"");
    EXPECT_GE(line.capacity, 260u);
}

// The value "quoted", with its quotes, is written with three quotes on each side: one pair
// encloses the field and the doubled ones stand for its own.
TEST(LCsvWriter, WrittenLineReadsBack) {
    LCsvLineWriter writer;
    const char* values[] = {"plain", "with, comma", "\"quoted\"", ""};
    for (const char* v : values) writer.AddField(v);
    std::vector<std::string> expected(values, values + 4);
    // The tokenizer drops an empty last field only when the line ends in a comma.
    EXPECT_EQ(Fields(writer.GetText()), expected);
}

// GoogleTest builds a new fixture object for each test, so each one has its own home member and
// file names can repeat between tests.
class LBufferedFileReaderTest : public ::testing::Test {
protected:
    // The path is returned by value. Used as Make(...).c_str(), it lives only until the enclosing
    // Open call has returned.
    std::string Make(const std::string& name, const std::string& bytes) {
        std::string path = home.Home() + "/" + name;
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }
    testsupport::ScopedUserHome home;
};

// CR, LF and CR LF each end a line, empty lines are skipped, and the last line needs no line end.
// A file that can't be opened acts like an empty one: fd is -1 and reads return nothing.
TEST_F(LBufferedFileReaderTest, LineEndsAndEmptyLines) {
    LBufferedFileReader reader;
    reader.Open(Make("a.txt", "\r\n\none\rtwo\r\nthree\n\r\nlast").c_str(), 500);
    EXPECT_EQ(Lines(reader), (std::vector<std::string>{"one", "two", "three", "last"}));

    LBufferedFileReader missing;
    missing.Open((home.Home() + "/nope.txt").c_str(), 500);
    EXPECT_EQ(missing.fd, -1);
    EXPECT_FALSE(missing.HasLine());
    char buf[10];
    EXPECT_FALSE(missing.ReadLine(buf, sizeof buf));
    EXPECT_EQ(missing.Read(buf, sizeof buf), 0u);
}

TEST_F(LBufferedFileReaderTest, CrLfSplitAcrossBufferLoads) {
    // The CR is the 8192nd byte and its LF the first byte of the next load.
    std::string bytes = std::string(8191, 'a') + "\r\nnext\n";
    LBufferedFileReader reader;
    reader.Open(Make("split.txt", bytes).c_str(), 500);
    ASSERT_TRUE(reader.HasLine());
    // The current line is cut to 7999 characters, yet the next read must give "next". If the LF in
    // the new load counted as a line end of its own, an empty line would come first.
    EXPECT_EQ(strlen(reader.GetLine()), 7999u);
    char line[9000];
    ASSERT_TRUE(reader.ReadLine(line, sizeof line));
    EXPECT_STREQ(line, "next");
    EXPECT_FALSE(reader.ReadLine(line, sizeof line));

    // From the start again, ReadLine is bounded by the caller's array and not by the current-line
    // limit, so all 8191 characters arrive.
    reader.Seek(0);
    ASSERT_TRUE(reader.ReadLine(line, sizeof line));
    EXPECT_EQ(strlen(line), 8191u);
    ASSERT_TRUE(reader.ReadLine(line, sizeof line));
    EXPECT_STREQ(line, "next");
}

// The rest of an overlong line is dropped and doesn't show up as another line. The CSV reader
// keeps 8191 characters where the plain one keeps 7999.
TEST_F(LBufferedFileReaderTest, OverlongLinesAreCut) {
    std::string bytes = std::string(9000, 'x') + "\nafter\n";
    LBufferedFileReader plain;
    plain.Open(Make("long.csv", bytes).c_str(), 500);
    EXPECT_EQ(strlen(plain.GetLine()), 7999u);
    plain.NextNonEmptyLine();
    EXPECT_STREQ(plain.GetLine(), "after");

    LCsvFileReader csv;
    csv.Open((home.Home() + "/long.csv").c_str(), 500);
    EXPECT_EQ(strlen(csv.GetLine()), 8191u);
    csv.NextNonEmptyLine();
    EXPECT_STREQ(csv.GetLine(), "after");
}

TEST_F(LBufferedFileReaderTest, ByteOrderMarksAndUtf16) {
    const char* utf8 = "\xE5\x90\x8D\xE5\x89\x8D,\xF0\x9F\x98\x80\tx\r\n2,b\r\n";
    LBufferedFileReader withMark;
    withMark.Open(Make("bom.csv", std::string("\xEF\xBB\xBF") + utf8).c_str(), 500);
    EXPECT_STREQ(withMark.GetLine(), "\xE5\x90\x8D\xE5\x89\x8D,\xF0\x9F\x98\x80\tx");

    // A surrogate pair straddling the 2048-byte chunk boundary survives the conversion.
    std::u16string text = u"h\th\r\n" + std::u16string(1018, u'a') + u"\U0001F600\u540D\t1\r\n2,b\r\n";
    // After the mark come 5 + 1018 = 1023 units, or 2046 bytes. The high surrogate fills the last
    // two bytes of the first 2048 and the low one opens the next chunk.
    std::string path = Make("u16.csv", Utf16Le(text));
    std::string first = std::string(1018, 'a') + "\xF0\x9F\x98\x80\xE5\x90\x8D";
    {
        LBufferedFileReader plain;
        plain.Open(path.c_str(), 500);
        EXPECT_FALSE(plain.copyPath.IsEmpty());
        EXPECT_EQ(Lines(plain), (std::vector<std::string>{"h\th", first + "\t1", "2,b"}));
        // The path is copied out before Close, which deletes the converted file.
        std::string copy = plain.copyPath.GetText();
        EXPECT_EQ(access(copy.c_str(), F_OK), 0);
        plain.Close();
        EXPECT_NE(access(copy.c_str(), F_OK), 0);
    }
    {
        // A tab in the first chunk makes the CSV reader rewrite every line of a UTF-16
        // file as quoted comma-separated fields (a comma stays inside its value); a tab
        // only further on changes nothing.
        LCsvFileReader csv;
        csv.Open(path.c_str(), 500);
        EXPECT_EQ(Lines(csv), (std::vector<std::string>{"\"h\",\"h\"", "\"" + first + "\",\"1\"", "\"2,b\""}));
        // 1100 units are 2200 bytes, so this tab lies beyond the first chunk and the line stays as
        // it was.
        std::u16string late = std::u16string(1100, u'a') + u"\t1\r\n";
        csv.Open(Make("late.csv", Utf16Le(late)).c_str(), 500);
        EXPECT_EQ(Lines(csv), (std::vector<std::string>{std::string(1100, 'a') + "\t1"}));
    }
    // The readers above are gone by now, and csv was opened a second time without a Close between,
    // yet no converted copy may remain.
    EXPECT_EQ(FilesIn(home.Home() + "/.cache/Orvanta"), 0u);

    // Without its mark (or big-endian) the file is read as raw bytes.
    LBufferedFileReader raw;
    raw.Open(Make("nomark.csv", Utf16Le(u"ab", false)).c_str(), 500);
    // The byte after 'a' is the zero half of its unit, so just one byte is compared.
    EXPECT_EQ(std::string(raw.GetLine(), 1), "a");
}

// A flock lock belongs to the open file description, so the holder blocks a second open even
// within one process. Closing the holder releases the lock, and the same reader object can then
// open the file.
TEST_F(LBufferedFileReaderTest, LockedFileReadsEmpty) {
    std::string path = Make("locked.csv", "a,b\n");
    int holder = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    LBufferedFileReader reader;
    reader.Open(path.c_str(), 50);
    EXPECT_EQ(reader.fd, -1);
    EXPECT_FALSE(reader.HasLine());
    close(holder);
    reader.Open(path.c_str(), 50);
    EXPECT_STREQ(reader.GetLine(), "a,b");
}

TEST_F(LBufferedFileReaderTest, BlockReadsTellAndReadAt) {
    std::string bytes;
    for (int i = 0; i < 20000; i++) bytes.push_back(static_cast<char>('a' + i % 26));
    std::string path = Make("blob.bin", bytes);
    LBufferedFileReader reader;
    reader.Open(path.c_str(), 500);  // the first line is the whole file, cut
    // Open has already consumed bytes for the current line, so block reads from the start need
    // this Seek.
    reader.Seek(0);
    char small[10];
    EXPECT_EQ(reader.Read(small, 10), 10u);
    EXPECT_EQ(reader.Tell(), 10);
    std::string big(12000, 0);
    EXPECT_EQ(reader.Read(big.data(), big.size()), 12000u);
    EXPECT_EQ(big, bytes.substr(10, 12000));
    EXPECT_EQ(reader.Tell(), 12010);

    char at[5] = {};
    // Offset 2603 is 100 full alphabets plus 3, which is 'd'. ReadAt leaves the position at that
    // offset and not behind the bytes it read, and the refused offset -1 doesn't move it. The next
    // Read therefore returns 20000 - 2603 = 17397 bytes.
    EXPECT_EQ(reader.ReadAt(at, 26 * 100 + 3, 4), 4u);
    EXPECT_STREQ(at, "defg");
    EXPECT_EQ(reader.Tell(), 26 * 100 + 3);
    EXPECT_EQ(reader.ReadAt(at, -1, 4), 0u);
    std::string rest(30000, 0);
    EXPECT_EQ(reader.Read(rest.data(), rest.size()), 20000u - 2603u);

    LCommaTokenizer t;
    LBufferedFileReader csv;
    csv.Open(Make("f.csv", "\"a\", b\n").c_str(), 500);
    csv.BeginFields(t);
    EXPECT_STREQ(t.GetField(), "a");
}

TEST_F(LBufferedFileReaderTest, CsvReaderKeepsQuotedLineBreaksAndQuotesTabFields) {
    // A spreadsheet cell with a line break is one record for the CSV reader only.
    std::string path = Make("multi.csv", "a,\"1-2 Chiyoda\r\nTokyo\",x\r\n\"open \"\"q\"\"\",y\nlast\n");
    LCsvFileReader csv;
    csv.Open(path.c_str(), 500);
    // Inside the quotes CR LF comes back as a single LF. The plain reader splits there and so
    // counts four lines.
    EXPECT_EQ(Lines(csv), (std::vector<std::string>{"a,\"1-2 Chiyoda\nTokyo\",x", "\"open \"\"q\"\"\",y", "last"}));
    LBufferedFileReader plain;
    plain.Open(path.c_str(), 500);
    EXPECT_EQ(Lines(plain).size(), 4u);

    // Tab fields that arrive quoted (with a doubled quote, a tab and a line break inside)
    // pass through; an empty last field stays a field.
    std::u16string tabbed = u"\"say \"\"hi\"\"\"\t\"a\tb\r\nc\"\t\r\nx,y\tz\r\n";
    csv.Open(Make("tabs.csv", Utf16Le(tabbed)).c_str(), 500);
    EXPECT_EQ(Lines(csv), (std::vector<std::string>{"\"say \"\"hi\"\"\",\"a\tb\nc\",\"\"", "\"x,y\",\"z\""}));
}
