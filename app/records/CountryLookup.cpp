/*
 * Finds one country in free text by reducing the text to blank-separated words and walking the
 * country table twice. The first walk asks the special rules, which are tied to table entries by
 * exact name. The second blanks filler words out of each table name and looks for the words that
 * remain. Both stop at the first hit, so the table's order decides between countries that fit
 * equally, and a special rule wins over any plain name. Nothing is kept between calls.
 */
#include "app/records/CountryLookup.h"

#include <cctype>
#include <cstring>

#include "app/records/Countries.h"
#include "app/records/DocumentLookups.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LTextUtils.h"

namespace {

// Lower case (single bytes only), "," and "." to blanks, blanks collapsed. An address
// of any length is read whole, so a country at its end is still seen.
void NormalizeWords(const char* text, LStringLongTemplate<char>& out) {
    // A blank is held back until another word follows, so none is written at the start or the end:
    // " Tokyo,  Japan. " becomes "tokyo japan".
    bool pendingBlank = false;
    bool any = false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        // The bytes must be unsigned: as negative chars, the bytes of Japanese text would count as
        // blanks in the test below. Those from 0x80 up are copied unchanged, which keeps UTF-8
        // characters whole.
        unsigned char c = *p;
        if (c == ',' || c == '.') c = ' ';
        if (c <= ' ') {
            pendingBlank = any;
            continue;
        }
        if (pendingBlank) out.AppendChar(' ');
        pendingBlank = false;
        any = true;
        out.AppendChar(char(c < 0x80 ? tolower(c) : c));
    }
}

// Holds only a pointer, so the normalized text must outlive the test and stay unchanged while
// rules run.
struct LWordTest {
    const char* text;
    bool Has(const char* word) const { return TextContainsWord(text, word); }
};

using LCountryRule = bool (*)(const LWordTest& t);

struct LSpecialCountry {
    const char* name;
    LCountryRule rule;
};

// Shared by two rules that differ only in whether "マイナー" must be absent or present, so one text
// cannot satisfy both.
bool UnitedStatesWords(const LWordTest& t) { return t.Has("アメリカ合衆国") || (t.Has("連合") && t.Has("州")); }

// A name here must equal the table's name byte for byte, or its rule is never asked. The order of
// this list has no effect on the result, since the search follows the country table.
const LSpecialCountry kSpecialCountries[] = {
    {"アメリカ合衆国", [](const LWordTest& t) { return UnitedStatesWords(t) && !t.Has("マイナー"); }},
    {"イギリス",
     [](const LWordTest& t) {
         // Words joined by && must both occur, but they may stand anywhere in the text and in
         // either order.
         return t.Has("イギリス") || t.Has("スコットランド") || (t.Has("連合") && t.Has("王国")) ||
                (t.Has("北部") && t.Has("アイルランド"));
     }},
    {"アラブ首長国連邦",
     [](const LWordTest& t) {
         return t.Has("アラブ首長国連邦") || t.Has("首長国連邦") || (t.Has("連合") && t.Has("アラブ"));
     }},
    {"バチカン市国", [](const LWordTest& t) { return t.Has("バチカン"); }},
    {"ロシア連邦", [](const LWordTest& t) { return t.Has("ロシア"); }},
    {"台湾", [](const LWordTest& t) { return t.Has("台湾"); }},
    {"朝鮮民主主義人民共和国", [](const LWordTest& t) { return t.Has("韓国") && t.Has("民主"); }},
    {"大韓民国", [](const LWordTest& t) { return t.Has("韓国"); }},
    {"マケドニア旧ユーゴスラビア共和国", [](const LWordTest& t) { return t.Has("マケドニア") || t.Has("ユーゴスラビア"); }},
    {"ベトナム", [](const LWordTest& t) { return t.Has("ベトナム") || (t.Has("ベト") && t.Has("ナム")); }},
    {"ラオス人民民主共和国", [](const LWordTest& t) { return t.Has("ラオス"); }},
    {"リビアアラブ国", [](const LWordTest& t) { return t.Has("リビア"); }},
    {"シリア・アラブ共和国", [](const LWordTest& t) { return t.Has("シリア"); }},
    {"イランイスラム共和国", [](const LWordTest& t) { return t.Has("イラン"); }},
    {"ミクロネシア連邦", [](const LWordTest& t) { return t.Has("ミクロネシア"); }},
    {"パレスチナ占領地域", [](const LWordTest& t) { return t.Has("パレスチナ"); }},
    {"中央アフリカ共和国", [](const LWordTest& t) { return t.Has("中央") && (t.Has("アフリカ人") || t.Has("アフリカ")); }},
    {"南アフリカ", [](const LWordTest& t) { return t.Has("南") && (t.Has("アフリカ") || t.Has("アフリカ人")); }},
    {"コートジボアール",
     [](const LWordTest& t) {
         return (t.Has("コート") && t.Has("コートジボアール")) || (t.Has("コートジボアール") && t.Has("沿岸地方"));
     }},
    {"タンザニア連合共和国", [](const LWordTest& t) { return t.Has("タンザニア"); }},
    {"コンゴ民主共和国", [](const LWordTest& t) { return t.Has("コンゴ"); }},
    {"南ジョージア島・南サンドイッチ諸島", [](const LWordTest& t) { return t.Has("グルジア") || t.Has("サンドイッチ"); }},
    {"英領バージン諸島", [](const LWordTest& t) { return t.Has("ヴァージン") && t.Has("英領"); }},
    {"米領ヴァージン諸島", [](const LWordTest& t) { return t.Has("ヴァージン"); }},
    {"仏領極南諸島", [](const LWordTest& t) { return t.Has("仏領") && (t.Has("南部") || t.Has("南")); }},
    {"英領インド洋地域", [](const LWordTest& t) { return t.Has("インド") && t.Has("英領"); }},
    {"オランダ領アンティル諸島", [](const LWordTest& t) { return t.Has("アンチル列島") && t.Has("オランダ"); }},
    {"合衆国領有小離島", [](const LWordTest& t) { return UnitedStatesWords(t) && t.Has("マイナー"); }},
};

// Removed from the names before their words are looked for, in this order.
const char* const kFillers[] = {
    "アイスランド", "アイスランド", "共和国", "共和国", "米領", "英領", "仏領", "セント ", "サン族 ",
    "ギニア", "岬", "王国", "王国", "省", "省", "連合", "領地", "占領", "民主", "中央",
    "辺境", "マイナー", "マイナー", "北部", "西部", "東", "南", "イスラム主義", "新規 ", " および ",
    "アル ", "(", ")", "、", "-",
};

// Null means that the country has no rule of its own and can be found only by the words of its
// name.
LCountryRule SpecialRuleOf(const char* name) {
    for (const LSpecialCountry& special : kSpecialCountries)
        if (strcmp(special.name, name) == 0) return special.rule;
    return nullptr;
}

// Replaces every occurrence of what in text by a blank.
void BlankOut(char* text, const char* what) {
    // The word must not be empty: strstr would match an empty one at every position and the text
    // would grow past its buffer.
    size_t length = strlen(what);
    char* at = text;
    while ((at = strstr(at, what))) {
        *at = ' ';
        // One byte becomes the blank and the tail, with its terminating zero, is pulled up behind
        // it: removing "XY" from "abcXYdef" leaves "abc def". The ranges overlap, hence memmove.
        memmove(at + 1, at + length, strlen(at + length) + 1);
        at++;
    }
}

bool ContainsAnyWordOf(const LWordTest& test, const char* words) {
    char word[kShortTextSize];
    for (const char* p = words; *p;) {
        p += LTextCopyWord(p, word);
        // A single matching word is enough. Empty words are passed over, so a name made up of
        // fillers alone matches nothing.
        if (word[0] && test.Has(word)) return true;
    }
    return false;
}

}  // namespace

bool CountryFindByName(const char* text, char* out260) {
    if (!out260) return false;
    // Cleared before the other checks, so every later return of false leaves an empty text.
    out260[0] = 0;
    if (!text) return false;
    LStringLongTemplate<char> normalized;
    NormalizeWords(text, normalized);
    LWordTest test{normalized.GetText()};
    size_t count = 0;
    const LCountryEntry* table = CountryTableGet(count);
    const char* found = nullptr;
    for (size_t i = 0; i < count && !found; i++) {
        LCountryRule rule = SpecialRuleOf(table[i].name);
        // Several rules can hold for one text: "ヴァージン" with "英領" satisfies both Virgin Islands
        // rules, and the one whose country comes first in the table is returned.
        if (rule && rule(test)) found = table[i].name;
    }
    for (size_t i = 0; i < count && !found; i++) {
        char name[kShortTextSize];
        // Work is done on a copy because the table is constant and BlankOut edits in place.
        // strncpy adds no terminator to a name that fills the buffer, so the next line sets it.
        strncpy(name, table[i].name, sizeof name - 1);
        name[sizeof name - 1] = 0;
        // The address was lowered in the same way, so Latin letters in a table name are brought to
        // the same case before words are compared.
        LTextToLower(name);
        // The fillers are words that many names share and that would match the wrong country:
        // "ドミニカ共和国" is reduced to "ドミニカ", so "共和国" alone in an address does not select it.
        for (const char* filler : kFillers) BlankOut(name, filler);
        CollapseBlanks(name);
        if (ContainsAnyWordOf(test, name)) found = table[i].name;
    }
    if (!found) return false;
    // The table's own spelling is returned, not the reduced copy; the caller's buffer must hold
    // kShortTextSize bytes.
    strncpy(out260, found, kShortTextSize - 1);
    out260[kShortTextSize - 1] = 0;
    return true;
}
