// Fontconfig keeps its configuration for the whole process; the leak checker would
// report it at exit on every test that measures text (the scrolled controls measure
// their content with a paint context).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
