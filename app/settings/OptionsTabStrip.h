#pragma once
// A tab view whose tabs share one area of a page: every control of the shared id range
// is hidden and those of the current tab are shown. Main thread.
class LWindow;

struct OptionsTabRange {
    int first;
    int last;
};

// ranges: one per tab, in tab order.
void OptionsShowTab(LWindow& page, int tabsId, int hideFirst, int hideLast, const OptionsTabRange* ranges,
                    int count);
