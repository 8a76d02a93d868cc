#pragma once
// Calls a handler of a script by name with a list of parameters. A script here is a
// helper program (the resources' "scripts" folder holds those the program ships): it
// runs with the argument vector [script, handler in lower case, parameters..., a
// list's items in order], never through a shell, and its result is its standard output
// without surrounding blanks. Any thread; the call waits for the helper (bounded).
#include <string>
#include <vector>

#include "framework/core/LStringLongTemplate.h"

// Parameters in order; a list's items follow one another.
class LScriptParameters {
public:
    void AddString(const char* text) { m_items.emplace_back(text ? text : ""); }
    void AddList(const std::vector<std::string>& items) { m_items.insert(m_items.end(), items.begin(), items.end()); }
    const std::vector<std::string>& Items() const { return m_items; }

private:
    std::vector<std::string> m_items;
};

// Why the last call failed.
struct LScriptError {
    int exitStatus = 0;  // -1 when the helper did not exit (signal, time-out)
    int signal = 0;
    bool timedOut = false;
    LLongString message;  // the helper's first line on standard error, or our own text
};

class LCocoaAppleScript {
public:
    static constexpr unsigned kDefaultTimeoutMs = 60000;

    // A helper program at path; false (with the reason in error) when it is not an
    // executable file.
    bool InitWithContentsOfURL(const char* path, LScriptError* error);

    // True when the handler ran and returned (exited 0).
    bool Run(const char* handler, const LScriptParameters* parameters);
    // The handler's result; false (result empty) on failure.
    bool RunWithEventDescriptorReturn(const char* handler, LLongString& result);
    bool RunWithEventDescriptorReturn(const char* handler, const LScriptParameters* parameters, LLongString& result);

    // Test seam: the tests read why the helper failed (exit status, signal, time-out).
    const LScriptError& GetError() const { return m_error; }
    // Test seam: the tests shorten the wait for a helper that hangs.
    void SetTimeoutMs(unsigned ms) { m_timeoutMs = ms; }

private:
    std::string m_path;
    unsigned m_timeoutMs = kDefaultTimeoutMs;
    LScriptError m_error;
};

// The path of a helper the program ships (resources/scripts/<name>); false when absent.
bool LScriptHelperPath(const char* name, std::string& path);
