#pragma once
// Runs one step of a larger job as a slice of the parent's progress bar: waits and
// stops go to the parent unchanged, status text one line lower, progress scaled into
// [offset, offset + scale]. Same thread as the parent.
#include "framework/core/LForwardingTaskMonitor.h"

class LSubProgress : public LForwardingTaskMonitor {
public:
    LSubProgress(LTaskMonitor* parent, double offset, double scale)
        : LForwardingTaskMonitor(parent), m_offset(offset), m_scale(scale) {}

    void SetStatusText(const char* text, int line) override { m_parent->SetStatusText(text, line + 1); }
    void SetProgress(double fraction) override { m_parent->SetProgress(m_offset + fraction * m_scale); }
    // The parent's bar shows this step as a slice of its own, so it stays determinate.
    void BeginIndeterminateProgress() override {}
    void EndIndeterminateProgress() override {}

private:
    double m_offset;
    double m_scale;
};
