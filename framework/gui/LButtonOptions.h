#pragma once
// How a new button looks: with an image (imageMode 1 or 2), toggling (checkType), and
// where its text sits (textPosition 0 at the left, 1 beside the image, 2 below it).
struct LButtonOptions {
    int imageMode = 0;
    bool checkType = false;
    int textPosition = 1;
};

// Where a button's image goes relative to its title.
enum class LButtonImagePosition { NoImage = 0, ImageOnly = 1, ImageWithText = 2, ImageAboveText = 3 };
