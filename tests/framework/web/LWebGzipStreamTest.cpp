// Compressed replies: what goes out inflates to the page, in whatever parts it was
// written, and the session token beside text a stranger controls changes nothing of
// the compressed length, however much of the token that text guesses.
#include <gtest/gtest.h>

#include <string>

#include "WebTestSupport.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/web/LWebGzipStream.h"

namespace {

using webtest::Inflate;

// The body in parts of partLength bytes, then the end of the stream.
std::string Pack(const std::string& body, size_t partLength, const char* secret) {
    LWebGzipStream gzip;
    gzip.AddSecret(secret);
    LStringLongTemplate<char> out;
    for (size_t at = 0; at < body.size(); at += partLength)
        EXPECT_TRUE(gzip.Append(body.data() + at, std::min(partLength, body.size() - at), out));
    EXPECT_TRUE(gzip.Finish(out));
    return std::string(out.GetText() ? out.GetText() : "", out.GetLength());
}

const char kToken[] = "QxTrvBmKpLwZcNdYhFgJ";
const char kOtherToken[] = "mHsWuEaGoRyDiVtPbXkC";

// A page with the token in its script and, further on, a search text the visitor typed.
std::string Page(const std::string& searched, const char* token = kToken) {
    std::string page = "<html><script>var csrftoken = '" + std::string(token) + "';</script><table>";
    for (int i = 0; i < 400; i++) page += "<tr class=tr" + std::to_string(i % 2) + "><td>請求書 " + std::to_string(i) + "</td></tr>";
    return page + "</table><p>検索: var csrftoken = '" + searched + "</p></html>";
}

TEST(LWebGzipStream, InflatesToTheBodyWhereverThePartsAreCut) {
    std::string body = Page("nothing");
    size_t token = body.find(kToken);
    // Parts that cut the token at every place, and parts of all sizes.
    for (size_t cut = token - 1; cut <= token + sizeof kToken; cut++) {
        LWebGzipStream gzip;
        gzip.AddSecret(kToken);
        LStringLongTemplate<char> out;
        ASSERT_TRUE(gzip.Append(body.data(), cut, out));
        ASSERT_TRUE(gzip.Append(body.data() + cut, body.size() - cut, out));
        ASSERT_TRUE(gzip.Finish(out));
        std::string packed(out.GetText(), out.GetLength());
        ASSERT_EQ(body, Inflate(packed)) << "cut at " << cut;
        EXPECT_NE(packed.find(kToken), std::string::npos) << "the token goes out stored, never compressed";
    }
    for (size_t part : {1u, 7u, 4096u, 1u << 20})
        EXPECT_EQ(body, Inflate(Pack(body, part, kToken))) << "parts of " << part;
    EXPECT_LT(Pack(body, 4096, kToken).size(), body.size() / 4);
}

// The visitor's text guesses all but the last letters of kToken: a page that holds kToken
// and one that holds another token must compress to the same length.
TEST(LWebGzipStream, TheCompressedLengthTellsNothingOfTheToken) {
    for (int letters : {4, 12, 19}) {
        std::string guess = std::string(kToken).substr(0, size_t(letters));
        // Without the token held apart, a long right guess compresses better: the leak itself.
        if (letters >= 12)
            EXPECT_LT(Pack(Page(guess, kToken), 4096, "").size(), Pack(Page(guess, kOtherToken), 4096, "").size())
                << letters;
        EXPECT_EQ(Pack(Page(guess, kToken), 4096, kToken).size(),
                  Pack(Page(guess, kOtherToken), 4096, kOtherToken).size())
            << letters << " letters guessed";
    }
}

TEST(LWebGzipStream, AcceptEncodingIsReadAsTokensWithWeights) {
    struct Case {
        const char* header;
        bool accepts;
    } cases[] = {
        {"gzip, deflate, br", true}, {"br;q=1.0, GZIP;q=0.5", true}, {"deflate", false},
        {"gzip;q=0", false},         {"gzip; q=0.0, br", false},     {"", false},
        {"x-gzip-not", false},       {"identity", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.accepts, LWebAcceptsGzip(c.header)) << c.header;
}

}  // namespace
