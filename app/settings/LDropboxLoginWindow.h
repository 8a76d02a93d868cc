#pragma once
// The cloud storage provider's sign-in panel "DropBoxログイン".
#include "app/settings/LWebLoginWindow.h"

class LDropboxLoginWindow : public LWebLoginWindow {
public:
    LDropboxLoginWindow();
};
