#pragma once
// The windowed application's start: one instance per user, then the main window and the
// event loop until the quit. Main thread.

int RunWindowedStart(int count, char** args);
