/*
 * Looks for this user's agent among the running processes and, when it is found, has the web
 * server setting switched off. The process walk and the switch are replaceable function pointers,
 * with defaults for null.
 */
#include "app/install/AgentChecks.h"

#include <unistd.h>

#include <cstring>

#include "framework/core/LLog.h"

namespace {

AgentProcessLister g_lister = nullptr;
WebServerDisabler g_disabler = nullptr;

struct AgentSearch {
    uid_t uid;
    bool found;
};

bool VisitProcess(void* context, pid_t, uid_t uid, const char* name) {
    AgentSearch* search = static_cast<AgentSearch*>(context);
    // Overwritten on each visit, so a match survives only if the walk ends at the false returned
    // for it.
    search->found = uid == search->uid && strcmp(name, kHelperAgentProcessName) == 0;
    return !search->found;
}

}  // namespace

void AgentChecksSetProcessLister(AgentProcessLister lister) { g_lister = lister; }
void AgentChecksSetWebServerDisabler(WebServerDisabler disabler) { g_disabler = disabler; }

bool IsHelperAgentRunning() {
    AgentSearch search{getuid(), false};
    (g_lister ? g_lister : LProcessForEach)(VisitProcess, &search);
    return search.found;
}

namespace {

bool DisableWebServer() {
    if (g_disabler) return g_disabler();
    LLogText("WebServerDisableIfEnabled: the background agent runs; the web server setting is left as it is");
    return true;
}

}  // namespace

bool WebServerDisableIfAgentRunning() {
    if (!IsHelperAgentRunning()) return false;
    // The result is dropped: the caller learns that the agent ran, not that the setting changed.
    DisableWebServer();
    return true;
}
