/*
 * Keeps a constant table of paper sizes and answers questions about it by id or by name. An id is
 * the index of its row, so lookups by id need no search, and LPaperSizeFromName turns text into
 * such an id. Sizes are stored in millimetres with the width never greater than the height, and
 * converted to device units on request. Returned rows point into the static table and stay valid
 * while the program runs.
 */
#include "framework/core/LPaperSize.h"

#include <cstring>

#include "framework/core/LNumberFormat.h"

namespace {

// Each row has to sit at the index equal to its id. LPaperSizeFromName also relies on A0 to A7
// filling rows 1 to 8 and B0 to B7 rows 9 to 16, in that order.
const LPaperSize kPaperSizes[kPaperSizeRowCount] = {
    {0, 0, 0, LPaperSize::kNone, "invalid", "Invalid"},
    {1, 841, 1189, LPaperSize::kIsoA, "a0", "A0"},
    {2, 594, 841, LPaperSize::kIsoA, "a1", "A1"},
    {3, 420, 594, LPaperSize::kIsoA, "a2", "A2"},
    {4, 297, 420, LPaperSize::kIsoA, "a3", "A3"},
    {5, 210, 297, LPaperSize::kIsoA, "a4", "A4"},
    {6, 148, 210, LPaperSize::kIsoA, "a5", "A5"},
    {7, 105, 148, LPaperSize::kIsoA, "a6", "A6"},
    {8, 75, 105, LPaperSize::kIsoA, "a7", "A7"},
    {9, 1000, 1414, LPaperSize::kIsoB, "b0", "B0"},
    {10, 707, 1000, LPaperSize::kIsoB, "b1", "B1"},
    {11, 500, 707, LPaperSize::kIsoB, "b2", "B2"},
    {12, 353, 500, LPaperSize::kIsoB, "b3", "B3"},
    {13, 250, 353, LPaperSize::kIsoB, "b4", "B4"},
    {14, 176, 250, LPaperSize::kIsoB, "b5", "B5"},
    {15, 125, 176, LPaperSize::kIsoB, "b6", "B6"},
    {16, 88, 125, LPaperSize::kIsoB, "b7", "B7"},
    {17, 140, 216, LPaperSize::kUs, "usstatement", "ステートメント"},
    {18, 216, 279, LPaperSize::kUs, "usletter", "レター"},
    {19, 216, 356, LPaperSize::kUs, "uslegal", "リーガル"},
    {20, 279, 432, LPaperSize::kUs, "usledger", "レジャー"},
    {21, 279, 432, LPaperSize::kUs, "ustabloid", "タブロイド"},
    {22, 127.54, 178.54, LPaperSize::kManual, "solquenmanual", "手動"},
    {23, 56, 5000, LPaperSize::kThermalRoll, "thermal56", "感熱紙 - 56mm"},
    {24, 57, 5000, LPaperSize::kThermalRoll, "thermal57", "感熱紙 - 57mm"},
    {25, 58, 5000, LPaperSize::kThermalRoll, "thermal58", "感熱紙 - 58mm"},
    {26, 80, 5000, LPaperSize::kThermalRoll, "thermal80", "感熱紙 - 80mm"},
    {27, 0, 0, LPaperSize::kNone, "max", "Max"},
};

struct NamedSize {
    const char* name;
    int id;
};

const NamedSize kNames[] = {
    {"Statement", 17}, {"US Statement", 17}, {"Letter", 18}, {"US Letter", 18},
    {"Legal", 19},     {"US Legal", 19},     {"Ledger", 20}, {"US Ledger", 20},
    {"Tabloid", 21},   {"US Tabloid", 21},
};

}  // namespace

const LPaperSize* LPaperSizeGet(int id) {
    // kPaperSizeUnknown equals the row count, so the id of an unknown name gives null here.
    if (id < 0 || id >= kPaperSizeRowCount) return nullptr;
    return &kPaperSizes[id];
}

int LPaperSizeFromName(const char* name) {
    if (!name) return kPaperSizeUnknown;
    for (const NamedSize& n : kNames)
        if (strcmp(name, n.name) == 0) return n.id;
    // "B5" gives 9 + 5 = 14, the b5 row. The test of name[2] turns away longer names such as
    // "A10".
    if ((name[0] == 'A' || name[0] == 'B') && name[1] >= '0' && name[1] <= '7' && name[2] == 0)
        return (name[0] == 'A' ? 1 : 9) + (name[1] - '0');
    return kPaperSizeUnknown;
}

void LPaperSizeGetMm(int id, double& width, double& height) {
    // Both outputs are written for any id, unlike in LPaperSizeGetDeviceUnits.
    if (id < 1 || id > 26) {
        width = 0;
        height = 0;
        return;
    }
    width = kPaperSizes[id].widthMm;
    height = kPaperSizes[id].heightMm;
}

void LPaperSizeGetDeviceUnits(int id, unsigned unitsPerInch, unsigned& width, unsigned& height) {
    const LPaperSize* row = LPaperSizeGet(id);
    if (!row) return;
    // A4 at 300 units per inch comes to 2480.3 by 3507.9 and is cut to 2480 by 3507.
    unsigned w = static_cast<unsigned>(row->widthMm / kMillimetresPerInch * unitsPerInch);
    unsigned h = static_cast<unsigned>(row->heightMm / kMillimetresPerInch * unitsPerInch);
    // A row without a size or a resolution of 0 ends here with the outputs untouched, so the
    // caller should set them beforehand.
    if (w == 0 || h == 0) return;
    width = w;
    height = h;
}
