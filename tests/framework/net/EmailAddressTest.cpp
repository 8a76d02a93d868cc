// Recipient lists and single addresses as every address field of the program checks
// them, and the cursor the SMTP transport walks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/net/LEmailAddressCursor.h"

// The local part and the domain follow different rules: the local part takes many signs but no
// quotes, the domain only letters, digits, hyphens and dots. The domain needs a dot, and no dot
// may open, close or double up in either part. A hyphen may stand before an inner dot but not at
// either end of the domain.
TEST(EmailAddress, SingleAddresses) {
    // The longest local part that passes; the case with one more 'a' has 65 characters and is
    // refused.
    const std::string local64(64, 'a');
    // 63 + '.' + 63 + '.' + 63 + '.' + 63 = 255 characters.
    const std::string domain255 = std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(63, 'd') +
                                  "." + std::string(63, 'e');
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"a@b.test", true},
        {"first.last+tag@sub-domain.example.test", true},
        {"a@b-.c.test", true},  // hyphen just before a dot
        {"`!#$%&'*+-/=?^_{|}~@b.test", true},
        {local64 + "@b.test", true},
        {local64 + "a@b.test", false},
        {"a@" + domain255, true},
        {"a@x" + domain255, false},
        {"ab.test", false},
        {"a@btest", false},
        {"a@-b.test", false},
        {"a@b.test-", false},
        {"a..b@c.test", false},
        {"a@b..test", false},
        {".a@b.test", false},
        {"a.@b.test", false},
        {"a@b_c.test", false},
        {"a@b@c.test", false},
        {"\"a\"@b.test", false},
        {"a@[127.0.0.1]", false},
        {"Name <a@b.test>", false},
        {"\xE5\xB1\xB1@b.test", false},
        {"@b.test", false},
        {"a@", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LEmailIsValidAddress(c.text.c_str()), c.valid) << c.text;
}

// A comma has to separate two addresses. Blanks are accepted around it but not at the ends of the
// list, and a comma with no address after it refuses the whole list. The RCPT TO case fails
// because its line break has no comma beside it.
TEST(EmailAddress, Lists) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"a@b.test", true},
        {"a@b.test,c@d.test", true},
        {"a@b.test , c@d.test", true},
        {"a@b.test,\tc@d.test", true},
        {"a@b.test c@d.test", false},
        {"a@b.test;c@d.test", false},
        {" a@b.test", false},
        {"a@b.test ", false},
        {"a@b.test,", false},
        {"a@b.test,,c@d.test", false},
        {"", false},
        {"a@b.test\r\nRCPT TO:<x@y.test>", false},
        {"a@b.test,\r\nc@d.test", true},  // line breaks count as blanks around a comma
    };
    for (const Case& c : cases) EXPECT_EQ(LEmailIsValidAddressList(c.text.c_str()), c.valid) << c.text;

    // Judged on the first 259 characters: the 260th and later are not read.
    std::string longAddress = std::string(60, 'a') + "@" + std::string(190, 'b') + ".testabc" + "!!!!";
    // 60 + 1 + 190 + 8 make 259 valid characters, so the four '!' begin at the 260th. The size is
    // asserted because a shorter text would bring a '!' into the part that is read.
    ASSERT_EQ(longAddress.size(), 263u);
    EXPECT_TRUE(LEmailIsValidAddressList(longAddress.c_str()));
}

TEST(EmailAddress, CursorWalksCommaSeparatedAddresses) {
    struct Case {
        const char* list;
        std::vector<std::string> addresses;
    } cases[] = {
        {"a@b.test", {"a@b.test"}},
        {"a@b.test, c@d.test ,e@f.test", {"a@b.test", "c@d.test", "e@f.test"}},
        {"a@b.test c@d.test", {"a@b.test"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        LEmailAddressCursor cursor;
        cursor.Begin(c.list);
        // Begin already loads the first address, so the loop looks at it before calling Next. An
        // empty address after Begin means an empty list.
        for (bool more = cursor.address[0] != 0; more; more = cursor.Next()) got.push_back(cursor.address);
        EXPECT_EQ(got, c.addresses) << c.list;
        // The walk also ends with an empty address, so no stale recipient is left in the cursor.
        EXPECT_STREQ(cursor.address, "");
    }
}
