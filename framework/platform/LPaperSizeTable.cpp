#include "framework/platform/LPaperSizeTable.h"

namespace {

struct SettingPaper {
    int kind;  // 0: the setting has no paper
    bool landscape;
};

// Settings 12..14 are the landscape forms of 0..2; 24 and 25 are A5 and A6, as the
// printers take them.
const SettingPaper kSettings[30] = {
    {5, false},  {18, false}, {19, false}, {18, false}, {18, true},  {18, false},
    {18, true},  {15, false}, {22, false}, {5, false},  {18, false}, {19, false},
    {5, true},   {18, true},  {19, true},  {8, false},  {1, false},  {1, true},
    {2, false},  {2, true},   {3, false},  {3, true},   {4, false},  {4, true},
    {6, false},  {7, false},  {23, false}, {24, false}, {25, false}, {26, false},
};

}  // namespace

const LPaperSizeRow* LPaperSizeTableRow(int kind) {
    if (kind < 0 || kind >= kPaperKindCount) return nullptr;
    return LPaperSizeGet(kind);
}

bool PaperSizeGetDimensions(int setting, double* widthMm, double* heightMm) {
    double w = 0, h = 0;
    bool known = setting >= 0 && setting < 30 && kSettings[setting].kind != 0;
    if (known) {
        const LPaperSizeRow& row = *LPaperSizeGet(kSettings[setting].kind);
        w = row.widthMm;
        h = row.heightMm;
        if (kSettings[setting].landscape) {
            double t = w;
            w = h;
            h = t;
        }
    }
    if (widthMm) *widthMm = w;
    if (heightMm) *heightMm = h;
    return known;
}
