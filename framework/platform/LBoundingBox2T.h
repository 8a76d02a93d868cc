#pragma once
// Box given by its edges; width = right - left, height = bottom - top.

template <typename T>
struct LBoundingBox2T {
    T left = 0;
    T top = 0;
    T right = 0;
    T bottom = 0;

    T Width() const { return right - left; }
    T Height() const { return bottom - top; }
};
