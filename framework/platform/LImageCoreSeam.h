#pragma once
// Stand-ins for core services that the image code calls (task monitor, sub-progress,
// lock with retry, middle shortening, checked allocation). Each is used only while the
// core's own version has not landed; the real ones replace these declarations.
#include <cstddef>
#include <cstdint>

class LTaskMonitor {
public:
    virtual ~LTaskMonitor() = default;
    virtual bool IsStopRequested() = 0;
    virtual void ShowMessage(const char* text) {}
    virtual void SetStatusText(const char* text, int line) {}
    virtual void SetProgress(double fraction) {}
};

class LPlainTaskMonitor : public LTaskMonitor {
public:
    bool IsStopRequested() override { return false; }
};

// Runs a step of a larger job as a slice of the parent's progress.
class LSubProgress : public LTaskMonitor {
public:
    LSubProgress(LTaskMonitor* parent, double offset, double scale)
        : m_parent(parent), m_offset(offset), m_scale(scale) {}
    bool IsStopRequested() override { return m_parent->IsStopRequested(); }
    void ShowMessage(const char* text) override { m_parent->ShowMessage(text); }
    void SetStatusText(const char* text, int line) override { m_parent->SetStatusText(text, line + 1); }
    void SetProgress(double p) override { m_parent->SetProgress(m_offset + p * m_scale); }

private:
    LTaskMonitor* m_parent;
    double m_offset;
    double m_scale;
};

// flock with a doubling back-off; 0 when taken, -1 otherwise.
int LFileLockWithRetry(int fd, int operation, unsigned timeoutMs);

// Copies src into dst keeping at most size characters (UTF-8), cutting the middle.
void LTextShortenMiddle(char* dst, const char* src, size_t size);

// new[] that refuses blocks above 1,000,000 bytes exceeding half the available memory.
uint8_t* LAllocChecked(uint64_t size);
