#pragma once
// A private CUPS scheduler for tests: Debian's cupsd on a temporary folder with its own
// cupsd.conf and cups-files.conf, listening on a free loopback port, with file-backed
// queues (the job's PDF lands in a file of that folder). While it runs, CUPS_SERVER
// points libcups and the CUPS commands at it; Stop (or the destructor) ends it and
// restores CUPS_SERVER. As root the scheduler runs its filters as "lp".
#include <sys/types.h>

#include <string>

#include "support/TempDir.h"

namespace testfakes {

class CupsTestServer {
public:
    CupsTestServer() = default;
    ~CupsTestServer();
    CupsTestServer(const CupsTestServer&) = delete;
    CupsTestServer& operator=(const CupsTestServer&) = delete;

    // False with the reason in error when cupsd is missing or does not answer.
    bool Start(std::string* error);
    void Stop();
    bool Running() const { return m_pid > 0; }

    // A queue printing into <folder>/<name>.pdf through the test printer description
    // (A4, Letter, Legal, A5 and A6, imageable area inset 18 points at the sides and 36 at top and bottom).
    bool AddFileQueue(const std::string& name, std::string* outputPath, std::string* error);
    // The test printer's description file.
    static std::string PrinterDescription();
    // Makes a queue the server's default destination.
    bool SetDefault(const std::string& name);

    int Port() const { return m_port; }
    const std::string& Folder() const { return m_dir.Path(); }
    // The scheduler's error log, for failure messages.
    std::string ErrorLog() const;

private:
    bool WaitUntilAnswering(int timeoutMs);

    testsupport::TempDir m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
    bool m_hadServer = false;
    std::string m_savedServer;
};

// Runs a program with arguments (no shell); its exit status, or -1.
int RunProgram(const char* const argv[], std::string* output = nullptr);

}  // namespace testfakes
