// Nothing is set aside for leaks: the blocks fontconfig drops while it parses its
// configuration (the scrolled controls measure text with a paint context) are marked
// where we load it.
extern "C" const char* __lsan_default_suppressions() { return ""; }
