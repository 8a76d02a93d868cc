#pragma once
// Colour with 16-bit channels. Drawing uses only the high byte of each channel
// (a channel of 0xFF00 is full intensity, 0x00FF is none), so colours that came
// from an 8-bit source and colours chosen at 16 bits draw alike.
#include <cstdint>

struct LRGBColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    static constexpr LRGBColor FromBytes(uint8_t r, uint8_t g, uint8_t b) {
        return LRGBColor{uint16_t(r << 8 | r), uint16_t(g << 8 | g), uint16_t(b << 8 | b)};
    }
    // The value a drawing target receives for a channel: its high byte / 255.
    static constexpr double Unit(uint16_t channel) { return double(channel >> 8) / 255.0; }
};
