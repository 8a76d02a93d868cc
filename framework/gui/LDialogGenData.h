#pragma once
// A dialog description: size in points, title, close box, and the callback that makes
// the dialog's controls.
class LWindow;

using LDialogLayoutCallback = void (*)(LWindow* window, int, int, int);

struct LDialogGenData {
    int width = 0;
    int height = 0;
    char title[260] = {};
    bool closeBox = false;
    LDialogLayoutCallback callback = nullptr;

    void Init(const char* titleText, int widthPoints, int heightPoints, LDialogLayoutCallback layout, bool close);
};
