#include "support/SourceDir.h"

#include <stdlib.h>

namespace testsupport {

std::string SourceDir() {
    const char* set = getenv("ORVANTA_SOURCE_DIR");
    return set && *set ? set : ORVANTA_BUILT_SOURCE_DIR;
}

}  // namespace testsupport
