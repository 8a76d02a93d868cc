/*
 * Gives drawing tests a bitmap to paint on and ways to question the result. A test calls
 * MakeCanvas first, paints through ctx(), then reads single pixels or looks for the edges of dark
 * ink. The pixel checks and edge scans all read through At.
 */
#pragma once
// A white bitmap canvas and pixel access for drawing tests.
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/platform/LBitmapPageCanvas.h"
#include "framework/platform/LGuiBrush.h"

struct Rgba {
    int r, g, b, a;
};

class BitmapCanvasTest : public ::testing::Test {
protected:
    void MakeCanvas(int width, int height, bool white = true) {
        ASSERT_TRUE(canvas.CreateBitmap(width, height));
        if (white) ctx().FillRect(LGuiSolidBrush(LGuiColorAlpha::FromBytes(255, 255, 255)), 0, 0, width, height);
    }
    LPaintContext& ctx() { return canvas.paintContext; }
    // Un-premultiplied colour of a pixel.
    Rgba At(int x, int y) {
        // Bytes run blue, green, red, alpha. Rows are a stride apart, and the position is not
        // checked against the canvas.
        const uint8_t* p = canvas.GetPixels() + y * canvas.GetStride() + x * 4;
        int a = p[3];
        // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0
        // gives 0 instead of a division by zero.
        auto un = [a](int c) { return a ? (c * 255 + a / 2) / a : 0; };
        return Rgba{un(p[2]), un(p[1]), un(p[0]), a};
    }
    bool IsWhite(int x, int y) {
        Rgba c = At(x, y);
        return c.r > 250 && c.g > 250 && c.b > 250;
    }
    // Rows (or columns) that hold a pixel darker than mid grey.
    int FirstDarkRow(int x0, int x1) {
        for (int y = 0; y < canvas.height; y++)
            for (int x = x0; x < x1; x++)
                if (At(x, y).r < 128) return y;
        return -1;
    }
    int LastDarkRow(int x0, int x1) {
        for (int y = canvas.height - 1; y >= 0; y--)
            for (int x = x0; x < x1; x++)
                if (At(x, y).r < 128) return y;
        return -1;
    }
    int FirstDarkColumn(int y0, int y1) {
        for (int x = 0; x < canvas.width; x++)
            for (int y = y0; y < y1; y++)
                if (At(x, y).r < 128) return x;
        return -1;
    }
    int LastDarkColumn(int y0, int y1) {
        for (int x = canvas.width - 1; x >= 0; x--)
            for (int y = y0; y < y1; y++)
                if (At(x, y).r < 128) return x;
        return -1;
    }

    LBitmapPageCanvas canvas;
};

#define EXPECT_RGB_NEAR(pixel, R, G, B, tol)   \
    do {                                       \
        Rgba px_ = (pixel);                    \
        EXPECT_NEAR(px_.r, R, tol);            \
        EXPECT_NEAR(px_.g, G, tol);            \
        EXPECT_NEAR(px_.b, B, tol);            \
    } while (0)
