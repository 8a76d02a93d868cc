/*
 * Checks the XML reader and writer on texts held in memory. Reading fills a tree of nodes and a
 * message that is empty on success; a failed read still leaves the nodes built so far. Comments,
 * CDATA sections, the document type and the declaration become nodes too, named after their
 * opening characters. Writing turns a tree back into text with a fixed layout, which lets the
 * round trip compare bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LXmlNode.h"
#include "framework/core/LXmlReader.h"
#include "framework/core/LXmlWriter.h"
#include "support/TempDir.h"

namespace {

// Parses in the constructor, so a test can look at the tree and the message at once, whether or
// not the text was well formed.
struct Parsed {
    LXmlNode root;
    char message[260];
    explicit Parsed(const std::string& text) { LXmlParseText(root, nullptr, text.c_str(), message); }
};

// A depth of 0 or more indents with that many tabs at the start; -1 writes the element on one
// line.
std::string Write(const LXmlNode& node, int depth = 0) {
    LStringLongTemplate<char> out;
    LXmlWriteNode(node, out, depth);
    return out.GetText();
}

LXmlNode* Element(LXmlNode& parent, const char* name) {
    LXmlNode* node = new LXmlNode;
    node->SetName(name);
    parent.AppendChild(node);
    return node;
}

void Text(LXmlNode& parent, const char* text) {
    LXmlNode* node = new LXmlNode;
    node->SetText(text);
    parent.AppendChild(node);
}

// The two fallbacks differ, so a failed comparison tells a missing node from a missing attribute.
const char* Attr(const LXmlNode* node, const char* name) { return node ? node->attributes.Get(name, "<none>") : "<no node>"; }

TEST(LXmlReader, Entities) {
    // An unknown name such as &D; or &nbsp; is consumed up to its semicolon and leaves a bare &.
    // For &#x1F600; the value is cut to 0xF600, whose UTF-8 form is EF 98 80.
    struct Case {
        const char* xml;
        const char* text;
    } cases[] = {
        {"<a>x &amp; &lt; &gt; &quot; &apos; y</a>", "x & < > \" ' y"},
        {"<a>&#65;&#x3042;&#x41;</a>", "A\xE3\x81\x82" "A"},
        {"<a>&#x1F600;</a>", "\xEF\x98\x80"},  // only the low 16 bits count
        {"<a>R&D;x</a>", "R&x"},
        {"<a>&nbsp;</a>", "&"},
        {"<a b=\"1 &lt; 2\"/>", ""},
    };
    for (const Case& c : cases) {
        Parsed p(c.xml);
        EXPECT_STREQ(p.message, "") << c.xml;
        LXmlNode* a = p.root.FindChild("a");
        ASSERT_NE(a, nullptr) << c.xml;
        EXPECT_STREQ(a->GetText(), c.text) << c.xml;
    }
    // The table compares only element text, so decoding inside an attribute value is checked
    // apart.
    Parsed p("<a b=\"1 &lt; 2\"/>");
    EXPECT_STREQ(Attr(p.root.FindChild("a"), "b"), "1 < 2");
}

TEST(LXmlReader, ErrorMessagesWithPosition) {
    const std::string eofTail = " should be terminated with </a>. Check you have terminated your element properly.";
    struct Case {
        const char* xml;
        std::string message;
    } cases[] = {
        {"<a><b/>", "Ln 1, Col 8: (EOF) Element <a>" + eofTail},
        {"<a>\r\n<b/>\n\r", "Ln 3, Col 1: (EOF) Element <a>" + eofTail},
        {"<a></b>", "Ln 1, Col 7: Element <a> should be terminated with </a>, was with b. "
                    "Check you have terminated your element properly."},
        {"<a/></x>", "Ln 1, Col 8: Misplaced </x> which does not match a <x>."},
        {"<a>1 < 2</a>", "Ln 1, Col 7: 名前の無い<を間違えて使っています。必要に応じて「<」では無く「&lt;」を使ってください。"},
        {"<a b='1'", "Ln 1, Col 9: <a>タグの終わり山括弧（>）がありません"},
        {"<a>x & y</a>", "Ln 1, Col 7: アンドマーク（&）で始まる文字列は、セミコロン（;）で終了する必要があります。"
                         "'&'を'&amp;'に置き換えるか制御文字列の最後に';'を加えてください。"},
        {"<a>&abcdefghijklmnopqrstuvwxyz;</a>", "Ln 1, Col 27: アンドマーク（&）で始まる文字列は、セミコロン（;）で終了する必要があります。"
                                                "'&'を'&amp;'に置き換えるか制御文字列の最後に';'を加えてください。"},
        // Two errors: the first one wins.
        {"<a>x & y</b>", "Ln 1, Col 7: アンドマーク（&）で始まる文字列は、セミコロン（;）で終了する必要があります。"
                         "'&'を'&amp;'に置き換えるか制御文字列の最後に';'を加えてください。"},
        {"<!-- open", "Ln 1, Col 10: (EOF) Element <!--> should be terminated with </!-->. "
                      "Check you have terminated your element properly."},
    };
    for (const Case& c : cases) {
        Parsed p(c.xml);
        // The message buffer holds 259 bytes and the NUL, so the expected text is cut to the same
        // length.
        EXPECT_EQ(std::string(p.message), c.message.substr(0, 259)) << c.xml;
    }
}

TEST(LXmlReader, UnclosedElementKeepsItsChildren) {
    Parsed p("<a>\n  <b x=\"1\"/>\n  <c>text</c>\n");
    EXPECT_STREQ(p.message,
                 "Ln 4, Col 1: (EOF) Element <a> should be terminated with </a>. "
                 "Check you have terminated your element properly.");
    LXmlNode* a = p.root.FindChild("a");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(Attr(a->FindChild("b"), "x"), "1");
    EXPECT_STREQ(a->FindChild("c")->GetText(), "text");
}

TEST(LXmlReader, AttributesAndSpecialNodes) {
    Parsed p("<?xml version=\"1.0\" encoding='UTF-8'?>\n"
             "<!DOCTYPE r [<!ENTITY x \"y\">]>\n"
             "<!-- a <comment> -->\n"
             "<r a=\"1\" a=\"2\" b=plain c = 'x y' XML:SPACE=\"preserve\">"
             "<![CDATA[<raw> & ]]><s>  kept\n </s></r>");
    EXPECT_STREQ(p.message, "");
    LXmlNode* decl = p.root.FindChild("?xml");
    ASSERT_NE(decl, nullptr);
    EXPECT_STREQ(Attr(decl, "version"), "1.0");
    EXPECT_STREQ(Attr(decl, "encoding"), "UTF-8");
    // The closing ? must not be taken for a third attribute, nor, in the next text, for a second
    // one when a blank stands before it.
    EXPECT_EQ(decl->attributes.Count(), 2u);
    Parsed spaced("<?xml version=\"1.0\" ?><r/>");
    EXPECT_EQ(spaced.root.FindChild("?xml")->attributes.Count(), 1u);
    EXPECT_NE(spaced.root.FindChild("r"), nullptr);
    // The > of the inner ENTITY does not end the document type, and the text keeps its leading
    // blank.
    EXPECT_STREQ(p.root.FindChild("!DOCTYPE")->GetText(), " r [<!ENTITY x \"y\">]");
    EXPECT_STREQ(p.root.FindChild("!--")->GetText(), " a <comment> ");

    LXmlNode* r = p.root.FindChild("r");
    ASSERT_NE(r, nullptr);
    // The later of two attributes with the same name wins.
    EXPECT_STREQ(Attr(r, "a"), "2");
    EXPECT_STREQ(Attr(r, "b"), "plain");
    EXPECT_STREQ(Attr(r, "c"), "x y");
    // The attribute is matched without regard to case and turned into the preserveSpace flag
    // instead of being stored.
    EXPECT_EQ(r->attributes.Find("XML:SPACE"), nullptr);
    EXPECT_TRUE(r->preserveSpace);
    // CDATA content is taken as it stands: neither <raw> nor the lone & is interpreted.
    EXPECT_STREQ(r->FindChild("![CDATA[")->GetText(), "<raw> & ");
    LXmlNode* s = r->FindChild("s");
    // The flag is inherited from r, so the blanks and the line break in s survive.
    EXPECT_TRUE(s->preserveSpace);
    EXPECT_STREQ(s->GetText(), "  kept\n ");
}

TEST(LXmlReader, TextTrimming) {
    // Tabs and line breaks are trimmed from both ends, but blanks are not, and trimming stops at
    // the first blank. Text with nothing left makes no node.
    Parsed p("<a>\n\t  two blanks stay \t\n</a><b>\n\t\n</b>");
    EXPECT_STREQ(p.root.FindChild("a")->GetText(), "  two blanks stay ");
    EXPECT_EQ(p.root.FindChild("b")->children, nullptr);
}

TEST(LXmlReader, ChildIterator) {
    Parsed p("<r><i n='1'/><j/><i n='2'/><i n='3'/></r>");
    std::string seen;
    LXmlChildIterator it;
    // Begin already stands on the first match, so the loop calls Next only after using the current
    // node. The j element is skipped.
    for (bool ok = it.Begin(*p.root.FindChild("r"), "i"); ok; ok = it.Next()) seen += Attr(it.Current(), "n");
    EXPECT_EQ(seen, "123");
    EXPECT_FALSE(it.Begin(*p.root.FindChild("r"), "none"));
    // After a Begin without a match, Next has nothing to go on from and returns false as well.
    EXPECT_FALSE(it.Next());
}

TEST(LXmlReader, DeepNestingFailsWithoutCrash) {
    std::string ok, deep;
    // Exactly the greatest depth is still accepted.
    for (int i = 0; i < kXmlMaxDepth; i++) ok += "<e>";
    for (int i = 0; i < kXmlMaxDepth; i++) ok += "</e>";
    Parsed fine(ok);
    EXPECT_STREQ(fine.message, "");

    for (int i = 0; i < 100000; i++) deep += "<e>";
    for (int i = 0; i < 100000; i++) deep += "</e>";
    Parsed p(deep);
    // 256 tags of 3 characters fill 768 columns; the next one opens at 769 and is refused at its
    // name, column 770.
    EXPECT_EQ(std::string(p.message), "Ln 1, Col 770: 要素の入れ子が256段を超えています。");
    EXPECT_NE(p.root.FindChild("e"), nullptr);
}

TEST(LXmlWriter, LayoutByteForByte) {
    LXmlNode root;
    LXmlNode* decl = Element(root, "?xml");
    decl->attributes.SetText("version", "1.0");
    decl->attributes.SetText("encoding", "UTF-8");
    LXmlNode* settings = Element(root, "Settings");
    // Set in the order b, a, but written sorted by name.
    settings->attributes.SetText("b", "2");
    settings->attributes.SetText("a", "x\"<&>'");
    LXmlNode* sync = Element(*settings, "Sync");
    Element(*sync, "SyncDeviceEnabled")->attributes.SetText("value", "1");
    // Each style of line break, "\r\n", "\r" or "\n\r", is written as a single "\n".
    Text(*Element(*settings, "Note"), "line1\r\nline2\rline3\n\rline4");
    // Text of nothing but white space is left out, and its element is closed as if empty.
    Text(*Element(*settings, "Blank"), " \t\r\n ");
    Text(*Element(*settings, "!--"), " note ");

    EXPECT_EQ(Write(root),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Settings a=\"x&quot;&lt;&amp;&gt;'\" b=\"2\">\n"
              "\t<Sync>\n"
              "\t\t<SyncDeviceEnabled value=\"1\"/>\n"
              "\t</Sync>\n"
              "\t<Note>line1\nline2\nline3\nline4</Note>\n"
              "\t<Blank/>\n"
              "\t<!-- note -->\n"
              "</Settings>\n");
    // Depth -1 drops the tabs and inner line breaks but keeps the final one.
    EXPECT_EQ(Write(*sync, -1), "<Sync><SyncDeviceEnabled value=\"1\"/></Sync>\n");
}

TEST(LXmlWriter, RoundTrip) {
    // This is the writer's own layout, quotes in text escaped included; other spacing would not
    // come back byte for byte.
    const char* xml =
        "<?xml version=\"1.0\"?>\n"
        "<Sync>\n"
        "\t<SyncDeviceEnabled value=\"1\"/>\n"
        "\t<Text>a &amp; b &lt;c&gt; &quot;d&quot;</Text>\n"
        "</Sync>\n"
        "<Settings>\n"
        "\t<RelatedRuns value=\"日本語\"/>\n"
        "</Settings>\n";
    Parsed p(xml);
    EXPECT_STREQ(p.message, "");
    EXPECT_EQ(Write(p.root), xml);
}

}  // namespace
