#pragma once
// Entry of the desktop program: the windowed application and the crash dialog. Main thread.

int OrvantaDesktopMain(int argc, char** argv);
