/*
 * Places item lists in a window and forwards calls to them by control id. ItemListBind creates a
 * paint control and attaches a new LItemListControl to it; later calls find the list again through
 * the document view of that control's scroll view. Binding therefore comes first, and
 * ItemListDestroy ends the list's life. For an id without a list, calls do nothing or return -1 or
 * an empty text.
 */
#include <algorithm>
#include <cstring>

#include "framework/core/LUtf.h"
#include "framework/gui/LItemListControl.h"
#include "framework/gui/LNativeScrollView.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LGuiCocoaImage.h"

LItemListControl* LWindow::ItemListGet(int id) const {
    LNativeScrollView* scrollView = GetNativeScrollView(id);
    return scrollView ? LItemListControl::FromView(scrollView->GetDocumentEventView()) : nullptr;
}

bool LWindow::ItemListBind(int id, int style) {
    if (!CreatePaintControlAt(id, {false, true})) return false;
    auto* list = new LItemListControl(this, style);
    if (!list->AttachToWindow(this, id)) {
        // A list that couldn't be attached can't be found by id later, so it is freed here.
        delete list;
        return false;
    }
    return true;
}

bool LWindow::CreateItemListControl(int id, int x, int y, int w, int h) {
    if (!ItemListBind(id, 0)) return false;
    float s = GetBackingScale();
    // The arguments are points and MoveControl is given pixels, rounded: 13 at a scale of 1.5 is
    // 19.5 and becomes 20.
    MoveControl(id, int(x * s + 0.5f), int(y * s + 0.5f), int(w * s + 0.5f), int(h * s + 0.5f));
    return true;
}

void LWindow::ItemListInit(int id) {
    if (LItemListControl* list = ItemListGet(id)) {
        list->SetAttached(true);
        list->UpdateScrollRange();
    }
}

int LWindow::ItemListAddItemToGroup(int id, const char* caption, int image, void* data, int groupId) {
    LItemListControl* list = ItemListGet(id);
    return list ? list->AddItemToGroup(caption, image, data, groupId) : -1;
}

int LWindow::ItemListAddItem(int id, const char* caption, std::unique_ptr<LGuiCocoaImage> image, void* data,
                             int imageWidth, int imageHeight, int groupId) {
    LItemListControl* list = ItemListGet(id);
    if (!list) return -1;
    // The image goes in first because the item refers to it by the index returned here.
    int icon = list->AddImage(std::move(image), imageWidth, imageHeight);
    return list->AddItemToGroup(caption, icon, data, groupId);
}

void LWindow::ItemListLoadIcons(int id, const ItemListIcon* table, int iconWidth, int iconHeight) {
    LItemListControl* list = ItemListGet(id);
    if (!list) return;
    // Two zeros keep the list's present image size; one value other than zero is enough to set
    // both.
    if (iconWidth || iconHeight) list->SetImageSize(iconWidth, iconHeight);
    int ids[256], count = 0;
    // A row with a null text ends the table, and reading stops after 256 rows, the size of ids. A
    // null table gives a count of 0.
    for (const ItemListIcon* row = table; row && row->text && count < 256; row++) ids[count++] = row->iconId;
    list->LoadIcons(ids, count);
    list->UpdateScrollRange();
}

void LWindow::ItemListSelect(int id, int index) {
    if (LItemListControl* list = ItemListGet(id)) {
        list->Select(index);
        list->UpdateScrollRange();
    }
}

void LWindow::ItemListSelectByText(int id, const char* text) {
    if (LItemListControl* list = ItemListGet(id)) list->FindAndSelect(text, true);
}

int LWindow::ItemListGetSelection(int id) const {
    LItemListControl* list = ItemListGet(id);
    return list ? list->GetSelection() : -1;
}

void LWindow::ItemListGetSelectedText(int id, char (&text)[260]) const {
    // Emptied first, so the caller gets an empty string when there is no list or no selected item.
    text[0] = 0;
    LItemListControl* list = ItemListGet(id);
    const LItemListControl::Item* item = list ? list->GetItem(list->GetSelection()) : nullptr;
    if (item) LTextCopyUtf8(text, item->text, sizeof text);
}

void LWindow::ItemListEnsureVisible(int id, int index) {
    if (LItemListControl* list = ItemListGet(id)) list->EnsureVisible(index);
}

void LWindow::ItemListDestroy(int id) {
    LItemListControl* list = ItemListGet(id);
    if (!list) return;
    // Detaching needs the list alive, so it comes before the delete that matches the new in
    // ItemListBind.
    list->DetachList();
    delete list;
}
