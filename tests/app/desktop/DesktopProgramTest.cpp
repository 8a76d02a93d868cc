// The built program on the test's display with a fresh home: one window, the hand-over
// of a second start, the raise of a hidden window, Ctrl+Q, and the placement the next
// start takes. Every wait is bounded.
#include <gtest/gtest.h>
// After the test framework: X11 defines None and other plain names as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <csignal>
#include <functional>
#include <map>
#include <dirent.h>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/LDirTree.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/SourceDir.h"
#include "support/window/OtherProgramInput.h"
#include "support/window/WindowTestSupport.h"
#include "support/OtherUser.h"
#include "support/PdfText.h"
#include "support/RecordValues.h"
#include "support/TempDir.h"
#include "tests/app/records/BusinessShows.h"

#include "tests/app/desktop/BuiltProgram.h"

using namespace builtprogram;

namespace {

// The name of the business whose data folder is folder.
std::string CompanyName(const std::string& folder) {
    return testsupport::GetValue(folder.c_str(), "Misc", "Company", "Name");
}

}  // namespace

TEST_F(DesktopProgram, SecondStartsHandOverOrRaiseTheOneWindow) {
    // The business the status bar names.
    std::string shared = program.home + "/data/Orvanta/Shared";
    std::filesystem::create_directories(shared + "/Misc");
    LRecordTable misc;
    misc.OpenFolder(shared.c_str(), "Misc");
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    company.SetString("Name", "テスト商事");
    ASSERT_TRUE(misc.WriteRecord(company));
    Window window = StartFirst();
    ASSERT_NE(window, 0u) << program.Log();
    // The background agent installed at the first start is the entry program, which
    // serves "-service".
    EXPECT_EQ(testsupport::ReadFile(program.home + "/data/Solquen/Orvanta/OrvantaAgent").size(),
              testsupport::ReadFile(testsupport::BuiltPath("orvanta")).size());
    // The program's own window: the seven menus, the toolbar with the items whose
    // windows are missing greyed, and the status bar with the product and the business.
    EXPECT_TRUE(WaitFor([&] { return bool(windowtest::MatchesGoldenX11(window, "MainWindowStarted")); }, kLoadedMs));
    EXPECT_TRUE(windowtest::MatchesGoldenX11(window, "MainWindowStarted"));
    // A command line goes to the first instance, whole, and the second one ends.
    pid_t second = program.Start({"a", "b c"});
    EXPECT_EQ(WaitForExit(second, kLoadedMs), 0);
    std::string handed = std::string("Command line: \"") + testsupport::BuiltPath("orvanta") + "\" \"a\" \"b c\"";
    EXPECT_TRUE(WaitFor([&] { return program.Log().find(handed) != std::string::npos; }, kLoadedMs)) << program.Log();
    // Ctrl+W hides the window; a bare second start brings it back.
    TypeControlKey(window, XK_w);
    ASSERT_TRUE(WaitFor([&] { return !IsShownOnScreen(window); }, kLoadedMs));
    pid_t bare = program.Start({});
    EXPECT_EQ(WaitForExit(bare, kLoadedMs), 0);
    EXPECT_TRUE(WaitFor([&] { return IsShownOnScreen(window); }, kLoadedMs));
    EXPECT_EQ(MainWindowsOf(first).size(), 1u);
    EXPECT_EQ(WaitForExit(first, 0), -1) << "the first instance ended";
}

TEST_F(DesktopProgram, BadPeersHoldNothingUpAndLongCommandLinesArriveCut) {
    Window window = StartFirst();
    ASSERT_NE(window, 0u) << program.Log();
    // A peer that sends half a message and stalls, and one a byte short that leaves.
    std::string socketPath = program.home + "/cache/Orvanta/.spipe.Orvanta";
    auto connectTo = [&] {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    };
    std::string message(33284, '\0');
    message[0] = 2;
    message.replace(4, 4, "/bad");
    message.replace(4 + 260, 5, "short");
    int stalled = connectTo();
    ASSERT_GE(stalled, 0);
    ASSERT_EQ(write(stalled, message.data(), message.size() / 2), ssize_t(message.size() / 2));
    int shortOne = connectTo();
    ASSERT_GE(shortOne, 0);
    ASSERT_EQ(write(shortOne, message.data(), 33283), 33283);
    close(shortOne);
    // 129 arguments: 128 arrive (the program path first), the 300-byte one cut at 259.
    std::vector<std::string> args;
    for (int i = 1; i < 128; i++) args.push_back("w" + std::to_string(i));
    args[0] = std::string(300, 'x');
    args.push_back("past");
    pid_t second = program.Start(args);
    EXPECT_EQ(WaitForExit(second, kLoadedMs), 0);
    std::string expected = std::string("Command line: \"") + testsupport::BuiltPath("orvanta") + "\" \"" + std::string(259, 'x') + "\"";
    for (int i = 2; i < 128; i++) expected += " \"w" + std::to_string(i) + "\"";
    expected += "\r\n";
    EXPECT_TRUE(WaitFor([&] { return program.Log().find(expected) != std::string::npos; }, kLoadedMs)) << program.Log();
    EXPECT_EQ(program.Log().find("short"), std::string::npos);
    // The quit stops the stalled peer's connection thread too.
    TypeControlKey(window, XK_q);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
    close(stalled);
}

TEST_F(DesktopProgram, CtrlQEndsTheProgramAndTheNextStartTakesThePlacement) {
    Window window = StartFirst();
    ASSERT_NE(window, 0u) << program.Log();
    std::vector<int> before = Geometry(window);
    TypeControlKey(window, XK_q);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
    std::string prefs = program.Preferences();
    for (const char* key : {"ToolBarState/Main=", "MainWindow/Maximized=0", "Settings/MinutesRunSinceLastInstall="})
        EXPECT_NE(prefs.find(key), std::string::npos) << key << "\n" << prefs;
    EXPECT_NE(prefs.find("MainWindow/X=" + std::to_string(before[0])), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("MainWindow/Y=" + std::to_string(before[1])), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("MainWindow/Width=" + std::to_string(before[2])), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("MainWindow/Height=" + std::to_string(before[3])), std::string::npos) << prefs;
    // A placement of the user's own comes back at the next start.
    std::string moved = prefs;
    auto replace = [&](const std::string& key, int value) {
        size_t at = moved.find(key + "=");
        size_t end = moved.find('\n', at);
        moved.replace(at, end - at, key + "=" + std::to_string(value));
    };
    replace("MainWindow/X", 300);
    replace("MainWindow/Y", 250);
    replace("MainWindow/Width", 900);
    replace("MainWindow/Height", 620);
    ASSERT_TRUE(testsupport::WriteFile(program.home + "/config/Orvanta/com.solquen.orvanta.prefs", moved));
    window = StartFirst();
    ASSERT_NE(window, 0u) << program.Log();
    EXPECT_TRUE(WaitFor([&] { return Geometry(window) == std::vector<int>{300, 250, 900, 620}; }, kLoadedMs))
        << Geometry(window)[0] << "," << Geometry(window)[1] << " " << Geometry(window)[2] << "x" << Geometry(window)[3];
}

// Each start is one run, and the use counts the maker's links report stay as the file
// held them: read when the window is built, written back at the quit. (The first start
// is the installation's, which begins the counts afresh.)
TEST_F(DesktopProgram, EachStartCountsOneRunAndTheUseCountsSurviveTheQuits) {
    std::string counters = program.home + "/cache/Orvanta/OrvantaCounts.txt";
    // Two entries: feature 7 used 5 times, feature 12 once.
    const int32_t held[] = {2, 7, 5, 12, 1};
    const std::string entries(reinterpret_cast<const char*>(held) + 4, 16);
    for (int run = 1; run <= 3; run++) {
        SCOPED_TRACE(run);
        Window window = StartFirst();
        ASSERT_NE(window, 0u) << program.Log();
        TypeControlKey(window, XK_q);
        ASSERT_EQ(WaitForExit(first, kLoadedMs), 0);
        first = -1;
        EXPECT_NE(program.Preferences().find("Settings/Runs=" + std::to_string(run) + "\n"), std::string::npos)
            << program.Preferences();
        std::string kept = testsupport::ReadFile(counters);
        ASSERT_GE(kept.size(), sizeof held);
        if (run == 1) {
            ASSERT_TRUE(testsupport::WriteFile(counters, std::string(reinterpret_cast<const char*>(held), sizeof held)));
            chmod(counters.c_str(), 0600);
            continue;
        }
        EXPECT_EQ(kept.substr(4, 16), entries) << "the counts the file held are gone";
    }
}

TEST_F(DesktopProgram, ASecondStartWithAnInvoiceFileRecordsItInTheFirstAndDeletesTheFile) {
    Window window = StartFirst();
    ASSERT_NE(window, 0u) << program.Log();
    std::string file = dir.Path() + "/f.xml";
    testsupport::WriteFile(file, "<invoice><customer>新顧客</customer><items></items></invoice>");
    pid_t second = program.Start({"--createinvoice", file, "--deleteimportfile"});
    EXPECT_EQ(WaitForExit(second, kLoadedMs), 0);
    EXPECT_TRUE(WaitFor([&] { return program.Log().find("Command line reply: OK (0)") != std::string::npos; }, kLoadedMs))
        << program.Log();
    EXPECT_NE(program.Log().find("Recorded invoice "), std::string::npos) << program.Log();
    EXPECT_NE(access(file.c_str(), F_OK), 0) << "the imported file is still there";
    // The recorded invoice opens in its editor over the first instance's main window.
    EXPECT_TRUE(WaitFor([&] { return TopWindowTitled("請求書を編集 [10000]"); }, kLoadedMs)) << program.Log();
    // A file the import refuses stays, and the first instance keeps running.
    testsupport::WriteFile(file, "<invoice><customer></customer><items></items></invoice>");
    pid_t refused = program.Start({"--createinvoice", file, "--deleteimportfile"});
    EXPECT_EQ(WaitForExit(refused, kLoadedMs), 0);
    EXPECT_EQ(access(file.c_str(), F_OK), 0);
    EXPECT_EQ(WaitForExit(first, 0), -1) << "the first instance ended";
}

namespace {

// Every file and folder the program made under home: modes that let anybody but the
// user read or enter.
std::vector<std::string> OpenToOthers(const std::string& home) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (entry.is_symlink()) continue;
        // A file renamed away between the listing and this look (a temp file put in place)
        // has no modes to look at: its status reads "unknown", every bit set.
        std::error_code error;
        auto status = std::filesystem::status(entry.path(), error);
        if (error || status.type() == std::filesystem::file_type::not_found) continue;
        auto perms = status.permissions();
        using P = std::filesystem::perms;
        if ((perms & (P::group_all | P::others_all)) != P::none) found.push_back(entry.path().string());
    }
    return found;
}

}  // namespace

TEST_F(DesktopProgram, FirstStartIsPrivateAndASignalEndsItAtOnceWithoutALogInStart) {
    // The test's own folder is the home: only what the program makes lies in it.
    std::filesystem::permissions(program.home, std::filesystem::perms::owner_all);
    std::string bin = program.home + "/bin";
    std::filesystem::create_directories(bin);
    std::filesystem::permissions(bin, std::filesystem::perms::owner_all);
    ASSERT_TRUE(testsupport::WriteFile(bin + "/xdg-open", "#!/bin/sh\necho \"$1\" >> \"$HOME/opened\"\n"));
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    program.opener = bin;
    Window window = StartFirst();
    ASSERT_NE(window, 0u) << program.Log();
    EXPECT_EQ(OpenToOthers(program.home), std::vector<std::string>{});
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
    // A signal is no log-out: nothing starts the program at the next log-in.
    EXPECT_NE(access((program.home + "/config/autostart/com.solquen.orvanta.desktop").c_str(), F_OK), 0);
    EXPECT_NE(access((program.home + "/config/systemd/user/com.solquen.orvanta.service").c_str(), F_OK), 0);
    window = StartFirst();
    ASSERT_NE(window, 0u) << program.Log();
    kill(first, SIGINT);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
    EXPECT_EQ(testsupport::ReadFile(program.home + "/opened"), "") << "a page was opened";
    EXPECT_EQ(OpenToOthers(program.home), std::vector<std::string>{});
}

TEST_F(DesktopProgram, WithWebAccessOnASignalEndsTheProgramAtOnceWithoutTheQuestion) {
    int port = 0;
    Window window = StartWithWebAccess(&port);
    ASSERT_NE(window, 0u) << program.Log();
    kill(first, SIGTERM);
    // A user's quit would ask whether to go on in the background; the system's does not.
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
    EXPECT_NE(access((program.home + "/config/autostart/com.solquen.orvanta.desktop").c_str(), F_OK), 0);
    // The orderly close ran: the placement is kept.
    EXPECT_NE(program.Preferences().find("MainWindow/Width="), std::string::npos) << program.Preferences();
}

namespace {

// The invoice list opened from the main window's menu as the user does (Alt+F, L): the
// program's one window beside the main one, or 0.
Window OpenInvoiceList(pid_t pid, Window window) {
    FocusWindow(window);
    PressXKey(XK_f, XK_Alt_L);
    PressXKey(XK_l);
    Window list = 0;
    WaitFor([&] {
        std::vector<Window> others = OtherWindowsOf(pid, window);
        list = others.size() == 1 ? others[0] : 0;
        return list != 0;
    }, kLoadedMs);
    return list;
}

// The quit question, a box without a title of its own, or 0.
Window QuitQuestion(pid_t pid, Window window) {
    for (Window other : OtherWindowsOf(pid, window))
        if (TitleOf(other).empty()) return other;
    return 0;
}

// "プログラムを終了", the leftmost of the question's buttons, chosen with the keys.
void AnswerEndTheProgram(Window question) {
    FocusWindow(question);
    PressXKey(XK_Tab, XK_Shift_L);
    PressXKey(XK_Tab, XK_Shift_L);
    PressXKey(XK_Return);
}

// The pointer away over nothing: keys then reach a window only when it has the focus.
void PointerOverNothing() {
    std::vector<int> screen = Geometry(DefaultRootWindow(TheDisplay()));
    XTestFakeMotionEvent(TheDisplay(), -1, screen[2] - 1, screen[3] - 1, CurrentTime);
    XSync(TheDisplay(), False);
}

}  // namespace

// Ctrl+Q in the invoice list is the program's quit, as in the main window: with web
// access on it asks first. キャンセル gives the keys back to the list (the pointer away
// over nothing, the next Ctrl+Q asks again), and "プログラムを終了" ends the program with
// the list.
TEST_F(DesktopProgram, CtrlQInTheInvoiceListAsksAndEndsTheProgram) {
    int port = 0;
    Window window = StartWithWebAccess(&port);
    ASSERT_NE(window, 0u) << program.Log();
    Window list = OpenInvoiceList(first, window);
    ASSERT_NE(list, 0u) << program.Log();
    // Its buttons from the left are プログラムを終了, キャンセル and the default
    // バックグラウンドで継続.
    Window question = 0;
    auto asked = [&] { return (question = QuitQuestion(first, window)) != 0; };
    TypeControlKey(list, XK_q);
    ASSERT_TRUE(WaitFor(asked, kLoadedMs)) << program.Log();
    FocusWindow(question);
    PressXKey(XK_Tab, XK_Shift_L);
    PressXKey(XK_Return);
    ASSERT_TRUE(WaitFor([&] { return !asked(); }, kLoadedMs));
    PointerOverNothing();
    PressXKey(XK_q, XK_Control_L);
    ASSERT_TRUE(WaitFor(asked, kLoadedMs)) << "the key after キャンセル reached no window";
    AnswerEndTheProgram(question);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
    // Every thread of the program was joined before its end.
    EXPECT_EQ(program.Log().find("threads still running"), std::string::npos) << program.Log();
}

// A box gives the keys back to the window it stood over before it goes, also where no
// window manager hands them on: キャンセル on the quit question of the main window, and
// Ctrl+Q typed at once (the pointer away over nothing) asks again.
TEST_F(DesktopProgram, CtrlQAfterCancellingTheQuestionInTheMainWindowAsksAgain) {
    int port = 0;
    Window window = StartWithWebAccess(&port);
    ASSERT_NE(window, 0u) << program.Log();
    Window question = 0;
    auto asked = [&] { return (question = QuitQuestion(first, window)) != 0; };
    TypeControlKey(window, XK_q);
    ASSERT_TRUE(WaitFor(asked, kLoadedMs)) << program.Log();
    FocusWindow(question);
    PressXKey(XK_Tab, XK_Shift_L);
    PressXKey(XK_Return);
    ASSERT_TRUE(WaitFor([&] { return !asked(); }, kLoadedMs));
    PointerOverNothing();
    PressXKey(XK_q, XK_Control_L);
    ASSERT_TRUE(WaitFor(asked, kLoadedMs)) << "the key after キャンセル reached no window";
    AnswerEndTheProgram(question);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
    EXPECT_EQ(program.Log().find("threads still running"), std::string::npos) << program.Log();
}

TEST_F(DesktopProgram, AnInstallerStartFromAnInstalledPrefixCopiesNothingAndPutsItInTheMenuOnce) {
    // The program as "cmake --install" places it.
    std::string build = std::filesystem::path(testsupport::BuiltPath("orvanta")).parent_path().string();
    std::string prefix = dir.Path() + "/prefix";
    ASSERT_EQ(std::system(("cmake --install '" + build + "' --prefix '" + prefix + "' >/dev/null").c_str()), 0);
    program.executable = prefix + "/bin/orvanta";
    program.dataDirs = program.home + "/system";  // the prefix's own entry is not in the menu
    std::string entry = program.home + "/data/applications/orvanta.desktop";
    Window window = StartFirst({"-installer"});
    ASSERT_NE(window, 0u) << program.Log();
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
    // Nothing was copied anywhere and nothing asked for rights; the entry starts the
    // installed program and the desktop's validator accepts it.
    EXPECT_FALSE(std::filesystem::exists(program.home + "/Applications"));
    std::string text = testsupport::ReadFile(entry);
    EXPECT_NE(text.find("Exec=\"" + prefix + "/bin/orvanta\""), std::string::npos) << text;
    if (access("/usr/bin/desktop-file-validate", X_OK) == 0)
        EXPECT_EQ(std::system(("/usr/bin/desktop-file-validate '" + entry + "'").c_str()), 0);
    EXPECT_NE(program.Preferences().find("Settings/ContinueInstallAtExit=0"), std::string::npos);
    // The next installation finds the entry: it stays the user's.
    ASSERT_TRUE(testsupport::WriteFile(entry, text + "X-Mine=1\n"));
    window = StartFirst({"-installer"});
    ASSERT_NE(window, 0u) << program.Log();
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
    EXPECT_NE(testsupport::ReadFile(entry).find("X-Mine=1"), std::string::npos);
}

// "-installrelated 5" from the entry program: the desktop program shows the install page
// alone for rows 0 and 2; both are there already (the entries Start leaves), so nothing is
// fetched, and the page ends the program by itself with no main window.
TEST_F(DesktopProgram, InstallRelatedWithAMaskShowsTheInstallPageAloneAndEndsByItself) {
    first = program.Start({"-installrelated", "5"});
    ASSERT_GT(first, 0);
    bool mainWindowSeen = false;
    EXPECT_TRUE(WaitFor([&] {
        mainWindowSeen = mainWindowSeen || !MainWindowsOf(first).empty();
        return TopWindowTitled("関連プログラム");
    }, kLoadedMs)) << program.Log();
    int status = WaitForExit(first, kLoadedMs);
    EXPECT_EQ(status, 0) << program.Log();
    if (status != -1) first = -1;  // reaped
    EXPECT_FALSE(mainWindowSeen);
    EXPECT_FALSE(std::filesystem::exists(program.home + "/data/Solquen/Applications"));
}

// The first start on an English desktop, as the README starts the program: the
// installation's first window is the offer of the English edition ("言語の選択"); going on
// with this one ("このまま日本語版をインストールする", clicked) ends the installation (the
// maker's programs are there) and the main window comes. Nothing is fetched.
TEST_F(DesktopProgram, AFirstStartOnAnEnglishDesktopOffersTheEnglishEditionFirst) {
    program.lang = "en_US.UTF-8";
    PrepareFirstStart();
    first = program.Start({});
    ASSERT_GT(first, 0);
    const std::string installer = "インストール中： Orvanta v 12.17";
    Window wizard = 0;
    ASSERT_TRUE(WaitFor([&] { return (wizard = WindowTitled(installer)) != 0 && IsShownOnScreen(wizard); }, kLoadedMs))
        << program.Log();
    EXPECT_TRUE(MainWindowsOf(first).empty());
    // The pointer off the window, where an earlier test's click may have left it over a link.
    Display* display = TheDisplay();
    XTestFakeMotionEvent(display, -1, DisplayWidth(display, DefaultScreen(display)) - 1,
                         DisplayHeight(display, DefaultScreen(display)) - 1, CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(WaitFor([&] { return bool(windowtest::MatchesGoldenX11(wizard, "InstallerLanguageChoiceOnly")); }, kLoadedMs));
    EXPECT_TRUE(windowtest::MatchesGoldenX11(wizard, "InstallerLanguageChoiceOnly"));
    // The second link of the page (its middle), again while the page stands: a click
    // given before the link could take it goes nowhere.
    for (int attempt = 0; attempt < 10; attempt++) {
        Window shown = WindowTitled(installer);
        if (!shown || !IsShownOnScreen(shown)) break;
        ClickAt(shown, 340, 191);
        WaitFor([&] { Window w = WindowTitled(installer); return !w || !IsShownOnScreen(w); }, 5000);
    }
    std::vector<Window> windows;
    ASSERT_TRUE(WaitFor([&] { return (windows = MainWindowsOf(first)).size() == 1 && IsShownOnScreen(windows[0]); },
                        kLoadedMs))
        << program.Log();
    EXPECT_NE(program.Preferences().find("Settings/CurrentVersion=12.17"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(program.home + "/data/Solquen/Applications"));
    TypeControlKey(windows[0], XK_q);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
}

// The first start of a user whose locale is C.UTF-8 (no country, no currency), as the
// README starts the program: the quick start's name typed and its pages taken with
// Return make a business in yen, the home country's: ¥5,000 and 2026/12/15, never the
// C locale's "$5,000.00" and 12/15/2026 beside a currency named 円.
TEST_F(DesktopProgram, AQuickStartUnderTheCLocaleMakesAYenBusinessThatWritesYearFirst) {
    testsupport::ScopedUserHome ownHome;  // this process's own business stays out of the program's home
    program.lang = "C.UTF-8";
    // Pages the first start offers are written down instead of opened.
    std::string bin = program.home + "/bin";
    std::filesystem::create_directories(bin);
    ASSERT_TRUE(testsupport::WriteFile(bin + "/xdg-open", "#!/bin/sh\necho \"$1\" >> \"$HOME/opened\"\n"));
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    program.opener = bin;
    std::string prefs = program.home + "/config/Orvanta/com.solquen.orvanta.prefs";
    LDirCreateWithParents((program.home + "/config/Orvanta").c_str());
    ASSERT_TRUE(testsupport::WriteFile(prefs, "Software/RefData=test\n"));
    chmod(prefs.c_str(), 0600);
    first = program.Start({});
    ASSERT_GT(first, 0);
    Window wizard = 0;
    ASSERT_TRUE(WaitFor([&] { return (wizard = WindowTitled("Orvantaウィザード")) != 0 && IsShownOnScreen(wizard); },
                        kLoadedMs))
        << program.Log();
    std::string shared = program.home + "/data/Orvanta/Shared";
    auto named = [&] { return CompanyName(shared); };
    // The wizard's button at its lower right: 次に進む, and 完了 on the last page.
    auto next = [&](Window shown) {
        std::vector<int> g = Geometry(shown);
        ClickAt(shown, g[2] - 64, g[3] - 23);
    };
    // The company page opens with its name field focused: the name typed over whatever it
    // holds, and Return for 次に進む; again while the name is not stored (keys that came
    // before the page gave its field the focus went nowhere).
    bool stored = false;
    for (int attempt = 0; attempt < 5 && !stored; attempt++) {
        TypeControlKey(wizard, XK_a);
        TypeInto(wizard, "Yen Shop", true);
        stored = WaitFor([&] { return named() == "Yen Shop"; }, 10000);
    }
    ASSERT_TRUE(stored) << program.Log();
    // Each further page taken with its button until the wizard ends.
    for (int page = 0; page < 6; page++) {
        Window shown = WindowTitled("Orvantaウィザード");
        if (!shown || !IsShownOnScreen(shown)) break;
        next(shown);
        WaitFor([&] { Window w = WindowTitled("Orvantaウィザード"); return !w || !IsShownOnScreen(w); }, 5000);
    }
    EXPECT_TRUE(WaitFor([&] { Window w = WindowTitled("Orvantaウィザード"); return !w || !IsShownOnScreen(w); },
                        kLoadedMs));
    std::vector<Window> windows;
    EXPECT_TRUE(WaitFor([&] { return (windows = MainWindowsOf(first)).size() == 1; }, kLoadedMs));

    EXPECT_EQ(recordstest::AmountAndDateShown(shared), "¥5,000 2026/12/15");
    LRecordTable misc;
    misc.OpenFolder(shared.c_str(), "Misc");
    LRecord options;
    ASSERT_TRUE(misc.OpenRecord(options, "Options"));
    EXPECT_EQ(options.GetInt("CurrencyDigits", -1), 0);
    char type[260];
    options.GetString("CurrencyType", "", type);
    EXPECT_STREQ(type, "JPY");
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
}

namespace {

// Where the picture at png shows on the window's tool bar (its middle, in screen points):
// the opaque pixels of the picture as they are drawn. The leftmost place.
bool FindToolBarPicture(Window window, const std::string& png, int* x, int* y) {
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(png.c_str(), nullptr);
    std::vector<int> g = Geometry(window);
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), g[0], g[1], g[2], g[3] / 4);
    bool found = false;
    if (picture && shot && gdk_pixbuf_get_n_channels(picture) == 4) {
        int pw = gdk_pixbuf_get_width(picture), ph = gdk_pixbuf_get_height(picture);
        int sw = gdk_pixbuf_get_width(shot), sh = gdk_pixbuf_get_height(shot);
        int pStride = gdk_pixbuf_get_rowstride(picture), sStride = gdk_pixbuf_get_rowstride(shot);
        int sChannels = gdk_pixbuf_get_n_channels(shot);
        const guchar* p = gdk_pixbuf_read_pixels(picture);
        const guchar* s = gdk_pixbuf_read_pixels(shot);
        // A place is given up at its first pixel that differs: under the sanitizers this
        // search runs unoptimised and instrumented, and comparing every pixel of every
        // place took longer than the waits around it.
        for (int left = 0; left + pw <= sw && !found; left++) {
            for (int top = 0; top + ph <= sh && !found; top++) {
                int worst = 0;
                for (int py = 0; py < ph && worst <= 8; py++) {
                    for (int px = 0; px < pw && worst <= 8; px++) {
                        const guchar* a = p + py * pStride + px * 4;
                        if (a[3] != 255) continue;
                        const guchar* b = s + (top + py) * sStride + (left + px) * sChannels;
                        for (int c = 0; c < 3; c++) worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
                    }
                }
                if (worst <= 8) {
                    *x = g[0] + left + pw / 2;
                    *y = g[1] + top + ph / 2;
                    found = true;
                }
            }
        }
    }
    if (picture) g_object_unref(picture);
    if (shot) g_object_unref(shot);
    return found;
}

// The screen's y of the first row of the window's list: the list's empty white area
// rises from the window's middle to the header, and the first row lies just below it.
int FirstListRowY(Window window) {
    std::vector<int> g = Geometry(window);
    int x = g[0] + g[2] - 40;
    GdkPixbuf* column = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, g[1], 1, g[3] / 2);
    if (!column) return 0;
    const guchar* p = gdk_pixbuf_read_pixels(column);
    int stride = gdk_pixbuf_get_rowstride(column);
    int y = gdk_pixbuf_get_height(column) - 1;
    auto white = [&](int at) { return p[at * stride] > 250 && p[at * stride + 1] > 250 && p[at * stride + 2] > 250; };
    if (!white(y)) y = 0;
    while (y > 0 && white(y)) y--;
    g_object_unref(column);
    return y > 0 ? g[1] + y + 10 : 0;
}

// From the main window, the invoice list by the File menu's keys, its first row chosen
// with a click and saved as a PDF at path by the tool bar's save button and a typed
// path; the list window (still open) once the PDF is whole, 0 when a step failed.
Window SaveFirstInvoicePdf(pid_t program, Window window, const std::string& saved) {
    FocusWindow(window);
    PressXKey(XK_f, XK_Alt_L);
    PressXKey(XK_l);
    std::vector<Window> others;
    if (!WaitFor([&] { return (others = OtherWindowsOf(program, window)).size() == 1; }, kLoadedMs)) return 0;
    Window list = others[0];
    // Its one row chosen with a click, then the tool bar's save button clicked. The
    // list may fill its rows again once shown, which takes the choice away: a user
    // whose click found nothing chosen chooses again, later than a double click.
    FocusWindow(list);
    const std::string saveButton = testsupport::SourceDir() + "/resources/png/303.png";
    auto dialogShown = [&] { return (others = OtherWindowsOf(program, window)).size() == 2; };
    if (!WaitFor([&] {
            if (dialogShown()) return true;
            int rowY = FirstListRowY(list), x = 0, y = 0;
            if (rowY > 0) ClickScreenPoint(Geometry(list)[0] + 60, rowY);
            if (!WaitFor([&] { return FindToolBarPicture(list, saveButton, &x, &y); }, 2000)) return false;
            ClickScreenPoint(x, y);
            return WaitFor(dialogShown, 5000);
        }, kLoadedMs))
        return 0;
    Window dialog = others[0] == list ? others[1] : others[0];
    // The proposed name (its stem chosen) all chosen, and a typed path in its place.
    FocusWindow(dialog);
    PressXKey(XK_a, XK_Control_L);
    for (char c : saved) PressXKey(KeySym(static_cast<unsigned char>(c)));
    PressXKey(XK_Return);
    bool whole = WaitFor([&] {
        std::string pdf = testsupport::ReadFile(saved);
        return pdf.rfind("%PDF", 0) == 0 && pdf.find("%%EOF") != std::string::npos;
    }, kLoadedMs);
    return whole ? list : 0;
}

}  // namespace

// Started as a user starts it, with the mask 022: the launcher works with 077 itself, and
// a PDF the user saves from the invoice list through the save dialog still gets 0644
// while everything in the data folder stays the user's alone.
TEST_F(DesktopProgram, APdfSavedFromTheInvoiceListTakesTheUsersMaskWhileTheDataStaysTheirsAlone) {
    std::filesystem::permissions(program.home, std::filesystem::perms::owner_all);
    std::string shared = program.home + "/data/Orvanta/Shared";
    LDirCreateWithParents((shared + "/Invoices").c_str());
    LRecordTable invoices;
    invoices.OpenFolder(shared.c_str(), "Invoices");
    LRecord invoice;
    invoices.OpenOrCreateRecord(invoice, "1001");
    for (auto [key, value] : {std::pair{"Customer", "山田商店"}, {"Date", "2026-12-15"}, {"ItemCount", "1"},
                              {"Item0Description", "ボールペン"}, {"Item0Quantity", "2"}, {"Item0Price", "500"},
                              {"Total", "1000"}})
        invoice.SetString(key, value);
    ASSERT_TRUE(invoices.WriteRecord(invoice));
    invoice.Close();
    std::string out = program.home + "/out";
    std::filesystem::create_directories(out);
    std::string saved = out + "/inv.pdf";

    mode_t testMask = umask(022);
    Window window = StartFirst();
    umask(testMask);
    ASSERT_NE(window, 0u) << program.Log();
    Window list = SaveFirstInvoicePdf(first, window, saved);
    ASSERT_NE(list, 0u) << program.Log();
    struct stat st;
    ASSERT_EQ(0, stat(saved.c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 07777);
    EXPECT_EQ(OpenToOthers(program.home + "/data"), std::vector<std::string>{});
    EXPECT_EQ(OpenToOthers(program.home + "/config"), std::vector<std::string>{});
    // The list closed with its key before the program is ended.
    FocusWindow(list);
    PressXKey(XK_Escape);
    ASSERT_TRUE(WaitFor([&] { return OtherWindowsOf(first, window).empty(); }, kLoadedMs));
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
}

// An invoice and its customer given second names in a folder another user may write,
// and handed to that user, before the program is started as the user starts it: the
// start copies both in place before anything reads them, and the other names keep what
// the records held. What that user then writes through them is never shown: the
// invoice's PDF, saved from the invoice list by the user's keys and clicks, holds the
// invoice as the user kept it, and neither record takes their bytes.
TEST_F(DesktopProgram, RecordsWithASecondNameAreCopiedInPlaceAtTheStartAndTheOtherUsersChangesNeverShow) {
    std::string shared = program.home + "/data/Orvanta/Shared";
    LDirCreateWithParents((shared + "/Invoices").c_str());
    LDirCreateWithParents((shared + "/Customers").c_str());
    testsupport::PutValue(shared.c_str(), "Customers", "山田商店", "Phone", "03-1111-2222");
    for (auto [key, value] : {std::pair{"Customer", "山田商店"}, {"Date", "2026-12-15"}, {"ItemCount", "1"},
                              {"Item1Description", "ボールペン"}, {"Item1Qty", "2"}, {"Item1UnitValue", "500"},
                              {"Total", "1000"}})
        testsupport::PutValue(shared.c_str(), "Invoices", "1001", key, value);
    const std::string invoice = shared + "/Invoices/1001.dat";
    const std::string customer = shared + "/Customers/%E5%B1%B1%E7%94%B0%E5%95%86%E5%BA%97.dat";
    const std::string invoiceBytes = testsupport::ReadFile(invoice), customerBytes = testsupport::ReadFile(customer);
    testsupport::OpenToAllFolder theirs;
    ASSERT_TRUE(testsupport::GiveSecondName(invoice, theirs.Sub("invoice")));
    ASSERT_TRUE(testsupport::GiveSecondName(customer, theirs.Sub("customer")));
    struct stat invoiceWas {}, customerWas {};
    ASSERT_EQ(0, stat(invoice.c_str(), &invoiceWas));
    ASSERT_EQ(0, stat(customer.c_str(), &customerWas));

    Window window = StartFirst();
    ASSERT_NE(window, 0u) << program.Log();
    for (auto [path, was, bytes, other] : {std::tuple{invoice, invoiceWas, invoiceBytes, theirs.Sub("invoice")},
                                           std::tuple{customer, customerWas, customerBytes, theirs.Sub("customer")}}) {
        SCOPED_TRACE(path);
        struct stat now {}, kept {};
        ASSERT_EQ(0, stat(path.c_str(), &now));
        EXPECT_NE(was.st_ino, now.st_ino) << "not copied in place at the start";
        EXPECT_EQ(1u, now.st_nlink);
        EXPECT_EQ(bytes, testsupport::ReadFile(path));
        ASSERT_EQ(0, stat(other.c_str(), &kept));
        EXPECT_EQ(was.st_ino, kept.st_ino);
        EXPECT_EQ(bytes, testsupport::ReadFile(other));
    }

    ASSERT_TRUE(testsupport::WriteAsOtherUser(
        theirs.Sub("invoice"), "Customer=%E5%B1%B1%E7%94%B0%E5%95%86%E5%BA%97&Date=2026-12-15&ItemCount=1&"
                               "Item1Description=%E5%81%BD%E3%81%AE%E5%93%81%E7%9B%AE&Item1Qty=2&"
                               "Item1UnitValue=499999&Total=999998"));  // 偽の品目
    ASSERT_TRUE(testsupport::WriteAsOtherUser(theirs.Sub("customer"), "Phone=09-9999-9999"));
    std::string saved = program.home + "/out.pdf";
    Window list = SaveFirstInvoicePdf(first, window, saved);
    ASSERT_NE(list, 0u) << program.Log();
    std::string text = testsupport::PdfText(saved);
    EXPECT_NE(text.find("ボールペン"), std::string::npos) << text;
    EXPECT_EQ(text.find("偽の品目"), std::string::npos) << text;
    EXPECT_EQ(text.find("999,998"), std::string::npos) << text;
    EXPECT_EQ(text.find("09-9999-9999"), std::string::npos) << text;
    EXPECT_EQ(invoiceBytes, testsupport::ReadFile(invoice));
    EXPECT_EQ(customerBytes, testsupport::ReadFile(customer));

    CloseThenQuit(list, window);
}

// The data root open to everyone: another user renamed the user's Shared folder to
// "Shared.mine" and put a Shared of their own at its name. At the first start, with the
// maker's programs to offer, the question about the folders is the first window; it
// names their folder and the user's renamed one, and a click agrees: theirs is set
// aside, the user's put back, and the business opens with its records (no quick start),
// nothing deleted. The next start asks nothing.
TEST_F(DesktopProgram, AtStartABusinessFolderPutInPlaceOfTheUsersIsAskedAboutFirstAndTheUsersPutBack) {
    program.relatedProgramsInstalled = false;
    const std::string root = program.home + "/data/Orvanta", shared = root + "/Shared", mine = root + "/Shared.mine";
    for (auto [folder, name] : {std::pair{mine, "テスト商事"}, {shared, "他人の会社"}}) {
        LDirCreateWithParents(folder.c_str());
        chmod(folder.c_str(), 0700);
        testsupport::PutValue(folder.c_str(), "Misc", "Company", "Name", name);
        testsupport::PutValue(folder.c_str(), "Invoices", "1001", "Total", "5000");
    }
    LDirCreateWithParents((program.home + "/config/Orvanta").c_str());
    std::string prefs = program.home + "/config/Orvanta/com.solquen.orvanta.prefs";
    ASSERT_TRUE(testsupport::WriteFile(prefs, "Software/RefData=test\n"));
    chmod(prefs.c_str(), 0600);
    ASSERT_EQ(0, std::system(("chown -R 4242 '" + shared + "'").c_str()));
    ASSERT_EQ(0, chmod(root.c_str(), 0777));

    const std::string heading = "データのフォルダが保護されていません";
    first = program.Start({});
    ASSERT_GT(first, 0);
    Window box = 0;
    ASSERT_TRUE(WaitFor([&] { return (box = WindowTitled(heading)) != 0 && IsShownOnScreen(box); }, kLoadedMs))
        << program.Log();
    EXPECT_EQ(OtherWindowsOf(first, box).size(), 0u) << "a window came before the question";
    // The box says what the log keeps of it.
    std::string asked = program.Log();
    EXPECT_NE(asked.find("フォルダ " + shared + " は他のユーザー（uid 4242）の所有です"), std::string::npos) << asked;
    EXPECT_NE(asked.find("自分の記録があるフォルダ：" + mine), std::string::npos) << asked;
    // A click at (right, bottom) from the window's lower right, again while the window
    // stands: one given before its button could take it goes nowhere.
    auto clickUntilGone = [](const std::string& title, int right, int bottom) {
        for (int attempt = 0; attempt < 10; attempt++) {
            Window shown = WindowTitled(title);
            if (!shown || !IsShownOnScreen(shown)) return true;
            std::vector<int> g = Geometry(shown);
            ClickAt(shown, g[2] - right, g[3] - bottom);
            if (WaitFor([&] { Window w = WindowTitled(title); return !w || !IsShownOnScreen(w); }, 5000)) return true;
        }
        return false;
    };
    // "自分だけが使えるようにする", the box's rightmost button.
    ASSERT_TRUE(clickUntilGone(heading, 40, 28));

    // Then the installation's offer of the maker's programs, which the user passes by
    // with "全てスキップ", left of the wizard's last button.
    const std::string installer = "インストール中： Orvanta v 12.17";
    ASSERT_TRUE(WaitFor([&] { Window w = WindowTitled(installer); return w && IsShownOnScreen(w); }, kLoadedMs))
        << program.Log();
    ASSERT_TRUE(clickUntilGone(installer, 275, 23));
    std::vector<Window> windows;
    ASSERT_TRUE(WaitFor([&] { return (windows = MainWindowsOf(first)).size() == 1 && IsShownOnScreen(windows[0]); },
                        kLoadedMs))
        << program.Log();
    // A command line handed over after the window stands is handled after its first
    // look at the business: a quick start would be showing by then.
    pid_t second = program.Start({"handed"});
    EXPECT_EQ(WaitForExit(second, kLoadedMs), 0);
    EXPECT_TRUE(WaitFor([&] { return program.Log().find("\"handed\"") != std::string::npos; }, kLoadedMs));
    EXPECT_EQ(WindowTitled("Orvantaウィザード"), 0u) << "the quick start opened over the business";
    // The business's name in the status bar, and its invoice list offered as it has one.
    EXPECT_TRUE(WaitFor([&] { return bool(windowtest::MatchesGoldenX11(windows[0], "MainWindowBusinessPutBack")); },
                        kLoadedMs));

    // The user's business back at its name; theirs beside it, as it was.
    EXPECT_EQ(CompanyName(shared), "テスト商事");
    EXPECT_EQ(testsupport::ReadFile(shared + "/Invoices/1001.dat"), "Total=5000");
    EXPECT_FALSE(std::filesystem::exists(mine));
    std::string theirs;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        if (entry.path().filename().string().rfind("Shared.untrusted-", 0) == 0) theirs = entry.path().string();
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(testsupport::ReadFile(theirs + "/Misc/Company.dat").find("Name="), 0u);
    ASSERT_EQ(0, std::system(("chown -R " + std::to_string(geteuid()) + " '" + theirs + "'").c_str()));
    EXPECT_EQ(CompanyName(theirs), "他人の会社");

    TypeControlKey(windows[0], XK_q);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
    // Nothing is left to ask about.
    Window window = StartFirst();
    ASSERT_NE(window, 0u) << program.Log();
    EXPECT_EQ(WindowTitled(heading), 0u);
}

namespace {

// Every record file below folder (its logs and the engine's pid file left out), by path,
// with its bytes.
std::map<std::string, std::string> RecordFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string path = entry.path().string();
        if (entry.is_regular_file() && path.size() > 4 && path.compare(path.size() - 4, 4, ".dat") == 0 &&
            path.find("/Logs/") == std::string::npos)
            files[path] = testsupport::ReadFile(path);
    }
    return files;
}

// The options dialog's page list takes the keyboard from a click on its first row; End
// and then ups choose a page counted from the last one (その他).
void ChooseOptionsPageFromTheEnd(Window options, int upsFromTheLast) {
    FocusWindow(options);
    ClickAt(options, 40, 26);
    PressXKey(XK_End);
    for (int i = 0; i < upsFromTheLast; i++) PressXKey(XK_Up);
}

}  // namespace

// The data folder opened to everyone while the program runs. The options dialog opens on
// ビジネス, which the record store refuses to read: saved so, nothing is written. Opened
// again, Webアクセス offers to make the folder private, and a click agrees. The business page then shows the stored company again,
// and 保存 closes the dialog writing nothing the user did not type: the company's address
// and every options record stay byte for byte.
TEST_F(DesktopProgram, SavingTheOptionsAfterMakingTheFolderPrivateWritesNothingTheUserDidNotType) {
    const std::string shared = program.home + "/data/Orvanta/Shared";
    LDirCreateWithParents((shared + "/Misc").c_str());
    testsupport::PutValue(shared.c_str(), "Misc", "Company", "Address", "東京都千代田区丸の内1-1");
    testsupport::PutValue(shared.c_str(), "Misc", "Company", "Contact", "03-1234-5678");
    Window window = StartFirst();
    ASSERT_NE(window, 0u) << program.Log();
    // The start's own writes are done once the automatic statements noted their day.
    ASSERT_TRUE(WaitFor([&] {
        return testsupport::ReadFile(shared + "/Misc/Company.dat").find("LastAutoStatement=") != std::string::npos;
    }, kLoadedMs));
    std::map<std::string, std::string> before = RecordFiles(shared);
    ASSERT_EQ(0, chmod(shared.c_str(), 0777));

    const std::string title = "Orvantaの環境設定";
    Window options = 0;
    auto openOptions = [&] {
        TypeControlKey(window, XK_comma);
        return WaitFor([&] { return (options = WindowTitled(title)) != 0 && IsShownOnScreen(options); }, kLoadedMs);
    };
    // 保存 at once, the folder still refused: the business page it showed empty is not
    // saved, and a box says so; its OK closes the dialog.
    ASSERT_TRUE(openOptions()) << program.Log();
    std::vector<int> g = Geometry(options);
    ClickAt(options, g[2] - 80, g[3] - 35);
    Window told = 0;
    ASSERT_TRUE(WaitFor([&] {
        for (Window other : OtherWindowsOf(first, window))
            if (TitleOf(other).empty() && IsShownOnScreen(other)) told = other;
        return told != 0;
    }, kLoadedMs)) << "no word that the page was not saved";
    FocusWindow(told);
    PressXKey(XK_Return);
    ASSERT_TRUE(WaitFor([&] { return WindowTitled(title) == 0; }, kLoadedMs));
    EXPECT_EQ(RecordFiles(shared), before);

    ASSERT_TRUE(openOptions()) << program.Log();
    // Webアクセス, fourth from the end; its offer stands first on the page.
    ChooseOptionsPageFromTheEnd(options, 3);
    // The button at the page's top right; the page starts 272 pixels in, right of the list.
    const int offerX = 272 + 434 + 94, offerY = 14 + 14 + 10;
    Window box = 0;
    for (int attempt = 0; attempt < 10 && !box; attempt++) {
        ClickAt(options, offerX, offerY);
        WaitFor([&] {
            for (Window other : OtherWindowsOf(first, window))
                if (TitleOf(other).empty() && IsShownOnScreen(other)) box = other;
            return box != 0;
        }, 5000);
    }
    ASSERT_NE(box, 0u) << "the offer to make the folder private was not found";
    // "自分だけが使えるようにする", the box's rightmost button.
    std::vector<int> b = Geometry(box);
    ClickAt(box, b[2] - 40, b[3] - 28);
    ASSERT_TRUE(WaitFor([&] {
        struct stat st {};
        return stat(shared.c_str(), &st) == 0 && (st.st_mode & 07777) == 0700 && !IsShownOnScreen(box);
    }, kLoadedMs)) << program.Log();

    // ビジネス, the first page, shows the company as stored.
    FocusWindow(options);
    ClickAt(options, 40, 26);
    PressXKey(XK_Home);
    EXPECT_TRUE(WaitFor([&] { return bool(windowtest::MatchesGoldenX11(options, "OptionsBusinessAfterMakingPrivate")); },
                        kLoadedMs));
    // 保存, the button row's rightmost.
    ClickAt(options, g[2] - 80, g[3] - 35);
    EXPECT_TRUE(WaitFor([&] { return WindowTitled(title) == 0; }, kLoadedMs)) << "the dialog stayed open";
    std::map<std::string, std::string> after = RecordFiles(shared);
    for (const auto& [path, bytes] : before) EXPECT_EQ(after[path], bytes) << path;
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(testsupport::GetValue(shared.c_str(), "Misc", "Company", "Address"), "東京都千代田区丸の内1-1");

    TypeControlKey(window, XK_q);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
}

