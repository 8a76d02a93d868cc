#pragma once
// The scrolled page of a preview: the current page centred on grey, at the top, in
// device pixels. The pages come from the document's page source drawn once on a
// preview canvas at the window's backing scale; the page shown is the only one in
// pixels. Main thread.
#include <memory>

#include "framework/gui/LScrolledPaintControl.h"

class LPageSource;
class LPreviewPageCanvas;

class LPrintPreviewPageView : public LScrolledPaintControl {
public:
    LPrintPreviewPageView();
    ~LPrintPreviewPageView() override;

    // Draws every page of the source again (the old pages go); nothing without a source.
    void RenderPages();
    // Shows page n (0-based), or none past the last; the scrolled size follows it.
    void SelectPage(int n);
    int PageCount() const;
    // Drops the pages.
    void FreePages();
    // Test seam: the pixels of the pages drawn (null before any), which the tests compare
    // with the PDF of the same document.
    const LPreviewPageCanvas* GetCanvas() const { return m_canvas.get(); }

    void MeasureContent(LPaintContext& context, int* width, int* height) override;
    void DrawContent(LPaintContext& context, int& visibleHeight, int& visibleWidth, int flags) override;
    // Page Up and Page Down page the document (the window's keys) instead of scrolling.
    bool OnKeyDown(const LKey& key) override;
    // A click gives the page the keyboard, so the paging keys reach it.
    void OnLButtonDown(int x, int y) override { FocusPageView(); }
    void FocusPageView();

    LPageSource* pageSource = nullptr;
    int paperSize = 0;

private:
    void PageSize(int* width, int* height);

    std::unique_ptr<LPreviewPageCanvas> m_canvas;
    int m_current = -1;
};

// Frees a preview's pages (the page list of the view).
void FreePreviewPageList(LPrintPreviewPageView& view);
