#pragma once
// The project's source tree, where the tests' fixtures, fakes and goldens live, and the
// build tree the running test program belongs to, where the programs it starts lie.
// Neither is compiled in: an object compiled in one clone serves every other clone.
#include <string>

namespace testsupport {

// ORVANTA_SOURCE_DIR from the environment when set, else the source tree named by the
// build tree's CMakeCache.txt, so a test binary runs the same under ctest and on its own.
std::string SourceDir();

// The nearest folder above the running program that holds CMakeCache.txt. A program
// outside any build tree ends here with a message: nothing it starts could be found.
const std::string& BuildDir();

// A file of the build tree by its path below it ("orvanta", "tests/crash_helper"), as
// a string that lives as long as the process (for argv arrays and exec calls).
const char* BuiltPath(const char* relative);

// A file of the source tree by its path below it ("tests/fakes/mail_check.py").
const char* SourcePath(const char* relative);

}  // namespace testsupport
