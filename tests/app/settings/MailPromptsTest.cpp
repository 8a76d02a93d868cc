// The checks behind the address and fax prompts and the gateway settings, without a
// window: what each accepts (trimmed) and the message of each refusal.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/settings/MailPrompts.h"

namespace {

// One input and its expected outcome. For a refused input, kept is not compared, so those rows
// leave it empty.
struct Case {
    const char* typed;
    const char* kept;     // the text after the check trimmed it
    const char* refusal;  // null: accepted
};

// The check edits its argument in place and returns null to accept, so the text is copied to a
// writable buffer first and read back after the call. Acceptance comes back as an empty string.
std::string Run(const char* (*check)(char*), const Case& c, std::string& kept) {
    char text[260];
    snprintf(text, sizeof text, "%s", c.typed);
    const char* refusal = check(text);
    kept = text;
    return refusal ? refusal : "";
}

void Expect(const char* (*check)(char*), const Case* cases, size_t count) {
    for (size_t i = 0; i < count; i++) {
        std::string kept;
        std::string refusal = Run(check, cases[i], kept);
        if (cases[i].refusal) {
            // Compares only as many bytes as the row gives, so a row may hold just the opening of
            // a longer message.
            EXPECT_EQ(refusal.substr(0, std::string(cases[i].refusal).size()), cases[i].refusal) << cases[i].typed;
        } else {
            EXPECT_EQ(refusal, "") << cases[i].typed;
            EXPECT_EQ(kept, cases[i].kept) << cases[i].typed;
        }
    }
}

TEST(MailPrompts, FaxNumbersKeepTheirDigitsAsPeopleWriteThem) {
    // The second row starts with a full-width space, trimmed like an ASCII one. Its literal is
    // split because a hex escape would otherwise swallow the digits after it. Inner spaces and
    // hyphens are kept, but "--" is refused for having no digit.
    const Case cases[] = {
        {" 0312 ", "0312", nullptr},
        {"\xE3\x80\x80" "0312345678\t", "0312345678", nullptr},
        {"06-1111-3333", "06-1111-3333", nullptr},
        {"03 1234 5678", "03 1234 5678", nullptr},
        {"+81312345678", "+81312345678", nullptr},
        {"(03)1234", "(03)1234", nullptr},
        {"０６－１１１１－３３３３", "06-1111-3333", nullptr},  // as an input method gives them
        {"03-1234 内線5", "", "Fax番号には数字のみ入力してください。"},
        {"abc", "", "Fax番号には数字のみ入力してください。"},
        {"--", "", "Fax番号には数字のみ入力してください。"},
        {"", "", "Fax番号を入力してください"},
        {"   ", "", "Fax番号を入力してください"},
    };
    Expect(FaxPromptCheckNumber, cases, std::size(cases));
}

TEST(MailPrompts, AGatewayMustReadAsAHostNameWithADot) {
    // One leading @ is dropped, so "@fax.test" is kept as "fax.test", while "@@fax.test" is
    // refused.
    const Case cases[] = {
        {"@fax.test", "fax.test", nullptr},
        {" fax.example.jp ", "fax.example.jp", nullptr},
        {"faxtest", "", "ゲートウェイドメインを入力してください。例えば、[Fax番号]@"},
        {"fax.test>", "", "ゲートウェイドメインを入力してください。"},
        {"@@fax.test", "", "ゲートウェイドメインを入力してください。"},
        {"fax test.jp", "", "ゲートウェイドメインを入力してください。"},
        {"a@fax.test", "", "ゲートウェイドメインを入力してください。"},
        {"", "", "ゲートウェイドメインを入力してください。"},
    };
    Expect(FaxSettingsCheckGateway, cases, std::size(cases));
}

TEST(MailPrompts, AddressListsNeedEveryAddressValidAndCommaSeparated) {
    // Only the outer spaces go; the space after a comma is kept. A space alone does not separate
    // two addresses.
    const Case cases[] = {
        {"a@b.jp, c@d.jp", "a@b.jp, c@d.jp", nullptr},
        {"  taro@example.jp ", "taro@example.jp", nullptr},
        {"a@b.jp c@d.jp", "", "有効な電子メールアドレスを入力してください"},
        {"taro", "", "有効な電子メールアドレスを入力してください"},
        {"", "", "有効な電子メールアドレスを入力してください"},
    };
    Expect(EmailPromptCheckAddresses, cases, std::size(cases));
}

}  // namespace
