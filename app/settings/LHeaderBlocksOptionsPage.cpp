/*
 * Lets the user choose which block of text stands at each place of the header area.
 * HeaderBlockPlaceTable drives every step: it gives the list ids for the layout, the codes offered
 * in each list, and the order of the codes that are loaded and stored. A change made by the user
 * turns the style into a custom one, while lists filled by LoadArrangement are kept from doing so
 * by m_loading.
 */
#include "app/settings/LHeaderBlocksOptionsPage.h"

#include <cstring>

#include "app/render/CustomTemplate.h"
#include "app/settings/DocumentPageBlocks.h"
#include "app/settings/HeaderBlocks.h"
#include "app/settings/TemplateChoice.h"
#include "framework/gui/LStaticTextStyle.h"

void LayoutHeaderBlocksPage(LWindow* w, int x, int y, int) {
    LStaticTextStyle style;
    w->CreateGroupBoxAtRect(10001, "配置", x + 18, y + 14, 644, 202);
    w->CreateStaticTextAtRect(10003, "この選択グリッドを使い、請求書上部のヘッダブロックの配置を確認します。", style,
                              x + 30, y + 40, 618, 21);
    w->CreateStaticTextAtRect(10004, "各位置に表示される名称を選択します。", style, x + 30, y + 66, 618, 21);
    const HeaderBlockPlace* places = HeaderBlockPlaceTable();
    for (int i = 0; i < kHeaderBlockPlaces; i++) {
        // Rows of three lists from 10006 on, four ids apart; the bottom row has no middle.
        int row = (places[i].listId - 10006) / 4, column = (places[i].listId - 10006) % 4;
        // Id 10011 gives row 1, column 1, the middle. Id 10019 gives row 3, column 1, which is
        // moved to column 2 so that it stands at the right edge.
        if (row == 3 && column == 1) column = 2;
        w->CreatePullDownListAtRect(places[i].listId, x + 30 + 208 * column, y + 92 + 30 * row, 202, 21);
    }
    w->CreatePushButton(kHeaderBlocksPreviewId, "テンプレートをプレビュー", x + 340, y + 226, 322, 21);
}

void LHeaderBlocksOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    const HeaderBlockPlace* places = HeaderBlockPlaceTable();
    for (int i = 0; i < kHeaderBlockPlaces; i++)
        for (int n = 0; n < places[i].codeCount; n++) {
            AddPullDownItem(places[i].listId, HeaderBlockText(places[i].codes[n]));
            // The code travels as item data, so loading and saving do not depend on an item's
            // position or text.
            SetPullDownItemData(places[i].listId, n, places[i].codes[n]);
        }
    TemplateEnsureCustom();
    LoadArrangement();
}

void LHeaderBlocksOptionsPage::LoadArrangement() {
    int codes[kHeaderBlockPlaces];
    // Without an arrangement to load, the lists keep what they show.
    if (!HeaderBlocksLoad(business, codes)) return;
    const HeaderBlockPlace* places = HeaderBlockPlaceTable();
    // The page's own choices are no changes of the user's.
    m_loading = true;
    for (int i = 0; i < kHeaderBlockPlaces; i++) {
        // A code that this place does not offer leaves the list's selection as it was.
        int index = FindPullDownItemByData(places[i].listId, codes[i]);
        if (index >= 0) SelectPullDownItem(places[i].listId, index);
    }
    m_loading = false;
    UpdateControls();
}

void LHeaderBlocksOptionsPage::OnPageShown() {
    char name[260];
    TemplateStyleName(business, name);
    // The style may have changed while another page was shown. Under the custom style the lists
    // are not reloaded, which keeps choices not yet stored.
    if (strcmp(name, kCustomTemplateName) != 0) LoadArrangement();
}

void LHeaderBlocksOptionsPage::OnCommand(int id, int extraDetail) {
    if (id == kHeaderBlocksPreviewId) {
        PreviewSample(business, *this, 2000);
        return;
    }
    LOptionsPage::OnCommand(id, extraDetail);
    if (m_loading) return;
    const HeaderBlockPlace* places = HeaderBlockPlaceTable();
    for (int i = 0; i < kHeaderBlockPlaces; i++)
        if (places[i].listId == id) {
            TemplateStyleMakeCustom(business);
            return;
        }
}

bool LHeaderBlocksOptionsPage::OnOK() {
    int codes[kHeaderBlockPlaces];
    const HeaderBlockPlace* places = HeaderBlockPlaceTable();
    for (int i = 0; i < kHeaderBlockPlaces; i++) {
        int selected = GetPullDownSelection(places[i].listId);
        // -1 marks a place whose list has no selection.
        codes[i] = selected >= 0 ? int(GetPullDownItemData(places[i].listId, selected)) : -1;
    }
    HeaderBlocksStore(business, codes);
    return true;
}
