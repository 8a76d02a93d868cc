#pragma once
// Integer rectangle given by its edges; width = right - left.

struct LRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
