#pragma once
// The recent lines of a log as a window shows them: at most 4095 bytes of
// "time\ttext\n" lines. Any thread appends; the window side subclasses it to redraw on
// the main thread and to hear about new lines.
#include <cstdint>

#include "framework/core/LLockObject.h"

class LLogView {
public:
    static constexpr uint64_t kTextSize = 4096;

    LLogView() { text[0] = 0; }
    virtual ~LLogView() = default;
    LLogView(const LLogView&) = delete;
    LLogView& operator=(const LLogView&) = delete;

    // Appends "time\ttext\n" (at most 259 bytes of it). When the buffer would run
    // full, the oldest 2048 bytes (and the rest of a character cut there) are dropped.
    void AppendLine(const char* time, const char* line, int level);

    // Copies the current text (at most size - 1 bytes); any thread.
    void CopyText(char* out, uint64_t size);

    LLockObject lock;  // guards text and length
    char text[kTextSize];
    uint64_t length = 0;

protected:
    // Called under the lock: queue a redraw on the main thread (a level 1 line is drawn
    // as an error).
    virtual void PostRedraw(int level) {}
    // Called after the lock is released.
    virtual void NotifyOwner() {}
};
