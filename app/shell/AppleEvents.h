#pragma once
// The application-level events the windowed program answers: open and reopen (the launch
// and a second instance started without arguments), open documents, get URL and quit.
// On Linux they come from the launch itself, the single-instance hand-over and the
// session's signals; they are handled by the one main window. Main thread.
#include <cstdint>

constexpr uint32_t LFourCC(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}

constexpr int kAppleEventUserCanceled = -128;
// The quit reason of a signal that is not the session's end (kill, a service manager,
// Ctrl-C in a terminal): the program ends without questions, but it is no log-out.
constexpr uint32_t kQuitReasonSignal = LFourCC("sgnl");
constexpr int kAppleEventParameterMissing = -1701;

struct LAppleEvent {
    uint32_t eventClass = LFourCC("aevt");
    uint32_t eventId = 0;
    bool idReadable = true;
    // The 'why?' attribute of a quit: 'quia', 'rest', 'rlgo' or 'shut' mark the session
    // ending; 0 when there is none.
    uint32_t quitReason = 0;
    // The launch properties ('prdt'); propertiesError is the reading error, with
    // kAppleEventParameterMissing when there are none.
    const char* properties = nullptr;
    int propertiesError = kAppleEventParameterMissing;
};

// What the main window provides to the event handling.
class LAppleEventTarget {
public:
    virtual ~LAppleEventTarget() = default;
    virtual bool MainWindowExists() = 0;
    virtual bool MainWindowIsMiniaturized() = 0;
    // De-miniaturizes every window, raises the main window and activates the program.
    virtual void ShowAndRaiseMainWindow() = 0;
    // Kept until the window is ready (command 3332).
    virtual void SetPendingLaunchText(const char* text) = 0;
    virtual void SetSystemExit(bool systemExit) = 0;
    // The session is ending (log-out, restart, shut-down): the only quit that may ask to
    // be started again at the next log-in.
    virtual void SetSessionEnd(bool) {}
    // False when refused (a modal window, or the window's own cancel).
    virtual bool RequestQuit() = 0;
};

// A quit the system asks for: no questions and no usage prompts.
bool AppleEventIsSystemQuitReason(uint32_t reason);
// 'quia', 'rest', 'rlgo' or 'shut': the session itself ends.
bool AppleEventIsSessionEndReason(uint32_t reason);
// The reply code: 0, the properties' reading error, or kAppleEventUserCanceled for a
// refused quit. Unknown ids (open documents, get URL) are answered 0 without action.
int HandleAppleEvent(LAppleEventTarget& target, const LAppleEvent& event);

// SIGTERM, SIGHUP and SIGINT become quit events on the main loop, sent to target: a
// log-out ('rlgo') while the desktop session is closing, else kQuitReasonSignal.
// Remove before the target goes away.
void AppleEventsInstallSignalQuit(LAppleEventTarget* target);
void AppleEventsRemoveSignalQuit();
// The event a signal becomes.
LAppleEvent AppleEventForSignal(int signalNumber);
