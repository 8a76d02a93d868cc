/*
 * Process entry point: passes the arguments on and returns OrvantaDesktopMain's result as the exit
 * code.
 */
#include "app/desktop/DesktopMain.h"

int main(int argc, char** argv) { return OrvantaDesktopMain(argc, argv); }
