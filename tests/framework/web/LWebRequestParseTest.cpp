// Reading request lines, targets, headers and cookies, and the web formatter's escapes.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/LStringTreeMap.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequestParse.h"

namespace {

TEST(RequestParse, RequestLines) {
    struct Case {
        const char* line;
        const char* method;
        const char* target;
        bool http11;
    };
    // The version orders as a decimal number would: 1.10 equals 1.1 and passes, while 1.05 lies
    // below 1.1 and fails, although its minor part read as the integer 5 would pass. A line with
    // no version counts as older than 1.1, and missing parts come back as empty strings. A tab
    // separates the parts as a space does.
    const Case cases[] = {
        {"GET / HTTP/1.1", "GET", "/", true},
        {"POST /logon?a=1 HTTP/1.0", "POST", "/logon?a=1", false},
        {"GET /x HTTP/2", "GET", "/x", true},
        {"GET /x HTTP/1.10", "GET", "/x", true},
        {"GET /x HTTP/1.05", "GET", "/x", false},
        {"GET /x", "GET", "/x", false},
        {"", "", "", false},
        {"GET\t/x HTTP/1.1", "GET", "/x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LWebRequestLine line;
        LWebParseRequestLine(c.line, &line);
        EXPECT_STREQ(line.method, c.method);
        EXPECT_STREQ(line.target.GetText(), c.target);
        EXPECT_EQ(line.AtLeastHttp11(), c.http11);
    }
    // With no space in the line, all 100000 letters belong to the method, which is cut to 259
    // characters.
    std::string huge(100000, 'M');
    LWebRequestLine line;
    LWebParseRequestLine(huge.c_str(), &line);
    EXPECT_EQ(strlen(line.method), 259u);
    EXPECT_EQ(LWebParseMethod("GET"), kWebMethodGet);
    EXPECT_EQ(LWebParseMethod("POST"), kWebMethodPost);
    EXPECT_EQ(LWebParseMethod("HEAD"), kWebMethodHead);
    EXPECT_EQ(LWebParseMethod("PROPFIND"), kWebMethodPropfind);
    // Method names are matched with case, so "Get" is not GET.
    EXPECT_EQ(LWebParseMethod("Get"), kWebMethodOther);
}

TEST(RequestParse, TargetsDecodeIntoPathAndParameters) {
    struct Case {
        const char* target;
        const char* path;
    };
    // The path is compared after decoding: %2F becomes an ordinary slash, + becomes a space, and
    // %00 vanishes, so it cannot end the path early. The expected text "/\x0" ends at its zero
    // byte, so that case asks for a path that reads as "/".
    const Case cases[] = {
        {"/a%2Fb", "/a/b"}, {"/x%00y", "/xy"}, {"/a+b", "/a b"}, {"/%zz", "/\x0"}, {"/p?x=%2F", "/p"},
    };
    for (const Case& c : cases) {
        char path[kShortTextSize];
        // A null map is allowed: the query is still cut off the path, as "/p?x=%2F" shows.
        LWebDecodeTarget(c.target, path, nullptr);
        EXPECT_STREQ(path, c.path) << c.target;
    }
    LStringTreeMap parameters;
    char path[kShortTextSize];
    // The query is split at & before its values are decoded, so %26 ends up inside the value "a&b"
    // and starts no new parameter.
    LWebDecodeTarget("/list?sort=2&=skip&name=a%26b&sort=3", path, &parameters);
    EXPECT_EQ(parameters.Count(), 3u);
    EXPECT_STREQ(parameters.Get("name"), "a&b");
    // The path is 401 characters long and is cut to 259, yet reading goes on to the question mark,
    // so q is still found.
    std::string longTarget = "/" + std::string(400, 'a') + "?q=1";
    LStringTreeMap longParameters;
    LWebDecodeTarget(longTarget.c_str(), path, &longParameters);
    EXPECT_EQ(strlen(path), 259u);
    EXPECT_STREQ(longParameters.Get("q"), "1");
}

TEST(RequestParse, HeadersAndCookies) {
    LStringTreeMap headers;
    EXPECT_EQ(LWebParseHeaderLine(&headers, "Connection: keep-alive"), kWebHeaderOk);
    EXPECT_EQ(LWebParseHeaderLine(&headers, "Connection:\t close \t"), kWebHeaderOk);
    EXPECT_EQ(LWebParseHeaderLine(&headers, "Empty:"), kWebHeaderOk);
    // Names compare without case: a later header in another case replaces the earlier.
    EXPECT_STREQ(LWebFindHeader(headers, "CONNECTION"), "close");
    EXPECT_EQ(LWebParseHeaderLine(&headers, "connection: other"), kWebHeaderOk);
    EXPECT_STREQ(LWebFindHeader(headers, "Connection"), "other");
    // A header with nothing after its colon is stored as empty text; the fallback is for absent
    // names.
    EXPECT_STREQ(LWebFindHeader(headers, "Empty", "absent"), "");
    EXPECT_EQ(headers.Count(), 2u);

    LStringTreeMap cookies;
    // Pairs split at the first =, so b keeps "c=d". The later a replaces the earlier, %61 decodes
    // to the letter a, flag without = is kept with an empty value, and the nameless =x is dropped.
    // That leaves four: a, orvanta_sess, flag and b.
    LWebParseCookies(&cookies, " a=1; orvanta_sess=s%61b; =x; flag; a=2;\t b=c=d");
    EXPECT_STREQ(cookies.Get("a"), "2");
    EXPECT_STREQ(cookies.Get("orvanta_sess"), "sab");
    EXPECT_STREQ(cookies.Get("flag", "absent"), "");
    EXPECT_STREQ(cookies.Get("b"), "c=d");
    EXPECT_EQ(cookies.Count(), 4u);
}

TEST(RequestParse, MalformedHeaderLinesAreRefused) {
    struct Case {
        // A std::string rather than a plain pointer, because one case carries a zero byte inside
        // the header name.
        std::string line;
        int result;
    };
    const Case cases[] = {
        {"no colon here", kWebHeaderMalformed},
        {": no name", kWebHeaderMalformed},
        {"Content-Length : 5", kWebHeaderMalformed},
        {"Content-Length\t: 5", kWebHeaderMalformed},
        {" folded continuation", kWebHeaderMalformed},
        {"\tfolded continuation", kWebHeaderMalformed},
        {std::string("X-Na\0me: v", 11), kWebHeaderMalformed},
        {"X-\x01: v", kWebHeaderMalformed},
        {"X-(comment): v", kWebHeaderMalformed},
        {"X-Fine_Name.1~: v", kWebHeaderOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new map for each case, so no header left by an earlier case can affect the result.
        LStringTreeMap headers;
        EXPECT_EQ(LWebParseHeaderLine(&headers, c.line.data(), c.line.size()), c.result);
    }
    // A second Content-Length must say the same, whatever the case of its name.
    LStringTreeMap headers;
    EXPECT_EQ(LWebParseHeaderLine(&headers, "Content-Length: 5"), kWebHeaderOk);
    EXPECT_EQ(LWebParseHeaderLine(&headers, "content-length: 5"), kWebHeaderOk);
    // Connection above may be replaced by a later header, but a differing length is refused, since
    // it decides where the body ends.
    EXPECT_EQ(LWebParseHeaderLine(&headers, "CONTENT-LENGTH: 6"), kWebHeaderMalformed);

    struct Length {
        const char* text;
        bool valid;
        int64_t value;
    };
    // Only plain digits pass: no sign, hex prefix, inner space or list. Twenty nines exceed the
    // largest int64_t, which has 19 digits, and are refused, not wrapped or clamped.
    const Length lengths[] = {{"0", true, 0},        {"37", true, 37},      {"-1", false, 0},
                              {"+37", false, 0},     {"0x25", false, 0},    {"37abc", false, 0},
                              {"", false, 0},        {"3 7", false, 0},     {"37, 37", false, 0},
                              {"99999999999999999999", false, 0}};
    for (const Length& l : lengths) {
        SCOPED_TRACE(l.text);
        // No valid case expects -5, so a parser that reports success without storing a value fails
        // here.
        int64_t value = -5;
        EXPECT_EQ(LWebParseContentLength(l.text, &value), l.valid);
        if (l.valid) EXPECT_EQ(value, l.value);
    }
}

TEST(RequestParse, ProbesAndContentLengths) {
    // Listed paths match whole and with case, so a trailing slash or capitals make no probe. The
    // php ending matches without case, but only at the very end of the path.
    EXPECT_TRUE(LWebIsProbePath("/wp-admin"));
    EXPECT_TRUE(LWebIsProbePath("/stager64"));
    EXPECT_TRUE(LWebIsProbePath("/x/index.PhP"));
    EXPECT_FALSE(LWebIsProbePath("/wp-admin/"));
    EXPECT_FALSE(LWebIsProbePath("/WP-ADMIN"));
    EXPECT_FALSE(LWebIsProbePath("/php/x.phpx"));
    int count = 0;
    while (gszaWebletURLPathGreyList[count]) count++;
    // The list ends with a null entry. This number has to change along with the list.
    EXPECT_EQ(count, 22);
}

// The arguments are untyped, so each must fit its format letter. The text is copied into the
// returned string before the buffer goes out of scope.
std::string Format(const char* format, ...) {
    LStringLongTemplate<char> out;
    va_list args;
    va_start(args, format);
    LWebFormat(out, format, args);
    va_end(args);
    return out.GetText();
}

TEST(WebFormat, Escapes) {
    // One line break gives br and two give p; of three, the first gives br and the last two give
    // p.
    EXPECT_EQ(Format("%H", "a\r\nb"), "a<br>b");
    EXPECT_EQ(Format("%H", "a\r\n\r\nb"), "a<p>b");
    EXPECT_EQ(Format("%H", "a\r\n\r\n\r\nb"), "a<br><p>b");
    EXPECT_EQ(Format("%H", "<\"&'>"), "&lt;&quot;&amp;&#39;&gt;");
    EXPECT_EQ(Format("%J", "\x1f\"\\/"), "\\u001F\\\"\\\\/");
    // %V puts a backslash before both kinds of quote and before a backslash, but lets the newline
    // through unchanged.
    EXPECT_EQ(Format("%V", "a'b\"c\\\n"), "a\\'b\\\"c\\\\\n");
    // A space becomes %20, not +.
    EXPECT_EQ(Format("%U", "a b&c!~"), "a%20b%26c!~");
    EXPECT_EQ(Format("%d%%%s", 5, "x"), "5%x");
    // In printf %n stores a count through its pointer; here it writes nothing, and the null
    // argument does no harm.
    EXPECT_EQ(Format("[%n]", nullptr), "[]");
}

}  // namespace
