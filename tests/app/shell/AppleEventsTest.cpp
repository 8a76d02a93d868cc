// Open, reopen, quit and the session's signals as the main window sees them.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "app/shell/AppleEvents.h"
#include "app/shell/LaunchHandoff.h"
#include "framework/core/LMainLoop.h"
#include "framework/core/LSettings.h"
#include "framework/platform/LSessionState.h"
#include "support/TempDir.h"

namespace {

// Drives the shell's event, signal and argument handling with fake main windows and checks what
// reaches them. The fakes answer from values fixed before the call and record raises, quits, the
// pending text and the system-exit flag. Signals take a longer way: the quit target is installed,
// the signal is raised, and the main loop has to turn before the quit request arrives. Splitting
// the pending text into arguments is a separate step, covered by the last test.
struct FakeMain : LAppleEventTarget {
    bool exists = true, miniaturized = false, refuse = false, systemExit = false;
    int raised = 0, quits = 0;
    std::string pending;
    bool MainWindowExists() override { return exists; }
    bool MainWindowIsMiniaturized() override { return miniaturized; }
    void ShowAndRaiseMainWindow() override { raised++; }
    void SetPendingLaunchText(const char* text) override { pending = text; }
    void SetSystemExit(bool value) override { systemExit = value; }
    bool RequestQuit() override {
        quits++;
        return !refuse;
    }
};

LAppleEvent Event(const char (&id)[5]) {
    LAppleEvent e;
    e.eventId = LFourCC(id);
    return e;
}

}  // namespace

TEST(AppleEvents, OpenAndReopenShowTheWindowUnlessKeptHidden) {
    testsupport::ScopedUserHome home;
    struct Case {
        const char* shownAtStartup;
        bool miniaturized;
        int raised;
    };
    // An empty setting counts as shown. With "0" an ordinary window stays hidden (0 raises), but a
    // miniaturized one is still brought up (1 raise).
    for (Case c : {Case{"", false, 1}, Case{"1", false, 1}, Case{"0", false, 0}, Case{"0", true, 1}}) {
        LSettingsSetString(kSettingsCurrentUser, "Settings", "MainWindowShownAtStartup", c.shownAtStartup);
        for (const char* id : {"oapp", "rapp"}) {
            FakeMain main;
            main.miniaturized = c.miniaturized;
            LAppleEvent e;
            // LFourCC is given an array, and the loop's pointer has lost its length, so the
            // literal is chosen again by its first letter.
            e.eventId = LFourCC(id[0] == 'o' ? "oapp" : "rapp");
            EXPECT_EQ(HandleAppleEvent(main, e), 0);
            EXPECT_EQ(main.raised, c.raised) << c.shownAtStartup << " " << id;
        }
    }
}

TEST(AppleEvents, LaunchPropertiesBecomeThePendingTextOnce) {
    testsupport::ScopedUserHome home;
    FakeMain main;
    LAppleEvent e = Event("oapp");
    e.propertiesError = 0;
    e.properties = "";
    EXPECT_EQ(HandleAppleEvent(main, e), 0);
    EXPECT_EQ(main.pending, "");
    e.properties = "a \"b c\" d\\ e";
    EXPECT_EQ(HandleAppleEvent(main, e), 0);
    EXPECT_EQ(main.pending, "a \"b c\" d\\ e");
    // Emptied so that the last check can show that a failing event stores no text.
    main.pending.clear();
    e.propertiesError = -50;
    EXPECT_EQ(HandleAppleEvent(main, e), -50);
    EXPECT_EQ(main.pending, "");
}

TEST(AppleEvents, QuitMarksTheSessionEndAndARefusalCancels) {
    struct Case {
        const char* reason;
        bool refuse;
        int reply;
        bool systemExit;
    };
    // Four reasons set the system-exit flag; an unknown one quits without it. The refused "shut"
    // replies -128 instead of 0 and must end with the flag down, as the program goes on running.
    for (Case c : {Case{"shut", false, 0, true}, Case{"rlgo", false, 0, true}, Case{"quia", false, 0, true},
                   Case{"rest", false, 0, true}, Case{"abcd", false, 0, false}, Case{"shut", true, -128, false}}) {
        FakeMain main;
        main.refuse = c.refuse;
        LAppleEvent e = Event("quit");
        // Each reason is a literal of four characters and its terminator, so the pointer can be
        // viewed as an array of five; a shorter reason would be read past its end.
        e.quitReason = LFourCC(*reinterpret_cast<const char(*)[5]>(c.reason));
        EXPECT_EQ(HandleAppleEvent(main, e), c.reply) << c.reason;
        EXPECT_EQ(main.systemExit, c.systemExit) << c.reason;
        EXPECT_EQ(main.quits, 1);
    }
    // Open documents, get URL and an unreadable id change nothing.
    FakeMain main;
    LAppleEvent url = Event("GURL");
    url.eventClass = LFourCC("GURL");
    // The id still says quit, so the zero count below shows that an unreadable id is not acted on.
    LAppleEvent unreadable = Event("quit");
    unreadable.idReadable = false;
    for (const LAppleEvent& e : {Event("odoc"), url, unreadable}) EXPECT_EQ(HandleAppleEvent(main, e), 0);
    EXPECT_EQ(main.raised + main.quits, 0);
}

TEST(AppleEvents, SignalsArriveAsQuitOnTheMainLoopAndOnlyAClosingSessionIsALogOut) {
    testsupport::TempDir sessions;
    LSessionStateSetFolder(sessions.Path().c_str());
    setenv("XDG_SESSION_ID", "c7", 1);
    struct Case {
        int signalNumber;
        const char* sessionState;  // nullptr: no session file
        bool sessionEnd;
    };
    for (Case c : {Case{SIGTERM, nullptr, false}, Case{SIGHUP, "active", false}, Case{SIGINT, "online", false},
                   Case{SIGTERM, "closing", true}, Case{SIGHUP, "closing", true}}) {
        std::string file = sessions.Path() + "/c7";
        unlink(file.c_str());
        if (c.sessionState) testsupport::WriteFile(file, std::string("UID=1000\nSTATE=") + c.sessionState + "\n");
        FakeMain main;
        main.refuse = true;  // a refused quit leaves the program running
        // Starts raised so that the check below proves the refused quit lowered it.
        main.systemExit = true;
        // Must come before raise: the default action of these three signals would end the test
        // program.
        AppleEventsInstallSignalQuit(&main);
        raise(c.signalNumber);
        // The quit comes from a turn of the main loop, so the test turns it until one request is
        // counted, 200 times at most.
        for (int i = 0; i < 200 && main.quits == 0; i++) LMainLoopIterate(true);
        // The fake lives for one case, so its address must be given up before the block ends.
        AppleEventsRemoveSignalQuit();
        EXPECT_EQ(main.quits, 1) << c.signalNumber;
        EXPECT_FALSE(main.systemExit);
        uint32_t reason = AppleEventForSignal(c.signalNumber).quitReason;
        // Every signal quits without questions; only the session's end may arrange a relaunch.
        EXPECT_TRUE(AppleEventIsSystemQuitReason(reason));
        EXPECT_EQ(AppleEventIsSessionEndReason(reason), c.sessionEnd) << c.signalNumber << " " << c.sessionState;
    }
    // A session id that is not a plain name is never used as a path.
    setenv("XDG_SESSION_ID", "../c7", 1);
    EXPECT_FALSE(LSessionIsEnding());
    unsetenv("XDG_SESSION_ID");
    LSessionStateSetFolder(nullptr);
}

namespace {

struct FakeCommandLine : LCommandLineTarget {
    int raised = 0;
    std::vector<std::vector<std::string>> lines;
    bool MainWindowExists() override { return true; }
    bool MainWindowIsMiniaturized() override { return false; }
    void ShowAndRaiseMainWindow() override { raised++; }
    void SetPendingLaunchText(const char*) override {}
    void SetSystemExit(bool) override {}
    bool RequestQuit() override { return true; }
    void HandleCommandLine(const char* const* args, int count) override { lines.emplace_back(args, args + count); }
};

}  // namespace

TEST(LaunchHandoff, TextOwnArgumentsAndABareSecondStart) {
    FakeCommandLine target;
    std::string pending = "a \"b c\" d\\ e";
    const char* own[] = {"/usr/bin/orvanta", "ignored"};
    // The pending text wins over the program's own arguments, so "ignored" does not show up. It is
    // also used up, which makes the next call fall back to its own list.
    ProcessLaunchArguments(target, pending, 2, own);
    EXPECT_EQ(pending, "");
    ASSERT_EQ(target.lines.size(), 1u);
    EXPECT_EQ(target.lines[0], (std::vector<std::string>{"a", "b c", "d e"})) << "no program path in front";

    // A word of 300 characters arrives cut to 259. The program path stays at index 0 of this list,
    // so the word is at index 1.
    std::string longWord(300, 'x');
    const char* mine[] = {"/usr/bin/orvanta", longWord.c_str()};
    ProcessLaunchArguments(target, pending, 2, mine);
    ASSERT_EQ(target.lines.size(), 2u);
    EXPECT_EQ(target.lines[1][1].size(), 259u);
    EXPECT_EQ(target.raised, 0);

    const char* bare[] = {"/opt/orvanta"};
    HandleArguments(target, 1, bare);
    EXPECT_EQ(target.raised, 1);
    EXPECT_EQ(target.lines.back(), (std::vector<std::string>{"/opt/orvanta"}));

    HandleArgumentText(target, "   ");
    EXPECT_EQ(target.lines.size(), 3u) << "a text without arguments hands nothing over";
}
