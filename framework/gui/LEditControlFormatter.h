#pragma once
// An input whose owner decides what it takes: the filter function answers for the
// window and the whole proposed text. Without a filter every change is refused.
#include "framework/gui/LTextFormatter.h"

class LWindow;

using LEditControlFilterFn = bool (*)(LWindow* window, const char* proposedUtf8);

class LEditControlFormatter : public LTextFormatter {
public:
    bool IsPartialStringValid(const char* proposed, const char** errorText) override;
    void SetFilterFunction(LEditControlFilterFn filter) { m_filter = filter; }
    void SetLlibWindow(LWindow* window) { m_window = window; }

private:
    LEditControlFilterFn m_filter = nullptr;
    LWindow* m_window = nullptr;
};
