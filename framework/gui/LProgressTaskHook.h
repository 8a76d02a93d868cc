#pragma once
// Called by every LProgressTask::Execute once its window is up and before Run (null:
// nothing). Tests stop a task there to see what a task stopped at once leaves, without
// racing the window's Cancel against the work. Main thread.
class LProgressTask;

// Test seam: the tests stop a task at its start through it.
void LProgressTaskSetStartHook(void (*hook)(LProgressTask& task));
