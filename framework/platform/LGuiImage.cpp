/*
 * Loads a picture file into a single cairo surface, flattening transparency onto white. Both
 * public loaders go through LoadTrusted, differing in the trust level they open the file with and
 * in who sets the lock wait. Decoded pixels reach the surface through SetFromBitmap.
 */
#include "framework/core/LFileOpen.h"
#include "framework/platform/LGuiImage.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "framework/core/LFileLock.h"
#include "framework/core/LMemory.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"
#include "framework/platform/LImageDecoder.h"
#include "framework/platform/LPixelImage.h"

LGuiImage::~LGuiImage() { Release(); }

void LGuiImage::Release() {
    if (m_surface) cairo_surface_destroy(m_surface);
    m_surface = nullptr;
}

bool LGuiImage::SetFromBitmap(const LPixelImage& image, int flags) {
    Release();
    // Only the lowest bit of flags counts here; file loading passes 0.
    m_surface = image.CreateCairoSurface((flags & 1) != 0);
    return m_surface != nullptr;
}

bool LGuiImage::GetSize(int& width, int& height) const {
    if (!m_surface) {
        width = height = 0;
        return false;
    }
    width = cairo_image_surface_get_width(m_surface);
    height = cairo_image_surface_get_height(m_surface);
    return true;
}

bool LGuiImage::LoadFromFile(const char* path, unsigned lockBudgetMs) {
    return LoadTrusted(path, LFileTrust::Outside, lockBudgetMs);
}

bool LGuiImage::LoadOwnFile(const char* path) { return LoadTrusted(path, LFileTrust::Own, kLockBudgetMs); }

bool LGuiImage::LoadTrusted(const char* path, LFileTrust trust, unsigned lockBudgetMs) {
    int fd = LFileOpenRead(path, kOutsideFileMaxBytes, trust);
    if (fd < 0) return false;
    if (LFileLockWithRetry(fd, LOCK_SH | LOCK_NB, lockBudgetMs) != 0) {
        close(fd);
        // The previous image is still held after a failed open, lock or decode, because it is
        // released only in SetFromBitmap.
        return false;
    }
    LPlainTaskMonitor never;
    LImageFileSource source(fd);
    LPixelImage pixels;
    LImageDecodeRequest request;
    request.reader = &source;
    request.target = &pixels;
    int result = LPixelImageDecodeJpeg(never, request);
    if (result == 0) {
        if (pixels.format == kPixelBGRA32) {
            LPixelImage flat;
            // White replaces the transparent parts. If the compositing fails, the pixels are used
            // as decoded.
            if (pixels.CompositeOnColor(flat, 0xFFFFFF)) pixels.MoveFrom(flat);
        }
        SetFromBitmap(pixels, 0);
    }
    close(fd);
    return result == 0;
}
