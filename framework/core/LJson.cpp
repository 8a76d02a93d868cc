/*
 * Turns JSON text into a tree of LJsonNode in one recursive pass. ParseRoot treats the whole text
 * as the body of an outer array, lets ParseBody fill it, then demands a single value and moves
 * that into the caller's root. ParseBody pairs names with values and calls itself for containers,
 * while SetScalar decides the type of everything else. They share the cursor in the parse state:
 * helpers advance it on success, and after a syntax error ShowError turns its position into line
 * and column.
 */
#include "framework/core/LJson.h"

#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "framework/core/LFormat.h"
#include "framework/core/LTaskMonitor.h"

namespace {
const char kErrorNotQuoted[] = "文字列が二重引用符で囲まれていません。";
const char kErrorUnclosed[] = "文字列が二重引用符で区切られていません。";
const char kErrorBadNumber[] = "値を解析できませんでした。";
const char kErrorBadHex[] = "文字が範囲内にありません[0; F]";
const char kErrorOneRoot[] = "1ルート値でなければなりません。";
const char kErrorTooDeep[] = "入れ子が深すぎます。";
const char kTokenStops[] = ",]} \t\r\n";
constexpr size_t kTokenLimit = 259;
constexpr size_t kShownMessageSize = 520;

// The cast keeps UTF-8 bytes from 0x80 up from looking negative and so blank; zero is excluded so
// that skipping loops halt at the end of the text.
inline bool IsBlank(char c) { return c != 0 && static_cast<unsigned char>(c) <= 0x20; }
inline bool IsTokenStop(char c) { return c == 0 || strchr(kTokenStops, c) != nullptr; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes one code point in one to four bytes. For example 0x3042 takes the third branch and gives
// E3 81 82.
void PutUtf8(LStringLongTemplate<char>& out, uint32_t cp) {
    if (cp < 0x80) {
        out.PutByte(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.PutByte(static_cast<char>(0xC0 | (cp >> 6)));
        out.PutByte(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.PutByte(static_cast<char>(0xE0 | (cp >> 12)));
        out.PutByte(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.PutByte(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.PutByte(static_cast<char>(0xF0 | (cp >> 18)));
        out.PutByte(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.PutByte(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.PutByte(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Numbers in JSON always use '.', whatever the program's locale says.
double ParseDoubleC(const char* text, bool& ok) {
    // Made once and kept for the whole run. If it cannot be made, strtod and the current locale
    // serve instead.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    char* end = nullptr;
    double d = cLocale ? strtod_l(text, &end, cLocale) : strtod(text, &end);
    // Only a text with no number at its start fails; "12abc" yields 12.
    ok = end != text;
    return d;
}

class Parser {
public:
    Parser(LJsonParseState& state, LTaskMonitor& monitor) : m_state(state), m_monitor(monitor) {}

    int ParseBody(LJsonNode& node, bool isArray, bool askStop, int depth);

private:
    // Returns the error result so that callers can return it directly. The cursor is not touched:
    // it must already stand where the error is to be reported.
    int Fail(const char* message) {
        m_state.message.Set(message);
        return 2;
    }
    // Finds the closing quote of the string at cursor; false when the text ends first.
    bool FindStringEnd(const char* open, const char*& close);
    bool Unescape(const char* s, const char* end, LStringLongTemplate<char>& out);
    int ReadUnicodeEscape(const char*& s, const char* end, uint32_t& unit);
    // Applies the scalar rules to a raw value (quoted string or token).
    int SetScalar(LJsonNode& node, const char* raw, size_t n);
    int ReadQuotedValue(LJsonNode& node);
    int ReadTokenValue(LJsonNode& node);
    void SkipPastSeparator();

    LJsonParseState& m_state;
    LTaskMonitor& m_monitor;
};

// Steps over the character after a backslash, so an escaped quote does not close the string. When
// the text ends first, close points at the terminator.
bool Parser::FindStringEnd(const char* open, const char*& close) {
    const char* q = open + 1;
    while (*q && *q != '"') {
        if (*q == '\\') {
            q++;
            if (*q == 'u')
                for (int i = 0; i < 4 && q[1]; i++) q++;
            if (*q) q++;
        } else {
            q++;
        }
    }
    close = q;
    return *q == '"';
}

// Moves s past the 'u' and its four digits only on success. On failure s stays on the 'u', which
// becomes the reported position.
int Parser::ReadUnicodeEscape(const char*& s, const char* end, uint32_t& unit) {
    // s stands on the 'u'.
    unit = 0;
    for (int i = 1; i <= 4; i++) {
        int digit = s + i < end ? HexDigit(s[i]) : -1;
        if (digit < 0) return 2;
        unit = unit * 16 + static_cast<uint32_t>(digit);
    }
    s += 5;
    return 0;
}

bool Parser::Unescape(const char* s, const char* end, LStringLongTemplate<char>& out) {
    out.Empty();
    while (s < end) {
        if (*s != '\\') {
            out.PutByte(*s++);
            continue;
        }
        s++;
        if (s >= end) break;
        char c = *s;
        switch (c) {
        case '"': case '/': case '\\': out.PutByte(c); s++; break;
        case 'b': out.PutByte('\b'); s++; break;
        case 'f': out.PutByte('\f'); s++; break;
        case 'n': out.PutByte('\n'); s++; break;
        case 'r': out.PutByte('\r'); s++; break;
        case 't': out.PutByte('\t'); s++; break;
        case 'u': {
            uint32_t unit;
            if (ReadUnicodeEscape(s, end, unit) != 0) {
                m_state.cursor = s;
                Fail(kErrorBadHex);
                return false;
            }
            // s now stands just after the four digits, so a second half must follow there at once.
            if (unit >= 0xD800 && unit <= 0xDBFF && s + 1 < end && s[0] == '\\' && s[1] == 'u') {
                const char* low = s + 1;
                uint32_t second;
                if (ReadUnicodeEscape(low, end, second) != 0) {
                    m_state.cursor = s;
                    Fail(kErrorBadHex);
                    return false;
                }
                // Joins the halves: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. If the
                // second unit is no low surrogate, s stays before it and the loop reads that
                // escape again by itself.
                if (second >= 0xDC00 && second <= 0xDFFF) {
                    PutUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (second - 0xDC00));
                    s = low;
                    break;
                }
            }
            // A surrogate without its partner cannot be written as UTF-8.
            PutUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
            break;
        }
        default: s++; break;  // an unknown escape drops both bytes
        }
    }
    out.Terminate();
    return true;
}

// Takes n bytes, which need not be terminated. The node is emptied first, so a repeated name
// replaces its old value.
int Parser::SetScalar(LJsonNode& node, const char* raw, size_t n) {
    node.Destroy();
    if (n > 0 && raw[0] == '"') {
        // The length test catches a lone quote, which would otherwise count as both the opening
        // and the closing one.
        if (n < 2 || raw[n - 1] != '"') return Fail(kErrorNotQuoted);
        if (!Unescape(raw + 1, raw + n - 1, node.text)) return 2;
        node.type = kJsonString;
        return 0;
    }
    char token[kTokenLimit + 1];
    // A longer token is cut to fit the buffer, and the rest has no effect on the value.
    if (n > kTokenLimit) n = kTokenLimit;
    memcpy(token, raw, n);
    token[n] = 0;
    // Only the beginning is compared, and case matters: "True" falls through to the number rules
    // and fails there.
    if (strncmp(token, "true", 4) == 0 || strncmp(token, "false", 5) == 0) {
        node.type = kJsonBoolean;
        node.value.b = token[0] == 't';
        return 0;
    }
    if (strncmp(token, "null", 4) == 0) {
        node.type = kJsonNull;
        return 0;
    }
    const char* digits = token[0] == '-' ? token + 1 : token;
    // An empty token and a lone "-" are not integers; they go on to ParseDoubleC, which rejects
    // them.
    bool allDigits = *digits != 0;
    for (const char* p = digits; *p; p++) allDigits = allDigits && *p >= '0' && *p <= '9';
    node.type = kJsonNumber;
    if (allDigits) {
        // Saturates instead of wrapping: an id that does not fit stays recognisably huge.
        bool negative = token[0] == '-';
        // The negative range reaches one further than the positive one, so INT64_MIN itself can be
        // read.
        uint64_t limit = negative ? static_cast<uint64_t>(INT64_MAX) + 1 : static_cast<uint64_t>(INT64_MAX);
        uint64_t magnitude = 0;
        bool overflow = false;
        for (const char* p = digits; *p && !overflow; p++) {
            uint64_t digit = static_cast<uint64_t>(*p - '0');
            // Tests before multiplying, so magnitude never passes limit. With the positive limit
            // and magnitude 922337203685477580, a next digit of 7 still fits, while for 8 the
            // quotient is 922337203685477579 and overflow is set.
            if (magnitude > (limit - digit) / 10) overflow = true;
            else magnitude = magnitude * 10 + digit;
        }
        node.numberKind = kJsonInteger;
        if (overflow) node.value.i = negative ? -INT64_MAX : INT64_MAX;
        else node.value.i = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
        return 0;
    }
    bool ok;
    node.value.d = ParseDoubleC(token, ok);
    node.numberKind = kJsonFloating;
    if (!ok) return Fail(kErrorBadNumber);
    return 0;
}

// Drops whatever is stuck to the end of a value, then takes a comma standing right there. A
// closing bracket is left for ParseBody, which ends the container on it.
void Parser::SkipPastSeparator() {
    const char*& p = m_state.cursor;
    while (!IsTokenStop(*p)) p++;
    if (*p == ',') p++;
}

int Parser::ReadQuotedValue(LJsonNode& node) {
    const char* open = m_state.cursor;
    const char* close;
    if (!FindStringEnd(open, close)) return Fail(kErrorUnclosed);
    // The length includes both quotes, which SetScalar checks for and removes.
    int result = SetScalar(node, open, static_cast<size_t>(close - open) + 1);
    // The cursor is left alone here, since Unescape may have put it on the bad escape.
    if (result != 0) return result;
    m_state.cursor = close + 1;
    return 0;
}

int Parser::ReadTokenValue(LJsonNode& node) {
    const char* start = m_state.cursor;
    const char* end = start;
    while (!IsTokenStop(*end)) end++;
    int result = SetScalar(node, start, static_cast<size_t>(end - start));
    if (result != 0) return result;
    m_state.cursor = end;
    return 0;
}

// Reads values into node until a closing bracket or the end of the text. A string taken as a name
// waits in pending until its value arrives. Returns 0 when done, 1 when stopped and 2 on an error;
// callers pass 1 and 2 up at once.
int Parser::ParseBody(LJsonNode& node, bool isArray, bool askStop, int depth) {
    const char*& p = m_state.cursor;
    LStringShortTemplate<char> pending;
    bool hasPending = false;
    for (;;) {
        while (IsBlank(*p)) p++;
        char c = *p;
        // The end of the text closes every open container without an error, so "[1,2" reads like
        // "[1,2]".
        if (c == 0) return 0;
        // Either bracket closes either kind of container. The comma behind it is consumed too, so
        // the caller goes straight on to the next value.
        if (c == '}' || c == ']') {
            p++;
            while (IsBlank(*p)) p++;
            if (*p == ',') p++;
            return 0;
        }
        if (askStop && m_monitor.IsStopRequested()) return 1;

        if (c == '"' && !hasPending) {
            const char* open = p;
            const char* close;
            if (!FindStringEnd(open, close)) return Fail(kErrorUnclosed);
            const char* after = close + 1;
            while (IsBlank(*after)) after++;
            // In an array a string is a value unless a colon follows; in an object a string with
            // no name waiting is taken as a name.
            if (isArray && *after != ':') {
                int result = SetScalar(*node.AppendElement(), open, static_cast<size_t>(close - open) + 1);
                if (result != 0) return result;
                p = after;
                if (*p == ',') p++;
                continue;
            }
            // Names go through the same rules as string values, so their escapes are resolved
            // before members are compared.
            LJsonNode name;
            int result = SetScalar(name, open, static_cast<size_t>(close - open) + 1);
            if (result != 0) return result;
            pending.Set(name.GetText());
            hasPending = true;
            p = after;
            if (*p == ':') p++;
            continue;
        }

        if (c == '[' || c == '{') {
            // The root body has depth 0, so 256 nested containers parse and the 257th fails. This
            // bounds the recursion here and in Destroy.
            if (depth >= kJsonMaxDepth) return Fail(kErrorTooDeep);
            LJsonNode* target;
            if (hasPending) {
                // A repeated name reuses its member: the last value wins, at the first one's place
                // in the list. The old content must go first, or the new children would be added
                // to it.
                LJsonMember* member = node.FindMember(pending);
                if (!member) member = node.AppendMember(pending);
                member->node.Destroy();
                target = &member->node;
            } else {
                // This pointer holds until the next append to node, which may move the array. The
                // nested call appends only below the target.
                target = node.AppendElement();
            }
            target->type = c == '[' ? kJsonArray : kJsonObject;
            p++;
            // Containers inside arrays are where long replies (listings) repeat, so only
            // they look for a stop before each value.
            int result = ParseBody(*target, c == '[', !hasPending, depth + 1);
            if (result != 0) return result;
            hasPending = false;
            continue;
        }

        LJsonNode* target;
        if (hasPending) {
            // No Destroy is needed for a repeated name here, as SetScalar empties the node itself.
            LJsonMember* member = node.FindMember(pending);
            if (!member) member = node.AppendMember(pending);
            target = &member->node;
            hasPending = false;
        } else {
            target = node.AppendElement();
        }
        int result = c == '"' ? ReadQuotedValue(*target) : ReadTokenValue(*target);
        if (result != 0) return result;
        SkipPastSeparator();
    }
}

// Counts from the start of the text up to the cursor. Lines start at 1, "\r\n" is one break, and
// the column is the number of bytes before the cursor on its line: a bad token after "[", a line
// feed and two spaces is reported at (2:2).
void ShowError(LJsonParseState& state, LTaskMonitor& monitor, const char* text) {
    int line = 1, column = 0;
    for (const char* p = text; p < state.cursor && *p; p++) {
        if (*p == '\r' || *p == '\n') {
            if (*p == '\r' && p + 1 < state.cursor && p[1] == '\n') p++;
            line++;
            column = 0;
        } else {
            column++;
        }
    }
    char shown[kShownMessageSize];
    LFormatToChars(shown, sizeof shown, "Error near(%d:%d): %s", line, column, state.message.GetText());
    monitor.ShowMessage(shown);
}

int ParseRoot(LJsonParseState& state, LTaskMonitor& monitor, LJsonNode& root, const char* text, bool askStop) {
    root.Destroy();
    state.message.Set("");
    // Null is read as an empty text, which then fails for having no root value.
    if (!text) text = "";
    state.cursor = text;
    Parser parser(state, monitor);
    // Parsing the root as an array body lets a bare string at the top count as a value instead of
    // a name.
    int result = parser.ParseBody(root, true, askStop, 0);
    // A stop is the caller's own wish, so no message is shown.
    if (result == 1) return 1;
    if (result == 0) {
        uint64_t memberCount = 0;
        for (LJsonMember* m = root.members; m; m = m->next) memberCount++;
        // Two values such as "1 2" give two elements and end in the error below.
        if (memberCount + root.elements.count == 1) {
            if (memberCount == 1) return 2;
            // The value has to leave the tree before the assignment: operator= destroys root
            // first, and its elements with it.
            LJsonNode* value = LJsonTakeElement(root, 0);
            root = std::move(*value);
            delete value;
            return 0;
        }
        state.message.Set(kErrorOneRoot);
    }
    ShowError(state, monitor, text);
    return 2;
}
}  // namespace

LJsonNode& LJsonNode::operator=(LJsonNode&& other) noexcept {
    // Without this test, moving a node onto itself would destroy its content.
    if (this != &other) {
        Destroy();
        TakeFrom(other);
    }
    return *this;
}

// Overwrites the pointers without freeing them, so this node must be new or just destroyed. The
// other node ends up as when made, and its destructor finds no children to free.
void LJsonNode::TakeFrom(LJsonNode& other) {
    type = std::exchange(other.type, kJsonObject);
    numberKind = std::exchange(other.numberKind, 0);
    value = other.value;
    other.value.i = 0;
    text = std::move(other.text);
    members = std::exchange(other.members, nullptr);
    elements.items = std::exchange(other.elements.items, nullptr);
    elements.count = std::exchange(other.elements.count, 0);
    elements.capacity = std::exchange(other.elements.capacity, 0);
}

void LJsonNode::Destroy() {
    for (uint64_t i = elements.count; i > 0; i--) elements.items[i - 1].Destroy();
    // Runs the destructors of the whole capacity; the nodes in use are empty by now, so nothing is
    // freed twice.
    delete[] elements.items;
    elements.items = nullptr;
    elements.count = elements.capacity = 0;
    FreeMemberList();
    text.Free();
    type = kJsonObject;
    numberKind = 0;
    value.i = 0;
}

void LJsonNode::FreeMemberList() {
    // Unlinks each member before deleting it and works in a loop, so a long list costs no stack
    // depth.
    while (LJsonMember* member = members) {
        members = member->next;
        delete member;
    }
}

LJsonMember* LJsonNode::FindMember(const char* name) const {
    for (LJsonMember* m = members; m; m = m->next)
        if (strcmp(m->name.GetText(), name) == 0) return m;
    return nullptr;
}

// Does not look for an existing member of that name; ParseBody calls FindMember first. The walk to
// the end makes each append cost time in proportion to the list.
LJsonMember* LJsonNode::AppendMember(const char* name) {
    LJsonMember** link = &members;
    while (*link) link = &(*link)->next;
    *link = new LJsonMember;
    (*link)->name.Set(name);
    return *link;
}

LJsonNode* LJsonNode::AppendElement() {
    if (elements.count == elements.capacity) {
        // Geometric growth keeps listings of many thousand entries linear.
        uint64_t capacity = elements.capacity ? elements.capacity * 2 : 4;
        LJsonNode* grown = new LJsonNode[capacity];
        // Moving leaves the old nodes empty, so the delete[] below frees no children. Pointers to
        // earlier elements are invalid after this.
        for (uint64_t i = 0; i < elements.count; i++) grown[i] = std::move(elements.items[i]);
        delete[] elements.items;
        elements.items = grown;
        elements.capacity = capacity;
    }
    return &elements.items[elements.count++];
}

LJsonNode* LJsonTakeElement(LJsonNode& node, uint64_t index) {
    if (index >= node.elements.count) return nullptr;
    LJsonNode* taken = new LJsonNode(std::move(node.elements.items[index]));
    for (uint64_t i = index + 1; i < node.elements.count; i++)
        node.elements.items[i - 1] = std::move(node.elements.items[i]);
    // The slot given up was moved from and is like new, so a later AppendElement can hand it out
    // again.
    node.elements.count--;
    return taken;
}

int LJsonParse(LJsonParseState& state, LTaskMonitor& monitor, LJsonMember& root, const char* text) {
    root.name.Set("");
    // False only spares the root body the stop test; a container that is the root value or an
    // array element still makes it.
    return ParseRoot(state, monitor, root.node, text, false);
}

int LJsonParseAlt(LJsonParseState& state, LTaskMonitor& monitor, LJsonNode& root, const char* text) {
    return ParseRoot(state, monitor, root, text, true);
}
