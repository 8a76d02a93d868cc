#pragma once
// Windows icon and cursor files (".ico", ".cur"): a directory of images, each either a PNG
// stream or a 32-bit DIB. All values little-endian.
class LPixelImage;

// The hot spot of a cursor file's first image. False when the file is missing, cannot be
// locked within 3000 ms, is not a cursor (type 2) or holds no image.
bool LCursorReadHotSpot(const char* path, int& x, int& y);

// The first image of an icon or cursor file, decoded from the open descriptor (kept open).
// False for anything else or an image in a form not read here.
bool LCursorFileDecodeFirstImage(int fd, LPixelImage& out);
