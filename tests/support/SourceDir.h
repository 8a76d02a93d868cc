#pragma once
// The project's source tree, where the tests' fixtures, fakes and goldens live.
#include <string>

namespace testsupport {

// ORVANTA_SOURCE_DIR from the environment when set, else the tree the tests were built
// from, so a test binary runs the same under ctest and on its own.
std::string SourceDir();

}  // namespace testsupport
