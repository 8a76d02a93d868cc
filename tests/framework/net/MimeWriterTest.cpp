// The pieces of the MIME writer that the SMTP tests do not pin down byte by byte:
// encoded words, boundaries and Base64 lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/LBase64.h"
#include "framework/net/MimeWriter.h"

namespace {

// The words of a folded header value, decoded and joined; empty when a word is malformed.
std::vector<std::string> DecodeWords(const std::string& value) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < value.size()) {
        // The prefix is 10 characters long, which is where at + 10 below comes from. Text between
        // words that is not encoded fails here and empties the result.
        if (value.compare(at, 10, "=?utf-8?q?") != 0) return {};
        size_t end = value.find("?=", at + 10);
        if (end == std::string::npos) return {};
        std::string word;
        for (size_t i = at + 10; i < end; i++) {
            if (value[i] == '=') {
                // "=E8" becomes the byte 0xE8. The index moves past the two digits here and the
                // loop adds the last step.
                word += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                // An underscore is kept as it is, although Q encoding allows it to stand for a
                // space. The writer therefore has to write spaces as =20 for the comparison with
                // the input to hold.
                word += value[i];
            }
        }
        // RFC 2047 limits an encoded word to 75 characters with its delimiters, so the closing
        // "?=" is counted.
        EXPECT_LE(end + 2 - at, 75u) << "encoded word too long";
        words.push_back(word);
        at = end + 2;
        // The line break and space that fold the header are not part of the text and are skipped.
        if (value.compare(at, 3, "\r\n ") == 0) at += 3;
    }
    return words;
}

// Tells whether the text ends on a character boundary and has the continuation bytes its lead
// bytes call for. It is meant for cut characters and is not a full UTF-8 check.
bool WholeUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xE8, the first byte of 請, means 3 bytes.
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (i + n > text.size()) return false;
        for (size_t k = 1; k < n; k++)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

TEST(MimeWriter, HeaderEncoding) {
    char out[kMimeEncodedHeaderSize];
    MimeEncodeHeader(out, "Invoice 10001 (ACME)", sizeof out);
    EXPECT_STREQ(out, "Invoice 10001 (ACME)");

    std::string longText;
    // 86 characters of 3 bytes make 258 bytes, far more than one encoded word can hold.
    for (int i = 0; i < 86; i++) longText += "請";
    // Besides Japanese text, the samples have ASCII that needs encoding (quote, backslash, tab)
    // and the characters with a meaning inside an encoded word (underscore, equals sign, question
    // mark).
    for (std::string text : {std::string("請求書 10001"), longText, std::string("a\"b\\c.pdf"),
                             std::string("tab\there"), std::string("ÀÉ_=?x")}) {
        SCOPED_TRACE(text);
        MimeEncodeHeader(out, text.c_str(), sizeof out);
        std::vector<std::string> words = DecodeWords(out);
        ASSERT_FALSE(words.empty()) << out;
        std::string joined;
        for (const std::string& w : words) {
            // Mail readers may decode each word on its own, so a character must not be split
            // between two words.
            EXPECT_TRUE(WholeUtf8(w)) << w;
            joined += w;
        }
        EXPECT_EQ(joined, text);
        EXPECT_EQ(std::string(out).find_first_of("\"\\\t"), std::string::npos);
    }

    // A destination too small for every word keeps whole words only.
    MimeEncodeHeader(out, longText.c_str(), 200);
    EXPECT_LT(strlen(out), 200u);
    EXPECT_EQ(std::string(out).substr(strlen(out) - 2), "?=");
    EXPECT_FALSE(DecodeWords(out).empty());

    // The result is a length in bytes. All 86 characters fit in the limit, so it is the full 258.
    EXPECT_EQ(MimeUtf8PrefixLength(longText.c_str(), kMimeSubjectLimit), 258u);
    EXPECT_EQ(MimeUtf8PrefixLength("abc", kMimeSubjectLimit), 3u);
}

TEST(MimeWriter, Boundaries) {
    char numbered[260];
    // The number at the end starts at 0 and goes up when the text already has that boundary, as
    // the second call shows.
    MimeNumberedBoundary(kMimeAlternativeBoundary, "plain text", numbered);
    EXPECT_STREQ(numbered, "Bses3vkCxNEHyKdL6vcw0");
    MimeNumberedBoundary(kMimeAlternativeBoundary, "x Bses3vkCxNEHyKdL6vcw0 y", numbered);
    EXPECT_STREQ(numbered, "Bses3vkCxNEHyKdL6vcw1");

    LLongString boundary(kMimeMixedBoundary);
    MimeMakeBoundary("no clash here", boundary);
    EXPECT_STREQ(boundary.GetText(), kMimeMixedBoundary);
    std::string text = std::string("before ") + kMimeMixedBoundary + " after";
    MimeMakeBoundary(text.c_str(), boundary);
    EXPECT_GT(boundary.GetLength(), strlen(kMimeMixedBoundary));
    // MIME allows at most 70 characters in a boundary, so making it longer to avoid a clash has a
    // limit.
    EXPECT_LE(boundary.GetLength(), 70u);
    EXPECT_EQ(text.find(boundary.GetText()), std::string::npos);
}

TEST(MimeWriter, Base64Lines) {
    // 57 bytes encode to 76 characters, a full line, and CR LF makes 78. 60 bytes give 80
    // characters and one break, 82. A single byte gives 4 characters with no break, so a short
    // last line is left open.
    struct Case {
        size_t bytes;
        size_t expectedLength;
    } cases[] = {{57, 78}, {60, 82}, {1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string data(c.bytes, 'x');
        // The five characters already there show that the encoder appends; the expected length and
        // the position of the line break count them.
        LLongString out("head:");
        Base64EncodeLines(data.data(), data.size(), out, 0);
        EXPECT_EQ(out.GetLength(), 5 + c.expectedLength);
        if (c.bytes >= 57) {
            EXPECT_EQ(std::string(out.GetText() + 5 + 76, 2), "\r\n");
        }
    }
    // The extension is compared without regard to case, and an unlisted one falls back to
    // application/octet-stream.
    EXPECT_STREQ(MimeAttachmentType("/x/SOUND.WAV"), "audio/wav");
    EXPECT_STREQ(MimeAttachmentType("/x/a.mp3"), "audio/mpeg");
    EXPECT_STREQ(MimeAttachmentType("/x/a.PDF"), "application/pdf");
    EXPECT_STREQ(MimeAttachmentType("/x/a.txt"), "application/octet-stream");
}
