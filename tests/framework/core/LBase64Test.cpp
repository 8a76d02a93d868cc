/*
 * Checks Base64 in both directions: bytes are encoded into a growing string or a bounded buffer,
 * and text is decoded into a byte buffer. Encode and Decode wrap the library calls so that cases
 * can compare std::string values, and Bytes supplies repeatable input.
 */
#include "framework/core/LBase64.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LByteBuffer.h"

namespace {

std::string Encode(const std::string& bytes, int flags) {
    LStringLongTemplate<char> out;
    Base64EncodeToString(bytes.data(), bytes.size(), out, flags);
    return out.GetText();
}

// The string is built from the returned count, so decoded zero bytes stay in it. That count must
// agree with the buffer's own size.
std::string Decode(const std::string& text) {
    LByteBuffer buffer;
    uint64_t n = LBase64Decode(text.data(), text.size(), buffer);
    EXPECT_EQ(n, buffer.size);
    return std::string(reinterpret_cast<const char*>(buffer.data), n);
}

// Byte i depends on i alone, so a shorter result is a prefix of a longer one. The line test needs
// this when it compares the output for 57 and 60 bytes.
std::string Bytes(size_t n) {
    std::string bytes;
    for (size_t i = 0; i < n; i++) bytes.push_back(char(i * 7 + 3));
    return bytes;
}

TEST(LBase64, PaddingAndFlags) {
    struct Case {
        const char* bytes;
        int flags;
        const char* encoded;
    } cases[] = {
        {"abc", 0, "YWJj"},
        {"ab", 0, "YWI="},
        {"ab", kBase64NoPadding, "YWI"},
        {"a", 0, "YQ=="},
        {"a", kBase64NoPadding, "YQ"},
        {"", 0, ""},
        {"\xff\xfe\xfd", 0, "//79"},
        {"Man is", kBase64NoPadding | kBase64NoLineBreaks, "TWFuIGlz"},
    };
    for (const Case& c : cases) EXPECT_EQ(Encode(c.bytes, c.flags), c.encoded) << c.bytes << " " << c.flags;
}

// 57 bytes make 57 / 3 * 4 = 76 characters, and a full line gets its CR LF even with nothing after
// it, hence 78. With 60 bytes the last 4 characters form a short line without a line end: 78 + 4 =
// 82.
TEST(LBase64, LinesOf76WithCrLf) {
    std::string full = Encode(Bytes(57), 0);
    ASSERT_EQ(full.size(), 78u);
    EXPECT_EQ(full.substr(76), "\r\n");
    EXPECT_EQ(full.find('\r'), 76u);

    std::string longer = Encode(Bytes(60), 0);
    ASSERT_EQ(longer.size(), 82u);
    EXPECT_EQ(longer.substr(0, 78), full);
    EXPECT_EQ(longer.find('\r', 77), std::string::npos);

    EXPECT_EQ(Encode(Bytes(57), kBase64NoLineBreaks).size(), 76u);
    EXPECT_EQ(Encode(Bytes(114), 0).size(), 156u);  // two full lines, each with CR LF
}

TEST(LBase64, EncodedLengthIsAlwaysEnough) {
    for (int flags = 0; flags < 4; flags++) {
        for (size_t n = 0; n < 400; n++) {
            std::string encoded = Encode(Bytes(n), flags);
            // The length is an upper bound for sizing a buffer, so it may exceed the real size but
            // not fall below it.
            EXPECT_GE(LBase64EncodedLength(n, flags), encoded.size()) << n << " " << flags;
        }
    }
}

TEST(LBase64, DecodingIsLenient) {
    std::string bytes = Bytes(100);
    std::string encoded = Encode(bytes, 0);
    EXPECT_EQ(Decode(encoded), bytes);
    EXPECT_EQ(Decode(Encode(bytes, kBase64NoPadding | kBase64NoLineBreaks)), bytes);

    std::string noisy;
    for (size_t i = 0; i < encoded.size(); i++) {
        noisy += encoded[i];
        if (i % 5 == 0) noisy += " \r\n\t";
    }
    EXPECT_EQ(Decode(noisy + "===="), bytes);

    EXPECT_EQ(Decode("YWI"), "ab");
    EXPECT_EQ(Decode("YQ"), "a");
    // One character carries 6 bits, less than a byte, so nothing comes out. In the next case '='
    // is skipped and does not end the input.
    EXPECT_EQ(Decode("Y"), "");
    EXPECT_EQ(Decode("Y=W=I="), "ab");
    EXPECT_EQ(Decode("!YW*Jj"), "abc");
}

TEST(LBase64, EmptyInputsGiveEmptyResults) {
    LByteBuffer buffer;
    EXPECT_EQ(LBase64Decode(nullptr, 4, buffer), 0u);
    EXPECT_EQ(LBase64Decode("YWJj", 0, buffer), 0u);
    EXPECT_EQ(buffer.size, 0u);

    // The old text shows that empty input clears the target instead of leaving it as it was.
    LStringLongTemplate<char> out("old");
    Base64EncodeToString(nullptr, 3, out, 0);
    EXPECT_STREQ(out.GetText(), "");

    char short260[260] = "old";
    LBase64EncodeToBuffer(nullptr, 3, short260, 0);
    EXPECT_STREQ(short260, "");
    LBase64EncodeToBuffer("abc", 0, short260, 0);
    EXPECT_STREQ(short260, "");
}

TEST(LBase64, BoundedTargetsKeepWhatFits) {
    std::string bytes = Bytes(300);
    std::string full = Encode(bytes, 0);
    char short260[260];
    LBase64EncodeToBuffer(bytes.data(), bytes.size(), short260, 0);
    // 300 bytes give 400 characters plus five CR LF pairs, 410 in all. The array keeps the first
    // 259 and the ending zero.
    EXPECT_EQ(std::string(short260), full.substr(0, 259));

    char small[11];
    LBoundedTextBuffer buffer(small, sizeof small);
    LBase64Encode("abcdefghijkl", 12, buffer, 0);
    buffer.Terminate();
    EXPECT_EQ(std::string(small), Encode("abcdefghijkl", 0).substr(0, 10));
}

}  // namespace
