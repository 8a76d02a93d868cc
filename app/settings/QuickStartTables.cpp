#include "app/settings/QuickStartTables.h"

#include <cstring>
#include <iterator>

const QuickStartProvince kQuickStartProvinces[14] = {
    {"アルバータ", "AB"},
    {"ブリティッシュコロンビア", "BC"},
    {"マニトバ", "MB"},
    {"ニューブランズウィック", "NB"},
    {"ニューファンドランド島およびラブラドル地方", "NL"},
    {"ノースウエスト準州 ", "NT"},
    {"ノバスコシア ", "NS"},
    {"ヌナブト準州 ", "NU"},
    {"オンタリオ", "ON"},
    {"プリンスエドワード島", "PE"},
    {"ケベック", "QC"},
    {"サスカチェワン ", "SK"},
    {"ユーコン", "YT"},
    {" ", ""},
};

const char* const kQuickStartCurrencySymbols[58] = {
    "؋", "฿", "B/.", "Bs", "$b", "¢", "₡", "KM", "C$", "ден", "Дин.", "$", "BZ$", "J$", "NT$",
    "TT$", "RD$", "$U", "Z$", "₫", "€", "Ft", "CHF", "Gs", "ƒ", "₴", "K", "₭", "Kč", "kr",
    "kn", "Lek", "L", "lei", "лв", "₺", "ман", "MT", "₦", "₱", "£", "P", "Q", "R", "R$",
    "៛", "RM", "Br", "руб", "₹", "Rp", "₪", "S", "S/.", "₮", "₩", "¥", "zł",
};

const char* const kQuickStartCurrencyNames[57] = {
    "アフガニ", "バーツ", "バルボア", "ボリバル", "ボリビアーノ", "セディ", "コロン", "兌換マルク",
    "コルドバ", "デナール", "ディナール", "ドル", "ドン", "ユーロ", "フォリント", "スイスフラン",
    "グアラニー", "ギルダー", "フリヴニャ", "キナ", "キップ", "コルナ", "クローナ", "クローネ",
    "クーナ", "レク", "レンピラ", "レウ", "レフ", "リラ", "マナト", "メティカル",
    "ナイラ", "ペソ", "ポンド", "プラ", "ケツァル", "ランド", "レアル", "リアル",
    "リエル", "リンギット", "リヤル", "ルーブル", "ルピー", "ルピア", "シェケル", "シリング",
    "ソル", "ソム", "スウェーデンクローナ", "テンゲ", "トゥグルグ", "ウォン", "円", "人民元",
    "ズウォティ",
};

const QuickStartCurrencyPair kQuickStartCurrencyPairs[63] = {
    {"アフガニ", "؋"}, {"バーツ", "฿"}, {"バルボア", "B/."}, {"ボリバル", "Bs"}, {"ボリビアーノ", "$b"},
    {"セディ", "¢"}, {"コロン", "₡"}, {"兌換マルク", "KM"}, {"コルドバ", "C$"}, {"デナール", "ден"},
    {"ディナール", "Дин."}, {"ドル", "$"}, {"ドル", "BZ$"}, {"ドル", "J$"}, {"ドル", "NT$"},
    {"ドル", "TT$"}, {"ドル", "Z$"}, {"ドン", "₫"}, {"ユーロ", "€"}, {"フォリント", "Ft"},
    {"スイスフラン", "CHF"}, {"グアラニー", "Gs"}, {"ギルダー", "ƒ"}, {"フリヴニャ", "₴"}, {"キナ", "K"},
    {"キップ", "₭"}, {"コルナ", "Kč"}, {"クローナ", "kr"}, {"クローネ", "kr"}, {"クーナ", "kn"},
    {"レク", "Lek"}, {"レンピラ", "L"}, {"レウ", "lei"}, {"レフ", "лв"}, {"リラ", "₺"},
    {"マナト", "ман"}, {"メティカル", "MT"}, {"ナイラ", "₦"}, {"ペソ", "₱"}, {"ペソ", "RD$"},
    {"ペソ", "$U"}, {"ペソ", "$"}, {"ポンド", "£"}, {"プラ", "P"}, {"ケツァル", "Q"},
    {"ランド", "R"}, {"レアル", "R$"}, {"リエル", "៛"}, {"リンギット", "RM"}, {"ルーブル", "руб"},
    {"ルピー", "₹"}, {"ルピア", "Rp"}, {"シェケル", "₪"}, {"シリング", "S"}, {"ソル", "S/."},
    {"ソム", "лв"}, {"スウェーデンクローナ", " kr"}, {"テンゲ", "лв"}, {"トゥグルグ", "₮"}, {"ウォン", "₩"},
    {"円", "¥"}, {"人民元", "¥"}, {"ズウォティ", "zł"},
};

const char* QuickStartNameForSymbol(const char* symbol) {
    if (!symbol || !*symbol) return nullptr;
    for (const QuickStartCurrencyPair& pair : kQuickStartCurrencyPairs)
        if (strcmp(pair.symbol, symbol) == 0) return pair.name;
    return nullptr;
}

const char* QuickStartSymbolForName(const char* name) {
    if (!name || !*name) return nullptr;
    for (const QuickStartCurrencyPair& pair : kQuickStartCurrencyPairs)
        if (strcmp(pair.name, name) == 0) return pair.symbol;
    return nullptr;
}

int QuickStartProvinceIndex(const char* name) {
    for (int i = 0; i < int(std::size(kQuickStartProvinces)); i++)
        if (strcmp(kQuickStartProvinces[i].name, name) == 0) return i;
    return -1;
}
