#pragma once
// The template page ("テンプレート"): a gallery of the shared templates' thumbnails; a
// click copies the template over the business's style ("Misc"/"InvoiceStyle") at once,
// and cancelling the dialog puts the start template back. Main thread.
#include <memory>

#include "app/settings/LOptionsPage.h"

class LTemplatePreviewThread;

enum : int {
    kTemplateGalleryId = 10002,
    kTemplatePreviewId = 10003,
    kTemplateClicked = 1009,
};

void LayoutTemplateChoicePage(LWindow* window, int x, int y, int withButtons);

// Test seam: the tests shorten the wait and draw the pictures themselves.
// How long filling the page waits for the thumbnails (6000 ms; tests shorten it), and
// what draws them (null: the template preview thread over the business).
void TemplateChoiceSetWaitMs(int ms);
using TemplateThumbnailMaker = std::unique_ptr<LTemplatePreviewThread> (*)(LProfile* business);
void TemplateChoiceSetThumbnailMaker(TemplateThumbnailMaker maker);

class LTemplateChoiceOptionsPage : public LOptionsPage {
public:
    explicit LTemplateChoiceOptionsPage(LProfile* business);
    ~LTemplateChoiceOptionsPage() override;

    void OnInit() override;
    void OnDestroy() override;
    bool OnOK() override;
    bool OnCancel() override;
    void OnCommand(int id, int extraDetail) override;
    void OnPageShown() override;

private:
    void FillGallery();
    void SelectByName(const char* name);
    // Copies the selected item's template over the style; nothing without a selection.
    void ApplySelected();

    std::unique_ptr<LTemplatePreviewThread> m_thread;
    char m_startName[260] = {};
    bool m_selecting = false;
};
