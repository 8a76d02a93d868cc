// The launch-argument table, the installer bookkeeping, and the built program's faces.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/shell/LaunchArguments.h"
#include "framework/core/LSettings.h"
#include "support/TempDir.h"
#include "support/SourceDir.h"

// RunProgram copies this environment entry by entry to build the child's, so whatever the test
// process has set, except the two display variables, reaches the program too.
extern char** environ;

namespace {

// One command line and the decision expected from it. The first element of args is the program's
// own name, so the argument that picks the face is args[1].
struct LaunchCase {
    std::vector<const char*> args;
    LaunchFace face;
    bool installer;
    unsigned mask;
};

// Runs the program without a display; its exit status (or -1 when it did not end
// within 10 s) and what it wrote on standard error.
int RunProgram(const std::vector<const char*>& words, std::string& errors) {
    // Both ends are close-on-exec, so the child keeps the pipe only through its copy at descriptor
    // 2. The copy made by dup2 does not inherit the flag and stays open across the exec.
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv{const_cast<char*>(testsupport::BuiltPath("orvanta"))};
    for (const char* w : words) argv.push_back(const_cast<char*>(w));
    argv.push_back(nullptr);
    std::vector<char*> env;
    // The compared lengths 8 and 16 take in the equals sign, so only these two variables are
    // dropped and one that merely starts with the same letters stays.
    for (char** e = environ; *e; e++)
        if (strncmp(*e, "DISPLAY=", 8) != 0 && strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0) env.push_back(*e);
    env.push_back(nullptr);
    pid_t pid;
    int spawned = posix_spawn(&pid, testsupport::BuiltPath("orvanta"), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end, or read would never report the end of the output:
    // the pipe would still have a writer after the child is gone.
    close(err[1]);
    if (spawned != 0) {
        close(err[0]);
        return -1;
    }
    char buffer[512];
    // Only silent polls of 100 ms count towards the limit. When the child closes its standard
    // error, poll returns at once, read gives 0 and the loop ends.
    for (int waited = 0; waited < 10000;) {
        pollfd p{err[0], POLLIN, 0};
        int r = poll(&p, 1, 100);
        if (r == 0) {
            waited += 100;
            continue;
        }
        ssize_t n = read(err[0], buffer, sizeof buffer);
        if (n <= 0) break;
        errors.append(buffer, size_t(n));
    }
    close(err[0]);
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, so this looks every 10 ms. A child
    // that outstays the limit is killed, and the blocking waitpid then collects it so that no
    // zombie is left.
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
        if (waited > 10000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(10000);
    }
    // A child ended by a signal has no exit status and gives -1, the same as a failed spawn or a
    // timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A missing key and an empty value both read as "", so the tests that expect a key to be gone ask
// LUserSettingsKeyExists instead.
std::string Setting(const char* section, const char* key) {
    char out[260];
    LUserSettingsGetString(section, key, "", out);
    return out;
}

}  // namespace

TEST(LaunchArguments, FirstArgumentPicksTheFace) {
    // Words match exactly and by case, so "-Service" and "-installrelate" stay windowed. The mask
    // is read up to the first character that is no hex digit: "A0z9" gives 0xa0 and "zz" gives 0.
    const LaunchCase cases[] = {
        {{"orvanta"}, LaunchFace::Windowed, false, 0},
        {{"orvanta", "-service"}, LaunchFace::Service, false, 0},
        {{"orvanta", "-service", "-manual"}, LaunchFace::ServiceManual, false, 0},
        {{"orvanta", "-service", "x"}, LaunchFace::ServiceCommand, false, 0},
        {{"orvanta", "-Service"}, LaunchFace::Windowed, false, 0},
        {{"orvanta", "-installer", "a"}, LaunchFace::Windowed, true, 0},
        {{"orvanta", "-installrelated", "1f"}, LaunchFace::RelatedPrograms, false, 0x1f},
        {{"orvanta", "-installrelatedX", "A0z9"}, LaunchFace::RelatedPrograms, false, 0xa0},
        {{"orvanta", "-installrelated", "zz"}, LaunchFace::RelatedPrograms, false, 0},
        {{"orvanta", "-installrelated"}, LaunchFace::RelatedPrograms, false, 0},
        {{"orvanta", "-installrelate", "1"}, LaunchFace::Windowed, false, 0},
        {{"orvanta", "-crashhandler"}, LaunchFace::CrashHandler, false, 0},
        {{"orvanta", "-crashhandler", "y"}, LaunchFace::Windowed, false, 0},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "(none)");
        LaunchDecision d = DecideLaunch(int(c.args.size()), c.args.data());
        EXPECT_EQ(d.face, c.face);
        EXPECT_EQ(d.installer, c.installer);
        EXPECT_EQ(d.relatedMask, c.mask);
    }
    EXPECT_EQ(ParseHexMask(""), 0u);
    EXPECT_EQ(ParseHexMask(nullptr), 0u);
    EXPECT_EQ(ParseHexMask("FfFfFfFf"), 0xffffffffu);
}

TEST(LaunchArguments, InstallerMarkSurvivesOnlyForTheVersionThatSawIt) {
    testsupport::ScopedUserHome home;
    auto set = [](const char* key, const char* value) { LSettingsSetString(kSettingsCurrentUser, "Software", key, value); };

    set("InstalledBy", "shop");
    TidyInstallerPreferences();
    // The first call stamps the mark with 12.17. The second finds that same version and leaves the
    // mark alone.
    EXPECT_EQ(Setting("Software", "InstalledByVersion"), "12.17");
    TidyInstallerPreferences();
    EXPECT_EQ(Setting("Software", "InstalledBy"), "shop");

    set("InstalledByVersion", "12.16");
    set("__InstalledBy", "s");
    set("__InstalledByVersion", "s");
    // The stamp 12.16 is not the running 12.17, so the mark, its stamp and both underscored keys
    // go together.
    TidyInstallerPreferences();
    for (const char* key : {"InstalledBy", "InstalledByVersion", "__InstalledBy", "__InstalledByVersion"})
        EXPECT_FALSE(LUserSettingsKeyExists("Software", key)) << key;

    // Nothing to stamp without the mark.
    TidyInstallerPreferences();
    EXPECT_FALSE(LUserSettingsKeyExists("Software", "InstalledByVersion"));
}

TEST(LaunchArguments, TheProgramRunsTheFaceItsArgumentsAsk) {
    testsupport::ScopedUserHome home;
    LSettingsSetString(kSettingsCurrentUser, "Software", "InstalledBy", "shop");
    LSettingsSetString(kSettingsCurrentUser, "Software", "InstalledByVersion", "12.17");
    std::string errors;
    EXPECT_EQ(RunProgram({"-service", "x"}, errors), 0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Setting("Software", "InstalledBy"), "shop");
    EXPECT_EQ(Setting("Software", "InstalledByVersion"), "12.17");

    // The test never calls TidyInstallerPreferences here: the keys can only vanish because the
    // started program tidies them itself.
    LSettingsSetString(kSettingsCurrentUser, "Software", "InstalledByVersion", "12.16");
    EXPECT_EQ(RunProgram({"-service", "x"}, errors), 0);
    EXPECT_FALSE(LUserSettingsKeyExists("Software", "InstalledBy"));
    EXPECT_FALSE(LUserSettingsKeyExists("Software", "InstalledByVersion"));

    // RunProgram appends to the string, so it is emptied before each run whose output is checked.
    errors.clear();
    // The install page is a window of the desktop program; here, without a display, it
    // says so. The mask 0 ends at once.
    EXPECT_EQ(RunProgram({"-installrelatedX", "1f"}, errors), 1);
    EXPECT_NE(errors.find("the related programs' installation needs a display"), std::string::npos) << errors;
    errors.clear();
    EXPECT_EQ(RunProgram({"-installrelatedX", "zz"}, errors), 0);
    EXPECT_EQ(errors, "");

    // With a second word the crash dialog is not meant: the windowed face starts, and
    // here, without a display, says so.
    errors.clear();
    EXPECT_EQ(RunProgram({"-crashhandler", "y"}, errors), 1);
    EXPECT_NE(errors.find("the windowed application needs a display"), std::string::npos) << errors;
}
