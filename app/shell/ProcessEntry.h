#pragma once
// The process entry: picks the face the program runs as from its arguments: the
// background service ("-service") and its agent commands here, or a windowed face (the
// main window, the crash dialog, the related programs' installation), which the desktop
// program runs so that the service never loads GTK. Main thread.

// Writes to standard output once the engine's socket listens, for whoever started it.
constexpr char kServiceReadyMark[] = "<STOP_PIPE_BLOCKING>";

// main: starts the framework and runs the face the arguments ask for; the exit status.
int OrvantaMain(int argc, char** argv);

// The background service: builds the engine, announces readiness, waits the start
// delay (Service/Delay ms, 1000 when unset) unless manual, starts the web server and
// runs until SIGTERM or the engine's stop request. 0 after a clean stop.
// anyPort (with manual; the switch "-anyport"): the web server binds a port the system
// picks and the manual line names it.
int RunBackgroundService(bool manual, bool anyPort);

// Asked at every start of the engine's web server: true when a folder of the businesses'
// records fails the check of a folder the program keeps (the log says which and why), so
// no page is served; otherwise the web folder gets the pages' files it lacks.
bool EngineRefusesFolders();

// "-service" followed by "-install" (installs the engine's agent) or "-uninstall"; 0.
int HandleServiceAgentCommand(const char* command);
