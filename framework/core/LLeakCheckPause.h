#pragma once
// What a system library allocates for the life of the process while a window or a
// configuration of its own is in use, and then drops (GTK's file chooser's sort keys,
// fontconfig's configuration parse), is not a leak of ours. Those libraries are built
// without frame pointers, so the leak checker keeps no stack that could tell their
// blocks apart by name; the code that hands control to them says so instead, for
// exactly that stretch and thread. Does nothing outside AddressSanitizer builds.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

class LLeakCheckPause {
public:
#if defined(__SANITIZE_ADDRESS__)
    LLeakCheckPause() { __lsan_disable(); }
    ~LLeakCheckPause() { __lsan_enable(); }
#else
    LLeakCheckPause() {}  // user-provided: a pause is never an unused variable
#endif
    LLeakCheckPause(const LLeakCheckPause&) = delete;
    LLeakCheckPause& operator=(const LLeakCheckPause&) = delete;
};
