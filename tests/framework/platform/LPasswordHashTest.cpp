// Password hashes: salted, self-describing, verified only by the right password, and
// refusing damaged or absurd stored values.
#include <gtest/gtest.h>

#include <string>

#include "framework/platform/LPasswordHash.h"

// The low iteration count keeps the test quick and must show up in the stored text. Two hashes of
// one password differ through their salts.
TEST(PasswordHashTest, SaltedHashVerifiesOnlyTheRightPassword) {
    LPasswordHashSetIterations(1000);
    LStringLongTemplate<char> a, b;
    ASSERT_TRUE(LPasswordHashMake("pässword 1", a));
    ASSERT_TRUE(LPasswordHashMake("pässword 1", b));
    EXPECT_STRNE(a.GetText(), b.GetText());
    EXPECT_EQ(std::string(a.GetText()).rfind("$pbkdf2-sha256$1000$", 0), 0u);
    EXPECT_TRUE(LPasswordHashVerify("pässword 1", a.GetText()));
    EXPECT_FALSE(LPasswordHashVerify("pässword 2", a.GetText()));
    EXPECT_FALSE(LPasswordHashVerify("", a.GetText()));
    // The list covers an empty text, one without the prefix, missing or empty fields, a count of
    // 0, a count beyond 32 bits and fields that are too short. All must give false.
    const char* damaged[] = {"", "secret", "$pbkdf2-sha256$", "$pbkdf2-sha256$0$AAAA$AAAA",
                             "$pbkdf2-sha256$99999999999$AAAA$AAAA", "$pbkdf2-sha256$1000$$AAAA",
                             "$pbkdf2-sha256$1000$AAAA$AAAA"};
    for (const char* stored : damaged) EXPECT_FALSE(LPasswordHashVerify("secret", stored)) << stored;
    LPasswordHashSetIterations(0);
}
