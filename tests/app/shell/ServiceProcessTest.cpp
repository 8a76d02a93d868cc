// The built program started as the background service in a temporary home: readiness,
// the engine socket, the web server on a loopback port the system picks, and the stop on SIGTERM.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/records/RecordingIntents.h"
#include "app/shell/EngineFolderLock.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LSystem.h"
#include "framework/web/LEngineProtocol.h"
#include "framework/web/LNamedPipe.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "tests/app/records/BusinessShows.h"
#include "tests/app/shell/ServiceProcessSupport.h"

namespace {

using namespace servicetest;

bool ReadWholeFile(const char* path, std::string& text) {
    std::ifstream in(path);
    if (!in) return false;
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

bool ReadBytes(int fd, void* data, size_t n) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 5000) <= 0) return false;
        ssize_t got = read(fd, p, n);
        if (got <= 0) return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

bool ReadFrame(int fd, LEngineHeader& header, std::string& payload) {
    uint8_t bytes[kEngineHeaderSize];
    if (!ReadBytes(fd, bytes, sizeof bytes) || !LEngineHeaderDecode(bytes, header)) return false;
    payload.assign(header.length, '\0');
    return header.length == 0 || ReadBytes(fd, payload.data(), payload.size());
}

std::string HttpGet(int port, const char* path) {
    // The server starts after the engine announces itself and after the web files are
    // written: a loaded machine (sanitizers, parallel tests) needs its while.
    std::string request = std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    for (int attempt = 0; attempt < 300; attempt++) {
        bool refused = false;
        std::string reply = HttpExchange(port, request, 0, &refused);
        if (!refused) return reply;
        usleep(100000);
    }
    return "";
}

}  // namespace

TEST(ServiceProcess, ASecondEngineOnOneDataFolderRefusesAndNamesTheFirst) {
    testsupport::ScopedUserHome home;
    LSharedFolderPathCachedReset();
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "WebServer", "Enabled", "1"));
    int out = -1, err = -1;
    pid_t first = SpawnService({"-service", "-manual", "-anyport"}, &out, &err);
    ASSERT_GT(first, 0);
    std::string seen;
    ASSERT_TRUE(ReadUntil(out, "/logon\n", seen)) << seen;

    int out2 = -1, err2 = -1;
    pid_t second = SpawnService({"-service", "-manual", "-anyport"}, &out2, &err2);
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitExit(second), 1);
    std::string said;
    ReadUntil(err2, "\n", said);
    EXPECT_NE(said.find("another engine (process " + std::to_string(first) + ")"), std::string::npos) << said;
    close(out2);
    close(err2);

    // The first runs on, and once it has ended the folder is free again.
    EXPECT_EQ(kill(first, 0), 0);
    LStringShortTemplate<char> root;
    LDataRootPath(root);
    LPlainTaskMonitor monitor;
    long holder = 0;
    EXPECT_EQ(EngineFolderWaitFree(monitor, root.GetText(), 100, &holder, 20), kEngineFolderHeld);
    EXPECT_EQ(holder, long(first));
    ASSERT_EQ(kill(first, SIGTERM), 0);
    EXPECT_EQ(WaitExit(first), 0);
    EXPECT_EQ(EngineFolderWaitFree(monitor, root.GetText(), 0, &holder), kEngineFolderFree);
    close(out);
    close(err);

    // A recording the engine was killed in: its invoice stands, its balance never moved.
    // The next engine settles it before it serves.
    const char* shared = LSharedFolderPathCached();
    auto put = [&](const char* table, const char* id, std::vector<std::pair<const char*, const char*>> values) {
        LRecordTable records;
        records.OpenFolder(shared, table);
        LRecord record;
        records.OpenOrCreateRecord(record, id);
        for (auto& [key, value] : values) record.SetString(key, value);
        ASSERT_TRUE(record.Flush());
    };
    put("Customers", "C1", {{"Balance", "0"}});
    put("Invoices", "INV-1", {{"Customer", "C1"}, {"Total", "500"}, {"Date", "2024-03-01"}});
    put(".Intents", "1-0-0", {{kIntentKind, "Invoice"}, {kIntentCustomer, "C1"}, {kIntentDocument, "INV-1"}});
    int out3 = -1, err3 = -1;
    pid_t third = SpawnService({"-service", "-manual", "-anyport"}, &out3, &err3);
    ASSERT_GT(third, 0);
    std::string seen3;
    EXPECT_TRUE(ReadUntil(out3, "/logon\n", seen3)) << seen3;
    LRecordTable customers, intents;
    customers.OpenFolder(shared, "Customers");
    intents.OpenFolder(shared, ".Intents");
    LRecord customer;
    ASSERT_TRUE(customers.OpenRecord(customer, "C1"));
    EXPECT_EQ(customer.GetInt64("Balance", 0), 500);
    EXPECT_FALSE(intents.RecordExists("1-0-0"));
    kill(third, SIGTERM);
    EXPECT_EQ(WaitExit(third), 0);
    close(out3);
    close(err3);
}

TEST(ServiceProcess, APortInUseIsReportedAndTheForegroundEngineEnds) {
    testsupport::ScopedUserHome home;
    LSharedFolderPathCachedReset();
    // Another program listens on every address of the port.
    int taken = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    socklen_t size = sizeof a;
    getsockname(taken, reinterpret_cast<sockaddr*>(&a), &size);
    std::string port = std::to_string(ntohs(a.sin_port));
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "WebServer", "Enabled", "1"));
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "WebServer", "Port", port.c_str()));

    int out = -1, err = -1;
    pid_t pid = SpawnService({"-service", "-manual"}, &out, &err);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExit(pid), 1);
    std::string said, printed;
    ReadUntil(err, "another program uses it", said);
    EXPECT_NE(said.find("cannot listen on port " + port), std::string::npos) << said;
    ReadUntil(out, "logon", printed, 0);
    EXPECT_EQ(printed.find("http://"), std::string::npos) << printed;
    close(out);
    close(err);
    close(taken);
}

// A preferences file that cannot be read (web access was on in it): the engine sets it
// aside, serves no page, and its log says both, with the kept file's name.
TEST(ServiceProcess, AnUnreadablePreferencesFileIsSetAsideAndTheLogSaysWhyNoPageIsServed) {
    testsupport::ScopedUserHome home;
    LSharedFolderPathCachedReset();
    std::string shared = MakeWebBusiness();
    std::string prefs = home.Home() + "/.config/Orvanta/com.solquen.orvanta.prefs";
    ASSERT_TRUE(testsupport::WriteFile(prefs, std::string("WebServer/Enabled=1\n") + '\0' + "\xFF garbage"));
    int out = -1, err = -1;
    pid_t pid = SpawnService({"-service", "-manual", "-anyport"}, &out, &err);
    ASSERT_GT(pid, 0);
    std::string printed;
    EXPECT_TRUE(ReadUntil(out, "(WebServer/Enabled).\n", printed, kEngineStuckMs)) << printed;
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitExit(pid, kEngineStuckMs), 0);
    close(out);
    close(err);
    std::string log = ServiceLog(shared);
    EXPECT_NE(log.find("環境設定ファイル " + prefs + " を読み込めないため " + prefs + ".corrupt-"), std::string::npos) << log;
    EXPECT_NE(log.find("Webサーバーは無効に設定されているため、ページを配信しません"), std::string::npos) << log;
}

TEST(ServiceProcess, ServesSocketAndWebAndStopsOnSigterm) {
    testsupport::ScopedUserHome home;
    LSharedFolderPathCachedReset();
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "WebServer", "Enabled", "1"));

    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const char* argv[] = {testsupport::BuiltPath("orvanta"), "-service", "-manual", "-anyport", nullptr};
    // The service runs where no display is, and never loads the window toolkit.
    std::vector<char*> env;
    for (char** e = environ; *e; e++)
        if (strncmp(*e, "DISPLAY=", 8) != 0 && strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0) env.push_back(*e);
    env.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, testsupport::BuiltPath("orvanta"), &actions, nullptr, const_cast<char**>(argv), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    std::string seen;
    EXPECT_TRUE(ReadUntil(out[0], "<STOP_PIPE_BLOCKING>", seen)) << seen;
    std::string maps;
    ASSERT_TRUE(ReadWholeFile(("/proc/" + std::to_string(pid) + "/maps").c_str(), maps));
    EXPECT_EQ(maps.find("libgtk-3"), std::string::npos);
    EXPECT_EQ(maps.find("libgdk-3"), std::string::npos);

    int fd = LNamedPipe::Connect(kEnginePipeName);
    ASSERT_GE(fd, 0);
    LEngineHeader request;
    request.kind = kEngineKindRequestData;
    request.code = kEngineCodeVersion;
    request.sequence = 1;
    uint8_t bytes[kEngineHeaderSize];
    LEngineHeaderEncode(request, bytes);
    ASSERT_EQ(send(fd, bytes, sizeof bytes, MSG_NOSIGNAL), ssize_t(sizeof bytes));
    // Notifications and log records of the engine may come first.
    LEngineHeader answer;
    std::string payload;
    do ASSERT_TRUE(ReadFrame(fd, answer, payload));
    while (answer.kind != kEngineKindReply);
    EXPECT_EQ(answer.code, 1u);
    EXPECT_EQ(answer.sequence, 1u);
    EXPECT_EQ(payload, std::string("12.17JP", 8));
    close(fd);

    // The service binds a port of the system's choice and names it: no other test can
    // take it between a probe and the bind.
    const std::string mark = "Orvanta web server: http://127.0.0.1:";
    ASSERT_TRUE(ReadUntil(out[0], "/logon\n", seen)) << seen;
    size_t at = seen.find(mark);
    ASSERT_NE(at, std::string::npos) << seen;
    int port = atoi(seen.c_str() + at + mark.size());
    ASSERT_GT(port, 0) << seen;
    std::string page = HttpGet(port, "/logon");
    EXPECT_EQ(page.rfind("HTTP/1.1 200", 0), 0u) << page;
    EXPECT_NE(page.find("<title>Orvanta - ログイン</title>"), std::string::npos) << page;

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(out[0]);

    LStringShortTemplate<char> path;
    LNamedPipe::GetPath(kEnginePipeName, path);
    EXPECT_NE(access(path.GetText(), F_OK), 0);
}

// The engine started as the README starts it without a display, for a user whose locale
// names no country and no currency (LANG=C.UTF-8): the business it makes for the web pages
// is in yen, the home country's, with ¥ and no decimals and dates year first, as the quick
// start's would be; never the C locale's "$5,000.00" and 12/15/2026 beside a yen currency.
TEST(ServiceProcess, TheBusinessTheEngineMakesUnderTheCLocaleLooksLikeYen) {
    testsupport::ScopedUserHome home;
    LSharedFolderPathCachedReset();
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "WebServer", "Enabled", "1"));
    std::string lang = getenv("LANG") ? getenv("LANG") : "", all = getenv("LC_ALL") ? getenv("LC_ALL") : "";
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    int out = -1, err = -1;
    pid_t pid = SpawnService({"-service", "-manual", "-anyport"}, &out, &err);
    if (lang.empty()) unsetenv("LANG");
    else setenv("LANG", lang.c_str(), 1);
    if (!all.empty()) setenv("LC_ALL", all.c_str(), 1);
    ASSERT_GT(pid, 0);
    std::string seen;
    const std::string mark = "Orvanta web server: http://127.0.0.1:";
    ASSERT_TRUE(ReadUntil(out, "/logon\n", seen, 60000)) << seen;
    int port = atoi(seen.c_str() + seen.find(mark) + mark.size());
    EXPECT_EQ(HttpGet(port, "/logon").rfind("HTTP/1.1 200", 0), 0u);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitExit(pid), 0);
    close(out);
    close(err);

    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    LRecordTable misc;
    misc.OpenFolder(shared.GetText(), "Misc");
    LRecord options;
    ASSERT_TRUE(misc.OpenRecord(options, "Options")) << "the engine made the business";
    char text[260];
    options.GetString("CurrencyType", "", text);
    EXPECT_STREQ(text, "JPY");
    EXPECT_EQ(recordstest::AmountAndDateShown(shared.GetText()), "¥5,000 2026/12/15");
}

// An engine that aborts on one of its threads (as glibc aborts a thread that frees a
// block twice): the failing thread's stack is on the error output the engine tests print
// when an engine ends abnormally, named and read as functions and source lines, and in
// a crash report. The abort is a SIGABRT sent to that thread alone.
TEST(ServiceProcess, AnEngineThatAbortsLeavesTheFailingThreadsStackInWhatTheTestsPrint) {
    testsupport::ScopedUserHome home;
    LSharedFolderPathCachedReset();
    std::string shared = MakeWebBusiness();
    LoggedOnEngine engine;
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    ASSERT_TRUE(engine.Start());
    // A thread of the engine's own other than the main one, with its name: one that
    // takes SIGABRT (GLib's own thread blocks every signal; abort unblocks it first).
    pid_t thread = 0;
    std::string name;
    std::string tasks = "/proc/" + std::to_string(engine.pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(tasks)) {
        pid_t id = pid_t(atoi(entry.path().filename().c_str()));
        std::string comm = testsupport::ReadFile(entry.path().string() + "/comm");
        std::string status = testsupport::ReadFile(entry.path().string() + "/status");
        size_t blocked = status.find("SigBlk:");
        if (id == engine.pid || comm.empty() || blocked == std::string::npos) continue;
        if (strtoull(status.c_str() + blocked + 7, nullptr, 16) & (1ull << (SIGABRT - 1))) continue;
        thread = id;
        name = comm.substr(0, comm.find('\n'));
        break;
    }
    ASSERT_GT(thread, 0) << "the engine runs threads of its own";
    ASSERT_EQ(syscall(SYS_tgkill, engine.pid, thread, SIGABRT), 0);

    testing::internal::CaptureStderr();
    bool reported = false;
    int status = WaitExit(engine.pid, kEngineStuckMs, &reported);
    std::string printed = testing::internal::GetCapturedStderr();
    engine.pid = -1;
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(reported);
    EXPECT_NE(printed.find("the engine ended by signal 6; the engine's error output:"), std::string::npos) << printed;
    std::string header = "orvanta: SIGABRT (6) in thread " + std::to_string(thread) + " \"" + name + "\"; its backtrace:";
    size_t at = printed.find(header);
    ASSERT_NE(at, std::string::npos) << printed;
    std::string trace = printed.substr(at);
    // Its frames, each followed by the function and line it stands for.
    EXPECT_NE(trace.find("CrashSignalHandler"), std::string::npos) << trace;
    EXPECT_NE(trace.find("/framework/"), std::string::npos) << trace;
    size_t lines = 0;
    for (size_t from = trace.find(".cpp:"); from != std::string::npos; from = trace.find(".cpp:", from + 1)) lines++;
    EXPECT_GE(lines, 3u) << trace;

    // The report beside the other crash reports holds the same frames.
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    std::string reports = std::string(caches.GetText()) + "/CrashReports";
    std::string report;
    if (std::filesystem::is_directory(reports))
        for (const auto& entry : std::filesystem::directory_iterator(reports)) report = testsupport::ReadFile(entry.path());
    EXPECT_NE(report.find("Signal:          6 (SIGABRT)"), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace:"), std::string::npos) << report;
}

TEST(ServiceProcess, WithoutServiceTheDesktopProgramTakesOver) {
    // In a home of its own (the single-instance socket lives there) and without a
    // display, the windowed face is reached and says what it lacks.
    testsupport::TempDir home;
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME='" +
                          home.Path() + "' " + testsupport::BuiltPath("orvanta") + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[512] = {};
    size_t n = fread(buffer, 1, sizeof buffer - 1, p);
    int status = pclose(p);
    EXPECT_NE(std::string(buffer, n).find("the windowed application needs a display"), std::string::npos);
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

using testsupport::ReadFile;

TEST(ServiceProcess, InstallPutsTheEngineAgentInPlaceAndLeavesTheLogInAgent) {
    std::string source = testsupport::SourceDir();
    // systemctl answering (a user unit) and not answering (a desktop entry).
    for (const char* userManager : {"0", "1"}) {
        SCOPED_TRACE(userManager);
        testsupport::TempDir home;
        bool systemd = userManager[0] == '0';
        std::string units = home.Path() + (systemd ? "/.config/systemd/user/" : "/.config/autostart/");
        std::string extension = systemd ? ".service" : ".desktop";
        std::string logIn = units + kBundleIdentifier + extension;
        ASSERT_EQ(system(("mkdir -p '" + units + "'").c_str()), 0);
        ASSERT_TRUE(testsupport::WriteFile(logIn, "log-in agent as the user left it\n"));
        std::string command = "env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME='" + home.Path() +
                              "' FAKE_SYSTEMCTL_USER=" + userManager + " FAKE_SYSTEMCTL_LOG='" + home.Path() +
                              "/systemctl.log' PATH='" + source + "/tests/fakes:" + getenv("PATH") + "' " +
                              testsupport::BuiltPath("orvanta") + " -service -install";
        ASSERT_EQ(system(command.c_str()), 0);

        std::string program = home.Path() + "/.local/share/Solquen/Orvanta/OrvantaAgent";
        EXPECT_EQ(access(program.c_str(), X_OK), 0);
        EXPECT_EQ(ReadFile(program), ReadFile(testsupport::BuiltPath("orvanta")));
        std::string agent = ReadFile(units + kBundleIdentifier + ".agent" + extension);
        EXPECT_NE(agent.find("OrvantaAgent\" -service\n"), std::string::npos) << agent;
        if (systemd) {
            EXPECT_EQ(agent.find("[Install]"), std::string::npos) << "installing must not start it at log-in";
            EXPECT_NE(ReadFile(home.Path() + "/systemctl.log").find("daemon-reload"), std::string::npos);
        } else {
            EXPECT_NE(agent.find("Hidden=true"), std::string::npos) << agent;
        }
        EXPECT_EQ(ReadFile(logIn), "log-in agent as the user left it\n");
    }
}
