#pragma once
// The process-wide objects of the framework, built once in one fixed order as members
// of one object (the order of C++ static objects across files is not reliable) and
// released at exit in the reverse order. Objects whose classes live in later layers
// (sync engine, mail sender, back-end holders, web tables...) take part through
// registration hooks: register before the statics are first used and each is built
// at its own place in the order; a hook registered later is built at once.
// LFrameworkStaticsGet is safe from any thread; registration belongs to start-up.
#include <cstdint>

#include "framework/core/LErrorEmailQueue.h"
#include "framework/core/LErrorThrottle.h"
#include "framework/core/LLog.h"
#include "framework/core/LRunLockFile.h"
#include "framework/core/LSignalObject.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LVector.h"

// The places in the order that later layers fill. Application statics come first.
enum class LStaticSlot : int {
    AppSignal,                 // the application start-up's signal object
    TemplatePreviewThread,     // the template-preview thread object
    CloudStorageClient,        // the cloud-storage client pointer (its object deleted at exit)
    StoragePlatformFilter,     // the device-sync storage-platform filter
    IniFileCache,              // the INI cache: lock and empty list
    SyncEngine,                // the cloud sync engine
    BackgroundEmailSender,     // the e-mail sender thread and its queue
    Pasteboard,                // the back-end's pasteboard holder
    MenuHolder,                // the back-end's main-menu holder
    KeyState,                  // the back-end's key-state record
    CrashPort,                 // the crash handler
    DragProviders,             // the list of drag-and-drop data providers
    PerformerRecords,          // the list of pending main-thread performer records
    MainThreadPerformer,       // the main-thread performer
    WebServerTables,           // the web server's rate-limit and login-failure tables
    WebLoginHandlers,          // the web server's seven fixed login pages
    Count
};

struct LStaticHooks {
    const char* name = nullptr;
    void (*construct)(void* context) = nullptr;
    void (*destroy)(void* context) = nullptr;
    void* context = nullptr;
};

// False when the slot is taken already.
bool LFrameworkStaticsRegister(LStaticSlot slot, const LStaticHooks& hooks);

// One step of the order: runs its hook (if any) when built and when released, and
// notes both in the construction log.
class LStaticStep {
public:
    LStaticStep(const char* name, LStaticSlot slot = LStaticSlot::Count);
    ~LStaticStep();
    LStaticStep(const LStaticStep&) = delete;
    LStaticStep& operator=(const LStaticStep&) = delete;

private:
    const char* m_name;
    LStaticSlot m_slot;
    bool m_built = false;
};

class LFrameworkStatics {
public:
    static constexpr int kUsageCounterCount = 64;

    LFrameworkStatics();
    ~LFrameworkStatics();
    LFrameworkStatics(const LFrameworkStatics&) = delete;
    LFrameworkStatics& operator=(const LFrameworkStatics&) = delete;

    // Members in the order of construction; each real member is followed by its step.
    LStaticStep shortcutTables{"shortcut tables"};
    LStaticStep appSignal{"application signal", LStaticSlot::AppSignal};
    LStaticStep templatePreview{"template preview thread", LStaticSlot::TemplatePreviewThread};
    LStaticStep cloudClient{"cloud storage client", LStaticSlot::CloudStorageClient};
    LStaticStep platformFilter{"storage platform filter", LStaticSlot::StoragePlatformFilter};
    LStaticStep iniFileCache{"INI file cache", LStaticSlot::IniFileCache};
    LStaticStep syncEngine{"sync engine", LStaticSlot::SyncEngine};
    LErrorThrottleList throttle;
    LStaticStep throttleStep{"error throttle list"};
    LLog log;
    LStaticStep logStep{"program log"};
    LStaticStep paperSizes{"paper sizes"};
    LBackgroundEmailErrorThread errorEmail;
    LStaticStep errorEmailStep{"error e-mail thread"};
    LStaticStep emailSender{"e-mail sender thread", LStaticSlot::BackgroundEmailSender};
    LStaticStep pasteboard{"pasteboard holder", LStaticSlot::Pasteboard};
    LStaticStep menuHolder{"menu holder", LStaticSlot::MenuHolder};
    LStaticStep keyState{"preview shortcuts and key state", LStaticSlot::KeyState};
    LVector<int64_t> usageCounters;
    LStaticStep usageStep{"usage counters"};
    LSignalObject signal;
    LStaticStep signalStep{"framework signal"};
    LStringListTemplate<char> ownedTexts[2];
    LStaticStep ownedTextsStep{"owned text vectors"};
    LRunLockFile runLock;
    LStaticStep runLockStep{"run-lock file"};
    LStaticStep threadNames{"thread-name lock"};
    LStaticStep crashPort{"crash port", LStaticSlot::CrashPort};
    LStaticStep printPreviewShortcuts{"print-preview shortcuts"};
    LStaticStep dragProviders{"drag providers", LStaticSlot::DragProviders};
    LStaticStep performerRecords{"performer records", LStaticSlot::PerformerRecords};
    LStaticStep performer{"main-thread performer", LStaticSlot::MainThreadPerformer};
    LStaticStep webTables{"web server tables", LStaticSlot::WebServerTables};
    LStaticStep webHandlers{"web login handlers", LStaticSlot::WebLoginHandlers};
};

// Builds the statics on first use (thread-safe) and returns them.
LFrameworkStatics& LFrameworkStaticsGet();

// What was built and released, in order ("+name" built, "-name" released); at most
// kStaticLogSize entries are kept.
constexpr int kStaticLogSize = 128;
// Test seam: the tests read the order the statics were built and released in at exit.
int LFrameworkStaticsLogCount();
const char* LFrameworkStaticsLogEntry(int index);
