/*
 * Chooses the catalogue rows to offer and lays out an offered name with the maker's mark behind
 * it. CollectRelatedOfferRows resets the offer flags in the shared catalogue and writes row
 * indexes into the caller's array, which needs room for maxRows entries. CreateRelatedOfferName
 * builds two static texts and estimates the bold name's width, so that the mark starts just after
 * it.
 */
#include "app/installwindows/RelatedProgramsOfferRows.h"

#include <algorithm>
#include <cmath>

#include "app/install/RelatedPrograms.h"
#include "framework/core/LSystem.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LGuiFont.h"

const char kRelatedOfferText[] =
    "以下のソフトはOrvantaのインストール時に無料でダウンロードいただけます。Orvantaと一緒にお使いいただくことで更に"
    "便利になる機能を多数搭載したソフトを是非この機会にお試しください。\n\nダウンロードするプログラムを選択してください:";

namespace {
constexpr char kMakerMark[] = "（Solquen製）";
}  // namespace

int CollectRelatedOfferRows(int maxRows, bool forAdminsOnlyToo, int* rowOf) {
    bool admin = forAdminsOnlyToo || LUserIsAdmin();
    RelatedProgramsCatalogueRow* rows = RelatedProgramsCatalogue();
    int shown = 0;
    for (RelatedProgramsCatalogueRow* row = rows; row->displayName; row++) {
        // Cleared ahead of the tests, and the loop runs on after maxRows is reached, so rows that
        // are not shown lose their old flags too.
        row->flags &= uint8_t(~(kRelatedRowOffered | kRelatedRowSelected));
        if (shown >= maxRows || (row->needsAdmin && !admin) || IsRelatedProgramInstalled(row->programKey)) continue;
        rowOf[shown++] = int(row - rows);
    }
    return shown;
}

void CreateRelatedOfferName(LWindow* window, const LGuiFont& nameFont, int nameId, int makerId, const char* name, int x,
                            int y, int right, int line) {
    LStaticTextStyle style;
    window->CreateStaticTextAtRect(nameId, name, style, x, y, std::max(right - x, 1), line);
    // The name is measured in the label font and grown to its larger bold one (bold
    // glyphs run about a quarter wider).
    LGuiFont labelFont;
    window->GetControlFont(nameId, labelFont);
    float s = window->GetBackingScale();
    float labelSize = labelFont.GetPointSize() > 0 ? labelFont.GetPointSize() : kSystemFontSize * s;
    // With a label size of 12 and a name font of 18, grow is 18 / 12 * 1.3 = 1.95; a name measured
    // at 50 pixels is then given int(97.5) + 1 = 98, or less if right comes sooner.
    float grow = nameFont.GetPointSize() / labelSize * 1.3f;
    window->SetControlFont(nameId, nameFont);
    int nameWidth = std::min(int(float(window->MeasureTextWidth(name)) * grow) + 1, right - x);
    int makerX = x + nameWidth + int(std::floor(1.25f * window->GetCharWidthPx() + 0.5f));
    window->CreateStaticTextAtRect(makerId, kMakerMark, style, makerX, y, std::max(right - makerX, 1), line);
}
