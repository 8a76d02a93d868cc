#include "app/install/OpenURL.h"

#include <spawn.h>
#include <string.h>
#include <sys/wait.h>

#include <atomic>

#include "framework/core/LStringLongTemplate.h"

extern char** environ;

namespace {

std::atomic<LOpenUrlHandler> g_handler{nullptr};

bool SpawnOpener(const char* target) {
    // An argument vector, never a shell: the address cannot become a command.
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(target), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void OpenURLSetHandler(LOpenUrlHandler handler) { g_handler = handler; }

bool OpenURL(const char* text) {
    if (!text || !text[0]) return false;
    LStringLongTemplate<char> target;
    if (text[0] == '/' || strstr(text, "://"))
        target.SetText(text);
    else
        target.Format("http://%s", text);
    LOpenUrlHandler handler = g_handler.load();
    return handler ? handler(target.GetText()) : SpawnOpener(target.GetText());
}
