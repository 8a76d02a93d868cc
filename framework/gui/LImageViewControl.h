#pragma once
// A painted control showing its own copy of a pixel image stretched over the whole
// control (a logo preview, say). Without an image it draws nothing. Main thread.
#include "framework/gui/LPaintControl.h"
#include "framework/platform/LPixelImage.h"

class LImageViewControl : public LPaintControl {
public:
    LImageViewControl() = default;
    ~LImageViewControl() override;

    // Copies the image (an empty or invalid one empties the view) and redisplays.
    void SetImage(const LPixelImage& image);
    void Redraw();
    // Test seam: the tests read the picture shown through it.
    const LPixelImage& GetImage() const { return m_image; }
    void Paint(LPaintContext& context) override;

private:
    LPixelImage m_image;
};
