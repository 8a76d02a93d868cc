// Icon links written short: what the page's script rebuilds from the column's pieces and
// each cell's holes must be the very link the table writes in full, the style sheet must
// draw the column's picture, and columns whose links cannot be rebuilt exactly go out in
// full, as do short lists.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "WebPageTestSupport.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebResponse.h"

namespace {

// Gives Written something to write a table into. Build stays empty because Written calls
// LWebListTable::Write itself and then reads output. The flag decides whether table.js is
// included, and without that script the table may not write any short links.
class TablePage : public LWebResponse {
public:
    explicit TablePage(LWebRequest& request, bool withTableScript) : LWebResponse(request) {
        if (withTableScript) IncludeScriptFile("table.js");
    }
    void Build() override {}
};

struct Link {
    std::string address, icon, title;  // address empty: an empty cell
};

// The table's HTML for one column of links (and a plain text column before it).
std::string Written(const std::vector<Link>& links, bool withTableScript, int shortLinksFrom = 2) {
    LWebRequest request;
    TablePage page(request, withTableScript);
    LWebListTable table;
    // The default of 2 lets cases of two or three rows reach the short form, and 0 turns it off,
    // which gives the full text to compare with.
    table.shortLinksFrom = shortLinksFrom;
    table.AddColumn("name", 50, kWebAlignLeft, false, nullptr);
    table.AddColumn("link", 50, kWebAlignCenter, false, nullptr);
    for (size_t i = 0; i < links.size(); i++) {
        LWebListRow* row = new LWebListRow;
        // Addresses finds its rows by this text: its pattern wants an r and digits in the first
        // cell, so another format here would make it return no addresses at all.
        row->AddCell("r%d", int(i));
        // A row without an address gets an empty cell and does not count as a link: one link and
        // one such row stay below a limit of 2.
        if (links[i].address.empty()) row->AddCell("");
        else row->AddIconLinkCell(links[i].address.c_str(), links[i].icon.c_str(), links[i].title.c_str());
        table.AddRow(row);
    }
    table.Write(page, 100, false);
    return page.output.GetText();
}

// Undoes one of two encodings, script escapes such as \x26 or HTML entities, one character at a
// time. Any entity besides the four compared by name comes out as an apostrophe.
std::string Unescape(const std::string& text, bool script) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (script && text[i] == '\\' && text[i + 1] == 'x') {
            // Two hex digits make one byte: "26" read in base 16 is 38, the ampersand.
            out += char(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            // Together with the loop's own step this passes the four characters of the escape.
            i += 3;
        } else if (!script && text[i] == '&') {
            size_t end = text.find(';', i);
            std::string entity = text.substr(i, end - i + 1);
            out += entity == "&amp;" ? '&' : entity == "&lt;" ? '<' : entity == "&gt;" ? '>' : entity == "&quot;" ? '"' : '\'';
            i = end;
        } else {
            out += text[i];
        }
    }
    return out;
}

// What the page shows once table.js has run: each row's link address, "" for none, as
// the browser reads it (the address the short form stands for, or the full link's).
std::vector<std::string> Addresses(const std::string& html) {
    std::vector<std::string> pieces;
    std::smatch call;
    // Reads the pieces for column 1 of table 1, the link column, since the name column is 0. When
    // the page has no such call the list stays empty, and a short cell then yields question marks
    // that match no expected address.
    if (std::regex_search(html, call, std::regex(R"re(TableLinks\(1,\[\[1,\[(.*?)\],)re"))) {
        std::string list = call[1];
        // A backslash is taken together with the character after it, so an escaped quote does not
        // end a piece early.
        std::regex piece("'((?:[^'\\\\]|\\\\.)*)'");
        for (std::sregex_iterator it(list.begin(), list.end(), piece), end; it != end; ++it)
            pieces.push_back(Unescape((*it)[1], true));
    }
    std::vector<std::string> addresses;
    // Both the data-m attribute and the link are optional in the pattern, so a row with an empty
    // cell still gives a match and the result keeps one entry per row.
    std::regex cell(R"re(<tr><td>r\d+</td><td( data-m="([^"]*)")?>(?:<a href="([^"]*)")?)re");
    for (std::sregex_iterator it(html.begin(), html.end(), cell), end; it != end; ++it) {
        const std::smatch& m = *it;
        // Asks whether the attribute is there, not whether it has text: data-m="" is a valid short
        // cell when every row has the same address.
        if (m[1].matched) {
            std::string holes = Unescape(m[2], false), address = pieces.empty() ? "?" : pieces[0];
            size_t from = 0, hole = 1;
            // Holes and pieces alternate after the first piece, so holes "9 9" with pieces
            // "e?id=", "&key=" and "" give e?id=9&key=9. The loop ends only after adding a piece,
            // because even empty holes stand for one hole with a piece behind it. A blank
            // separates holes, which is why an address containing one cannot be shortened.
            for (;;) {
                size_t blank = holes.find(' ', from);
                address += holes.substr(from, blank == std::string::npos ? std::string::npos : blank - from);
                address += hole < pieces.size() ? pieces[hole++] : "?";
                if (blank == std::string::npos) break;
                from = blank + 1;
            }
            addresses.push_back(address);
        } else {
            addresses.push_back(m[3].matched ? Unescape(m[3], false) : "");
        }
    }
    return addresses;
}

}  // namespace

TEST(LWebListLinks, TheScriptRebuildsEveryAddressOrTheColumnGoesOutInFull) {
    struct Case {
        const char* name;
        std::vector<Link> links;
        // Says whether both the data-m cells and the TableLinks call must appear; the rebuilt
        // addresses must be right either way.
        bool shortened;
    };
    // Percent-encoded, so it holds no blank that would split a hole, and placed so that the
    // varying id begins in the middle of a parameter's value.
    const std::string folder = "&profile=%2Fhome%2Fa%20b&name=%E8%AB%8B%E6%B1%82%E6%9B%B8%20";
    // In the overlap case the values aba and abcaba share the head "ab" and the tail "aba".
    // Together these need five characters and the shorter value has three, so head and tail must
    // not both be taken at full length.
    const Case cases[] = {
        {"ids in two parameters, one row without a link",
         {{"generatepdf?type=1" + folder + "10420&key=10420", "pdf.gif", "PDFで保存"},
          {"", "", ""},
          {"generatepdf?type=1" + folder + "9&key=9", "pdf.gif", "PDFで保存"},
          {"generatepdf?type=1" + folder + "10420x&key=10420x", "pdf.gif", "PDFで保存"}},
         true},
        {"one address for every row (empty holes)",
         {{"a?x=1&y=2", "i.gif", "t"}, {"a?x=1&y=2", "i.gif", "t"}},
         true},
        {"parts that share nothing, also an empty parameter",
         {{"p?a=&b=c", "i.gif", "t"}, {"q?d=e&f=", "i.gif", "t"}},
         true},
        {"a head and a tail that would overlap",
         {{"x?id=aba", "i.gif", "t"}, {"x?id=abcaba", "i.gif", "t"}, {"x?id=aba", "i.gif", "t"}},
         true},
        {"a parameter more in one row", {{"m?a=1&b=2", "i.gif", "t"}, {"m?a=1", "i.gif", "t"}}, false},
        {"another picture", {{"m?a=1", "i.gif", "t"}, {"m?a=2", "j.gif", "t"}}, false},
        {"another title", {{"m?a=1", "i.gif", "t"}, {"m?a=2", "i.gif", "u"}}, false},
        {"a blank in an address", {{"m?a=1 2", "i.gif", "t"}, {"m?a=2", "i.gif", "t"}}, false},
        {"quotes and markup in an address",
         {{"m?a=\"1\"&b=<x>", "i.gif", "t"}, {"m?a=\"2\"&b=<x>", "i.gif", "t"}},
         false},
        {"a single link", {{"m?a=1", "i.gif", "t"}, {"", "", ""}}, false},
        {"a picture whose name a style sheet would read otherwise",
         {{"m?a=1", "i).gif", "t"}, {"m?a=2", "i).gif", "t"}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected;
        // A row without a link adds an empty string, which is also what Addresses returns for it,
        // so the two lists compare row by row.
        for (const Link& link : c.links) expected.push_back(link.address);
        std::string html = Written(c.links, true);
        EXPECT_EQ(html.find("data-m=") != std::string::npos, c.shortened) << html;
        EXPECT_EQ(html.find("TableLinks(") != std::string::npos, c.shortened);
        EXPECT_EQ(Addresses(html), expected) << html;
        // Filled as the browser fills it, the page is the one written in full.
        EXPECT_EQ(webpagetest::ExpandShortLinks(html), Written(c.links, true, 0));
        if (c.shortened) {
            // The picture and title the script gives every rebuilt link.
            const Link& first = c.links[0];
            // The expected text is put together without escaping, so a shortened case needs an
            // icon and title that the script call carries unchanged.
            EXPECT_NE(html.find(",'" + first.icon + "','" + first.title + "']]);</script>"), std::string::npos);
            // Drawn by the style sheet in the table's link cells of that column, before the
            // table, which carries the number the rule names.
            EXPECT_NE(html.find("<style>table[data-links=\"1\"]>tbody>tr>td[data-m]:nth-child(2){background:url(" +
                                first.icon + ") "),
                      std::string::npos);
            EXPECT_LT(html.find("</script>"), html.find("<table"));
            // The second number is there because the link column is centred, which gives the table
            // an alignment sheet as well.
            EXPECT_NE(html.find("class='hltbl' data-links=1 data-align=1>"), std::string::npos);
        }
    }
}

TEST(LWebListLinks, LinksGoOutInFullWithoutTheTableScriptOrWhenTurnedOff) {
    std::vector<Link> links = {{"e?id=1", "e.gif", "編集"}, {"e?id=2", "e.gif", "編集"}};
    // Each pass removes one condition and meets the other: first enough links but no script, then
    // the script with the limit at 0.
    for (bool script : {false, true}) {
        std::string html = Written(links, script, script ? 0 : 2);
        EXPECT_EQ(html.find("data-m="), std::string::npos);
        EXPECT_NE(html.find("<a href=\"e?id=2\"><img src=\"e.gif\" height=16 width=16 title=\"編集\" alt=\"編集\" "
                            "border=0></a>"),
                  std::string::npos);
    }
}

TEST(LWebListLinks, ByDefaultAColumnGoesShortFromAHundredLinks) {
    // The limit is inclusive: 99 links stay in full and 100 go short. A change of
    // kWebListShortLinksFrom needs new counts here.
    for (int count : {99, 100}) {
        std::vector<Link> links;
        for (int i = 0; i < count; i++) links.push_back({"e?id=" + std::to_string(i), "e.gif", "編集"});
        std::string html = Written(links, true, kWebListShortLinksFrom);
        EXPECT_EQ(html.find("data-m=") != std::string::npos, count == 100) << count;
    }
}

TEST(LWebListLinks, AColumnWithOtherCellsThanLinksGoesOutInFull) {
    LWebRequest request;
    TablePage page(request, true);
    LWebListTable table;
    table.shortLinksFrom = 2;
    table.AddColumn("link", 100, kWebAlignCenter, false, nullptr);
    for (int i = 0; i < 3; i++) {
        LWebListRow* row = new LWebListRow;
        // The two links around this cell would reach the limit of 2 by themselves, so it is the
        // bold text that keeps the column in full. An empty cell in its place would not do so.
        if (i == 1) row->AddCell("<b>%d</b>", i);
        else row->AddIconLinkCell(("e?id=" + std::to_string(i)).c_str(), "e.gif", "t");
        table.AddRow(row);
    }
    table.Write(page, 100, false);
    std::string html = page.output.GetText();
    EXPECT_EQ(html.find("data-m="), std::string::npos);
    EXPECT_NE(html.find("<b>1</b>"), std::string::npos);
}
