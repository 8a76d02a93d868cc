#pragma once
// The image control: draws its image centred, scaled proportionally up or down to fit
// (no frame). Created at a zero width or height it takes the size of the first image it
// gets. It sends no command.
#include "framework/cocoa/LCocoaControlImpl.h"

class LGuiCocoaImage;

class LCocoaImageControlImpl : public LCocoaControlImpl {
public:
    static LCocoaImageControlImpl* Create(const LControlRequest& request);
    ~LCocoaImageControlImpl() override;

    // Keeps its own reference to the image's surfaces; an empty image clears the control.
    void SetImageWithResourceImage(const LGuiCocoaImage& image);
    bool HasImage() const { return m_surface != nullptr; }

private:
    explicit LCocoaImageControlImpl(GtkWidget* area);
    static int OnDraw(GtkWidget* widget, void* cr, void* self);

    struct _cairo_surface* m_surface = nullptr;
    int m_imageWidth = 0, m_imageHeight = 0;  // points
};

// A copy of image at width x height points, drawn at the backing scale (a new reference).
struct _cairo_surface* LCocoaImageSurfaceAtSize(const LGuiCocoaImage& image, double width, double height, int scale);
