// The main of window test programs: GTK must come up on a display (ctest starts Xvfb
// through tools/with-xvfb.sh); without one the run fails rather than skips.
#include <gtest/gtest.h>

#include <cstdio>

#include "framework/cocoa/LCocoaApplication.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!LCocoaInitialize()) {
        fprintf(stderr, "No display: window tests need an X server (ctest starts one through tools/with-xvfb.sh).\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
