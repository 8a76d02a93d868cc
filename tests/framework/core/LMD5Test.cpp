/*
 * Checks the MD5 code against known digests, feeding each text both in one call and in pieces, and
 * checks that hashing a file agrees with hashing the same bytes in memory. Each digest starts from
 * a fresh context, takes its updates and ends in LMd5FinalHex, which writes 32 hex digits and a
 * terminator.
 */
#include "framework/core/LMD5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/TempDir.h"

namespace {

struct Md5Case {
    std::string text;
    const char* hex;
};

const Md5Case kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(LMd5, Rfc1321SuiteWholeAndInPieces) {
    for (const Md5Case& c : kRfc1321Suite) {
        LMd5Context whole;
        LMd5Update(whole, c.text.data(), c.text.size());
        char hex[33];
        LMd5FinalHex(whole, hex);
        EXPECT_STREQ(hex, c.hex) << c.text;

        // Odd-sized pieces cross the 64-byte block boundary at every offset.
        LMd5Context pieces;
        // For the 80-character text the tenth piece covers bytes 63 to 69, so one byte completes
        // the first block and six begin the next. The empty text gets no update at all.
        for (size_t at = 0; at < c.text.size(); at += 7)
            LMd5Update(pieces, c.text.data() + at, std::min<size_t>(7, c.text.size() - at));
        LMd5FinalHex(pieces, hex);
        EXPECT_STREQ(hex, c.hex) << c.text;
    }
}

TEST(LMd5, FileDigest) {
    testsupport::TempDir dir;
    std::string bytes;
    // Gives every byte value, zero included, so a reader that stopped at a zero byte would fail.
    // 5000 bytes make 78 full blocks and 8 bytes over.
    for (int i = 0; i < 5000; i++) bytes += char(i * 31);
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("f"), bytes));
    char fromFile[33], fromBytes[33];
    LMd5FileHex(dir.Sub("f").c_str(), fromFile);
    LMd5Context context;
    LMd5Update(context, bytes.data(), bytes.size());
    LMd5FinalHex(context, fromBytes);
    EXPECT_STREQ(fromFile, fromBytes);

    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("abc"), "abc"));
    LMd5FileHex(dir.Sub("abc").c_str(), fromFile);
    EXPECT_STREQ(fromFile, "900150983cd24fb0d6963f7d28e17f72");

    // Filled beforehand, so the check below fails if a missing file leaves the buffer untouched.
    char missing[33] = "stale";
    LMd5FileHex(dir.Sub("none").c_str(), missing);
    EXPECT_STREQ(missing, "");
}

}  // namespace
