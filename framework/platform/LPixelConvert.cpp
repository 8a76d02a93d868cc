#include "framework/platform/LPixelConvert.h"

#include <cstring>
#include <utility>

#include "framework/platform/LPixelImage.h"

namespace {

constexpr int kStep[7] = {4, 3, 2, 2, 2, 4, 3};

inline uint32_t Rep5(uint32_t v) { return (v << 3) | (v >> 2); }
inline uint32_t Rep6(uint32_t v) { return (v << 2) | (v >> 4); }

struct Channels {
    uint32_t r, g, b, a;
};

template <int F>
inline Channels Decode(const uint8_t* s) {
    if constexpr (F == 0) return {s[2], s[1], s[0], s[3]};
    if constexpr (F == 1) return {s[2], s[1], s[0], 255};
    if constexpr (F == 5) return {s[0], s[1], s[2], s[3]};
    if constexpr (F == 6) return {s[0], s[1], s[2], 255};
    if constexpr (F == 2) {
        uint32_t w = s[0] | (s[1] << 8);
        return {Rep5(w >> 11), Rep6((w >> 5) & 63), Rep5(w & 31), 255};
    }
    if constexpr (F == 3 || F == 4) {
        uint32_t w = s[0] | (s[1] << 8);
        uint32_t a = (F == 3 && (w & 0x8000)) ? 255 : (F == 3 ? 0 : 255);
        return {Rep5((w >> 10) & 31), Rep5((w >> 5) & 31), Rep5(w & 31), a};
    }
}

template <int F, int T>
inline void Pixel(uint8_t* d, const uint8_t* s) {
    if constexpr ((F == 3 && T == 4) || (F == 4 && T == 3)) {
        d[0] = s[0];
        d[1] = s[1];
    } else {
        Channels c = Decode<F>(s);
        if constexpr (T == 0) {
            d[0] = c.b, d[1] = c.g, d[2] = c.r, d[3] = c.a;
        } else if constexpr (T == 5) {
            d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
        } else if constexpr (T == 1) {
            d[0] = c.b, d[1] = c.g, d[2] = c.r;
        } else if constexpr (T == 6) {
            d[0] = c.r, d[1] = c.g, d[2] = c.b;
        } else if constexpr (T == 2) {
            uint32_t w = ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
            d[0] = static_cast<uint8_t>(w), d[1] = static_cast<uint8_t>(w >> 8);
        } else {
            uint32_t w = ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
            if constexpr (T == 3) w |= (c.a >> 7) << 15;  // sources without alpha read 255
            if constexpr (T == 4) w |= (d[1] & 0x80u) << 8;
            d[0] = static_cast<uint8_t>(w), d[1] = static_cast<uint8_t>(w >> 8);
        }
    }
}

template <int F, int T>
void Row(uint8_t* d, const uint8_t* s, int n) {
    constexpr int sf = kStep[F], tf = kStep[T];
    int i = 0;
    for (; i + 8 <= n; i += 8, d += 8 * tf, s += 8 * sf) {
        Pixel<F, T>(d, s);
        Pixel<F, T>(d + tf, s + sf);
        Pixel<F, T>(d + 2 * tf, s + 2 * sf);
        Pixel<F, T>(d + 3 * tf, s + 3 * sf);
        Pixel<F, T>(d + 4 * tf, s + 4 * sf);
        Pixel<F, T>(d + 5 * tf, s + 5 * sf);
        Pixel<F, T>(d + 6 * tf, s + 6 * sf);
        Pixel<F, T>(d + 7 * tf, s + 7 * sf);
    }
    for (; i < n; i++, d += tf, s += sf) Pixel<F, T>(d, s);
}

// Word-level paths for the 32/24-bit pairs that carry most images.
void SwapRedBlue32(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; i++, d += 4, s += 4) {
        uint32_t w;
        memcpy(&w, s, 4);
        w = (w & 0xFF00FF00u) | ((w >> 16) & 0xFFu) | ((w & 0xFFu) << 16);
        memcpy(d, &w, 4);
    }
}
void Drop32To24(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; i++, d += 3, s += 4) memcpy(d, s, 3);
}
void SwapDrop32To24(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; i++, d += 3, s += 4) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
    }
}
// 1 -> 0 and 6 -> 5: same byte order, opaque alpha.
void Expand24To32(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; i++, d += 4, s += 3) {
        uint32_t w = s[0] | (s[1] << 8) | (s[2] << 16) | 0xFF000000u;
        memcpy(d, &w, 4);
    }
}

template <int F, int... T>
void FillRow(LPixelRowConverter* row, std::integer_sequence<int, T...>) {
    ((row[T] = (F == T) ? nullptr : &Row<F, T>), ...);
}

struct Table {
    LPixelRowConverter fn[7][7];
    Table() {
        FillRow<0>(fn[0], std::make_integer_sequence<int, 7>{});
        FillRow<1>(fn[1], std::make_integer_sequence<int, 7>{});
        FillRow<2>(fn[2], std::make_integer_sequence<int, 7>{});
        FillRow<3>(fn[3], std::make_integer_sequence<int, 7>{});
        FillRow<4>(fn[4], std::make_integer_sequence<int, 7>{});
        FillRow<5>(fn[5], std::make_integer_sequence<int, 7>{});
        FillRow<6>(fn[6], std::make_integer_sequence<int, 7>{});
        fn[0][5] = fn[5][0] = SwapRedBlue32;
        fn[0][1] = fn[5][6] = Drop32To24;
        fn[5][1] = fn[0][6] = SwapDrop32To24;
        fn[1][0] = fn[6][5] = Expand24To32;
    }
};

const Table& Converters() {
    static const Table table;
    return table;
}

bool SameSize(const LPixelImage& a, const LPixelImage& b) { return a.width == b.width && a.height == b.height; }

}  // namespace

LPixelRowConverter LPixelRowConverterFor(int from, int to) {
    if (from < 0 || from > 6 || to < 0 || to > 6) return nullptr;
    return Converters().fn[from][to];
}

void LPixelConvertPixelPlain(int from, int to, uint8_t* d, const uint8_t* s) {
    if (from == to) {
        memcpy(d, s, kStep[from]);
        return;
    }
    if ((from == 3 && to == 4) || (from == 4 && to == 3)) {
        d[0] = s[0];
        d[1] = s[1];
        return;
    }
    uint32_t r = 0, g = 0, b = 0, a = 255;
    bool hasAlpha = false;
    uint32_t word = s[0] | (s[1] << 8);
    switch (from) {
    case 0: b = s[0]; g = s[1]; r = s[2]; a = s[3]; hasAlpha = true; break;
    case 5: r = s[0]; g = s[1]; b = s[2]; a = s[3]; hasAlpha = true; break;
    case 1: b = s[0]; g = s[1]; r = s[2]; break;
    case 6: r = s[0]; g = s[1]; b = s[2]; break;
    case 2:
        r = (word >> 11) & 31; r = (r << 3) | (r >> 2);
        g = (word >> 5) & 63; g = (g << 2) | (g >> 4);
        b = word & 31; b = (b << 3) | (b >> 2);
        break;
    case 3:
    case 4:
        r = (word >> 10) & 31; r = (r << 3) | (r >> 2);
        g = (word >> 5) & 31; g = (g << 3) | (g >> 2);
        b = word & 31; b = (b << 3) | (b >> 2);
        if (from == 3) {
            hasAlpha = true;
            a = (word & 0x8000) ? 255 : 0;
        }
        break;
    }
    switch (to) {
    case 0: d[0] = b; d[1] = g; d[2] = r; d[3] = hasAlpha ? a : 255; break;
    case 5: d[0] = r; d[1] = g; d[2] = b; d[3] = hasAlpha ? a : 255; break;
    case 1: d[0] = b; d[1] = g; d[2] = r; break;
    case 6: d[0] = r; d[1] = g; d[2] = b; break;
    case 2: word = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); d[0] = word & 255; d[1] = word >> 8; break;
    case 3:
        word = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) | ((hasAlpha ? (a >> 7) : 1) << 15);
        d[0] = word & 255;
        d[1] = word >> 8;
        break;
    case 4:
        word = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) | (d[1] & 0x80 ? 0x8000 : 0);
        d[0] = word & 255;
        d[1] = word >> 8;
        break;
    }
}

bool LPixelConvertRows(LPixelImage& target, const LPixelImage& source) {
    if (!SameSize(target, source)) return false;
    LPixelRowConverter row = LPixelRowConverterFor(source.format, target.format);
    if (!row) return false;
    uint8_t* d = target.GetPixels();
    const uint8_t* s = source.GetPixelsConst();
    if (!d || !s) return false;
    for (int y = 0; y < source.height; y++) row(d + y * target.rowBytes, s + y * source.rowBytes, source.width);
    return true;
}

bool LPixelConvertRowsPlain(LPixelImage& target, const LPixelImage& source) {
    if (!SameSize(target, source) || source.format < 0 || source.format > 6 || target.format < 0 ||
        target.format > 6)
        return false;
    uint8_t* d = target.GetPixels();
    const uint8_t* s = source.GetPixelsConst();
    if (!d || !s) return false;
    int sf = kStep[source.format], tf = kStep[target.format];
    for (int y = 0; y < source.height; y++)
        for (int x = 0; x < source.width; x++)
            LPixelConvertPixelPlain(source.format, target.format, d + y * target.rowBytes + x * tf,
                                    s + y * source.rowBytes + x * sf);
    return true;
}

bool LPixelImage::ConvertPixels(const LPixelImage& from) {
    if (!from.IsValid() || !LPixelDescription::IsValid()) return false;
    if (!EnsureOwnBuffer()) return false;
    if (!IsValid() || !SameSize(*this, from)) return false;
    if (format == from.format) return CopyPixels(from);
    if (LPixelConvertRows(*this, from)) return true;
    if (format > 6 || from.format > 6) return false;
    LPixelImage middle;
    if (!middle.CreateSized(width, height, kPixelBGRA32)) return false;
    return LPixelConvertRows(middle, from) && LPixelConvertRows(*this, middle);
}
