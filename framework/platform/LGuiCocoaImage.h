#pragma once
// A displayable image that keeps its transparency: a cairo image surface (premultiplied
// ARGB32), optionally with a second surface at twice the resolution that drawing prefers.
// Named images come from the program's resource folder (the bundle resources' "resources"
// sub-folder), one sub-folder per file type: "<folder>/<type>/<name>.<type>". The holder
// owns one reference to each surface. One thread at a time.
#include <cstddef>

#include "framework/platform/LBoundingBox2T.h"

typedef struct _cairo_surface cairo_surface_t;

class LPaintContext;

// The resource folder; false and "" when the program has no resources.
bool LGuiResourceFolder(char* out, size_t size);

class LGuiCocoaImage {
public:
    LGuiCocoaImage() = default;
    ~LGuiCocoaImage();
    LGuiCocoaImage(const LGuiCocoaImage&) = delete;
    LGuiCocoaImage& operator=(const LGuiCocoaImage&) = delete;

    // Releases the current image, then reads the file (PNG or JPEG by content, or the
    // first image of a Windows icon or cursor file). True when an image was made.
    bool LoadFile(const char* path);
    // The first of "tiff/<name>.tiff", "icns/<name>.icns", "png/<name>.png" that exists.
    // False, with the current image kept, when none does.
    bool LoadResource(const char* name);
    // The first of the types "cur", "icns", "tiff", "png", "jpg" that exists for the name;
    // false (image kept) when none does, else LoadFile's result.
    bool LoadNamed(const char* name);
    // Size in points (the low-resolution surface's pixels); 0 x 0 without an image.
    void GetSize(int& width, int& height) const;
    bool HasImage() const { return m_surface != nullptr; }
    // Takes a reference to image (nothing happens when it is null) and, when given, to the
    // high-resolution image drawn in its place.
    void SetFromCGImage(cairo_surface_t* image, cairo_surface_t* highResolution);
    // The source rectangle (in points) into the destination, source-over, under alpha.
    void Draw(LPaintContext* context, float alpha, const LBoundingBox2T<float>& destination,
              const LBoundingBox2T<float>& source) const;
    // Integer form; the whole image goes straight to the destination.
    // Interface: integer form of the part drawing, for callers with pixel rectangles.
    void DrawPart(LPaintContext* context, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight) const;
    void Release();

    cairo_surface_t* GetSurface() const { return m_surface; }
    cairo_surface_t* GetHighResolutionSurface() const { return m_highResolution; }

private:
    cairo_surface_t* m_surface = nullptr;
    cairo_surface_t* m_highResolution = nullptr;
};
