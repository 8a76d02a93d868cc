/*
 * Finds image files, decodes them into cairo surfaces and paints parts of them. A name becomes a
 * path by trying one sub-folder per file type in order; the path then goes to LoadFile, which
 * opens, locks, decodes and closes the file. Source rectangles are given in pixels of the ordinary
 * surface, and Draw rescales them when a high-resolution surface is held.
 */
#include "framework/core/LFileOpen.h"
#include "framework/platform/LGuiCocoaImage.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include "framework/core/LDesktopServices.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LPath.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/platform/LCursorFile.h"
#include "framework/platform/LImageDecoder.h"
#include "framework/platform/LPaintContext.h"
#include "framework/platform/LPixelImage.h"

namespace {

constexpr unsigned kImageLockBudgetMs = 3000;
// ResourcePath is not told the size of its output, so a buffer passed to it must hold this many
// bytes.
constexpr size_t kPathSize = 260;

// "<resource folder>/<type>/<name>.<type>"; false when there is no resource folder or the
// path does not fit.
bool ResourcePath(char* out, const char* type, const char* name) {
    char folder[kPathSize];
    if (!name || !LGuiResourceFolder(folder, sizeof folder)) return false;
    // The type is used twice: "logo" with "png" gives "<folder>/png/logo.png". snprintf returns
    // the length it needed, so a result of 260 or more means the path was cut off.
    int n = snprintf(out, kPathSize, "%s/%s/%s.%s", folder, type, name, type);
    return n > 0 && size_t(n) < kPathSize;
}

// The order of the types is the order of preference. On false, out may still hold the last path
// tried.
bool FindResource(char* out, const char* const* types, int count, const char* name) {
    for (int i = 0; i < count; i++)
        if (ResourcePath(out, types[i], name) && FileExists(out)) return true;
    return false;
}

}  // namespace

bool LGuiResourceFolder(char* out, size_t size) {
    char bundle[kPathSize];
    if (!out || size == 0) return false;
    out[0] = 0;
    if (!LBundleGetResourcesPath(bundle, sizeof bundle)) return false;
    int n = snprintf(out, size, "%s/resources", bundle);
    if (n <= 0 || size_t(n) >= size) {
        // A cut-off path could name some other folder, so the caller gets an empty string instead.
        out[0] = 0;
        return false;
    }
    return true;
}

LGuiCocoaImage::~LGuiCocoaImage() { Release(); }

void LGuiCocoaImage::Release() {
    if (m_surface) cairo_surface_destroy(m_surface);
    if (m_highResolution) cairo_surface_destroy(m_highResolution);
    // Clearing both pointers makes a second Release, or the destructor after it, harmless.
    m_surface = m_highResolution = nullptr;
}

bool LGuiCocoaImage::LoadFile(const char* path) {
    // The old image goes before anything can fail, so a null path or an unreadable file leaves the
    // holder empty.
    Release();
    if (!path) return false;
    int fd = LFileOpenRead(path, kOutsideFileMaxBytes, LFileTrust::Outside);
    if (fd < 0) return false;
    LPixelImage pixels;
    bool decoded = false;
    if (LFileLockWithRetry(fd, LOCK_SH | LOCK_NB, kImageLockBudgetMs) == 0) {
        LPlainTaskMonitor never;
        LImageFileSource source(fd);
        LImageDecodeRequest request;
        request.reader = &source;
        request.target = &pixels;
        // Here 0 means success. The cursor decoder is tried only after the first decoder fails,
        // and on the same descriptor, which therefore stays open until both are done.
        decoded = LImageDecodeWithImageIO(never, request) == 0 || LCursorFileDecodeFirstImage(fd, pixels);
    }
    close(fd);
    if (decoded) m_surface = pixels.CreateCairoSurface(false);
    return m_surface != nullptr;
}

bool LGuiCocoaImage::LoadResource(const char* name) {
    static const char* const kTypes[] = {"tiff", "icns", "png"};
    char path[kPathSize];
    // A missing resource returns before LoadFile runs, so the current image survives; a file that
    // exists but cannot be decoded loses it.
    if (!FindResource(path, kTypes, 3, name)) return false;
    return LoadFile(path);
}

bool LGuiCocoaImage::LoadNamed(const char* name) {
    static const char* const kTypes[] = {"cur", "icns", "tiff", "png", "jpg"};
    char path[kPathSize];
    if (!FindResource(path, kTypes, 5, name)) return false;
    return LoadFile(path);
}

void LGuiCocoaImage::GetSize(int& width, int& height) const {
    width = m_surface ? cairo_image_surface_get_width(m_surface) : 0;
    height = m_surface ? cairo_image_surface_get_height(m_surface) : 0;
}

void LGuiCocoaImage::SetFromCGImage(cairo_surface_t* image, cairo_surface_t* highResolution) {
    if (!image) return;
    // The new references are taken before Release, so passing in a surface already held here
    // cannot destroy it: its count goes from 1 to 2 and back to 1. A null highResolution drops the
    // earlier one.
    cairo_surface_reference(image);
    if (highResolution) cairo_surface_reference(highResolution);
    Release();
    m_surface = image;
    m_highResolution = highResolution;
}

void LGuiCocoaImage::Draw(LPaintContext* context, float alpha, const LBoundingBox2T<float>& destination,
                          const LBoundingBox2T<float>& source) const {
    if (!context || !m_surface) return;
    cairo_surface_t* surface = m_surface;
    double scale = 1.0;
    int width = cairo_image_surface_get_width(m_surface);
    if (m_highResolution && width > 0) {
        surface = m_highResolution;
        // With surfaces 32 and 64 pixels wide the scale is 2, so a source from 8 to 24 is read
        // from 16 with width 32. The same factor serves the heights, so both surfaces need the
        // same proportions.
        scale = double(cairo_image_surface_get_width(m_highResolution)) / width;
    }
    context->DrawSurfacePart(surface, destination.left, destination.top, destination.Width(),
                             destination.Height(), int(source.left * scale), int(source.top * scale),
                             int(source.Width() * scale), int(source.Height() * scale), alpha);
}

void LGuiCocoaImage::DrawPart(LPaintContext* context, int x, int y, int width, int height, int srcX, int srcY,
                              int srcWidth, int srcHeight) const {
    if (!m_surface) return;
    // The boxes hold edges, not sizes: x 10 with width 20 gives a right edge of 30.
    LBoundingBox2T<float> destination{float(x), float(y), float(x + width), float(y + height)};
    LBoundingBox2T<float> source{float(srcX), float(srcY), float(srcX + srcWidth), float(srcY + srcHeight)};
    Draw(context, 1.0f, destination, source);
}
