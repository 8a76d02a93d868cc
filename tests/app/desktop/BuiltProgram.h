#pragma once
// The built program started as the user starts it (the launcher, with a home of the
// test's own) and watched from outside over the X server: its windows, their places, the
// keys and clicks a user gives them, and its exit. Every wait is bounded.
#include <gtest/gtest.h>
// After the test framework: X11 defines None and other plain names as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <dirent.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/LDirTree.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "support/window/OtherProgramInput.h"
#include "support/window/WindowTestSupport.h"

extern char** environ;

namespace builtprogram {


using Clock = std::chrono::steady_clock;
using windowtest::ClickScreenPoint;
using windowtest::PressXKey;

// Every wait ends as soon as its condition holds; the bound only has to outlast a built
// program started under a thread checker on a machine running much else.
inline constexpr int kLoadedMs = 120000;

struct Program {
    std::string home;
    // LANG, with LC_ALL and LC_MESSAGES unset, when not empty. Not the test's own: a
    // language with an edition of its own (English, say) brings the installation's
    // page offering that edition before the main window.
    std::string lang = "C.UTF-8";
    std::string opener{};  // a folder with a recording xdg-open; "" for none
    std::string executable = testsupport::BuiltPath("orvanta");
    std::string dataDirs{};  // XDG_DATA_DIRS when not empty
    // The maker's programs the installation offers are there (their desktop entries):
    // a start that runs the installation steps shows no offer in front of the main
    // window. False leaves them out, so the offer is due.
    bool relatedProgramsInstalled = true;

    std::vector<std::string> Environment() const {
        std::vector<std::string> env;
        for (char** e = environ; *e; e++) {
            std::string entry = *e;
            if (entry.rfind("HOME=", 0) == 0 || (!dataDirs.empty() && entry.rfind("XDG_DATA_DIRS=", 0) == 0) || (!opener.empty() && entry.rfind("PATH=", 0) == 0) || entry.rfind("XDG_DATA_HOME=", 0) == 0 || entry.rfind("LSAN_OPTIONS=", 0) == 0 ||
                entry.rfind("TSAN_OPTIONS=", 0) == 0 ||
                entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || entry.rfind("XDG_CACHE_HOME=", 0) == 0)
                continue;
            if (!lang.empty() && (entry.rfind("LANG=", 0) == 0 || entry.rfind("LC_ALL=", 0) == 0 ||
                                  entry.rfind("LC_MESSAGES=", 0) == 0))
                continue;
            env.push_back(entry);
        }
        env.push_back("HOME=" + home);
        if (!lang.empty()) env.push_back("LANG=" + lang);
        if (!dataDirs.empty()) env.push_back("XDG_DATA_DIRS=" + dataDirs);
        // Pages the program opens are written down by a stand-in for the desktop's opener.
        if (!opener.empty()) env.push_back("PATH=" + opener + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"));
        env.push_back("XDG_DATA_HOME=" + home + "/data");
        env.push_back("XDG_CONFIG_HOME=" + home + "/config");
        env.push_back("XDG_CACHE_HOME=" + home + "/cache");
        // Under the leak checker the font library's process-long caches are not ours, nor
        // GLib's old quark table, which only a whole stack tells apart: GLib keeps no frame
        // pointers, so the fast unwinder stops at g_malloc.
        env.push_back("LSAN_OPTIONS=fast_unwind_on_malloc=0:suppressions=" + testsupport::SourceDir() + "/tools/lsan.supp");
        env.push_back("TSAN_OPTIONS=halt_on_error=1 suppressions=" + testsupport::SourceDir() +
                      "/tests/app/desktop/toolkit.tsan.supp");
        return env;
    }
    pid_t Start(const std::vector<std::string>& args) const {
        std::string entries = home + "/data/applications";
        std::filesystem::create_directories(entries);
        for (const std::string& folder : {home + "/data", entries})
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        for (const char* name : {"corbelle", "pellvane", "payfield", "labelry"}) {
            if (!relatedProgramsInstalled) break;
            std::string entry = entries + "/" + name + ".desktop";
            if (std::filesystem::exists(entry)) continue;
            testsupport::WriteFile(entry, std::string("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=true\n");
            std::filesystem::permissions(entry, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        }
        std::vector<std::string> argStore = {executable};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStore = Environment();
        std::vector<char*> envp;
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawn(&pid, executable.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
        return pid;
    }
    // The program's log: the data folder's, and before it the caches folder's, where the
    // lines go while the data folder's log folder cannot be had as the user's alone.
    std::string Log() const {
        std::string text;
        for (std::string folder : {home + "/cache/Orvanta/Logs", home + "/data/Orvanta/Shared/Logs"}) {
            if (DIR* dir = opendir(folder.c_str())) {
                while (dirent* entry = readdir(dir))
                    if (entry->d_name[0] != '.') text += testsupport::ReadFile(folder + "/" + entry->d_name);
                closedir(dir);
            }
        }
        return text;
    }
    std::string Preferences() const { return testsupport::ReadFile(home + "/config/Orvanta/com.solquen.orvanta.prefs"); }
};

inline size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) count++;
    return count;
}

// The exit status, or -1 when the process did not end within ms.
inline int WaitForExit(pid_t pid, int ms) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (Clock::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

inline bool WaitFor(const std::function<bool()>& condition, int ms) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Whether something accepts connections on the loopback port (the engine's web server).
inline bool Listens(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// A loopback port below the ephemeral range, free when chosen.
inline int FreeLowPort() {
    for (int attempt = 0; attempt < 200; attempt++) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int port = 20000 + int((unsigned(getpid()) * 7919u + unsigned(attempt) * 104729u) % 12000u);
        address.sin_port = htons(uint16_t(port));
        bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (free) return port;
    }
    return 0;
}

inline Display* TheDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// Asks the X server about windows of another program, which may go at any moment: an
// error about a window already gone is no failure of the test.
struct IgnoreGoneWindows {
    IgnoreGoneWindows() { gdk_x11_display_error_trap_push(gdk_display_get_default()); }
    ~IgnoreGoneWindows() { gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default()); }
};

// The top-level windows of the screen: the window manager's list of its clients when one
// runs (their frames are the root's children then), else the root's children.
inline std::vector<Window> TopLevelWindows() {
    Display* display = TheDisplay();
    std::vector<Window> found;
    Atom listAtom = XInternAtom(display, "_NET_CLIENT_LIST", True);
    Atom type;
    int format;
    unsigned long items = 0, after;
    unsigned char* data = nullptr;
    if (listAtom && XGetWindowProperty(display, DefaultRootWindow(display), listAtom, 0, 4096, False, XA_WINDOW, &type,
                                       &format, &items, &after, &data) == Success && data) {
        for (unsigned long i = 0; i < items; i++) found.push_back(Window(reinterpret_cast<unsigned long*>(data)[i]));
        XFree(data);
        if (!found.empty()) return found;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return found;
    found.assign(children, children + count);
    if (children) XFree(children);
    return found;
}

// The window's CARDINAL property name when it holds count values; empty otherwise.
inline std::vector<unsigned long> CardinalsOf(Window window, const char* name, long count) {
    Display* display = TheDisplay();
    Atom atom = XInternAtom(display, name, True);
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (atom && XGetWindowProperty(display, window, atom, 0, count, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success && data) {
        if (items == static_cast<unsigned long>(count)) {
            auto* first = reinterpret_cast<unsigned long*>(data);
            values.assign(first, first + count);
        }
        XFree(data);
    }
    return values;
}

// The process that made window (its _NET_WM_PID), -1 when it names none.
inline pid_t ProcessOf(Window window) {
    std::vector<unsigned long> pid = CardinalsOf(window, "_NET_WM_PID", 1);
    return pid.empty() ? -1 : pid_t(pid[0]);
}

// The program's top-level windows titled "Orvanta".
inline std::vector<Window> MainWindowsOf(pid_t pid) {
    IgnoreGoneWindows ignore;
    Display* display = TheDisplay();
    std::vector<Window> found;
    for (Window window : TopLevelWindows()) {
        char* name = nullptr;
        bool titled = XFetchName(display, window, &name) && name && std::string(name) == "Orvanta";
        if (name) XFree(name);
        if (titled && ProcessOf(window) == pid) found.push_back(window);
    }
    return found;
}

// The window's UTF-8 title; "" for a window without one of its own.
inline std::string TitleOf(Window window) {
    IgnoreGoneWindows ignore;
    Display* display = TheDisplay();
    Atom type;
    int format;
    unsigned long items = 0, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &items, &after,
                           &data) == Success && data) {
        title.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    return title;
}

// The top-level window whose UTF-8 title is title; 0 when none.
inline Window WindowTitled(const std::string& title) {
    for (Window window : TopLevelWindows())
        if (TitleOf(window) == title) return window;
    return 0;
}

inline bool TopWindowTitled(const std::string& title) { return WindowTitled(title) != 0; }

inline bool IsShownOnScreen(Window window) {
    IgnoreGoneWindows ignore;
    XWindowAttributes attributes;
    return XGetWindowAttributes(TheDisplay(), window, &attributes) && attributes.map_state == IsViewable;
}

// The program's mapped top-level windows but the one given (a window without a title
// of its own is titled as the program is) and but its tips and menus.
inline std::vector<Window> OtherWindowsOf(pid_t pid, Window main) {
    Display* display = TheDisplay();
    std::vector<Window> found;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    // A window may go (a tip) between the listing and the questions about it.
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) count = 0;
    for (unsigned i = 0; i < count; i++) {
        bool ours = ProcessOf(children[i]) == pid;
        XWindowAttributes attributes;
        // Tips and menus are windows of their own too, placed by the program itself.
        if (ours && children[i] != main && XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && !attributes.override_redirect)
            found.push_back(children[i]);
    }
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    if (children) XFree(children);
    return found;
}

// x, y, width, height of the window on the screen.
inline std::vector<int> Geometry(Window window) {
    IgnoreGoneWindows ignore;
    Display* display = TheDisplay();
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

// The pointer over window and the keyboard given to it, as a user's click on it would.
inline void FocusWindow(Window window) {
    std::vector<int> g = Geometry(window);
    XTestFakeMotionEvent(TheDisplay(), -1, g[0] + g[2] / 2, g[1] + g[3] / 2, CurrentTime);
    XSetInputFocus(TheDisplay(), window, RevertToPointerRoot, CurrentTime);
    XSync(TheDisplay(), False);
}

// Printable ASCII typed with real keys into the focused control of window; then Return
// when asked.
inline void TypeInto(Window window, const std::string& text, bool thenReturn) {
    FocusWindow(window);
    for (char c : text) PressXKey(KeySym(static_cast<unsigned char>(c)));
    if (thenReturn) PressXKey(XK_Return);
}

// A left click at (x, y) of window.
inline void ClickAt(Window window, int x, int y) {
    std::vector<int> g = Geometry(window);
    ClickScreenPoint(g[0] + x, g[1] + y);
}

// Ctrl + key as the user types it, into window.
inline void TypeControlKey(Window window, KeySym key) {
    FocusWindow(window);
    PressXKey(key, XK_Control_L);
}

// The engine the program started as its agent (the process its pid file in the Shared
// folder names), killed with the test however the test ends.
struct AgentReaper {
    std::string pidFile;
    pid_t Pid() const { return pid_t(atoi(testsupport::ReadFile(pidFile).c_str())); }
    ~AgentReaper() {
        pid_t agent = Pid();
        if (agent > 1) kill(agent, SIGKILL);
    }
};

struct DesktopProgram : testing::Test {
    testsupport::TempDir dir;
    Program program{dir.Path()};
    pid_t first = -1;
    AgentReaper agent{program.home + "/data/Orvanta/Shared/OrvantaAgent.pid"};

    void TearDown() override {
        if (first > 0 && WaitForExit(first, 0) == -1) {
            kill(first, SIGKILL);
            WaitForExit(first, kLoadedMs);
        }
    }
    // Escape closes the window in front; Ctrl+Q in the main window then ends the program
    // (web access off: nothing asks), with status 0.
    void CloseThenQuit(Window front, Window window) {
        FocusWindow(front);
        PressXKey(XK_Escape);
        ASSERT_TRUE(WaitFor([&] { return OtherWindowsOf(first, window).empty(); }, kLoadedMs));
        TypeControlKey(window, XK_q);
        EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
        first = -1;
    }
    // Web access switched on at a free port, as the user left it, with further lines of
    // preferences; the port (0 when none was free).
    int SwitchWebAccessOn(const std::string& more = "") {
        int port = FreeLowPort();
        std::filesystem::create_directories(program.home + "/config/Orvanta");
        testsupport::WriteFile(program.home + "/config/Orvanta/com.solquen.orvanta.prefs",
                               "Settings/FirstRun=1\nWebServer/Enabled=1\nWebServer/Port=" + std::to_string(port) +
                                   "\n" + more);
        return port;
    }
    // The first instance started with web access on (SwitchWebAccessOn with more), up
    // once its engine listens; its main window, 0 when either did not come.
    Window StartWithWebAccess(int* port, const std::string& more = "") {
        *port = SwitchWebAccessOn(more);
        if (*port <= 0) return 0;
        Window window = StartFirst();
        return window && WaitFor([&] { return Listens(*port); }, kLoadedMs) ? window : 0;
    }
    // The first instance is up once it has handled its own command line.
    Window StartFirst(const std::vector<std::string>& args = {}) {
        PrepareFirstStart();
        // A start after an earlier one in the same home finds that one's line in the log
        // already: it is up once the log holds one line more.
        std::string own = std::string("Command line: \"") + program.executable + "\"";
        size_t earlier = Occurrences(program.Log(), own);
        first = program.Start(args);
        if (!WaitFor([&] { return Occurrences(program.Log(), own) > earlier; }, kLoadedMs)) return 0;
        std::vector<Window> windows;
        WaitFor([&] {
            windows = MainWindowsOf(first);
            return windows.size() == 1 && IsShownOnScreen(windows[0]);
        }, kLoadedMs);
        return windows.size() == 1 ? windows[0] : 0;
    }
    // What a first start finds: a business with a name, and a known referral.
    void PrepareFirstStart() {
        // A business with a name: the first start's quick start has tests of its own.
        // The folders are made as the program makes them: the user's alone.
        std::string shared = program.home + "/data/Orvanta/Shared";
        LDirCreateWithParents((shared + "/Misc").c_str());
        LDirCreateWithParents((program.home + "/config/Orvanta").c_str());
        LRecordTable table;
        table.OpenFolder(shared.c_str(), "Misc");
        LRecord company;
        table.OpenOrCreateRecord(company, "Company");
        company.SetString("Name", "テスト商事");
        table.WriteRecord(company);
        company.Close();
        // The referral service is the maker's: a known referral keeps the installation
        // steps of the first start off the network.
        std::string prefs = program.home + "/config/Orvanta/com.solquen.orvanta.prefs";
        std::string text = testsupport::ReadFile(prefs);
        if (text.find("Software/RefData=") == std::string::npos) {
            testsupport::WriteFile(prefs, text + "Software/RefData=test\n");
            chmod(prefs.c_str(), 0600);
        }
    }
};


}  // namespace builtprogram
