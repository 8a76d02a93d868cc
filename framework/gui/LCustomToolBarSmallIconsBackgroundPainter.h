#pragma once
// Paints the ground behind a painted small-button toolbar. The toolbar owns one when it
// is painted (none is made yet) and deletes it with itself.
class LCustomToolBarSmallIconsBackgroundPainter {
public:
    virtual ~LCustomToolBarSmallIconsBackgroundPainter() = default;
};
