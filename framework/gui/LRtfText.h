#pragma once
// Rich text as runs of equally styled characters in paragraphs, and its RTF form: the
// writer emits what an edit view holds (non-ASCII characters as \uN); the reader takes
// outside files, skips what it does not know and fails on broken input. GTK-free.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LRtfRunStyle {
    bool bold = false, italic = false, underline = false, strikeOut = false;
    double size = 0;        // points; 0: the view's own size
    std::string family;     // empty: the view's own font
    int32_t color = -1;     // 0xRRGGBB; -1: none (black)
    int32_t backColor = -1;  // -1: none
    bool operator==(const LRtfRunStyle&) const = default;
};

struct LRtfParagraphStyle {
    float firstLineHeadIndent = 0, spaceBefore = 0, spaceAfter = 0;  // points
    int alignment = -1;  // 0 left, 1 centre, 2 right; -1: none
    bool operator==(const LRtfParagraphStyle&) const = default;
};

struct LRtfRun {
    std::string text;  // UTF-8, no line feeds
    LRtfRunStyle style;
};

struct LRtfParagraph {
    LRtfParagraphStyle style;
    std::vector<LRtfRun> runs;
};

struct LRtfText {
    std::vector<LRtfParagraph> paragraphs;  // separated by line feeds
};

// Input beyond this many bytes is refused.
constexpr size_t kRtfMaximumInput = 16u << 20;
// Groups nested deeper than this are refused.
constexpr int kRtfMaximumNesting = 256;

std::string LRtfWrite(const LRtfText& text);
// False (out untouched) for input that is not RTF, is cut short, nests too deep or is
// too large.
bool LRtfRead(const char* data, size_t length, LRtfText* out);
