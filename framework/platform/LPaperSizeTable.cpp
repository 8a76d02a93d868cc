#include "framework/platform/LPaperSizeTable.h"

namespace {

// A7 is 75 mm wide and ledger and tabloid share one portrait size: documents laid
// out for these papers depend on the exact figures.
const LPaperSizeRow kRows[kPaperKindCount] = {
    {0, 0, 0, kPaperGroupNone, "invalid", "Invalid"},
    {1, 841, 1189, kPaperGroupIsoA, "a0", "A0"},
    {2, 594, 841, kPaperGroupIsoA, "a1", "A1"},
    {3, 420, 594, kPaperGroupIsoA, "a2", "A2"},
    {4, 297, 420, kPaperGroupIsoA, "a3", "A3"},
    {5, 210, 297, kPaperGroupIsoA, "a4", "A4"},
    {6, 148, 210, kPaperGroupIsoA, "a5", "A5"},
    {7, 105, 148, kPaperGroupIsoA, "a6", "A6"},
    {8, 75, 105, kPaperGroupIsoA, "a7", "A7"},
    {9, 1000, 1414, kPaperGroupIsoB, "b0", "B0"},
    {10, 707, 1000, kPaperGroupIsoB, "b1", "B1"},
    {11, 500, 707, kPaperGroupIsoB, "b2", "B2"},
    {12, 353, 500, kPaperGroupIsoB, "b3", "B3"},
    {13, 250, 353, kPaperGroupIsoB, "b4", "B4"},
    {14, 176, 250, kPaperGroupIsoB, "b5", "B5"},
    {15, 125, 176, kPaperGroupIsoB, "b6", "B6"},
    {16, 88, 125, kPaperGroupIsoB, "b7", "B7"},
    {17, 140, 216, kPaperGroupNorthAmerican, "usstatement", "ステートメント"},
    {18, 216, 279, kPaperGroupNorthAmerican, "usletter", "レター"},
    {19, 216, 356, kPaperGroupNorthAmerican, "uslegal", "リーガル"},
    {20, 279, 432, kPaperGroupNorthAmerican, "usledger", "レジャー"},
    {21, 279, 432, kPaperGroupNorthAmerican, "ustabloid", "タブロイド"},
    {22, 127.54, 178.54, kPaperGroupManual, "solquenmanual", "手動"},
    {23, 56, 5000, kPaperGroupThermalRoll, "thermal56", "感熱紙 - 56mm"},
    {24, 57, 5000, kPaperGroupThermalRoll, "thermal57", "感熱紙 - 57mm"},
    {25, 58, 5000, kPaperGroupThermalRoll, "thermal58", "感熱紙 - 58mm"},
    {26, 80, 5000, kPaperGroupThermalRoll, "thermal80", "感熱紙 - 80mm"},
};

struct SettingPaper {
    int kind;  // 0: the setting has no paper
    bool landscape;
};

// Settings 12..14 are the landscape forms of 0..2; 24 and 25 have no paper here.
const SettingPaper kSettings[30] = {
    {5, false},  {18, false}, {19, false}, {18, false}, {18, true},  {18, false},
    {18, true},  {15, false}, {22, false}, {5, false},  {18, false}, {19, false},
    {5, true},   {18, true},  {19, true},  {8, false},  {1, false},  {1, true},
    {2, false},  {2, true},   {3, false},  {3, true},   {4, false},  {4, true},
    {0, false},  {0, false},  {23, false}, {24, false}, {25, false}, {26, false},
};

}  // namespace

const LPaperSizeRow* LPaperSizeTableRow(int kind) {
    if (kind < 0 || kind >= kPaperKindCount) return nullptr;
    return &kRows[kind];
}

bool PaperSizeGetDimensions(int setting, double* widthMm, double* heightMm) {
    double w = 0, h = 0;
    bool known = setting >= 0 && setting < 30 && kSettings[setting].kind != 0;
    if (known) {
        const LPaperSizeRow& row = kRows[kSettings[setting].kind];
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
