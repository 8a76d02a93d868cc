/*
 * Hands the command line to OrvantaMain and returns its result as exit status.
 */
#include "app/shell/ProcessEntry.h"

int main(int argc, char** argv) { return OrvantaMain(argc, argv); }
