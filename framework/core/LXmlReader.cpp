/*
 * Parses XML by recursive descent over one shared LXmlParseState. Content gathers text and calls
 * Element for a child tag; Element reads the name and attributes through Word, then calls Content
 * for the inside or SpecialContent for names beginning with '!'. Input is consumed through Get,
 * which keeps the line, column and byte count that error messages and stop checks rely on. After
 * an error the nodes built so far stay in the tree, while a stop or too deep nesting sets a flag
 * that makes the open Content calls return.
 */
#include "framework/core/LXmlReader.h"


#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"
#include "framework/core/LXmlNode.h"

namespace {

constexpr uint64_t kMaxNameBytes = 259;
// Bytes an entity may take, its ';' included, before it counts as unterminated.
constexpr int kMaxEntityBytes = 23;

constexpr char kEntityError[] =
    "アンドマーク（&）で始まる文字列は、セミコロン（;）で終了する必要があります。"
    "'&'を'&amp;'に置き換えるか制御文字列の最後に';'を加えてください。";
constexpr char kEndOfInputError[] =
    "(EOF) Element <%s> should be terminated with </%s>. Check you have terminated your element properly.";
constexpr char kWrongCloseError[] =
    "Element <%s> should be terminated with </%s>, was with %s. Check you have terminated your element properly.";
constexpr char kMisplacedCloseError[] = "Misplaced </%s> which does not match a <%s>.";
constexpr char kNamelessTagError[] =
    "名前の無い<を間違えて使っています。必要に応じて「<」では無く「&lt;」を使ってください。";
constexpr char kMissingTagEndError[] = "<%s>タグの終わり山括弧（>）がありません";
constexpr char kTooDeepError[] = "要素の入れ子が%d段を超えています。";

void FormatMessage(char out[260], const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf may cut anywhere, so the shortening to 260 bytes is left to LTextCopyUtf8, which
    // keeps UTF-8 sequences whole.
    LTextCopyUtf8(out, text, 260);
}

class Parser {
public:
    explicit Parser(LXmlParseState& state) : s(state) {}

    void Content(LXmlNode& node);

private:
    // Looks at the next byte without taking it. CR is shown as LF, so callers need to test for
    // '\n' only.
    int Peek() const {
        unsigned char c = static_cast<unsigned char>(*s.cursor);
        return c == '\r' ? '\n' : c;
    }

    // One byte; CR, LF, CR LF and LF CR are one line end delivered as LF. 0 at the end.
    int Get() {
        unsigned char c = static_cast<unsigned char>(*s.cursor);
        if (c == 0) return 0;
        s.cursor++;
        s.consumed++;
        if (c == '\r' || c == '\n') {
            // Only the opposite byte completes a pair: CR LF counts as one line end, but LF LF as
            // two. Both bytes of a pair are added to consumed.
            char pair = c == '\r' ? '\n' : '\r';
            if (*s.cursor == pair) {
                s.cursor++;
                s.consumed++;
            }
            s.line++;
            s.column = 1;
            return '\n';
        }
        // Columns count bytes, so a three-byte UTF-8 character moves the column by three.
        s.column++;
        return c;
    }

    bool Finished() const { return s.stopped || s.abandoned; }

    void Error(const char* format, ...) {
        // A filled buffer means an earlier error was recorded, and that one is kept. A null buffer
        // turns reporting off.
        if (!s.error || s.error[0]) return;
        char text[1024];
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof text, format, args);
        va_end(args);
        FormatMessage(s.error, "Ln %d, Col %d: %s", s.line, s.column, text);
    }

    // Bytes that end an unquoted word. Content also uses this to recognise a '<' with no name
    // after it; 0 is included so that the end of input stops a word too.
    static bool EndsName(int c) {
        return c == 0 || c == '\t' || c == '\n' || c == ' ' || c == '/' || c == '=' || c == '>';
    }

    void Entity(LStringLongTemplate<char>& out);
    void Word(LStringLongTemplate<char>& out, uint64_t limit, bool elementName);
    void Element(LXmlNode& parent, bool preserveSpace);
    void SpecialContent(LXmlNode& node);
    void CloseRun(LXmlNode& node, LStringLongTemplate<char>& run);
    bool StopRequested();

    LXmlParseState& s;
};

// Entity passes at most 0xFFFF, so three bytes are enough. For example, 0x3042 becomes E3 81 82.
void AppendUtf8(LStringLongTemplate<char>& out, uint32_t unit) {
    if (unit < 0x80) {
        out.AppendChar(char(unit));
    } else if (unit < 0x800) {
        out.AppendChar(char(0xC0 | (unit >> 6)));
        out.AppendChar(char(0x80 | (unit & 0x3F)));
    } else {
        out.AppendChar(char(0xE0 | (unit >> 12)));
        out.AppendChar(char(0x80 | ((unit >> 6) & 0x3F)));
        out.AppendChar(char(0x80 | (unit & 0x3F)));
    }
}

// After '&': up to ';' within kMaxEntityBytes.
void Parser::Entity(LStringLongTemplate<char>& out) {
    char name[kMaxEntityBytes + 1];
    int n = 0;
    for (;;) {
        int c = Peek();
        if (c == ';') {
            Get();
            break;
        }
        // At most 22 name bytes fit before the ';', which keeps name[n] inside the array. On this
        // path nothing is appended, and the byte that stopped the scan stays unread for the
        // caller.
        if (c == 0 || c == '\t' || c == '\n' || c == ' ' || n == kMaxEntityBytes - 1) {
            Error("%s", kEntityError);
            return;
        }
        name[n++] = char(Get());
    }
    name[n] = 0;
    static const struct {
        const char* name;
        char value;
    } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& entry : kNamed) {
        if (strcmp(name, entry.name) == 0) {
            out.AppendChar(entry.value);
            return;
        }
    }
    if (name[0] != '#') {
        out.AppendChar('&');
        return;
    }
    // A character reference is taken as one UTF-16 unit: only its low 16 bits count,
    // and wrapping arithmetic keeps those right whatever the number of digits.
    uint32_t value = 0;
    // Digits are read up to the first byte that is not one: "#x41" and "#65" both give 65, the
    // letter A. A reference without digits leaves value 0 and adds nothing.
    if (name[1] == 'x') {
        for (const char* p = name + 2; *p; p++) {
            int digit;
            if (*p >= '0' && *p <= '9') digit = *p - '0';
            else if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
            else if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
            else break;
            value = value * 16 + uint32_t(digit);
        }
    } else {
        for (const char* p = name + 1; *p >= '0' && *p <= '9'; p++) value = value * 10 + uint32_t(*p - '0');
    }
    value &= 0xFFFF;
    // A NUL would silently cut the text that holds it.
    if (value != 0) AppendUtf8(out, value);
}

// A name or an attribute value: quotes group and are dropped, entities are expanded.
void Parser::Word(LStringLongTemplate<char>& out, uint64_t limit, bool elementName) {
    out.Empty();
    LStringLongTemplate<char> expansion;
    int quote = 0;
    for (;;) {
        int c = Peek();
        // Inside quotes only the end of input stops the word, so a quoted value may hold spaces,
        // '/', '=' and '>'.
        if (c == 0 || (!quote && EndsName(c))) return;
        Get();
        if (!quote && (c == '"' || c == '\'')) {
            quote = c;
            continue;
        }
        // Only the quote that opened the group closes it; the other kind is ordinary text, so "a
        // 'b' c" in double quotes keeps its apostrophes.
        if (c == quote) {
            quote = 0;
            continue;
        }
        if (c == '&') {
            expansion.Empty();
            Entity(expansion);
            // Bytes beyond the limit are read but not stored, so the cursor still ends up behind
            // the whole word.
            for (uint64_t i = 0; i < expansion.length && out.length < limit; i++) out.AppendChar(expansion.data[i]);
        } else if (out.length < limit) {
            out.AppendChar(char(c));
        }
        // These names may be followed directly by their content, as in "<!--note-->", so the word
        // has to stop as soon as one is complete.
        if (elementName) {
            const char* text = out.GetText();
            if (strcmp(text, "!--") == 0 || strcmp(text, "!DOCTYPE") == 0 || strcmp(text, "![CDATA[") == 0) return;
        }
    }
}

bool Parser::StopRequested() {
    // Asks the monitor only once per interval, since this runs for nearly every byte. Between
    // checks it returns false even after a stop, which is why the loops in Content and Element
    // test Finished as well.
    if (s.consumed < s.nextStopCheck) return false;
    s.nextStopCheck = s.consumed + kXmlStopCheckInterval;
    if (s.monitor && s.monitor->IsStopRequested()) s.stopped = true;
    return s.stopped;
}

// Turns the collected text into a text node and empties the run. Unless space is preserved,
// control bytes such as tabs and line ends are trimmed at both ends, but spaces stay: "\n\tabc \n"
// becomes "abc ". The bytes are compared unsigned so that UTF-8 bytes from 0x80 up do not count as
// below 0x20.
void Parser::CloseRun(LXmlNode& node, LStringLongTemplate<char>& run) {
    if (run.length == 0) return;
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(run.data);
    const unsigned char* end = begin + run.length;
    if (!node.preserveSpace) {
        while (begin < end && *begin >= 0x01 && *begin <= 0x1F) begin++;
        while (end > begin && end[-1] < 0x20) end--;
    }
    // A run of nothing but indentation is trimmed away completely and leaves no node.
    if (end > begin) {
        LXmlNode* text = new LXmlNode;
        text->text = new char[end - begin + 1];
        memcpy(text->text, begin, end - begin);
        text->text[end - begin] = 0;
        node.AppendChild(text);
    }
    run.Empty();
}

void Parser::Content(LXmlNode& node) {
    node.FreeChildren();
    LStringLongTemplate<char> run;
    LStringLongTemplate<char> closing;
    // Null for the document root, where the end of input is the normal end and not an error.
    const char* name = node.name;
    while (!Finished() && !StopRequested()) {
        int c = Peek();
        if (c == 0) {
            if (name) Error(kEndOfInputError, name, name);
            break;
        }
        if (c == '&') {
            Get();
            // The expansion joins the current run, so "a&amp;b" becomes the single text "a&b".
            Entity(run);
            continue;
        }
        if (c != '<') {
            run.AppendChar(char(Get()));
            continue;
        }
        Get();
        int next = Peek();
        if (next == '/') {
            Get();
            // Text before a tag must be stored first to keep the children in document order.
            CloseRun(node, run);
            Word(closing, kMaxNameBytes, false);
            if (!name) Error(kMisplacedCloseError, closing.GetText(), closing.GetText());
            else if (strcmp(closing.GetText(), name) != 0) Error(kWrongCloseError, name, name, closing.GetText());
            for (int skipped = Get(); skipped != 0 && skipped != '>'; skipped = Get()) {
            }
            return;
        }
        if (!EndsName(next)) {
            CloseRun(node, run);
            Element(node, node.preserveSpace);
            continue;
        }
        Error("%s", kNamelessTagError);
        break;
    }
    // Text gathered before an early end is kept as well.
    CloseRun(node, run);
}

// Comments, character data and the document type keep their content as one text child.
void Parser::SpecialContent(LXmlNode& node) {
    const char* terminator = ">";
    if (strcmp(node.name, "!--") == 0) terminator = "-->";
    else if (strcmp(node.name, "![CDATA[") == 0) terminator = "]]>";
    size_t termLength = strlen(terminator);
    // In "<!DOCTYPE a [<!ELEMENT b ANY>]>" the first '>' is met with brackets at 1 and kept as
    // content; after ']' the count is 0 and the last '>' ends the node.
    bool bracketed = termLength == 1;  // '>' inside the internal subset [...] does not end it
    int brackets = 0;
    LStringLongTemplate<char> content;
    content.Reserve(32);
    for (;;) {
        if (StopRequested()) break;
        int c = Get();
        if (c == 0) {
            Error(kEndOfInputError, node.name, node.name);
            break;
        }
        if (bracketed) {
            if (c == '[') brackets++;
            else if (c == ']' && brackets > 0) brackets--;
            else if (c == '>' && brackets == 0) break;
        }
        content.AppendChar(char(c));
        // The terminator is recognised once its last byte has been appended, then cut off again:
        // "a-->" shrinks from four bytes to one.
        if (!bracketed && content.length >= termLength &&
            memcmp(content.data + content.length - termLength, terminator, termLength) == 0) {
            content.Resize(content.length - termLength);
            break;
        }
    }
    // Reached after a stop or the end of input too, so partial content is kept. Entities in it are
    // left unexpanded.
    LXmlNode* text = new LXmlNode;
    text->SetText(content.GetText());
    node.AppendChild(text);
}

void Parser::Element(LXmlNode& parent, bool preserveSpace) {
    if (s.depth >= kXmlMaxDepth) {
        Error(kTooDeepError, kXmlMaxDepth);
        s.abandoned = true;
        return;
    }
    LXmlNode* node = new LXmlNode;
    node->preserveSpace = preserveSpace;
    // Attached before anything is parsed, so each early return below leaves the node owned by the
    // tree.
    parent.AppendChild(node);

    LStringLongTemplate<char> word;
    Word(word, kMaxNameBytes, true);
    node->SetName(word.GetText());
    const char* name = node->name;
    if (name[0] == '!') {
        SpecialContent(*node);
        return;
    }

    bool empty = false;
    LStringLongTemplate<char> attribute;
    for (;;) {
        if (Finished() || StopRequested()) return;
        int c = Peek();
        if (c == '\t' || c == '\n' || c == ' ') {
            Get();
            continue;
        }
        if (c == 0) {
            Error(kMissingTagEndError, name);
            return;
        }
        if (c == '>') {
            Get();
            break;
        }
        if (c == '/') {
            Get();
            // Only noted here; the loop goes on until '>' ends the tag.
            empty = true;
            continue;
        }
        // Every pass has to consume input or the loop would never end; the count is compared
        // further down.
        uint64_t before = s.consumed;
        Word(attribute, kMaxNameBytes, false);
        while (Peek() == ' ' || Peek() == '\t' || Peek() == '\n') Get();
        auto* value = new LStringLongTemplate<char>("");
        if (Peek() == '=') {
            Get();
            if (Peek() == ' ') Get();
            // Names are capped at kMaxNameBytes, values are not.
            Word(*value, UINT64_MAX, false);
            // "<?xml version="1.0"?>": the '?' belongs to the end of the instruction.
            if (Peek() == '>' && value->length > 0 && value->data[value->length - 1] == '?')
                value->Resize(value->length - 1);
        }
        if (s.consumed == before) Get();  // a stray byte that starts nothing
        // In "<?xml version="1.0" ?>" the space makes the final '?' a word of its own, which must
        // not become an attribute.
        bool instructionEnd = name[0] == '?' && strcmp(attribute.GetText(), "?") == 0 && Peek() == '>';
        if (attribute.length == 0 || instructionEnd) {
            delete value;
        } else if (strcasecmp(attribute.GetText(), "xml:space") == 0) {
            // Kept as a flag instead of an attribute. Content passes it on to child elements, and
            // CloseRun then skips trimming.
            node->preserveSpace = true;
            delete value;
        } else {
            node->attributes.Set(attribute.GetText(), value);
        }
    }
    if (empty || name[0] == '?') return;
    // Counts the open Content calls, so the check at the top of Element bounds the recursion.
    s.depth++;
    Content(*node);
    s.depth--;
}

}  // namespace

// The parser holds nothing but a reference to state, so position, depth and flags remain with the
// caller afterwards.
void LXmlParseContent(LXmlNode& node, LXmlParseState& state) { Parser(state).Content(node); }

int LXmlParseText(LXmlNode& root, LTaskMonitor* monitor, const char* text, char message[260]) {
    // Must be cleared first, because Error writes only into an empty buffer.
    message[0] = 0;
    LXmlParseState state;
    state.error = message;
    state.cursor = text ? text : "";
    state.monitor = monitor;
    LXmlParseContent(root, state);
    return state.stopped ? 1 : 0;
}
