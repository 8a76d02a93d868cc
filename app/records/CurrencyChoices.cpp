/*
 * Holds three fixed tables, one of symbols, one of names and one of pairs, and hands them out with
 * their lengths. The two lookups scan only the pairs, comparing exact bytes, and return null to
 * mean that the other field should stay as it is. Returned pointers refer to static data, so
 * callers neither free nor change them.
 */
#include "app/records/CurrencyChoices.h"

#include <cstring>

namespace {

// Not parallel to kNames: index 11 is "$" here and "ドル" there, but index 12 is "BZ$" against "ドン".
// Only kPairs links the two, and a symbol without a pair, such as "Br", suggests no name.
const char* const kSymbols[] = {
    "؋",  "฿",  "B/.", "Bs", "$b",  "¢",  "₡",  "KM", "C$",  "ден", "Дин.", "$",  "BZ$", "J$", "NT$",
    "TT$", "RD$", "$U", "Z$", "₫",  "€",  "Ft", "CHF", "Gs", "ƒ",   "₴",   "K",  "₭",   "Kč", "kr",
    "kn", "Lek", "L",  "lei", "лв", "₺",  "ман", "MT", "₦",  "₱",   "£",   "P",  "Q",   "R",  "R$",
    "៛",  "RM", "Br", "руб", "₹",  "Rp", "₪",  "S",  "S/.", "₮",   "₩",   "¥",  "zł",
};

const char* const kNames[] = {
    "アフガニ", "バーツ", "バルボア", "ボリバル", "ボリビアーノ", "セディ", "コロン", "兌換マルク", "コルドバ",
    "デナール", "ディナール", "ドル", "ドン", "ユーロ", "フォリント", "スイスフラン", "グアラニー", "ギルダー",
    "フリヴニャ", "キナ", "キップ", "コルナ", "クローナ", "クローネ", "クーナ", "レク", "レンピラ", "レウ",
    "レフ", "リラ", "マナト", "メティカル", "ナイラ", "ペソ", "ポンド", "プラ", "ケツァル", "ランド", "レアル",
    "リアル", "リエル", "リンギット", "リヤル", "ルーブル", "ルピー", "ルピア", "シェケル", "シリング", "ソル",
    "ソム", "スウェーデンクローナ", "テンゲ", "トゥグルグ", "ウォン", "円", "人民元", "ズウォティ",
};

// Order matters, because the first match is the suggestion: "¥" gives "円" before "人民元", and "ペソ"
// gives "₱" before "RD$". Moving rows changes what gets filled in.
const CurrencyPair kPairs[] = {
    {"アフガニ", "؋"},   {"バーツ", "฿"},       {"バルボア", "B/."},   {"ボリバル", "Bs"},
    {"ボリビアーノ", "$b"}, {"セディ", "¢"},     {"コロン", "₡"},       {"兌換マルク", "KM"},
    {"コルドバ", "C$"},  {"デナール", "ден"},   {"ディナール", "Дин."}, {"ドル", "$"},
    {"ドル", "BZ$"},     {"ドル", "J$"},        {"ドル", "NT$"},       {"ドル", "TT$"},
    {"ドル", "Z$"},      {"ドン", "₫"},         {"ユーロ", "€"},       {"フォリント", "Ft"},
    {"スイスフラン", "CHF"}, {"グアラニー", "Gs"}, {"ギルダー", "ƒ"},   {"フリヴニャ", "₴"},
    {"キナ", "K"},       {"キップ", "₭"},       {"コルナ", "Kč"},      {"クローナ", "kr"},
    {"クローネ", "kr"},  {"クーナ", "kn"},      {"レク", "Lek"},       {"レンピラ", "L"},
    {"レウ", "lei"},     {"レフ", "лв"},        {"リラ", "₺"},         {"マナト", "ман"},
    {"メティカル", "MT"}, {"ナイラ", "₦"},      {"ペソ", "₱"},         {"ペソ", "RD$"},
    {"ペソ", "$U"},      {"ペソ", "$"},         {"ポンド", "£"},       {"プラ", "P"},
    {"ケツァル", "Q"},   {"ランド", "R"},       {"レアル", "R$"},      {"リエル", "៛"},
    {"リンギット", "RM"}, {"ルーブル", "руб"},  {"ルピー", "₹"},       {"ルピア", "Rp"},
    {"シェケル", "₪"},   {"シリング", "S"},     {"ソル", "S/."},       {"ソム", "лв"},
    {"スウェーデンクローナ", " kr"}, {"テンゲ", "лв"}, {"トゥグルグ", "₮"}, {"ウォン", "₩"},
    {"円", "¥"},         {"人民元", "¥"},       {"ズウォティ", "zł"},
};

}  // namespace

// The table has no closing null, so callers must stop at count.
const char* const* CurrencySymbolChoices(size_t& count) {
    count = sizeof kSymbols / sizeof kSymbols[0];
    return kSymbols;
}

const char* const* CurrencyNameChoices(size_t& count) {
    count = sizeof kNames / sizeof kNames[0];
    return kNames;
}

const CurrencyPair* CurrencyPairs(size_t& count) {
    count = sizeof kPairs / sizeof kPairs[0];
    return kPairs;
}

// Scans on after the first match, since a later pair may already fit. For "¥" with "人民元" the first
// match is "円", but the second equals the current name, so null keeps the choice; with "ドル" the
// result is "円".
const char* CurrencyNameForSymbol(const char* symbol, const char* currentName) {
    if (!symbol || !*symbol) return nullptr;
    const char* first = nullptr;
    for (const CurrencyPair& p : kPairs) {
        if (strcmp(p.symbol, symbol) != 0) continue;
        if (currentName && strcmp(p.name, currentName) == 0) return nullptr;
        if (!first) first = p.name;
    }
    return first;
}

// For "ペソ" a current "$" is kept, as the last of its four pairs; a current "€" yields "₱".
const char* CurrencySymbolForName(const char* name, const char* currentSymbol) {
    if (!name || !*name) return nullptr;
    const char* first = nullptr;
    for (const CurrencyPair& p : kPairs) {
        if (strcmp(p.name, name) != 0) continue;
        if (currentSymbol && strcmp(p.symbol, currentSymbol) == 0) return nullptr;
        if (!first) first = p.symbol;
    }
    return first;
}
