#include "framework/gui/LExplorerBar.h"
