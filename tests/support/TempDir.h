#pragma once
// A temporary folder for one test, removed with everything in it when the test ends.
// ScopedUserHome also points HOME and the XDG folders into it, so code that looks up
// the user's standard folders only ever touches the test's own tree.
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string Sub(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

class ScopedUserHome {
public:
    ScopedUserHome();
    ~ScopedUserHome();
    const std::string& Home() const { return m_dir.Path(); }

private:
    TempDir m_dir;
    std::string m_saved[4];
    bool m_had[4] = {};
};

// Writes bytes to a file (created or truncated); false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);
// Reads a whole file; "" when it cannot be read.
std::string ReadFile(const std::string& path);
// Makes a file of bytes bytes that holds head and then a hole (no disk space taken);
// false on failure.
bool WriteSparseFile(const std::string& path, unsigned long long bytes, const std::string& head);

}  // namespace testsupport
