#pragma once
// A dialog that takes the keys its controls leave; the key handler part comes with
// the keyboard layer.
#include "framework/gui/LDialog.h"

class LKeyDialog : public LDialog {};
