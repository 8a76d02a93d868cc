#include "app/settings/LTemplateChoiceOptionsPage.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/render/TemplatePreview.h"
#include "app/settings/DocumentOptionsPage.h"
#include "app/settings/TemplateChoice.h"
#include "framework/gui/LItemListControl.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/platform/LGuiCocoaImage.h"

namespace {

int g_waitMs = 6000;
TemplateThumbnailMaker g_maker = nullptr;

std::unique_ptr<LTemplatePreviewThread> MakeThread(LProfile* business) {
    if (g_maker) return g_maker(business);
    auto thread = std::make_unique<LTemplatePreviewThread>(business);
    thread->Begin();
    return thread;
}

}  // namespace

void TemplateChoiceSetWaitMs(int ms) { g_waitMs = ms > 0 ? ms : 6000; }
void TemplateChoiceSetThumbnailMaker(TemplateThumbnailMaker maker) { g_maker = maker; }

void LayoutTemplateChoicePage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    window->CreateStaticTextAtRect(10001, "テンプレートを選択：", style, x + 18, y + 14, 644, 89);
    window->CreateItemListControl(kTemplateGalleryId, x + 18, y + 115, 644, 680);
    window->CreatePushButton(kTemplatePreviewId, "テンプレートをプレビュー", x + 340, y + 805, 322, 21);
}

LTemplateChoiceOptionsPage::LTemplateChoiceOptionsPage(LProfile* business) : LOptionsPage(business) {}

LTemplateChoiceOptionsPage::~LTemplateChoiceOptionsPage() = default;

void LTemplateChoiceOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    ItemListInit(kTemplateGalleryId);
    if (LItemListControl* gallery = ItemListGet(kTemplateGalleryId)) {
        gallery->SetShowGroupHeaders(false);
        gallery->AddGroup(0, "");
        gallery->SetSelectionCommand(kTemplateClicked);
    }
    // The user's own template exists before its thumbnail is drawn.
    TemplateEnsureCustom();
    FillGallery();
    TemplateStyleName(business, m_startName);
    SelectByName(m_startName);
    // Only a template the gallery shows under the style's own name is copied: a style
    // the gallery cannot match (thumbnails late, template gone) is left as it is.
    char selected[260] = "";
    ItemListGetSelectedText(kTemplateGalleryId, selected);
    if (selected[0] && strcasecmp(selected, m_startName) == 0 && strcmp(m_startName, kCustomTemplateName) != 0)
        ApplySelected();
}

void LTemplateChoiceOptionsPage::FillGallery() {
    if (!m_thread) m_thread = MakeThread(business);
    // Thumbnails that are not ready in time are left out: the entries are read only
    // once the thread has finished with them.
    if (!m_thread || !m_thread->done.Wait(g_waitMs)) return;
    int width = int(std::lround(13.12 * GetCharWidthPx())), height = int(std::lround(8.23 * GetCharHeightPx()));
    for (int i = 0; i < m_thread->count; i++) {
        const LTemplatePreviewThread::Entry& entry = m_thread->entries[i];
        if (!entry.image.HasImage()) continue;
        auto picture = std::make_unique<LGuiCocoaImage>();
        picture->SetFromCGImage(entry.image.GetSurface(), nullptr);
        ItemListAddItem(kTemplateGalleryId, entry.name, std::move(picture), nullptr, width, height, 0);
    }
}

void LTemplateChoiceOptionsPage::SelectByName(const char* name) {
    LItemListControl* gallery = ItemListGet(kTemplateGalleryId);
    if (!gallery || gallery->GetItemCount() == 0) return;
    int index = -1;
    if (strcmp(name, kCustomTemplateName) == 0) index = 1;
    else if (!*name) index = 0;
    else
        for (int i = 0; i < gallery->GetItemCount() && index < 0; i++)
            if (strcasecmp(gallery->GetItem(i)->text, name) == 0) index = i;
    if (index < 0 || index >= gallery->GetItemCount()) return;
    // The page's own choice is no click: nothing is copied by it.
    m_selecting = true;
    ItemListSelect(kTemplateGalleryId, index);
    m_selecting = false;
    ItemListEnsureVisible(kTemplateGalleryId, index);
}

void LTemplateChoiceOptionsPage::ApplySelected() {
    char selected[260] = "";
    ItemListGetSelectedText(kTemplateGalleryId, selected);
    if (selected[0]) TemplateApplyByName(business, selected);
}

void LTemplateChoiceOptionsPage::OnPageShown() {
    char name[260];
    TemplateStyleName(business, name);
    if (strcmp(name, kCustomTemplateName) == 0) {
        SelectByName(name);
        return;
    }
    char selected[260] = "";
    ItemListGetSelectedText(kTemplateGalleryId, selected);
    if (selected[0] && strcasecmp(selected, name) == 0) ApplySelected();
}

void LTemplateChoiceOptionsPage::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kTemplateClicked:
        if (!m_selecting) ApplySelected();
        return;
    case kTemplatePreviewId:
        if (ConfirmSaveForPreview(business, this)) PostCommandToTarget(2000);
        return;
    default: LOptionsPage::OnCommand(id, extraDetail);
    }
}

bool LTemplateChoiceOptionsPage::OnOK() {
    char stored[260], selected[260] = "";
    TemplateStyleName(business, stored);
    ItemListGetSelectedText(kTemplateGalleryId, selected);
    // A style another page made "カスタム" stays so: the gallery follows it.
    if (stored[0] && strcasecmp(stored, selected) != 0) SelectByName(stored);
    return true;
}

bool LTemplateChoiceOptionsPage::OnCancel() {
    if (!m_startName[0]) return true;
    // The start template by record id, else by name; neither found leaves the style.
    if (!TemplateApplyById(business, m_startName)) TemplateApplyByName(business, m_startName);
    return true;
}

void LTemplateChoiceOptionsPage::OnDestroy() {
    ItemListDestroy(kTemplateGalleryId);
    LOptionsPage::OnDestroy();
}
