#pragma once
// Output work under the modal progress window: the result starts at 2 so a
// work that never ran reports failure, and takes the work's value once it ran. Main
// thread.
#include <functional>
#include <utility>

#include "framework/gui/LProgressTask.h"

class LTaskMonitor;

class LSendWorkTask : public LProgressTask {
public:
    LSendWorkTask(const char* title, std::function<int(LTaskMonitor*)> work)
        : LProgressTask(title), m_work(std::move(work)) {}
    int Run() override {
        result = m_work(this);
        return 1;
    }
    int result = 2;

private:
    std::function<int(LTaskMonitor*)> m_work;
};
