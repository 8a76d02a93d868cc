#pragma once
// Nearest-sample resampling between pixel images of one format. Destination column i
// takes source column trunc((i + 0.5) x effective width / destination width + x), rows
// likewise; the effective width is the part of the source rectangle inside the image.
#include <cstdint>

class LPixelImage;

struct LPixelSampleRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// 0 done, 2 when an image is unusable or a column falls outside the source. A source
// row outside the image ends the copy with 0.
int LPixelImageSampleNearest32(const LPixelSampleRect& rect, LPixelImage& target, const LPixelImage& source);
int LPixelImageSampleNearest24(const LPixelSampleRect& rect, LPixelImage& target, const LPixelImage& source);
int LPixelImageSampleNearest16(const LPixelSampleRect& rect, LPixelImage& target, const LPixelImage& source);
// The per-pixel reference of the three above (any pixel size).
int LPixelImageSampleNearestPlain(const LPixelSampleRect& rect, LPixelImage& target, const LPixelImage& source);

// Size that fits (width, height) keeping the source's aspect; one-pixel-thin images
// may come out larger than the box.
void LPixelFitKeepingAspect(int sourceWidth, int sourceHeight, int& width, int& height);
// Smooth scaling of a format-0 image into a format-0 target of its own size (cairo,
// good filter, edges padded); false on failure.
bool LPixelImageScaleFast(LPixelImage& target, const LPixelImage& source);
