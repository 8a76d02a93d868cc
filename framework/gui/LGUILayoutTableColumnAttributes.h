/*
 * Plain per-column state; the defaults describe a visible, unchanged column.
 */
#pragma once

struct LGUILayoutTableColumnAttributes {
    bool visible = true;
    bool hasMinWidthClass = false;
    double minWidthClass = 2.0;
    bool visibilityChanged = false;
};
