// The vCard reader behind the address-book import: e-mail and phone labels in the
// forms of versions 2.1, 3.0 and 4.0, folded lines and escapes, quoted-printable
// Shift_JIS, values cut on a character boundary, and broken input skipped.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "framework/platform/LAddressBook.h"
#include "support/TempDir.h"

namespace {

// Writes the text to a file in its own folder and opens a reader on it. Members are destroyed in
// reverse order, so the reader goes before the path it was pointed at and the folder that holds
// the file.
struct Book {
    testsupport::TempDir dir;
    std::string path;
    LAddressBook reader;
    explicit Book(const std::string& text) {
        path = dir.Path() + "/contacts.vcf";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Open reads it.
        std::ofstream(path, std::ios::binary) << text;
        reader.book = path.c_str();
        reader.Open();
    }
    // No size is passed with the 260-byte buffer, and the string is built up to the first zero
    // byte, so a getter has to end its text even when it finds nothing.
    std::string Email(long i) {
        char out[260];
        reader.GetAllEmails(i, out);
        return out;
    }
    std::string LabelledEmail(long i) {
        char out[260];
        reader.GetEmail(i, out);
        return out;
    }
    std::string Phone(long i, const char* label) {
        char out[260];
        reader.GetPhone(i, label, out);
        return out;
    }
    std::string First(long i) {
        char out[260];
        reader.GetFirstName(i, out);
        return out;
    }
};

// The body's last line must end in CRLF, because END:VCARD follows it directly.
std::string Card(const std::string& body, const char* version = "3.0") {
    return std::string("BEGIN:VCARD\r\nVERSION:") + version + "\r\n" + body + "END:VCARD\r\n";
}

}  // namespace

TEST(AddressBook, EmailAndPhoneLabelsInEachVersion) {
    // The first card lists work before home, yet home leads the joined list and wins the labelled
    // lookup, and the first of two work phones is taken. An address typed "other" appears only in
    // the joined list. The "tel:" of a URI value and a group prefix such as "item1." are dropped.
    struct Case {
        std::string card;
        std::string email, workPhone, homeOrWork;
    } cases[] = {
        {Card("N:山田;太郎;;;\r\nEMAIL;TYPE=work:w@x.jp\r\nEMAIL;TYPE=home:h@x.jp\r\nTEL;TYPE=work:1\r\nTEL;TYPE=work:2\r\n"),
         "h@x.jp, w@x.jp", "1", "h@x.jp"},
        {Card("N:A;B\r\nEMAIL;WORK;INTERNET:w@x.jp\r\nTEL;WORK;VOICE:03\r\n", "2.1"), "w@x.jp", "03", "w@x.jp"},
        {Card("N:A;B\r\nEMAIL;TYPE=\"other\":o@x.jp\r\nTEL;VALUE=uri;TYPE=\"work,voice\":tel:+81-3\r\n", "4.0"), "o@x.jp",
         "+81-3", ""},
        {Card("N:A;B\r\nitem1.EMAIL;type=INTERNET;type=WORK:g@x.jp\r\nTEL;TYPE=HOME:9\r\n"), "g@x.jp", "", "g@x.jp"},
    };
    for (const Case& c : cases) {
        Book book(c.card);
        ASSERT_EQ(book.reader.count, 1) << c.card;
        EXPECT_EQ(book.Email(0), c.email) << c.card;
        EXPECT_EQ(book.LabelledEmail(0), c.homeOrWork) << c.card;
        EXPECT_EQ(book.Phone(0, kABPhoneWorkLabel), c.workPhone) << c.card;
    }
}

TEST(AddressBook, FoldedLinesEscapesAndCharsets) {
    // Unfolding removes the line break and one space, so "Sm" and "ith" join. An escaped semicolon
    // does not end a component. In "=8ER" the R is a literal byte, 0x52, and the second half of
    // the Shift_JIS character begun by 0x8E.
    Book book(Card("N:Sm\r\n ith;Ann\\, Jr.;;;\r\nORG:株式会社\\;山田;営業部\r\n") +
              Card("N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=8ER=93=63;=91=BE=98=59\r\n", "2.1"));
    ASSERT_EQ(book.reader.count, 2);
    char out[260];
    book.reader.GetLastName(0, out);
    EXPECT_STREQ(out, "Smith");
    EXPECT_EQ(book.First(0), "Ann, Jr.");
    book.reader.GetOrganization(0, out);
    EXPECT_STREQ(out, "株式会社;山田");
    book.reader.GetLastName(1, out);
    EXPECT_STREQ(out, "山田");
    EXPECT_EQ(book.First(1), "太郎");
}

TEST(AddressBook, LongValuesAreCutOnACharacterAndBrokenCardsSkipped) {
    std::string longName;
    for (int i = 0; i < 100; i++) longName += "あ";  // 300 bytes
    std::string hugeLine = "NOTE:" + std::string(100000, 'x') + "\r\n";
    // Only the first card counts: the second holds a line of over 100,000 bytes and is dropped
    // whole, and the third never reaches its END.
    Book book(Card("N:L;" + longName + "\r\n") + Card("N:X;Huge\r\n" + hugeLine) + "BEGIN:VCARD\r\nN:Cut;Off\r\n");
    ASSERT_EQ(book.reader.count, 1);
    std::string first = book.First(0);
    // 260 bytes leave 259 before the terminator; 259 / 3 is 86 whole characters, or 258 bytes, and
    // one more byte would split the next character.
    EXPECT_EQ(first.size(), 258u) << "86 whole characters";
    EXPECT_EQ(longName.compare(0, first.size(), first), 0);
    // Outside the snapshot, and after Close, nothing.
    EXPECT_EQ(book.First(5), "");
    book.reader.Close();
    EXPECT_EQ(book.reader.count, 0);
    // Closing twice, or after an Open that found no file as below, has to be harmless.
    book.reader.Close();

    LAddressBook none;
    none.book = "/nonexistent/contacts.vcf";
    none.Open();
    EXPECT_EQ(none.count, 0);
    none.Close();
}

// A folder of cards: only regular files are read; a FIFO named like a card neither
// hangs the reader nor counts. Addresses come in their country's order.
TEST(AddressBook, AFolderReadsRegularCardsOnlyAndAddressesInTheirOrder) {
    testsupport::TempDir dir;
    std::ofstream(dir.Path() + "/a.vcf", std::ios::binary)
        << Card("N:Smith;Ann\r\nADR;TYPE=home:;Suite 5;1 Main St;Springfield;IL;62701;USA\r\n"
                "EMAIL;TYPE=internet:ann@x.com\r\n");
    // The upper-case extension is read too.
    std::ofstream(dir.Path() + "/b.VCF", std::ios::binary)
        << Card("N:山田;太郎\r\nADR:;;丸の内1-1;千代田区;東京都;100-0005;\r\n");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    ASSERT_EQ(mkfifo((dir.Path() + "/pipe.vcf").c_str(), 0600), 0);
    LAddressBook reader;
    std::string folder = dir.Path();
    reader.book = folder.c_str();
    reader.Open();
    // Index 0 is expected to be the card from a.vcf and 1 the one from b.VCF; the checks below
    // depend on that order.
    ASSERT_EQ(reader.count, 2);
    char out[260];
    reader.GetAddress(0, out);
    // The empty first field leaves no blank line.
    EXPECT_STREQ(out, "Suite 5\n1 Main St\nSpringfield IL 62701\nUSA");
    reader.GetAllEmails(0, out);
    EXPECT_STREQ(out, "ann@x.com");
    reader.GetEmail(0, out);
    EXPECT_STREQ(out, "") << "the labelled lookup keeps to home and work";
    reader.GetAddress(1, out);
    // This card's country field is empty, yet the Japanese layout is expected: postal code first,
    // then prefecture, city and street run together without spaces.
    EXPECT_STREQ(out, "〒100-0005\n東京都千代田区丸の内1-1");

    // The FIFO named as the source itself is refused the same way.
    std::string pipe = folder + "/pipe.vcf";
    LAddressBook direct;
    direct.book = pipe.c_str();
    direct.Open();
    EXPECT_EQ(direct.count, 0);
}
