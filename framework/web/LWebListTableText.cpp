#include "framework/web/LWebListTableText.h"

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/LTextEscape.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The entity of each byte HTML text must not carry as it is; null for the others.
struct HtmlEntities {
    const char* entity[256] = {};
    unsigned char length[256] = {};
    constexpr HtmlEntities() {
        Set('&', "&amp;", 5);
        Set('<', "&lt;", 4);
        Set('>', "&gt;", 4);
        Set('"', "&quot;", 6);
        Set('\'', "&#39;", 5);
        // Line breaks fold by a rule of their own (below).
        Set('\r', "", 0);
        Set('\n', "", 0);
    }
    constexpr void Set(unsigned char byte, const char* text, unsigned char n) {
        entity[byte] = text;
        length[byte] = n;
    }
};
constexpr HtmlEntities kHtml;

struct UrlPlain {
    bool plain[256] = {};
    constexpr UrlPlain() {
        for (int c = '0'; c <= '9'; c++) plain[c] = true;
        for (int c = 'A'; c <= 'Z'; c++) plain[c] = true;
        for (int c = 'a'; c <= 'z'; c++) plain[c] = true;
        const char marks[] = "!-._~";
        for (const char* c = marks; *c; c++) plain[(unsigned char)*c] = true;
    }
};
constexpr UrlPlain kUrl;

}  // namespace

void WebListAppendHtml(LStringLongTemplate<char>& out, const char* text) {
    if (!text) return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (;;) {
        const unsigned char* run = p;
        while (*p && !kHtml.entity[*p]) p++;
        if (p > run) out.Append(reinterpret_cast<const char*>(run), uint64_t(p - run));
        if (!*p) break;
        if (*p == '\r' || *p == '\n') {
            // From a line break on (rare in a list) the formatter's own escape writes the
            // rest: up to here it would have been in plain text too, so it reads the same.
            LHtmlAppendEscapedLong(out, reinterpret_cast<const char*>(p));
            return;
        }
        out.Append(kHtml.entity[*p], kHtml.length[*p]);
        p++;
    }
}

void WebListAppendUrl(LStringLongTemplate<char>& out, const char* text) {
    if (!text) return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (;;) {
        const unsigned char* run = p;
        while (*p && kUrl.plain[*p]) p++;
        if (p > run) out.Append(reinterpret_cast<const char*>(run), uint64_t(p - run));
        if (!*p) break;
        char escape[3] = {'%', kHexDigits[*p >> 4], kHexDigits[*p & 15]};
        out.Append(escape, 3);
        p++;
    }
}

namespace {

void WriteIconLinkTail(LStringLongTemplate<char>& out, const char* icon, const char* title) {
    out.Append("\"><img src=\"");
    WebListAppendHtml(out, icon);
    out.Append("\" height=16 width=16 title=\"");
    WebListAppendHtml(out, title);
    out.Append("\" alt=\"");
    WebListAppendHtml(out, title);
    out.Append("\" border=0></a>");
}

// A list repeats a few pictures and titles in every row: their tails are kept, written
// once per thread.
struct TailMemo {
    std::string icon, title, tail;
    // Where the texts were met last: a page passes the same constants row after row, so
    // the same addresses with the same texts answer without comparing them.
    const char* iconAt;
    const char* titleAt;
};
constexpr size_t kTailMemos = 16;

}  // namespace

void WebListAppendIconLinkTail(LStringLongTemplate<char>& out, const char* icon, const char* title) {
    thread_local std::vector<TailMemo> memos;
    const char* i = icon ? icon : "";
    const char* t = title ? title : "";
    for (TailMemo& memo : memos) {
        // The same address may hold another text by now (a caller's buffer): the
        // addresses only say where to compare first.
        if (memo.iconAt == i && memo.titleAt == t && strcmp(memo.icon.c_str(), i) == 0 &&
            strcmp(memo.title.c_str(), t) == 0) {
            out.Append(memo.tail.data(), memo.tail.size());
            return;
        }
    }
    for (TailMemo& memo : memos)
        if (memo.icon == i && memo.title == t) {
            memo.iconAt = i;
            memo.titleAt = t;
            out.Append(memo.tail.data(), memo.tail.size());
            return;
        }
    LStringLongTemplate<char> tail;
    WriteIconLinkTail(tail, icon, title);
    if (memos.size() == kTailMemos) memos.erase(memos.begin());
    memos.push_back({i, t, std::string(tail.GetText(), tail.GetLength()), i, t});
    out.Append(tail.GetText(), tail.GetLength());
}
