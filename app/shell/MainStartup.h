#pragma once
// The main window's start-up in its order: the data of the active business is prepared,
// the user checked, the window filled, the engine link connected, the timers armed and
// the long-lived threads started. What needs the window goes through MainStartupHost;
// the main window calls RunMainStartup from its initialisation. Main thread.
#include <cstddef>
#include <ctime>

#include "framework/core/LKey.h"
#include "app/shell/MainCommandTable.h"
#include "app/shell/MainWindowStatus.h"

class LProfile;

class MainStartupHost {
public:
    virtual ~MainStartupHost() = default;
    virtual bool IsAdministrator() = 0;
    // A message box with an OK button.
    virtual void ShowMessage(const char* text, const char* caption) = 0;
    // Posts 'not!' to the main window: it closes and the application ends.
    virtual void PostQuit() = 0;
    virtual void BuildMenuBar(const LMenuTemplateEntry* menu, size_t count, const LKeyToCommandMap* keys,
                              size_t keyCount) = 0;
    virtual void AddHelpLinks(const MainHelpLink* links, size_t count) = 0;
    // The toolbar, with the drop-down commands of 103 and 3000 set to themselves.
    virtual void CreateToolBar(const LToolBarItem* items, size_t count, const LKeyToCommandMap* keys,
                               size_t keyCount) = 0;
    // The explorer bar and the home diagram (empty until they exist).
    virtual void CreateExplorerBar() = 0;
    virtual void SetExplorerItemVisible(int command, bool visible) = 0;
    virtual void BuildHomeDiagram() = 0;
    virtual void AttachInterWindowHandler() = 0;
    virtual void UpdateTitle() = 0;
    virtual int ClientWidth() = 0;
    virtual void SetStatusBar(const MainStatusBarParts& parts, const char* product, const char* version) = 0;
    virtual void SetTimer(int id, int milliseconds) = 0;
    virtual void UpdateListItemStates() = 0;
    virtual void ConnectEngineLink() = 0;
    virtual void StartTemplateThumbnails() = 0;
    // Stops a running sync engine, then starts it with a new cloud-storage client.
    virtual void StartDeviceSync() = 0;
    virtual void StartAutomatedEmail() = 0;
    virtual time_t Now() { return time(nullptr); }
    // The bundle's "install" folder for the first-run seeding ("": the resources').
    virtual const char* InstallFolder() { return ""; }
};

// False when the user may not run the program: the message was shown, the quit posted,
// and nothing after the check ran (no engine link, no thread).
bool RunMainStartup(LProfile& profile, MainStartupHost& host);
// The steps of the start that read and write the business's records: the user checked
// against its options, the working business chosen, old data folders brought up to
// date, the work killed processes left finished, old settings moved into the records
// and the credit notes' links mended. The start runs them, and the running program runs
// them again once folders refused at its start are made private, as a restart would.
// False when the user may not run the program: the message was shown, the quit posted.
bool RunBusinessStartSteps(LProfile& profile, MainStartupHost& host);
// What the running program does once folders refused at its start are made private, as
// a restart would: the business's start steps again, then the mail and device-sync
// threads those folders' settings ask for (sync only when it is not running already).
// False when the user may not run the program.
bool RunFoldersMadePrivateSteps(LProfile& profile, MainStartupHost& host, bool syncRunning);
// Whether device sync runs as the Shared folder's settings say (at start, and after a
// restore brought other settings).
bool MainDeviceSyncWanted();
