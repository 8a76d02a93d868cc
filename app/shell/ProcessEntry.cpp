#include "app/shell/ProcessEntry.h"

#include "framework/core/LStandardFolders.h"

#include "framework/net/LEmailMessage.h"
#include "framework/web/ErrorEmailSender.h"
#include "framework/web/LBackgroundEmailThread.h"
#include "framework/web/LWebLogonPages.h"

#include "framework/web/LWebAssets.h"

#include <glib-unix.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/install/AgentChecks.h"
#include "app/install/CrashCatcher.h"
#include "app/output/DocumentRecurringOutput.h"
#include "app/output/DocumentSend.h"
#include "app/records/BusinessFolders.h"
#include "app/records/NewBusinessLook.h"
#include "app/records/RecordingIntentsWatch.h"
#include "app/shell/EngineFolderLock.h"
#include "app/shell/StartupSteps.h"
#include "app/settings/EngineProgress.h"
#include "app/shell/Components.h"
#include "app/shell/LaunchArguments.h"
#include "app/shell/ShellSeams.h"
#include "app/shell/WindowedApplication.h"
#include "app/install/MakerLinks.h"
#include "framework/core/LFrameworkInit.h"
#include "framework/core/LKeptFolder.h"
#include "framework/core/LLog.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LProgramEnd.h"
#include "framework/core/LSettings.h"
#include "framework/platform/LEngineAgent.h"
#include "app/webpages/WebPageHelpers.h"
#include "app/webpages/WebUrlTable.h"
#include "framework/web/LEngineServiceLoop.h"
#include "framework/web/LWebHost.h"
#include "framework/web/LWebPage.h"
#include "framework/web/LAutoRouting.h"
#include "framework/web/LWebServer.h"
#include "framework/web/LWebletEngine.h"
#include "framework/platform/LCryptoThreads.h"

namespace {

constexpr int kEnginePriority = 20;
constexpr int kListenWaitMs = 10000;
constexpr int64_t kDefaultStartDelayMs = 1000;

gboolean OnServiceTerminateSignal(gpointer data) {
    static_cast<LWebletEngine*>(data)->RequestStop();
    return G_SOURCE_CONTINUE;
}

void BroadcastNotification(int code, const void* data, size_t length) {
    if (LWebletEngine* engine = LWebletEngineCurrent()) engine->Broadcast(uint32_t(code), data, length);
}

void BroadcastLogLine(const char* time, const char* text, int level) {
    if (LWebletEngine* engine = LWebletEngineCurrent()) engine->PipeServerBroadcast(time, text, level);
}

void HostLog(int level, const char* text) { LLogProgram().Write(text, level); }

// The program has no trace log yet: its lines go to the program log as warnings.
void HostTrace(int category, const char* text) { LLogProgram().WriteLine(text, kLogWarning); }

int64_t HostGetInt(const char* section, const char* key, int64_t defaultValue) {
    return LUserSettingsGetInt64(section, key, defaultValue);
}

bool HostGetText(const char* section, const char* key, char* out) {
    return LUserSettingsGetString(section, key, "", out);
}

void HostSetText(const char* section, const char* key, const char* text) {
    LSettingsSetUserString(section, key, text);
}

void HostSendToEngine(int code) { LWebSendToEngine(code, nullptr, 0); }

void InstallWebHost() {
    LWebHost host;
    host.log = HostLog;
    host.trace = HostTrace;
    host.getInt = HostGetInt;
    host.getText = HostGetText;
    host.setText = HostSetText;
    host.sendToEngine = HostSendToEngine;
    LWebSetHost(host);
}

void StopServiceEngine(LWebletEngine& engine) {
    engine.Stop();
    engine.StopClients();
    StopServerEngine();
}

// The web pages' help links: the online help with the link parameters, whole.
void MakeWebHelpUrl(LStringLongTemplate<char>& out, const char* topic) {
    char url[kUrlBufferSize];
    MakeHelpUrl(url, topic);
    out.SetText(url);
}

// The pages and the browser files they load, put into the web folder (only what is
// missing or differs is written). A web folder others may change is not written into.
void InstallWebFiles() {
    LStringShortTemplate<char> webFolder;
    if (LSharedSubfolderPath(kSharedWebFolderName, webFolder) &&
        (!LWebInstallAssets(webFolder.GetText()) || !WebInstallPageAssets(webFolder.GetText())))
        LLogFormatError("Web files could not be written to %s", webFolder.GetText());
}

}  // namespace

bool EngineRefusesFolders() {
    if (BusinessFoldersRefuseWeb()) return true;
    InstallWebFiles();
    return false;
}

int RunBackgroundService(bool manual, bool anyPort) {
    // Whether started by hand or as the agent, the windowed application sees the engine
    // by this name.
    prctl(PR_SET_NAME, kHelperAgentProcessName, 0, 0, 0);
    // A fault or abort leaves the failing thread's stack on the error output (where the
    // tests and the agent's journal keep it) and in a report.
    InstallServiceCrashCatching();
    LLogSetServiceProcess(true);
    LWebSetHelpUrlMaker(MakeWebHelpUrl);
    InstallWebHost();
    // Before the engine socket: a second engine must not take it over from the first.
    LStringShortTemplate<char> dataFolder, shared;
    bool rootSound = LDataRootPath(dataFolder);
    if (!rootSound || !LSharedFolderPath(shared)) {
        // Neither the engine's lock nor its socket is made in a folder another user may
        // change: a socket there could be theirs, taking the windows' requests. Which
        // folder and why go to the log too (its fallback folder when the log's own lies
        // in the refused one): run as the agent, nobody reads this line.
        BusinessFoldersRefuseWeb();
        const char* failed = rootSound ? shared.GetText() : dataFolder.GetText();
        struct stat info {};
        LStringLongTemplate<char> why;
        LKeptFolderSentence(failed, LKeptFolderCheck(failed, &info), info, why);
        fprintf(stderr, "orvanta: the data folder %s is not this user's alone (%s): the engine does not start\n", failed,
                why.GetText());
        return 1;
    }
    EngineFolderLock folderLock;
    long holder = 0;
    if (!folderLock.Acquire(dataFolder.GetText(), &holder)) {
        if (holder > 0)
            fprintf(stderr, "orvanta: another engine (process %ld) already runs on the data folder %s\n", holder,
                    dataFolder.GetText());
        else
            fprintf(stderr, "orvanta: the data folder %s cannot be locked for the engine\n", dataFolder.GetText());
        return 1;
    }
    LWebletEngine engine;
    engine.SetPipeName(kEnginePipeName);
    engine.onRequest = ServerEngineOnRequest;
    LWebServerInstance().hooks.notify = BroadcastNotification;
    LWebServerInstance().hooks.startAutoRouting = WebServerStartAutoRouting;
    guint terminate = g_unix_signal_add(SIGTERM, OnServiceTerminateSignal, &engine);

    engine.Start(kEnginePriority);
    if (!engine.WaitListening(kListenWaitMs)) {
        fprintf(stderr, "orvanta: the engine socket %s cannot be opened\n", engine.GetPipePath());
        g_source_remove(terminate);
        return 1;
    }
    fputs(kServiceReadyMark, stdout);
    fflush(stdout);

    if (!manual) {
        int64_t delay = LUserSettingsGetInt64("Service", "Delay", kDefaultStartDelayMs);
        if (delay > 0) LSleepMs(unsigned(delay));
    }
    // The pages and the browser files they load must be in place before the first
    // request can arrive.
    InstallWebFiles();
    // Recordings a killed engine or desktop left half done are settled before the
    // first request reads a balance.
    RecoverInterruptedWork(false);
    // Working drafts whose browser session is gone (an engine killed with editors
    // open, a session ended while no engine ran) have nobody left to come back to them.
    WebDropOrphanWorkingDrafts();
    // And what a process killed from now on leaves, while the engine runs.
    RecordingIntentsWatchStart();
    LWebRegisterFrameworkHandlers();
    // The engine has no desktop session: documents go out through the SMTP settings.
    DocumentSendSetSmtpOnly(true);
    // Recurring profiles run by the web jobs e-mail and fax their documents; the engine
    // prints nothing.
    InstallDocumentRecurringOutput();
    // The mail the web pages queue (login details) and the error notices go out by SMTP too.
    BackgroundEmailInstall(SendEmailViaSmtp);
    ErrorEmailInstall(SendEmailViaSmtp);
    LWebServerInstance().hooks.emailBoost = BackgroundEmailBoost;
    LWebServerInstance().hooks.emailFlushAndStop = BackgroundEmailFlushAndStop;
    LWebRegisterAccountPages();
    // The application's pages, "logon" and "logoff" among them, take over from the
    // framework's each time the server starts.
    LWebServerInstance().hooks.registerUrlTable = WebRegisterUrlTable;
    // No page is served while a folder of the businesses' records may be changed by
    // another user: the log says which folder and why.
    LWebServerInstance().hooks.refuseFolders = EngineRefusesFolders;
    // A port the system picks, told on the manual line: a test's port can then never
    // be taken by another program between choosing it and binding it.
    if (anyPort) LWebServerInstance().portOverride = 0;
    StartServerEngine();
    if (manual) {
        if (WebServerIsEnabled()) {
            // In the foreground a port in use is an error to see, not a retry to wait out.
            LWebListener& listener = LWebServerInstance().listener;
            unsigned port = 0;
            for (unsigned waited = 0; waited < kListenWaitMs; waited += 10) {
                port = listener.ListeningPort();
                if (port || listener.bindFailed || LWebServerInstance().foldersRefused) break;
                LSleepMs(10);
            }
            if (!port && listener.bindFailed) {
                fprintf(stderr, "orvanta: the web server cannot listen on port %u: another program uses it\n",
                        unsigned(WebServerGetPort()));
                StopServiceEngine(engine);
                RecordingIntentsWatchStop();
                WebServerStopAutoRouting();
                LWebServerInstance().hooks.notify = nullptr;
                LWebServerInstance().hooks.startAutoRouting = nullptr;
                g_source_remove(terminate);
                return 1;
            }
            if (LWebServerInstance().foldersRefused) {
                printf("\nOrvanta engine running; the web server is not started: a folder of the data may be "
                       "changed by another user (see the log).\n");
            } else {
                if (!port) port = WebServerGetPort();
                printf("\nOrvanta web server: http://127.0.0.1:%u/logon\n", port);
            }
        } else {
            printf("\nOrvanta engine running; the web server is switched off (WebServer/Enabled).\n");
        }
        fflush(stdout);
    }

    LLogSetBroadcaster(BroadcastLogLine);
    RunServiceLoop(engine);
    LLogSetBroadcaster(nullptr);
    StopServiceEngine(engine);
    RecordingIntentsWatchStop();
    WebServerStopAutoRouting();
    LWebServerInstance().hooks.startAutoRouting = nullptr;
    if (LWebServerInstance().listener.stuck) {
        // A request still running past the stop's wait: the process ends without it.
        // Saves rename a finished temp file over the record, so none is left torn.
        LLogFormatError("The engine ends with requests still running.");
        fflush(nullptr);
        _exit(0);
    }
    LWebServerInstance().hooks.notify = nullptr;
    g_source_remove(terminate);
    return 0;
}

int HandleServiceAgentCommand(const char* command) {
    if (strcmp(command, "-install") == 0) {
        // The engine's agent; the log-in agent of the windowed application is its own.
        AgentInstall();
    } else if (strcmp(command, "-uninstall") == 0) {
        // The running engine is stopped and the web server switched off; without a
        // window nothing is shown, a failure is logged.
        return WebServerStopWithProgress() ? 0 : 1;
    }
    return 0;
}

namespace {

int RunProcessFace(int count, char** args) {
    LaunchDecision decision = DecideLaunch(count, args);
    LaunchRecord(decision);
    switch (decision.face) {
    case LaunchFace::Service:
        return RunBackgroundService(false, false);
    case LaunchFace::ServiceManual:
        return RunBackgroundService(true, count >= 4 && strcmp(args[3], "-anyport") == 0);
    case LaunchFace::ServiceCommand:
        return HandleServiceAgentCommand(args[2]);
    case LaunchFace::RelatedPrograms:
        // The install page is a window: the desktop program shows it (a mask of 0 ends here).
        return decision.relatedMask ? RunWindowedApplication(count, args) : 0;
    case LaunchFace::CrashHandler:
        return RunCrashHandlerFace();
    case LaunchFace::Windowed:
        break;
    }
    InstallComponentsFromBundle();
    FixComponentsFolderPermissions();
    return RunWindowedApplication(count, args);
}

}  // namespace

int OrvantaMain(int argc, char** argv) {
    // Before anything of ours is built: the crypto library's clean-up at exit then runs
    // after every exit step of ours, none of which can meet its tables freed.
    LCryptoStartUp();
    LFrameworkInit(argc, argv);
    NewBusinessesLookLikeTheirCurrency(true);
    TidyInstallerPreferences();
    return LProgramEnd(RunProcessFace(LArgsGetCount(), LArgsGetVector()));
}
