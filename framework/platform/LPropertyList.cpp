/*
 * Parses XML property lists with a recursive-descent parser into a tree of LPlistValue nodes, and
 * serves lookups from that tree. Loading a file reads it whole into memory, parses the buffer and
 * swaps the new tree in only on success. The parser moves one cursor forward through the text; a
 * failure at any level returns null, and each level deletes the part it had built. A parent value
 * owns its children through a linked list of entries, so deleting the root frees everything.
 */
#include "framework/core/LFileOpen.h"
#include "framework/platform/LPropertyList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Siblings are freed in a loop and only nested containers recurse, so a long array costs no stack.
// For parsed trees the recursion is bounded by kPlistMaxDepth.
LPlistValue::~LPlistValue() {
    for (Entry* e = first; e;) {
        Entry* next = e->next;
        delete e->value;
        delete e;
        e = next;
    }
}

const LPlistValue* LPlistValue::Find(const char* key) const {
    if (kind != kDict) return nullptr;
    // The search is linear in file order, so the first of several equal keys wins.
    for (const Entry* e = first; e; e = e->next)
        if (strcmp(e->key.GetText(), key) == 0) return e->value;
    return nullptr;
}

// Takes ownership of value, which the destructor later deletes. The tail pointer keeps file order
// without walking the list; duplicate keys are not merged.
void LPlistValue::Append(const char* key, LPlistValue* value) {
    Entry* e = new Entry;
    e->key.SetText(key);
    e->value = value;
    if (last) last->next = e;
    else first = e;
    last = e;
    count++;
}

namespace {

// A cursor over text that need not end in a zero byte: each read is checked against m_end. m_name
// and m_selfClosing describe only the last start tag, so a caller must use or copy them before
// reading another.
class Parser {
public:
    Parser(const char* text, int64_t length) : m_p(text), m_end(text + length) {}

    LPlistValue* Document() {
        if (!SkipProlog()) return nullptr;
        if (!Tag("plist") || m_selfClosing) return nullptr;
        LPlistValue* value = Value(1);
        if (!value) return nullptr;
        SkipSpaceAndComments();
        // A comment left open just above needs no check of its own, since no closing tag can then
        // be found here.
        if (!CloseTag("plist")) {
            delete value;
            return nullptr;
        }
        return value;
    }

private:
    bool AtEnd() const { return m_p >= m_end; }
    bool Starts(const char* s) const {
        size_t n = strlen(s);
        return static_cast<size_t>(m_end - m_p) >= n && memcmp(m_p, s, n) == 0;
    }
    bool SkipPast(const char* s) {
        size_t n = strlen(s);
        for (; m_end - m_p >= static_cast<int64_t>(n); m_p++)
            if (memcmp(m_p, s, n) == 0) {
                m_p += n;
                return true;
            }
        return false;
    }
    void SkipSpace() {
        while (!AtEnd() && (*m_p == ' ' || *m_p == '\t' || *m_p == '\r' || *m_p == '\n')) m_p++;
    }
    bool SkipSpaceAndComments() {
        for (;;) {
            SkipSpace();
            if (Starts("<!--")) {
                if (!SkipPast("-->")) return false;
            } else {
                return true;
            }
        }
    }
    bool SkipProlog() {
        if (Starts("\xEF\xBB\xBF")) m_p += 3;
        for (;;) {
            // Comments are skipped first because they also begin with "<!" and may contain ">",
            // which would end the declaration skip below too early.
            if (!SkipSpaceAndComments()) return false;
            if (Starts("<?")) {
                if (!SkipPast("?>")) return false;
            } else if (Starts("<!")) {
                if (!SkipPast(">")) return false;
            } else {
                return true;
            }
        }
    }
    // Reads "<name ...>" or "<name .../>" into m_name; true when a start tag was read.
    bool AnyTag() {
        if (!SkipSpaceAndComments() || AtEnd() || *m_p != '<' || Starts("</")) return false;
        m_p++;
        const char* start = m_p;
        while (!AtEnd() && *m_p != '>' && *m_p != '/' && *m_p != ' ' && *m_p != '\t' && *m_p != '\r' && *m_p != '\n')
            m_p++;
        size_t n = static_cast<size_t>(m_p - start);
        // Names are limited to 15 characters plus the terminator; a longer one fails the parse
        // instead of being cut to something that might match.
        if (n == 0 || n >= sizeof m_name) return false;
        memcpy(m_name, start, n);
        m_name[n] = 0;
        while (!AtEnd() && *m_p != '>') m_p++;
        if (AtEnd()) return false;
        // Attributes were passed over unread, so only the character before ">" matters. A name
        // character always precedes it, which keeps the look back inside the text.
        m_selfClosing = m_p[-1] == '/';
        m_p++;
        return true;
    }
    bool Tag(const char* name) { return AnyTag() && strcmp(m_name, name) == 0; }
    bool CloseTag(const char* name) {
        if (!SkipSpaceAndComments() || !Starts("</")) return false;
        m_p += 2;
        size_t n = strlen(name);
        if (m_end - m_p < static_cast<int64_t>(n) || memcmp(m_p, name, n) != 0) return false;
        m_p += n;
        SkipSpace();
        // Requiring ">" after the name and optional space stops a prefix from matching:
        // "</strings>" does not close "string".
        if (AtEnd() || *m_p != '>') return false;
        m_p++;
        return true;
    }
    // Character data up to "</name>", entities decoded.
    bool Text(const char* name, LStringLongTemplate<char>& out) {
        out.SetText("");
        // A self-closing element has no closing tag to read, and its text is empty.
        if (m_selfClosing) return true;
        while (!AtEnd() && *m_p != '<') {
            if (*m_p == '&') {
                if (!Entity(out)) return false;
            } else {
                out.AppendChar(*m_p++);
            }
        }
        // The text ended at a "<", so a nested element fails here, as does running out of input.
        return CloseTag(name);
    }
    bool Entity(LStringLongTemplate<char>& out) {
        static const struct {
            const char* name;
            char c;
        } kNamed[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& e : kNamed)
            if (Starts(e.name)) {
                out.AppendChar(e.c);
                m_p += strlen(e.name);
                return true;
            }
        // Names other than the five above are refused, not copied through; what remains is a
        // decimal or hexadecimal character number.
        if (!Starts("&#")) return false;
        m_p += 2;
        int base = 10;
        if (!AtEnd() && (*m_p == 'x' || *m_p == 'X')) {
            base = 16;
            m_p++;
        }
        uint32_t code = 0;
        int digits = 0;
        for (; !AtEnd() && *m_p != ';'; m_p++, digits++) {
            int d = (*m_p >= '0' && *m_p <= '9') ? *m_p - '0'
                    : (base == 16 && (*m_p | 0x20) >= 'a' && (*m_p | 0x20) <= 'f') ? (*m_p | 0x20) - 'a' + 10
                                                                                     : -1;
            // The limit is tested before multiplying, so code stays below 0x1100000 and cannot
            // overflow 32 bits however many digits follow.
            if (d < 0 || code > 0x10FFFF) return false;
            code = code * base + d;
        }
        // Zero would end the text early for readers that treat it as a C string, and surrogates
        // have no valid UTF-8 form.
        if (AtEnd() || digits == 0 || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        m_p++;
        // Encodes the number as UTF-8: "&#x20AC;" takes the three-byte branch and gives E2 82 AC.
        char u[4];
        int n;
        if (code < 0x80) u[0] = static_cast<char>(code), n = 1;
        else if (code < 0x800) u[0] = static_cast<char>(0xC0 | (code >> 6)), u[1] = static_cast<char>(0x80 | (code & 63)), n = 2;
        else if (code < 0x10000)
            u[0] = static_cast<char>(0xE0 | (code >> 12)), u[1] = static_cast<char>(0x80 | ((code >> 6) & 63)),
            u[2] = static_cast<char>(0x80 | (code & 63)), n = 3;
        else
            u[0] = static_cast<char>(0xF0 | (code >> 18)), u[1] = static_cast<char>(0x80 | ((code >> 12) & 63)),
            u[2] = static_cast<char>(0x80 | ((code >> 6) & 63)), u[3] = static_cast<char>(0x80 | (code & 63)), n = 4;
        out.Append(u, n);
        return true;
    }

    // Returns a new value owned by the caller, or null with nothing left allocated. The top value
    // has depth 1, and the limit bounds the recursion on deeply nested input.
    LPlistValue* Value(int depth) {
        if (depth > kPlistMaxDepth || !AnyTag()) return nullptr;
        // Children overwrite m_name, and the container still needs its own name to match the
        // closing tag.
        char name[16];
        memcpy(name, m_name, sizeof name);
        LStringLongTemplate<char> text;
        if (strcmp(name, "true") == 0 || strcmp(name, "false") == 0) {
            if (!m_selfClosing && !CloseTag(name)) return nullptr;
            LPlistValue* v = new LPlistValue(LPlistValue::kBool);
            v->boolean = name[0] == 't';
            return v;
        }
        if (strcmp(name, "array") == 0 || strcmp(name, "dict") == 0) {
            bool dict = name[0] == 'd';
            LPlistValue* v = new LPlistValue(dict ? LPlistValue::kDict : LPlistValue::kArray);
            if (m_selfClosing) return v;
            for (;;) {
                if (!SkipSpaceAndComments()) break;
                if (Starts("</")) {
                    if (CloseTag(name)) return v;
                    break;
                }
                LStringLongTemplate<char> key;
                // Each dictionary entry is a key element followed by a value, so a key without a
                // value fails the whole dictionary. Arrays skip this and append with an empty key.
                if (dict && (!Tag("key") || !Text("key", key))) break;
                LPlistValue* child = Value(depth + 1);
                if (!child) break;
                v->Append(key.GetText(), child);
            }
            delete v;
            return nullptr;
        }
        LPlistValue::Kind kind;
        if (strcmp(name, "string") == 0) kind = LPlistValue::kString;
        else if (strcmp(name, "integer") == 0) kind = LPlistValue::kInteger;
        else if (strcmp(name, "real") == 0) kind = LPlistValue::kReal;
        else if (strcmp(name, "date") == 0) kind = LPlistValue::kDate;
        else if (strcmp(name, "data") == 0) kind = LPlistValue::kData;
        else return nullptr;
        if (!Text(name, text)) return nullptr;
        LPlistValue* v = new LPlistValue(kind);
        if (kind == LPlistValue::kInteger) {
            char* end = nullptr;
            // strtoll sets errno on overflow but does not clear it, so an old error would
            // otherwise reject a good number. Text without digits leaves end at the start and also
            // fails.
            errno = 0;
            v->integer = strtoll(text.GetText(), &end, 10);
            if (errno != 0 || end == text.GetText()) {
                delete v;
                return nullptr;
            }
        } else if (kind == LPlistValue::kReal) {
            v->real = strtod(text.GetText(), nullptr);
        }
        // The text is handed over last because the number conversions above read it; numbers
        // therefore keep their written form as well.
        text.MoveTo(v->text);
        return v;
    }

    const char* m_p;
    const char* m_end;
    char m_name[16] = {};
    bool m_selfClosing = false;
};

}  // namespace

bool LPropertyListParse(LPlistValue*& out, const char* text, int64_t length) {
    if (!text || length < 0 || length > kPlistMaxBytes) return false;
    Parser parser(text, length);
    LPlistValue* value = parser.Document();
    if (!value) return false;
    // The old tree goes only after a full parse, so out must hold null or a tree from new, and
    // pointers into the old tree end here.
    delete out;
    out = value;
    return true;
}

bool LPropertyListRead(LPlistValue*& out, const char* path) {
    struct stat st;
    int fd = LFileOpenRead(path, uint64_t(kPlistMaxBytes), LFileTrust::Outside, &st);
    if (fd < 0) return false;
    int64_t size = st.st_size;
    char* text = new char[size + 1];
    int64_t done = 0;
    while (done < size) {
        ssize_t got = read(fd, text + done, static_cast<size_t>(size - done));
        // A signal can interrupt a read without an error in the file, so it is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += got;
    }
    close(fd);
    // A file that came out shorter than its stated size is rejected before parsing.
    bool ok = done == size && LPropertyListParse(out, text, size);
    delete[] text;
    return ok;
}

bool LPlistDictionary::Load(const char* path) {
    // Loaded into a separate pointer because LPropertyListRead would delete the held dictionary
    // before its kind could be checked here.
    LPlistValue* value = nullptr;
    if (!LPropertyListRead(value, path)) return false;
    if (value->kind != LPlistValue::kDict) {
        delete value;
        return false;
    }
    delete m_dictionary;
    m_dictionary = value;
    return true;
}

// The result still belongs to the dictionary and lasts until the next successful Load or its
// destruction.
const LPlistValue* LPlistDictionary::GetValue(const char* key) const {
    return m_dictionary && key ? m_dictionary->Find(key) : nullptr;
}

bool LPlistDictionary::GetValue(const char* key, const LPlistValue*& value) const {
    const LPlistValue* found = GetValue(key);
    if (!found) return false;
    value = found;
    return true;
}

bool LPlistValueToText(char destination[260], const LPlistValue* value) {
    destination[0] = 0;
    if (!value || value->kind != LPlistValue::kString) return false;
    const char* s = value->text.GetText();
    size_t n = strlen(s);
    if (n > 259) {
        // While the first byte left out is a UTF-8 continuation byte, the cut moves back. A
        // three-byte character at 258 to 260 is thus dropped whole, leaving 258 bytes.
        n = 259;
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) n--;
    }
    memcpy(destination, s, n);
    destination[n] = 0;
    return true;
}
