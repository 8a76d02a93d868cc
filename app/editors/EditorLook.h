#pragma once
// Colours the editors share. Any thread.
#include "framework/platform/LRGBColor.h"

// The light grey of the editors' panels (236/255).
inline LRGBColor GetPanelBackgroundColor() { return LRGBColor::FromBytes(236, 236, 236); }
// The text of a line whose item would fall below its reorder point.
inline constexpr LRGBColor kStockWarningColor{0xBE00, 0, 0};
// A stock label whose reorder point is reached.
inline constexpr LRGBColor kStockLabelWarningColor{0xFF00, 0, 0};
