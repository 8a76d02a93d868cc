/*
 * Runs a private cupsd in a temporary folder and drives it with the CUPS command line tools. Start
 * writes the two configuration files, spawns the scheduler on a free loopback port, waits until it
 * accepts connections and then sets CUPS_SERVER for this process. AddFileQueue and SetDefault run
 * lpadmin, which inherits that variable, so they need a successful Start first. Stop ends the
 * child and clears the process id and the port, the state that the other methods share.
 */
#include "fakes/CupsTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "support/SourceDir.h"

extern char** environ;

namespace testfakes {

namespace {

const char* const kCupsd = "/usr/sbin/cupsd";

// Binding with port 0 lets the kernel pick an unused port, which getsockname then reads back. The
// socket is closed before returning, so the number is free at that moment but not reserved.
// Returns 0 when a socket call fails.
int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// A completed TCP connect counts as an answer; no request is sent.
bool Answers(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Splits the time for nanosleep: 1250 ms becomes 1 second and 250000000 nanoseconds.
void SleepMs(int ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

}  // namespace

// The child's standard output and error share one pipe, so output holds both in the order written.
// The pipe is read to its end before waitpid, since a child that fills the pipe would otherwise
// block and never exit. A child ended by a signal gives -1, as does a failed spawn.
int RunProgram(const char* const argv[], std::string* output) {
    int pipeFds[2] = {-1, -1};
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both pipe ends are close-on-exec; dup2 gives the child copies on 1 and 2 without that flag,
    // so just those survive the exec.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go before the loop below, or read would never report the end of
    // the output.
    close(pipeFds[1]);
    std::string text;
    char buffer[1024];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(pipeFds[0]);
    if (output) *output = text;
    // After a failed spawn there is no child and pid is not set, so waitpid must not be reached.
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CupsTestServer::~CupsTestServer() { Stop(); }

std::string CupsTestServer::PrinterDescription() {
    return testsupport::SourcePath("tests/fakes/cups/OrvantaTestPrinter.ppd");
}

bool CupsTestServer::Start(std::string* error) {
    if (access(kCupsd, X_OK) != 0) {
        if (error) *error = "cupsd is not installed (tools/deps.sh installs cups-daemon)";
        return false;
    }
    const std::string& dir = m_dir.Path();
    bool root = geteuid() == 0;
    // As root the filters run as lp, which must reach the spool and the description.
    if (root) chmod(dir.c_str(), 0711);
    for (const char* sub : {"log", "spool", "cache", "state", "tmp"}) mkdir((dir + "/" + sub).c_str(), 0700);
    std::string files = "FileDevice Yes\nServerRoot " + dir + "\nStateDir " + dir + "/state\nCacheDir " + dir +
                        "/cache\nRequestRoot " + dir + "/spool\nTempDir " + dir + "/tmp\nAccessLog " + dir +
                        "/log/access_log\nErrorLog " + dir + "/log/error_log\nPageLog " + dir +
                        "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";
    if (root) files += "User lp\nGroup lp\nSystemGroup root\n";
    if (!testsupport::WriteFile(dir + "/cups-files.conf", files)) {
        if (error) *error = "cannot write cups-files.conf";
        return false;
    }
    // Another process can take the port between FreeLoopbackPort and cupsd's own bind, so each
    // attempt picks a new port and rewrites cupsd.conf with it.
    for (int attempt = 0; attempt < 3; attempt++) {
        m_port = FreeLoopbackPort();
        std::string conf = "Listen 127.0.0.1:" + std::to_string(m_port) +
                           "\nPrintcap " + dir + "/printcap\nLogLevel info\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        if (!testsupport::WriteFile(dir + "/cupsd.conf", conf)) {
            if (error) *error = "cannot write cupsd.conf";
            return false;
        }
        std::string confPath = dir + "/cupsd.conf", filesPath = dir + "/cups-files.conf";
        // With -f cupsd stays in the foreground, so m_pid is the scheduler itself and can be
        // waited for and signalled.
        const char* argv[] = {kCupsd, "-f", "-c", confPath.c_str(), "-s", filesPath.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string outPath = dir + "/log/cupsd.out";
        // The scheduler's early messages go to a file, which the final error text quotes when no
        // attempt succeeds.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        int rc = posix_spawn(&m_pid, kCupsd, &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns the error number itself, hence strerror(rc) and not errno. The
        // process id is reset because Stop would signal a positive one.
        if (rc != 0) {
            m_pid = -1;
            if (error) *error = std::string("cannot start cupsd: ") + strerror(rc);
            return false;
        }
        if (WaitUntilAnswering(10000)) {
            const char* saved = getenv("CUPS_SERVER");
            m_hadServer = saved != nullptr;
            m_savedServer = saved ? saved : "";
            setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(m_port)).c_str(), 1);
            return true;
        }
        Stop();
    }
    if (error) *error = "cupsd did not answer: " + testsupport::ReadFile(dir + "/log/cupsd.out") + ErrorLog();
    return false;
}

// Polls every 20 ms, so 10000 allows about 500 tries. A child that has already exited is reaped
// here and m_pid cleared, which ends the wait at once and keeps Stop from signalling a process id
// that may have been reused.
bool CupsTestServer::WaitUntilAnswering(int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        int status;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        if (Answers(m_port)) return true;
        SleepMs(20);
    }
    return false;
}

// Asks with SIGTERM, polls for about 5 seconds, then uses SIGKILL and a blocking wait so that no
// zombie stays behind. A second call finds m_pid at -1 and m_port at 0 and does nothing, so the
// destructor may follow an explicit Stop.
void CupsTestServer::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status;
        for (int waited = 0; waited < 5000; waited += 20) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            SleepMs(20);
        }
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }
    if (m_port) {
        if (m_hadServer)
            setenv("CUPS_SERVER", m_savedServer.c_str(), 1);
        else
            unsetenv("CUPS_SERVER");
        m_port = 0;
    }
}

// The file: address works because Start writes "FileDevice Yes" to cups-files.conf. The -E after
// -p enables the queue and lets it accept jobs. outputPath is set on success only, and the file
// itself appears when a job is printed.
bool CupsTestServer::AddFileQueue(const std::string& name, std::string* outputPath, std::string* error) {
    std::string path = m_dir.Sub(name + ".pdf");
    std::string uri = "file://" + path, ppd = PrinterDescription();
    const char* argv[] = {"/usr/sbin/lpadmin", "-p", name.c_str(), "-E", "-v", uri.c_str(), "-P", ppd.c_str(),
                          nullptr};
    std::string output;
    if (RunProgram(argv, &output) != 0) {
        if (error) *error = "lpadmin failed: " + output;
        return false;
    }
    if (outputPath) *outputPath = path;
    return true;
}

bool CupsTestServer::SetDefault(const std::string& name) {
    const char* argv[] = {"/usr/sbin/lpadmin", "-d", name.c_str(), nullptr};
    return RunProgram(argv) == 0;
}

std::string CupsTestServer::ErrorLog() const { return testsupport::ReadFile(m_dir.Sub("log/error_log")); }

}  // namespace testfakes
