/*
 * Switches a page's shared area to its current tab, hiding all before showing one.
 */
#include "app/settings/OptionsTabStrip.h"

#include "framework/gui/LWindow.h"

void OptionsShowTab(LWindow& page, int tabsId, int hideFirst, int hideLast, const OptionsTabRange* ranges,
                    int count) {
    page.ShowControlRange(hideFirst, hideLast, false);
    int tab = page.GetCurrentTab(tabsId);
    // No selected tab, or one without a range, leaves the area empty.
    if (tab >= 0 && tab < count) page.ShowControlRange(ranges[tab].first, ranges[tab].last, true);
}
