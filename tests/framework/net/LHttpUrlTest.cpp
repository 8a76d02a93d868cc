// URL splitting, redirect resolution and status lines.
#include "framework/net/LHttpUrl.h"

#include <gtest/gtest.h>

#include <string>

// Pins down the URL helpers by comparing their results with fixed strings. The first two tests
// cover splitting into host and path, resolving references and taking a parent path. The others
// read the code from a status line and split a request target into scheme, port, path and host
// spec. The helpers report through return values and caller-supplied buffers.
TEST(LHttpUrl, SplitUrl) {
    char host[260], path[64];
    EXPECT_EQ(LHttpSplitUrl("https://api.example.com:8443/2/files?x=1", host, path, sizeof path), 12u);
    EXPECT_STREQ(host, "api.example.com:8443");
    EXPECT_STREQ(path, "/2/files?x=1");
    EXPECT_EQ(LHttpSplitUrl("http://example.com", host, path, sizeof path), 0u);
    EXPECT_STREQ(host, "example.com");
    EXPECT_STREQ(path, "");
    // A host longer than its 260-byte buffer is cut to 259 characters and a terminator, yet the
    // path after it is still found.
    std::string longHost = "http://" + std::string(300, 'h') + "/p";
    LHttpSplitUrl(longHost.c_str(), host, path, sizeof path);
    EXPECT_EQ(std::string(host), std::string(259, 'h'));
    EXPECT_STREQ(path, "/p");
    LHttpSplitUrl("http://h/abcdefghij", host, path, 5);
    EXPECT_STREQ(path, "/abc");
}

TEST(LHttpUrl, ResolveRedirectTargets) {
    struct Case {
        const char* base;
        const char* reference;
        bool ok;
        const char* result;
    } cases[] = {
        {"http://h/a/b", "/c", true, "http://h/c"},
        {"http://h/a/b", "c", true, "http://h/a/b/c"},
        {"http://h/a/b", "../c", true, "http://h/a/c"},
        {"http://h/a/b", "./c", true, "http://h/a/b/c"},
        {"http://h/a/b", "https://other/x", true, "https://other/x"},
        {"http://h/a/b", "", true, "http://h/a/b/"},
        {"https://h:8443/a", "/x?y=1", true, "https://h:8443/x?y=1"},
        {"http://", "/c", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.reference);
        LStringLongTemplate<char> out;
        EXPECT_EQ(LHttpResolveUrl(&out, c.base, c.reference), c.ok);
        if (c.ok) {
            EXPECT_STREQ(out.GetText(), c.result);
        }
    }
    // The trailing slash does not count as a segment, so b is what goes. A bare host succeeds with
    // an empty parent, while a missing host fails.
    char parent[260];
    EXPECT_TRUE(LUrlParentPath(parent, "http://h/a/b/"));
    EXPECT_STREQ(parent, "http://h/a");
    EXPECT_TRUE(LUrlParentPath(parent, "http://h"));
    EXPECT_STREQ(parent, "");
    EXPECT_FALSE(LUrlParentPath(parent, "http://"));
}

TEST(LHttpUrl, StatusCodes) {
    EXPECT_EQ(LHttpParseStatusCode("HTTP/1.1 404 Not Found"), 404);
    EXPECT_EQ(LHttpParseStatusCode("HTTP/1.0 200"), 200);
    EXPECT_EQ(LHttpParseStatusCode("ICY 200 OK"), 0);
    EXPECT_EQ(LHttpParseStatusCode(""), 0);
}

TEST(LHttpUrl, TargetsRefuseWhatCouldInjectHeaderLines) {
    LHttpTarget t;
    ASSERT_TRUE(LHttpSplitTarget("HTTPS://Host.example/p?q=1", &t));
    EXPECT_TRUE(t.tls);
    EXPECT_EQ(t.port, 443);
    EXPECT_STREQ(t.path.GetText(), "/p?q=1");
    ASSERT_TRUE(LHttpSplitTarget("http://h:8080?x", &t));
    EXPECT_FALSE(t.tls);
    EXPECT_EQ(t.port, 8080);
    EXPECT_STREQ(t.path.GetText(), "/?x");
    EXPECT_STREQ(t.hostSpec, "h:8080");
    // A line break in the path would end the request line early, and a space would split it.
    for (const char* bad : {"http://h/a\r\nX-Evil: 1", "http://h/a b", "http:///p", "http://h:99999/", "http://h:x/"})
        EXPECT_FALSE(LHttpSplitTarget(bad, &t)) << bad;
}
