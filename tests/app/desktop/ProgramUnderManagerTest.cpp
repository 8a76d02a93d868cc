// The built program under a window manager (openbox, started by tools/with-xvfb.sh --wm)
// on a laptop's screen, with no status area on the desktop, used as a user uses it: the
// status menu from a right click on the status bar, chosen with the keys, and the
// program's windows seen from outside with their frames.
#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdlib>

#include "tests/app/desktop/BuiltProgram.h"

using namespace builtprogram;

namespace {

// The frame the window manager draws around window (from its _NET_FRAME_EXTENTS): x, y,
// width, height on the screen; empty while the manager has not framed it.
std::vector<int> FrameOf(Window window) {
    IgnoreGoneWindows ignore;
    std::vector<int> client = Geometry(window), frame;
    std::vector<unsigned long> e = CardinalsOf(window, "_NET_FRAME_EXTENTS", 4);  // left, right, top, bottom
    if (!e.empty())
        frame = {client[0] - int(e[0]), client[1] - int(e[2]), client[2] + int(e[0] + e[1]), client[3] + int(e[2] + e[3])};
    return frame;
}

// Whether a popup menu is on the screen (an override-redirect window the toolkit marks
// as a menu).
bool PopupMenuShown() {
    IgnoreGoneWindows ignore;
    Display* display = TheDisplay();
    Atom typeAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", True);
    Atom menuType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", True);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    bool shown = false;
    if (!typeAtom || !XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    for (unsigned i = 0; i < count && !shown; i++) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], typeAtom, 0, 1, False, XA_ATOM, &type, &format, &items, &after,
                               &data) == Success && data) {
            shown = items == 1 && *reinterpret_cast<Atom*>(data) == menuType;
            XFree(data);
        }
    }
    if (children) XFree(children);
    return shown;
}

// The program's other shown top-level windows (a message box over the main window).
std::vector<Window> ShownOthersOf(pid_t pid, Window main) {
    std::vector<Window> found;
    for (Window window : TopLevelWindows())
        if (window != main && ProcessOf(window) == pid && IsShownOnScreen(window)) found.push_back(window);
    return found;
}

// A picture of the whole screen into $ORVANTA_KEEP_PICTURES/name.png, when that is set:
// for a person to look at what the test saw.
void KeepScreenPicture(const char* name) {
    const char* folder = getenv("ORVANTA_KEEP_PICTURES");
    if (!folder || !*folder) return;
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* picture =
        gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    if (!picture) return;
    gdk_pixbuf_save(picture, (std::string(folder) + "/" + name + ".png").c_str(), "png", nullptr, nullptr);
    g_object_unref(picture);
}

// A loopback port free when chosen, away from the ports other tests choose.
int FreePort() {
    for (int attempt = 0; attempt < 200; attempt++) {
        int port = 33000 + int((unsigned(getpid()) * 7919u + unsigned(attempt) * 104729u) % 8000u);
        if (!Listens(port)) return port;
    }
    return 0;
}

struct ProgramUnderManager : DesktopProgram {
    int port = 0;
    std::string agentPidFile;

    void TearDown() override {
        DesktopProgram::TearDown();
        pid_t agent = pid_t(atoi(testsupport::ReadFile(agentPidFile).c_str()));
        if (agent > 1 && kill(agent, 0) == 0) kill(agent, SIGKILL);
    }
    // The program with web access on: its background engine serves the web pages.
    Window StartWithEngine() {
        port = FreePort();
        std::filesystem::create_directories(program.home + "/config/Orvanta");
        testsupport::WriteFile(program.home + "/config/Orvanta/com.solquen.orvanta.prefs",
                               "Settings/FirstRun=1\nWebServer/Enabled=1\nWebServer/Port=" + std::to_string(port) +
                                   "\n");
        agentPidFile = program.home + "/data/Orvanta/Shared/OrvantaAgent.pid";
        Window window = StartFirst();
        if (window && !WaitFor([&] { return Listens(port); }, kLoadedMs)) return 0;
        return window;
    }
    // The status menu from a right click on the status bar, then the item that many
    // steps down chosen with the arrow keys and Return.
    bool ChooseFromStatusMenu(Window window, int steps) {
        std::vector<int> g = Geometry(window);
        ClickScreenPoint(g[0] + g[2] / 2, g[1] + g[3] - 6, 3);
        if (!WaitFor(PopupMenuShown, kLoadedMs)) return false;
        KeepScreenPicture("status-menu");
        for (int i = 0; i < steps; i++) PressXKey(XK_Down);
        PressXKey(XK_Return);
        return true;
    }
};

}  // namespace

// "終了 (トレイにしまう)" on a desktop without a status area: the window goes as with
// "バックグラウンドで継続", after a message that says how to come back; the engine goes
// on serving; a start of the program brings the window back.
TEST_F(ProgramUnderManager, HidingToATrayThatIsNotThereSaysTheWayBackAndAStartBringsTheWindow) {
    Window window = StartWithEngine();
    ASSERT_NE(window, 0u) << program.Log();
    KeepScreenPicture("started");
    // Down: 1601, the separator is passed over, 802.
    ASSERT_TRUE(ChooseFromStatusMenu(window, 2));
    std::vector<Window> told;
    ASSERT_TRUE(WaitFor([&] { return !(told = ShownOthersOf(first, window)).empty(); }, kLoadedMs))
        << "no message says the way back";
    KeepScreenPicture("way-back");
    EXPECT_TRUE(IsShownOnScreen(window)) << "the window went before the user was told";
    FocusWindow(told[0]);
    PressXKey(XK_Return);
    ASSERT_TRUE(WaitFor([&] { return !IsShownOnScreen(window); }, kLoadedMs));
    KeepScreenPicture("hidden");
    EXPECT_EQ(WaitForExit(first, 0), -1) << "the program ended";
    EXPECT_TRUE(Listens(port)) << "the engine stopped";
    // The way back the message gives: start the program again.
    pid_t again = program.Start({});
    EXPECT_EQ(WaitForExit(again, kLoadedMs), 0);
    EXPECT_TRUE(WaitFor([&] { return IsShownOnScreen(window); }, kLoadedMs));
    KeepScreenPicture("back");
}

// "終了（切にする）" ends the program and its engine at once, asking nothing.
TEST_F(ProgramUnderManager, QuittingFromTheStatusMenuEndsTheProgramAndTheEngineWithoutTheQuestion) {
    Window window = StartWithEngine();
    ASSERT_NE(window, 0u) << program.Log();
    pid_t agent = pid_t(atoi(testsupport::ReadFile(agentPidFile).c_str()));
    ASSERT_GT(agent, 1) << "no engine";
    // Down: 1601, 802, 801.
    ASSERT_TRUE(ChooseFromStatusMenu(window, 3));
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0) << "the program is still there (a question?)";
    first = -1;
    EXPECT_TRUE(WaitFor([&] { return !Listens(port) && kill(agent, 0) != 0; }, kLoadedMs)) << "the engine goes on";
}

// On a 1366x768 screen the main window stands whole in the work area, its frame and
// its status bar included, also with the place and size kept from a larger screen.
TEST_F(ProgramUnderManager, TheMainWindowEndsWithinTheWorkArea) {
    std::filesystem::create_directories(program.home + "/config/Orvanta");
    testsupport::WriteFile(program.home + "/config/Orvanta/com.solquen.orvanta.prefs",
                           "Settings/FirstRun=1\nMainWindow/X=0\nMainWindow/Y=0\nMainWindow/Width=1600\n"
                           "MainWindow/Height=1000\nMainWindow/Maximized=0\n");
    Window window = StartFirst();
    ASSERT_NE(window, 0u) << program.Log();
    std::vector<int> frame;
    auto text = [&] {
        return frame.empty() ? std::string("not framed")
                             : std::to_string(frame[0]) + "," + std::to_string(frame[1]) + " " +
                                   std::to_string(frame[2]) + "x" + std::to_string(frame[3]);
    };
    EXPECT_TRUE(WaitFor([&] {
        frame = FrameOf(window);
        return !frame.empty() && frame[1] >= 0 && frame[1] + frame[3] <= 768 && frame[0] >= 0 &&
               frame[0] + frame[2] <= 1366;
    }, kLoadedMs)) << text();
    KeepScreenPicture("main-window");
}
