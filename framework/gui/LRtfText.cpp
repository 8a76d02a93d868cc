/*
 * Converts styled paragraphs to RTF and back. Writing builds the body first, collecting fonts and
 * colours on the way, and then puts their tables in front of it. Reading is one pass over the
 * bytes: Parse splits them into groups, control words and characters, Word changes the current
 * state, and characters pass through Character and AddCode into the font table or the text. Group
 * state is stacked at each brace, while paragraph style, tables and half-read characters are
 * shared by the whole document. A malformed document is refused as a whole.
 */
#include "framework/gui/LRtfText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// --- writing

void AppendUtf8Escaped(std::string& out, const std::string& text) {
    // Unsigned bytes keep the lead-byte tests and shifts below free of sign extension.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        unsigned c = *p;
        uint32_t code;
        int length;
        if (c < 0x80) code = c, length = 1;
        else if ((c & 0xE0) == 0xC0) code = c & 0x1F, length = 2;
        else if ((c & 0xF0) == 0xE0) code = c & 0x0F, length = 3;
        else code = c & 0x07, length = 4;
        // A sequence cut off by the end of the text is dropped instead of being read past the end.
        if (p + length > end) break;
        for (int i = 1; i < length; ++i) code = (code << 6) | (p[i] & 0x3F);
        p += length;
        // These three would otherwise start a control word or open or close a group.
        if (code == '\\' || code == '{' || code == '}') {
            out += '\\';
            out += char(code);
        } else if (code == '\t') {
            out += "\\tab ";
        } else if (code >= 0x20 && code < 0x80) {
            out += char(code);
        } else if (code < 0x20) {
            // Other control characters, line feeds included, are left out; a line break has to be
            // a paragraph of its own.
            continue;
        } else {
            // RTF numbers are signed 16-bit; characters past the BMP go as a pair.
            auto unit = [&out](uint32_t u) {
                char buffer[16];
                snprintf(buffer, sizeof buffer, "\\u%d?", int(int16_t(uint16_t(u))));
                out += buffer;
            };
            if (code > 0xFFFF) {
                code -= 0x10000;
                unit(0xD800 + (code >> 10));
                unit(0xDC00 + (code & 0x3FF));
            } else {
                unit(code);
            }
        }
    }
}

// Finds value or appends it, so each distinct value keeps one index, in order of first use. The
// writer relies on this to name table entries before the tables are written.
int IndexOf(std::vector<std::string>& list, const std::string& value) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == value) return int(i);
    list.push_back(value);
    return int(list.size() - 1);
}

int IndexOf(std::vector<int32_t>& list, int32_t value) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == value) return int(i);
    list.push_back(value);
    return int(list.size() - 1);
}

// --- reading

struct State {
    // What a group inherits at its opening brace and gives back at its closing one. Font and
    // colours are kept as numbers here and looked up only when text arrives.
    LRtfRunStyle style;
    int font = -1, color = 0, backColor = 0;
    int skipCount = 1;  // characters after \uN (\ucN)
    enum Destination { Text, FontTable, ColorTable, Skip } destination = Text;
};

// The parser's position and everything that outlives a group. The paragraph style is here and not
// in State, so an alignment set inside braces still holds after them.
struct Reader {
    const char* p;
    const char* end;
    std::vector<std::string> fonts;  // by font number
    // Parallel to fonts: the number at i belongs to the name at i. Font numbers may have gaps or
    // come in any order.
    std::vector<int> fontNumbers;
    std::vector<int32_t> colors;     // colour table; index 0 is "auto"
    int red = 0, green = 0, blue = 0;
    bool colorSeen = false;
    std::string fontName;
    int currentFontNumber = 0;
    LRtfText text;
    LRtfParagraphStyle paragraph;
    uint32_t pendingHigh = 0;  // a high surrogate waiting for its partner
    int skipChars = 0;

    // Returns the run that the next character joins, making the first paragraph when needed. The
    // reference holds only until another run or paragraph is added.
    LRtfRun& Run(const State& state) {
        if (text.paragraphs.empty()) text.paragraphs.push_back({paragraph, {}});
        LRtfParagraph& para = text.paragraphs.back();
        // Set again for every character, so paragraph words that come after the text has begun
        // still apply to the whole paragraph.
        para.style = paragraph;
        LRtfRunStyle style = state.style;
        style.family = FontName(state.font);
        // The lookup happens now, so a table has to come before the text that uses it. Number 0
        // and numbers beyond the table give -1, no colour.
        style.color = state.color > 0 && size_t(state.color) < colors.size() ? colors[size_t(state.color)] : -1;
        style.backColor =
            state.backColor > 0 && size_t(state.backColor) < colors.size() ? colors[size_t(state.backColor)] : -1;
        // Equal neighbours merge: {\b a}{\b b} becomes one bold run "ab".
        if (para.runs.empty() || !(para.runs.back().style == style)) para.runs.push_back({"", style});
        return para.runs.back();
    }

    std::string FontName(int number) const {
        // The first definition of a number wins; an unknown one, such as the initial -1, gives an
        // empty family.
        for (size_t i = 0; i < fontNumbers.size(); ++i)
            if (fontNumbers[i] == number) return fonts[i];
        return "";
    }

    // Takes one UTF-16 unit or code point and sends it to the font table or the text, joining
    // surrogate pairs on the way.
    void AddCode(const State& state, uint32_t code) {
        if (code >= 0xD800 && code < 0xDC00) {
            pendingHigh = code;
            return;
        }
        if (code >= 0xDC00 && code < 0xE000) {
            // A low half without a high one is dropped. A high half followed by anything else is
            // lost as well, because pendingHigh is cleared below.
            if (!pendingHigh) return;
            // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((pendingHigh - 0xD800) << 10) + (code - 0xDC00);
        }
        pendingHigh = 0;
        if (state.destination == State::FontTable) {
            // A font entry is complete only at its semicolon; the \f word before it has set the
            // number.
            if (code == ';') {
                fonts.push_back(fontName);
                fontNumbers.push_back(currentFontNumber);
                fontName.clear();
            } else {
                AppendCode(fontName, code);
            }
            return;
        }
        if (state.destination != State::Text) return;
        AppendCode(Run(state).text, code);
    }

    static void AppendCode(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    void NewParagraph() {
        // A break before any text still ends a paragraph, so the empty one is made first and the
        // result has two.
        if (text.paragraphs.empty()) text.paragraphs.push_back({paragraph, {}});
        text.paragraphs.back().style = paragraph;
        text.paragraphs.push_back({paragraph, {}});
    }

    // A character of text, unless it is one of those that stand in for \uN.
    void Character(State& state, uint32_t code) {
        if (skipChars > 0) {
            --skipChars;
            return;
        }
        if (state.destination == State::ColorTable) {
            if (code == ';') {
                // An entry without colour words, like the empty first one, is stored as -1. It
                // still takes up an index, so later colours keep their numbers.
                colors.push_back(colorSeen ? int32_t((red << 16) | (green << 8) | blue) : -1);
                red = green = blue = 0;
                colorSeen = false;
            }
            return;
        }
        AddCode(state, code);
    }

    bool Word(State& state, const std::string& word, bool hasNumber, long number, bool starred) {
        // Destinations are settled before formatting. The change ends with the group, when the
        // closing brace restores the outer state.
        if (word == "fonttbl") state.destination = State::FontTable;
        else if (word == "colortbl") state.destination = State::ColorTable;
        else if (starred || word == "info" || word == "stylesheet" || word == "pict" || word == "header" ||
                 word == "footer" || word == "object" || word == "listtable" || word == "listoverridetable")
            state.destination = State::Skip;
        // Inside a skipped group, formatting words must not touch the paragraph style, which no
        // brace would restore.
        if (state.destination == State::Skip) return true;
        if (state.destination == State::ColorTable) {
            if (word == "red") red = int(number) & 0xFF, colorSeen = true;
            else if (word == "green") green = int(number) & 0xFF, colorSeen = true;
            else if (word == "blue") blue = int(number) & 0xFF, colorSeen = true;
            return true;
        }
        // In the font table \f names the entry being defined; in text it selects a font.
        if (state.destination == State::FontTable && word == "f") {
            currentFontNumber = int(number);
            return true;
        }
        // \b and \b1 switch on, \b0 switches off.
        bool on = !hasNumber || number != 0;
        if (word == "b") state.style.bold = on;
        else if (word == "i") state.style.italic = on;
        else if (word == "ul") state.style.underline = on;
        else if (word == "ulnone") state.style.underline = false;
        else if (word == "strike") state.style.strikeOut = on;
        else if (word == "plain") state.style = LRtfRunStyle(), state.font = -1, state.color = state.backColor = 0;
        else if (word == "fs") state.style.size = hasNumber ? number / 2.0 : 0;
        else if (word == "f") state.font = int(number);
        else if (word == "cf") state.color = int(number);
        else if (word == "cb" || word == "highlight") state.backColor = int(number);
        else if (word == "uc") state.skipCount = std::max(0, int(number));
        else if (word == "u") {
            AddCodeNumber(state, number);
            skipChars = state.skipCount;
        } else if (word == "par" || word == "line") NewParagraph();
        else if (word == "tab") Character(state, '\t');
        else if (word == "pard") paragraph = LRtfParagraphStyle();
        else if (word == "ql") paragraph.alignment = 0;
        else if (word == "qc") paragraph.alignment = 1;
        else if (word == "qr") paragraph.alignment = 2;
        else if (word == "fi") paragraph.firstLineHeadIndent = number / 20.0f;
        else if (word == "sb") paragraph.spaceBefore = number / 20.0f;
        else if (word == "sa") paragraph.spaceAfter = number / 20.0f;
        return true;
    }

    void AddCodeNumber(State& state, long number) {
        // Undoes the signed 16-bit form: -10179 becomes 55357, which is 0xD83D.
        if (number < 0) number += 65536;
        if (number < 0 || number > 0xFFFF) return;
        if (state.destination == State::Text || state.destination == State::FontTable) AddCode(state, uint32_t(number));
    }

    // Reads one complete document from p. False means that text may be partly filled and must not
    // be used.
    bool Parse() {
        std::vector<State> stack;
        // Only a test: p stays at the opening brace, so the loop pushes the outermost group itself
        // and the stack is empty again exactly at the document's end.
        if (end - p < 5 || strncmp(p, "{\\rtf", 5) != 0) return false;
        State state;
        bool starNext = false;
        bool closed = false;
        while (p < end) {
            char c = *p++;
            if (c == '{') {
                // Bounds the memory that a long row of opening braces can claim.
                if (int(stack.size()) >= kRtfMaximumNesting) return false;
                stack.push_back(state);
                skipChars = 0;
            } else if (c == '}') {
                if (stack.empty()) return false;
                state = stack.back();
                stack.pop_back();
                skipChars = 0;
                if (stack.empty()) {
                    closed = true;
                    break;
                }
            } else if (c == '\\') {
                if (p >= end) return false;
                char n = *p;
                if (isalpha(static_cast<unsigned char>(n))) {
                    std::string word;
                    while (p < end && isalpha(static_cast<unsigned char>(*p)) && word.size() < 32) word += *p++;
                    bool hasNumber = false;
                    long number = 0;
                    bool negative = false;
                    if (p < end && *p == '-') negative = true, ++p;
                    int digits = 0;
                    while (p < end && isdigit(static_cast<unsigned char>(*p))) {
                        // Digits past the tenth are consumed but not added, which keeps number
                        // bounded without turning the rest into text.
                        if (digits++ < 10) number = number * 10 + (*p - '0');
                        hasNumber = true;
                        ++p;
                    }
                    if (negative) number = -number;
                    // One blank belongs to the control word; a second one is text.
                    if (p < end && *p == ' ') ++p;
                    if (!Word(state, word, hasNumber, number, starNext)) return false;
                    // The star reaches only as far as the next control word.
                    starNext = false;
                } else if (n == '\'') {
                    // p is at the quote, so three bytes are needed: \'e9 gives 0xE9.
                    if (end - p < 3 || !isxdigit(static_cast<unsigned char>(p[1])) ||
                        !isxdigit(static_cast<unsigned char>(p[2])))
                        return false;
                    char hex[3] = {p[1], p[2], 0};
                    p += 3;
                    // Single bytes are taken as Latin-1.
                    if (state.destination != State::Skip) Character(state, uint32_t(strtoul(hex, nullptr, 16)));
                } else if (n == '*') {
                    ++p;
                    starNext = true;
                    // Skips at once, before the word is known. Word lifts this again only for a
                    // font or colour table.
                    state.destination = State::Skip;
                } else {
                    ++p;
                    if (n == '\\' || n == '{' || n == '}') {
                        if (state.destination != State::Skip) Character(state, uint32_t(n));
                    } else if (n == '~') {
                        if (state.destination != State::Skip) Character(state, 0xA0);
                    } else if (n == '\n' || n == '\r') {
                        // A backslash at a line end counts as \par. Other unknown symbols vanish
                        // without a trace.
                        if (state.destination == State::Text) NewParagraph();
                    }
                }
            } else if (c == '\r' || c == '\n') {
                // Bare line ends are only layout in the source, which lets the writer break lines
                // after \par and after the header.
                continue;
            } else if (state.destination != State::Skip) {
                // Raw bytes from 0x80 up are taken one by one as Latin-1 too, not as UTF-8.
                Character(state, uint32_t(static_cast<unsigned char>(c)));
            }
        }
        // The input ended inside a group, so the document is cut short.
        if (!closed) return false;
        // Only blanks (and a writer's NUL) may follow the document.
        for (; p < end; ++p)
            if (*p != 0 && !isspace(static_cast<unsigned char>(*p))) return false;
        // The last paragraph has no \par after it to store its final style.
        if (!text.paragraphs.empty()) text.paragraphs.back().style = paragraph;
        return true;
    }
};
}  // namespace

// An alignment other than 0, 1 or 2 writes no word, and a family or colour that is not set is left
// out, so the reader's defaults return.
std::string LRtfWrite(const LRtfText& text) {
    std::vector<std::string> fonts;
    std::vector<int32_t> colors;
    std::string body;
    char buffer[96];
    for (size_t p = 0; p < text.paragraphs.size(); ++p) {
        const LRtfParagraph& para = text.paragraphs[p];
        // Resets what the paragraph before has set, since paragraph words carry over.
        body += "\\pard";
        const LRtfParagraphStyle& ps = para.style;
        if (ps.alignment == 0) body += "\\ql";
        else if (ps.alignment == 1) body += "\\qc";
        else if (ps.alignment == 2) body += "\\qr";
        // Distances are in twentieths of a point, so 12 points become 240. The blank at the end
        // closes the last word.
        snprintf(buffer, sizeof buffer, "\\fi%d\\sb%d\\sa%d ", int(lround(ps.firstLineHeadIndent * 20)),
                 int(lround(ps.spaceBefore * 20)), int(lround(ps.spaceAfter * 20)));
        body += buffer;
        for (const LRtfRun& run : para.runs) {
            const LRtfRunStyle& s = run.style;
            // Each run gets its own group, so no style has to be switched off afterwards.
            body += "{";
            size_t words = body.size();
            if (s.bold) body += "\\b";
            if (s.italic) body += "\\i";
            if (s.underline) body += "\\ul";
            if (s.strikeOut) body += "\\strike";
            if (s.size > 0) {
                // Sizes are in half points: 12.5 becomes \fs25.
                snprintf(buffer, sizeof buffer, "\\fs%d", int(lround(s.size * 2)));
                body += buffer;
            }
            if (!s.family.empty()) {
                snprintf(buffer, sizeof buffer, "\\f%d", IndexOf(fonts, s.family));
                body += buffer;
            }
            if (s.color >= 0) {
                // One higher than the list index, because entry 0 of the colour table is the
                // automatic colour.
                snprintf(buffer, sizeof buffer, "\\cf%d", IndexOf(colors, s.color) + 1);
                body += buffer;
            }
            if (s.backColor >= 0) {
                snprintf(buffer, sizeof buffer, "\\cb%d", IndexOf(colors, s.backColor) + 1);
                body += buffer;
            }
            // A blank ends the last control word; without one it would be text.
            if (body.size() > words) body += ' ';
            AppendUtf8Escaped(body, run.text);
            body += "}";
        }
        // Stands between paragraphs only; one after the last would read back as an extra empty
        // paragraph.
        if (p + 1 < text.paragraphs.size()) body += "\\par\n";
    }
    std::string out = "{\\rtf1\\ansi\\uc1\\deff0";
    if (!fonts.empty()) {
        out += "{\\fonttbl";
        for (size_t i = 0; i < fonts.size(); ++i) {
            snprintf(buffer, sizeof buffer, "{\\f%d ", int(i));
            out += buffer;
            AppendUtf8Escaped(out, fonts[i]);
            out += ";}";
        }
        out += "}";
    }
    if (!colors.empty()) {
        // The semicolon right after the word is the empty entry 0 that the +1 above allows for.
        out += "{\\colortbl;";
        for (int32_t c : colors) {
            // Colours are 0xRRGGBB: 0xFF8000 gives \red255\green128\blue0.
            snprintf(buffer, sizeof buffer, "\\red%d\\green%d\\blue%d;", (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
            out += buffer;
        }
        out += "}";
    }
    out += "\n" + body + "}";
    return out;
}

bool LRtfRead(const char* data, size_t length, LRtfText* out) {
    // Too long an input is refused before any parsing. On every false return *out keeps its old
    // content.
    if (!data || !out || length > kRtfMaximumInput) return false;
    // The values follow the order of Reader's fields, so a field added or moved there needs the
    // same change here. The data needs no NUL at its end.
    Reader reader{data, data + length, {}, {}, {}, 0, 0, 0, false, {}, 0, {}, {}, 0, 0};
    if (!reader.Parse()) return false;
    *out = std::move(reader.text);
    return true;
}
