#pragma once
// The program's contact with the desktop around it: its resources folder, installed
// applications, revealing a folder in the file manager, opening an address in the
// user's own application, and waiting for a started program to come up. Programs are
// run with an argument vector, never through a shell. Any thread unless said otherwise.
#include <cstddef>

#include "framework/core/LThread.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringListTemplate.h"

class LSignalObject;

// The program's resources: the folder "resources" beside the executable (a build or an
// unpacked copy), else the installed share folder "<prefix>/share/orvanta" for an
// executable in "<prefix>/bin". "" and false when neither exists or out is too small.
bool LBundleGetResourcesPath(char* out, size_t size);
// The same for an executable at programPath.
bool LBundleFindResourcesFor(const char* programPath, char* out, size_t size);
// Test seam: the tests point the resources at the source tree (null: found as above again).
void LBundleSetResourcesPathOverride(const char* path);

// An installed application by its desktop-entry name ("name" or "name.desktop"): the
// user's applications folder first, then those of the system data folders. out (260
// bytes) holds the last path tried.
bool LApplicationFind(char* out, const char* name);

// The screen the program shows its windows on (the X display name), or nothing.
void LSystemGetDisplayModels(LStringList& out);

// A valid address as it is; otherwise the text with what an address cannot hold
// (blanks, controls, non-ASCII bytes, " < > \ ^ ` { | } and a '%' that starts no
// escape) percent-encoded as UTF-8, the address's own punctuation kept. False when
// neither is an address (out empty).
bool LUrlFromText(const char* text, LLongString& out);
// "file://" and the absolute path with the bytes an address cannot hold (blanks,
// non-ASCII, % # ? [ ] ...) percent-encoded; '/' kept. Appended to out.
void LFileUrlFromPath(const char* path, LLongString& out);

// Runs a desktop helper program; 0 when it started.
using LDesktopRunner = int (*)(const char* const* argv);
// Test seam: the tests replace the runner to see the argument vectors that would run.
void LDesktopSetRunner(LDesktopRunner runner);

// Opens the address in the application the desktop chooses for it (xdg-open, else gio
// open), passed as one argument. An empty text or one starting with '-' (it would be
// read as an option) opens nothing. True when the opener started.
bool LOpenUrlActivateApplication(const char* url);
// Shows the folder in the file manager with its first file (in name order; not folders
// or links) selected, or the folder itself when it holds none. False when folder is not
// a folder or no file manager could be asked.
bool LFinderRevealFolder(const char* folder);

// Signals the caller's signal once a process runs the program at path. Polls the process
// list every pollMs until it sees one or is stopped (its destructor stops it). The
// signal stays the caller's.
class LWaitApplicationToLaunch : public LThread {
public:
    LWaitApplicationToLaunch(const char* path, const LSignalObject& signal, unsigned pollMs = 100);
    ~LWaitApplicationToLaunch() override;

protected:
    void Run() override;

private:
    LLongString m_path;
    const LSignalObject& m_signal;
    unsigned m_pollMs;
};
