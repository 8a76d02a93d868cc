#pragma once
// One step of a cloud operation drawn as a slice [from, to] of the caller's progress bar.
// Unlike LSubProgress the step keeps its status lines: the sharing operations name
// their own line 0. Same thread as the parent.
#include "framework/core/LForwardingTaskMonitor.h"

class DropboxProgressSlice : public LForwardingTaskMonitor {
public:
    DropboxProgressSlice(LTaskMonitor& parent, double from, double to)
        : LForwardingTaskMonitor(&parent), m_from(from), m_to(to) {}
    void SetProgress(double fraction) override { m_parent->SetProgress(m_from + fraction * (m_to - m_from)); }

private:
    double m_from;
    double m_to;
};
