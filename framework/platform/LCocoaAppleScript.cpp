/*
 * Runs a helper program and turns its standard output into a result string. InitWithContentsOfURL
 * must accept a path first; the ways to run then all end in the longest
 * RunWithEventDescriptorReturn, which builds the arguments, waits and sorts the outcome into
 * result or m_error. Each run resets m_error, so it describes the latest one.
 */
#include "framework/platform/LCocoaAppleScript.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "framework/core/LDesktopServices.h"
#include "framework/core/LProcessRun.h"

namespace {

void Fail(LScriptError* error, const char* text) {
    if (!error) return;
    error->exitStatus = -1;
    error->signal = 0;
    error->timedOut = false;
    error->message.SetText(text);
}

// The out string must not be the text itself: it is emptied while start and end still point into
// text.
void Trimmed(const LLongString& text, LLongString& out) {
    const char* start = text.GetText();
    const char* end = start + text.GetLength();
    while (start < end && isspace(static_cast<unsigned char>(*start))) start++;
    while (end > start && isspace(static_cast<unsigned char>(end[-1]))) end--;
    out.Empty();
    out.Append(start, static_cast<uint64_t>(end - start));
}

// Without a newline the whole text is taken; "a\nb" gives "a".
void FirstLine(const LLongString& text, LLongString& out) {
    const char* start = text.GetText();
    const char* end = strchr(start, '\n');
    out.Empty();
    out.Append(start, end ? static_cast<uint64_t>(end - start) : text.GetLength());
}

}  // namespace

bool LCocoaAppleScript::InitWithContentsOfURL(const char* path, LScriptError* error) {
    // Cleared first, so after a failed call a run answers "no script" instead of using the earlier
    // path.
    m_path.clear();
    struct stat st;
    if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode) || access(path, X_OK) != 0) {
        Fail(error, "the script is not an executable helper program");
        return false;
    }
    m_path = path;
    return true;
}

bool LCocoaAppleScript::Run(const char* handler, const LScriptParameters* parameters) {
    LLongString result;
    return RunWithEventDescriptorReturn(handler, parameters, result);
}

bool LCocoaAppleScript::RunWithEventDescriptorReturn(const char* handler, LLongString& result) {
    return RunWithEventDescriptorReturn(handler, nullptr, result);
}

bool LCocoaAppleScript::RunWithEventDescriptorReturn(const char* handler, const LScriptParameters* parameters,
                                                     LLongString& result) {
    result.Empty();
    // Fail serves as a reset here; the exit status then goes from -1 to 0, which is what a
    // successful run leaves.
    Fail(&m_error, "");
    m_error.exitStatus = 0;
    if (m_path.empty()) {
        Fail(&m_error, "no script");
        return false;
    }
    std::string name = handler ? handler : "";
    for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    // The array only borrows its strings, so m_path, name and parameters must stay unchanged until
    // the helper has ended.
    std::vector<const char*> argv = {m_path.c_str(), name.c_str()};
    if (parameters)
        for (const std::string& item : parameters->Items()) argv.push_back(item.c_str());
    argv.push_back(nullptr);
    LProcessRunResult run;
    LProcessRunBounded(argv.data(), m_timeoutMs, run);
    if (!run.Succeeded()) {
        m_error.exitStatus = run.exitStatus;
        m_error.signal = run.signal;
        m_error.timedOut = run.timedOut;
        if (!run.started) m_error.message.SetText("the script could not be started");
        else if (run.timedOut) m_error.message.SetText("the script did not finish in time");
        else FirstLine(run.errors, m_error.message);
        return false;
    }
    Trimmed(run.output, result);
    return true;
}

// When the helper is absent, path still holds the place that was tried; it is untouched only if
// the resources folder is unknown.
bool LScriptHelperPath(const char* name, std::string& path) {
    char resources[4096];
    if (!LBundleGetResourcesPath(resources, sizeof resources)) return false;
    path = std::string(resources) + "/scripts/" + name;
    return access(path.c_str(), X_OK) == 0;
}
