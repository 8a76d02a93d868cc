/*
 * Holds the quick start's province names and codes and finds a name's position.
 */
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

int QuickStartProvinceIndex(const char* name) {
    // The comparison is exact, so a name stored with a closing blank is found only with it.
    for (int i = 0; i < int(std::size(kQuickStartProvinces)); i++)
        if (strcmp(kQuickStartProvinces[i].name, name) == 0) return i;
    return -1;
}
