// The system image decoder: PNG through libpng and JPEG through libjpeg, picked by
// the file's content. Both libraries report errors by longjmp, so the functions that
// call them hold no objects with destructors.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "framework/core/LFileLock.h"
#include "framework/core/LMemory.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"
#include "framework/platform/LImageDecoder.h"
#include "framework/platform/LPixelImage.h"

namespace {

constexpr double kInchesPerMetre = 39.3701;

// Adding 0.5 rounds to the nearest whole number: 72 dpi is 2834.65 and becomes 2835.
int DotsPerMetre(int dpi) { return static_cast<int>(dpi * kInchesPerMetre + 0.5); }

// Changes the resolution through a copy of the image's description. When both values are 0,
// meaning the file gave none, the image keeps what it has.
void ApplyDpi(LPixelImage& image, int dpiX, int dpiY) {
    LPixelDescription d;
    LPixelImage::CopyDescription(d, image);
    d.resolutionX = DotsPerMetre(dpiX);
    d.resolutionY = DotsPerMetre(dpiY);
    if (d.resolutionX != 0 || d.resolutionY != 0) image.Assign(d);
}

// ---- PNG ----

struct PngState {
    LImageByteSource* in;
    LTaskMonitor* monitor;
    LPixelImage* image;
    int bitsPerPixel;
    int dpiX, dpiY;
    bool stopped;
};

// libpng expects exactly the length it asks for, so a short read is turned into an error, which
// ends at the setjmp in DecodePngRows.
void PngRead(png_structp png, png_bytep data, png_size_t length) {
    PngState* s = static_cast<PngState*>(png_get_io_ptr(png));
    if (!s->in->ReadExact(data, static_cast<int64_t>(length))) png_error(png, "short read");
}

void PngWarning(png_structp, png_const_charp) {}
// libpng requires that an error handler does not return, hence the jump.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Returns 0, 1 or 2; rows are read one at a time straight into the target.
int DecodePngRows(png_structp png, png_infop info, PngState* s) {
    // Set before the reading calls below; a libpng error in one of them comes back here and
    // becomes 2.
    if (setjmp(png_jmpbuf(png))) return 2;
    png_set_read_fn(png, s, PngRead);
    // Lifts libpng's own width and height limits to the largest int, leaving it to CreateSized to
    // accept or refuse the size.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    int depth = png_get_bit_depth(png, info), colour = png_get_color_type(png, info);
    // Taken before the conversions below, so it describes the file: 8-bit RGB is 24 even though
    // the target has 32 bits.
    s->bitsPerPixel = depth * png_get_channels(png, info);
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        // Back from dots per metre to dots per inch, rounded: 2835 gives 72.
        s->dpiX = static_cast<int>(resX * 0.0254 + 0.5);
        s->dpiY = static_cast<int>(resY * 0.0254 + 0.5);
    }
    // From here on the calls bring each PNG layout to 8-bit BGRA. This one turns palette colours
    // into RGB, small grey samples into 8 bits and a transparency chunk into alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // Adds an opaque fourth byte to pixels that have no alpha, which makes every pixel four bytes
    // wide.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Gives 1 for a plain file and 7 for an interlaced one. It must come before
    // png_read_update_info, as the transforms above must, so that the row size reported later
    // includes them.
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
        !s->image->CreateSized(static_cast<int>(width), static_cast<int>(height), kPixelBGRA32))
        return 2;
    // png_read_row writes this many bytes, so the target row must be at least as long.
    if (png_get_rowbytes(png, info) > static_cast<png_size_t>(s->image->rowBytes)) return 2;
    for (int pass = 0; pass < passes; pass++) {
        for (png_uint_32 y = 0; y < height; y++) {
            // On an interlaced file, later passes add pixels to the same rows, so the rows must
            // keep what earlier passes wrote.
            png_read_row(png, s->image->GetRow(static_cast<int>(y)), nullptr);
            // Reports and checks for a stop once every 64 rows, at y = 63, 127 and so on. Each
            // pass counts as an equal share: halfway through the second of 7 passes is 1.5 / 7.
            if ((y & 63) == 63) {
                s->monitor->SetProgress((pass + static_cast<double>(y + 1) / height) / passes);
                if (s->monitor->IsStopRequested()) {
                    s->stopped = true;
                    return 1;
                }
            }
        }
    }
    // Reads on to the end of the file, so damage after the last row also fails the image.
    png_read_end(png, nullptr);
    return 0;
}

int DecodePng(LTaskMonitor& monitor, LImageDecodeRequest& request, int& dpiX, int& dpiY) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return 2;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return 2;
    }
    PngState state = {request.reader, &monitor, request.target, 0, 0, 0, false};
    int result = DecodePngRows(png, info, &state);
    // Reached on success, stop and failure alike, because DecodePngRows catches the jumps itself.
    png_destroy_read_struct(&png, &info, nullptr);
    if (result == 0) request.bitsPerPixel = state.bitsPerPixel;
    dpiX = state.dpiX;
    dpiY = state.dpiY;
    return result;
}

// ---- JPEG ----

struct JpegError {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// Here too base must come first, for the casts in JpegFill and JpegSkip.
struct JpegSource {
    jpeg_source_mgr base;
    LImageByteSource* in;
    JOCTET buffer[8192];
};

// libjpeg requires that error_exit does not return; the jump goes to whichever setjmp last filled
// the buffer.
void JpegExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
// Silences the text output. Warnings are still counted in num_warnings, which DecodeJpegRows
// relies on.
void JpegMessage(j_common_ptr) {}

void JpegInit(j_decompress_ptr) {}
// Refills the whole buffer. It returns TRUE even at the end of the data, so libjpeg does not
// suspend and wait for more input.
boolean JpegFill(j_decompress_ptr cinfo) {
    JpegSource* src = reinterpret_cast<JpegSource*>(cinfo->src);
    int64_t got = src->in->Read(src->buffer, sizeof src->buffer);
    if (got <= 0) {
        // A truncated file: hand libjpeg an end marker so it stops cleanly.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        got = 2;
        // The count is how DecodeJpegRows learns that the end marker was made up.
        cinfo->err->num_warnings++;
    }
    src->base.next_input_byte = src->buffer;
    src->base.bytes_in_buffer = static_cast<size_t>(got);
    return TRUE;
}
void JpegSkip(j_decompress_ptr cinfo, long n) {
    JpegSource* src = reinterpret_cast<JpegSource*>(cinfo->src);
    // With 8192 bytes buffered, a skip of 10000 uses them up, refills and moves 1808 further. Past
    // the end of the file each refill still supplies 2 bytes, so the loop ends.
    while (n > static_cast<long>(src->base.bytes_in_buffer)) {
        n -= static_cast<long>(src->base.bytes_in_buffer);
        JpegFill(cinfo);
    }
    src->base.next_input_byte += n;
    src->base.bytes_in_buffer -= static_cast<size_t>(n);
}
void JpegTerm(j_decompress_ptr) {}

// The row buffer for CMYK is handed out through cmykRow, since a jump out of libjpeg would pass
// over any release in here. The caller frees it whatever the result.
int DecodeJpegRows(jpeg_decompress_struct* cinfo, JpegError* err, LTaskMonitor* monitor, LPixelImage* image,
                   JSAMPLE* volatile* cmykRow, int* bitsPerPixel, int* dpiX, int* dpiY) {
    // Takes over the jump target set in DecodeJpeg, so errors during reading return through this
    // function and the caller's cleanup runs once.
    if (setjmp(err->jump)) return 2;
    jpeg_read_header(cinfo, TRUE);
    bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but does not turn CMYK into RGB, so those two are converted by
    // hand below.
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    *bitsPerPixel = cinfo->num_components * 8;
    // Unit 1 is dots per inch. Unit 2 is dots per centimetre: 118 gives 118 * 2.54 rounded, or
    // 300. Otherwise the caller's values stay.
    if (cinfo->saw_JFIF_marker && cinfo->density_unit == 1) {
        *dpiX = cinfo->X_density;
        *dpiY = cinfo->Y_density;
    } else if (cinfo->saw_JFIF_marker && cinfo->density_unit == 2) {
        *dpiX = static_cast<int>(cinfo->X_density * 2.54 + 0.5);
        *dpiY = static_cast<int>(cinfo->Y_density * 2.54 + 0.5);
    }
    jpeg_start_decompress(cinfo);
    int width = static_cast<int>(cinfo->output_width), height = static_cast<int>(cinfo->output_height);
    if (!image->CreateSized(width, height, kPixelBGRA32)) return 2;
    if (cmyk) {
        *cmykRow = static_cast<uint8_t*>(LAllocChecked(static_cast<uint64_t>(width) * 4));
        if (!*cmykRow) return 2;
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        int y = static_cast<int>(cinfo->output_scanline);
        // CMYK lines go through the spare row; others are decoded straight into the target.
        JSAMPROW row = cmyk ? *cmykRow : image->GetRow(y);
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return 2;
        if (cmyk) {
            // Adobe writes CMYK inverted (255 = no ink).
            uint8_t* d = image->GetRow(y);
            for (int x = 0; x < width; x++, d += 4) {
                const JSAMPLE* s = *cmykRow + x * 4;
                // Each colour is darkened by black with rounding: 200 with a black value of 128
                // gives (200 * 128 + 127) / 255 = 100.
                d[2] = static_cast<uint8_t>((s[0] * s[3] + 127) / 255);
                d[1] = static_cast<uint8_t>((s[1] * s[3] + 127) / 255);
                d[0] = static_cast<uint8_t>((s[2] * s[3] + 127) / 255);
                d[3] = 255;
            }
        }
        if ((y & 63) == 63) {
            monitor->SetProgress(static_cast<double>(y + 1) / height);
            if (monitor->IsStopRequested()) return 1;
        }
    }
    // A file that ran out early was padded with an end marker: not a whole image.
    if (cinfo->err->num_warnings > 0) return 2;
    jpeg_finish_decompress(cinfo);
    // Finishing reads on to the end marker and can raise new warnings, so the count is tested
    // again.
    return cinfo->err->num_warnings > 0 ? 2 : 0;
}

int DecodeJpeg(LTaskMonitor& monitor, LImageDecodeRequest& request, int& dpiX, int& dpiY) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = JpegExit;
    err.base.output_message = JpegMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return 2;
    }
    jpeg_create_decompress(&cinfo);
    JpegSource* src = new JpegSource;
    src->in = request.reader;
    src->base.init_source = JpegInit;
    src->base.fill_input_buffer = JpegFill;
    src->base.skip_input_data = JpegSkip;
    src->base.resync_to_restart = jpeg_resync_to_restart;
    src->base.term_source = JpegTerm;
    // An empty buffer makes libjpeg call JpegFill for its first byte, which is why JpegInit has
    // nothing to do.
    src->base.bytes_in_buffer = 0;
    src->base.next_input_byte = nullptr;
    cinfo.src = &src->base;
    JSAMPLE* cmykRow = nullptr;
    int bits = 0;
    int result = DecodeJpegRows(&cinfo, &err, &monitor, request.target, &cmykRow, &bits, &dpiX, &dpiY);
    jpeg_destroy_decompress(&cinfo);
    delete src;
    LFreeChecked(cmykRow);
    if (result == 0) request.bitsPerPixel = bits;
    return result;
}

}  // namespace

int LImageDecodeWithImageIO(LTaskMonitor& monitor, LImageDecodeRequest& request) {
    if (monitor.IsStopRequested()) return 1;
    request.bitsPerPixel = 0;
    LImageByteSource& in = *request.reader;
    int64_t start = in.Tell();
    // Zero-filled, so the comparison with the PNG signature is well defined for a source of 3 to 7
    // bytes.
    uint8_t magic[8] = {};
    // The libraries read the signature again themselves, so the source must still stand at start
    // afterwards.
    if (in.ReadAt(magic, start, 8) < 3) return 2;
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    int dpiX = 0, dpiY = 0;
    int result;
    if (memcmp(magic, kPng, 8) == 0) {
        result = DecodePng(monitor, request, dpiX, dpiY);
    } else if (magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) {
        result = DecodeJpeg(monitor, request, dpiX, dpiY);
    } else {
        return 2;
    }
    if (result == 0) ApplyDpi(*request.target, dpiX, dpiY);
    return result;
}

// Sets the progress label; the content still decides, so PNG data is decoded here as well.
int LPixelImageDecodeJpeg(LTaskMonitor& monitor, LImageDecodeRequest& request) {
    LImageDecodeProgress progress(monitor, "JPEG");
    return LImageDecodeWithImageIO(monitor, request);
}

int TemplateDecodePng(LTaskMonitor& monitor, LImageDecodeRequest& request) {
    LImageDecodeProgress progress(monitor, "PNG");
    return LImageDecodeWithImageIO(monitor, request);
}

// Folds a stop, which is 1 in the other decoders, into 2.
int LImageDecodeTIFF(LTaskMonitor& monitor, LImageDecodeRequest& request) {
    LImageDecodeProgress progress(monitor, "TIFF");
    return LImageDecodeWithImageIO(monitor, request) == 0 ? 0 : 2;
}

int LImageDecodeRAW(LTaskMonitor& monitor, LImageDecodeRequest& request) {
    LImageDecodeProgress progress(monitor, "RAW");
    return LImageDecodeWithImageIO(monitor, request);
}
