/*
 * Shows an image in a drawing area and also renders images to surfaces of a requested size.
 * SetImageWithResourceImage stores a surface reference together with the image's size in points,
 * and OnDraw later fits that surface into whatever size the widget has by then.
 * LCocoaImageSurfaceAtSize stands apart from the control and shares no state with it.
 */
#include "framework/cocoa/LCocoaImageControlImpl.h"

#include <algorithm>

#include <gtk/gtk.h>

#include "framework/platform/LGuiCocoaImage.h"
#include "framework/platform/LPaintContext.h"

LCocoaImageControlImpl::LCocoaImageControlImpl(GtkWidget* area) : LCocoaControlImpl(LControlKind::Image, area) {
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), this);
}

LCocoaImageControlImpl::~LCocoaImageControlImpl() {
    if (m_surface) cairo_surface_destroy(m_surface);
}

LCocoaImageControlImpl* LCocoaImageControlImpl::Create(const LControlRequest& request) {
    LCocoaImageControlImpl* control = new LCocoaImageControlImpl(gtk_drawing_area_new());
    control->SetTag(request.id);
    gtk_widget_show(control->Widget());
    control->SetFrame({request.x, request.y, request.width, request.height});
    return control;
}

void LCocoaImageControlImpl::SetImageWithResourceImage(const LGuiCocoaImage& image) {
    if (m_surface) cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    image.GetSize(m_imageWidth, m_imageHeight);
    // The high-resolution surface is preferred. It may hold more pixels than the size in points,
    // so the two are kept separately.
    cairo_surface_t* best = image.GetHighResolutionSurface() ? image.GetHighResolutionSurface() : image.GetSurface();
    if (best) m_surface = cairo_surface_reference(best);
    LCocoaRect frame = Frame();
    // One zero side is enough to replace both: a 0 x 40 frame given a 32 x 16 image becomes 32 x
    // 16. Without a surface the frame stays as it is.
    if (m_surface && (frame.width == 0 || frame.height == 0)) {
        frame.width = m_imageWidth;
        frame.height = m_imageHeight;
        SetFrame(frame);
    }
    gtk_widget_queue_draw(Widget());
}

int LCocoaImageControlImpl::OnDraw(GtkWidget* widget, void* crPointer, void* selfPointer) {
    auto* self = static_cast<LCocoaImageControlImpl*>(selfPointer);
    if (!self->m_surface || self->m_imageWidth <= 0 || self->m_imageHeight <= 0) return FALSE;
    double w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
    // The smaller ratio keeps the whole image visible: a 50 x 50 image in a 200 x 100 area gets
    // min(4, 2) = 2, so it is drawn 100 x 100 at x = 50, y = 0.
    double fit = std::min(w / self->m_imageWidth, h / self->m_imageHeight);
    double dw = self->m_imageWidth * fit, dh = self->m_imageHeight * fit;
    LPaintContext context;
    context.SetTarget(static_cast<cairo_t*>(crPointer), 0, 0, float(w), float(h));
    // The source part is given in the surface's own pixels, not in points, so a high-resolution
    // surface is used whole.
    context.DrawSurfacePart(self->m_surface, float((w - dw) / 2), float((h - dh) / 2), float(dw), float(dh), 0, 0,
                            cairo_image_surface_get_width(self->m_surface),
                            cairo_image_surface_get_height(self->m_surface), 1.0f);
    context.SetTarget(nullptr, 0, 0, 0, 0);
    return FALSE;
}

// Returns null for an empty image or a size that is not positive; otherwise the caller must
// destroy the surface. The image is stretched to the full size, so its proportions hold only if
// width and height match them.
cairo_surface_t* LCocoaImageSurfaceAtSize(const LGuiCocoaImage& image, double width, double height, int scale) {
    int iw = 0, ih = 0;
    image.GetSize(iw, ih);
    if (iw <= 0 || ih <= 0 || width <= 0 || height <= 0) return nullptr;
    scale = std::max(scale, 1);
    // Pixels are rounded, with at least one each way: 10.5 points at scale 2 give int(21.5) = 21,
    // and 0.2 at scale 1 gives 1.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, int(width * scale + 0.5)),
                                                          std::max(1, int(height * scale + 0.5)));
    // With the device scale set, the drawing below works in points.
    cairo_surface_set_device_scale(surface, scale, scale);
    cairo_t* cr = cairo_create(surface);
    LPaintContext context;
    context.SetTarget(cr, 0, 0, float(width), float(height));
    image.Draw(&context, 1.0f, LBoundingBox2T<float>{0, 0, float(width), float(height)},
               LBoundingBox2T<float>{0, 0, float(iw), float(ih)});
    // Cleared before cr is destroyed, so the context does not keep a dead pointer.
    context.SetTarget(nullptr, 0, 0, 0, 0);
    cairo_destroy(cr);
    return surface;
}
